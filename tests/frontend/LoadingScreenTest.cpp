// The loading screen on fake pictures and fake sockets: the background count, the choice
// and placement of the pictures, the bar, and the game-entry stages with the exact bytes
// of every request, their order and the waiting flag.
#include "core/services/ArchiveWriter.h"
#include "frontend/LoadCount.h"
#include "frontend/LoadingScreen.h"

#include "tests/support/HexText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A picture that knows the entry it shows (the fixture entries hold their own names) and
// reports each draw with its placement.
class FakePicture : public CNodeBase {
public:
    // The entry's bytes come with a size and need no terminator, so the name is built from both.
    // It is a copy, which keeps the later log lines valid whatever happens to the entry's memory.
    FakePicture(std::vector<std::string>* log, const void* data, uint32_t size)
        : log_(log), name(static_cast<const char*>(data), size) {}
    ~FakePicture() override { log_->push_back("delete " + name); }
    int32_t RestoreDeviceObjects() override
    {
        log_->push_back("restore " + name);
        return 0;
    }
    int32_t InvalidateDeviceObjects() override
    {
        log_->push_back("invalidate " + name);
        return 0;
    }
    // Formats the placement exactly as the placement test formats its expected lines, three
    // decimals for the position and four for the scales, so the two can be compared as text.
    void Render() override
    {
        char line[128];
        std::snprintf(line, sizeof line, "draw %s %.3f %.3f %.4f %.4f", name.c_str(), x, y, scaleX, scaleY);
        log_->push_back(line);
    }

    std::vector<std::string>* log_;
    std::string name;
    float x = 0, y = 0, scaleX = 0, scaleY = 0;
};

// Runs the screen with its host callbacks replaced. The callbacks read the fixture's fields when
// they are called, so a test can change a condition between two frames. Sends, game steps and
// picture events share one log, which lets a test check their order against each other.
class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep the folders of tests running side by side apart.
        folder = (std::filesystem::temp_directory_path() /
                  ("yvex-loading-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                     .string();
        std::filesystem::create_directories(folder);
        BindHost();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Writes load.tex with these entries; each picture entry holds its own name.
    void WriteArchive(const std::vector<std::string>& names, const char* count)
    {
        CArchiveWriter archive;
        // A null count leaves the entry out altogether, which is a different case from an entry
        // whose text is not a number. The text is stored without its terminating zero, so "3"
        // makes an entry of one byte.
        if (count != nullptr)
            archive.AddEntry("loadcount", count, std::strlen(count));
        for (const std::string& name : names)
            archive.AddEntry(name, name);
        // A failed ASSERT returns from this helper alone; the calling test carries on and may then
        // fail on the pictures as well.
        ASSERT_TRUE(archive.WriteFile(folder + "/load.tex"));
    }

    void WriteFullArchive(const char* count = "3")
    {
        // Three backgrounds and the six other pictures: with a count of 3 and a draw of 0 to 2,
        // the screen ends up holding seven pictures.
        WriteArchive({"load00", "load01", "load02", "loading", "loadbar00", "loadbar01", "copyrigh", "quorvanx",
                      "LOADingback"},
                     count);
    }

    void BindHost()
    {
        CLoadingScreen::Host& h = screen.host;
        h.textureFolder = [this] { return folder + "/"; };
        // Records the range asked for and returns the number the test has set. The result counts
        // from zero: for a count of 12 the screen asks for 12, and a draw of 11 gives "load11".
        h.random = [this](int n) {
            draws.push_back(n);
            return draw;
        };
        // The picture is handed over as a bare pointer and the fixture keeps none of its own. The
        // screen has to delete it, and the "delete" lines in the log show that it did.
        h.makePicture = [this](const void* data, uint32_t size) -> CNodeBase* {
            return new FakePicture(&log, data, size);
        };
        // The cast holds because makePicture above creates nothing but FakePicture objects.
        // Storing the values instead of logging them keeps placement out of the log until the
        // picture is drawn.
        h.placePicture = [](CNodeBase* picture, float x, float y, float sx, float sy) {
            auto* fake = static_cast<FakePicture*>(picture);
            fake->x = x;
            fake->y = y;
            fake->scaleX = sx;
            fake->scaleY = sy;
        };
        h.screenWidth = [] { return 800; };
        h.terrainExists = [this] { return terrain; };
        h.mapLoaderRunning = [this] { return loaderRunning; };
        h.fieldConnected = [this] { return connected; };
        h.crossServerWarpPending = [this] { return crossWarp; };
        h.entryFacts = [this](LoadingEntryFacts* f) { *f = facts; };
        // Messages are logged as the hex of their bytes in memory order, so a 16-bit type shows
        // its low byte first: 0x1604 reads "0416".
        h.writeIm = [this](const void* m, int n) {
            log.push_back("im " + HexUpperOf(m, n));
            return 1;
        };
        h.writeField = [this](const void* m, int n) {
            log.push_back("field " + HexUpperOf(m, n));
            return 1;
        };
        h.writeFieldType = [this](uint16_t type) {
            log.push_back("field type " + HexUpperOf(&type, 2));
            return 1;
        };
        // Logged apart from writeField and writeFieldType, so a test also sees which way a request
        // was sent. An empty body leaves the space after the type at the end of the line.
        h.writeFieldMessage = [this](uint16_t type, const void* body, int n) {
            log.push_back("field message " + HexUpperOf(&type, 2) + " " + HexUpperOf(body, n));
            return 1;
        };
        h.resetFrameAccumulator = [this] { log.push_back("reset frame milliseconds"); };
        h.sceneIsCity = [this] { return city; };
        h.setGameState = [this](int state) { log.push_back("state " + std::to_string(state)); };
        // Makes a callback that logs a fixed name. The inner lambda keeps the pointer after
        // BindHost has returned, which is fine for string literals but would not be for a
        // temporary string.
        auto step = [this](const char* name) { return [this, name] { log.push_back(name); }; };
        h.rebuildCityFrame = step("rebuild city frame");
        h.clearStatusIcons = step("clear status icons");
        h.requestBuildingList = step("request building list");
        h.resetOwnCraft = step("reset own craft");
        h.refreshEquipmentModels = step("refresh equipment models");
        h.setupLights = step("set up lights");
        h.placeShip = [this](float x, float y, float z) {
            char line[64];
            std::snprintf(line, sizeof line, "place ship %.0f %.0f %.0f", x, y, z);
            log.push_back(line);
        };
        h.dropPlacedEffect = step("drop placed effect");
        // The result chooses the step that follows in a city: 1 starts the landing approach, 0
        // lands at once.
        h.attachLandingEffect = [this] {
            log.push_back("attach landing effect");
            return attached;
        };
        h.startLandingApproach = step("start landing approach");
        h.landAtOnce = step("land at once");
        h.clearEffectObjects = step("clear effect objects");
        h.startWarpObjectPath = step("start warp object path");
        h.tutorialRunning = [this] { return tutorial; };
    }

    std::vector<std::string> Drawn()
    {
        // Clearing first means the result holds the draws of this one call; an empty result
        // therefore means that nothing was drawn.
        log.clear();
        screen.Render();
        return log;
    }

    // The requests of one frame.
    std::vector<std::string> Frame()
    {
        // Picture events logged by an earlier InitDeviceObjects are dropped here, so the result is
        // what this single tick did. It is returned as a copy, because the next call clears the
        // log again.
        log.clear();
        screen.Tick();
        return log;
    }

    std::string folder;
    std::vector<std::string> log;   // outlives the screen: its pictures report deletion
    CLoadingScreen screen;
    std::vector<int> draws;
    int draw = 0;
    // The defaults let the stages run: the map is there, its loader has finished, the field socket
    // is connected and no warp to another server is pending. A test changes just the condition it
    // is about.
    bool terrain = true, loaderRunning = false, connected = true, crossWarp = false, city = false,
         tutorial = false;
    int attached = 1;
    LoadingEntryFacts facts;
};

// Leading blanks and a plus sign are accepted, and reading stops at the first character that is
// not a digit. No digits, zero, a negative number or one above 2147483647 all give 0, so a caller
// has a single value to test for "no usable count".
TEST(LoadCount, ReadsADecimalNumberWithinItsEntryOnly)
{
    struct Case {
        const char* bytes;
        size_t size;
        int count;
    } cases[] = {
        {"3", 1, 3},           {"1", 1, 1},       {"12", 2, 12},       {" 7\r\n", 4, 7},
        {"+4", 2, 4},          {"3x", 2, 3},      {"", 0, 0},          {"abc", 3, 0},
        {"0", 1, 0},           {"-2", 2, 0},      {"+", 1, 0},         {"2147483647", 10, 2147483647},
        {"2147483648", 10, 0}, {"99999999999999999999", 20, 0},
        // Only the entry's own bytes count: digits behind its end are not read.
        {"12", 1, 1},          {"5", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseLoadCount(c.bytes, c.size), c.count) << '"' << c.bytes << "\" size " << c.size;
    // A null pointer gives 0 even with a size that is not zero.
    EXPECT_EQ(ParseLoadCount(nullptr, 4), 0);
}

// With a usable count the random source is asked exactly once, for that count, and the draw picks
// the background. Without one it is not asked at all and "load00" is taken.
TEST_F(LoadingScreenTest, ChoosesTheBackgroundByTheCountAndFallsBackToTheFirst)
{
    struct Case {
        const char* count;   // null: no "loadcount" entry
        bool firstPresent;
        int draw;
        std::vector<int> draws;   // what the random source was asked for
        const char* background;   // null: none shown
    } cases[] = {
        {"3", true, 2, {3}, "load02"},    {"3", true, 0, {3}, "load00"},  {"1", true, 0, {1}, "load00"},
        {"12", true, 11, {12}, "load11"}, {nullptr, true, 0, {}, "load00"}, {"many", true, 0, {}, "load00"},
        {"0", true, 0, {}, "load00"},     {"-1", true, 0, {}, "load00"},   {nullptr, false, 0, {}, nullptr},
        // The drawn background is missing: nothing shows.
        {"3", false, 0, {3}, nullptr},
    };
    for (const Case& c : cases) {
        // The null check is needed because a std::string must not be built from a null pointer.
        SCOPED_TRACE(std::string(c.count ? c.count : "(none)") + " draw " + std::to_string(c.draw));
        std::vector<std::string> names = {"load01", "load02", "load11", "loading"};
        if (c.firstPresent)
            names.push_back("load00");
        // All cases share one screen, so each initialisation also has to get rid of the pictures
        // of the case before. The row without "load00" follows one that showed it, and would find
        // the old background still in place otherwise.
        WriteArchive(names, c.count);
        draws.clear();
        draw = c.draw;
        EXPECT_EQ(screen.InitDeviceObjects(), 0);
        EXPECT_EQ(draws, c.draws);
        if (c.background == nullptr) {
            EXPECT_EQ(screen.pictures[CLoadingScreen::kBackground], nullptr);
            EXPECT_EQ(screen.entries[CLoadingScreen::kBackground], nullptr);
        } else {
            // An ASSERT, since the next line reads the picture's name through this pointer.
            ASSERT_NE(screen.pictures[CLoadingScreen::kBackground], nullptr);
            EXPECT_EQ(static_cast<FakePicture*>(screen.pictures[CLoadingScreen::kBackground])->name, c.background);
        }
        // The pictures of this archive that exist are made, the others stay empty.
        EXPECT_NE(screen.pictures[CLoadingScreen::kCaption], nullptr);
        for (int p : {CLoadingScreen::kBarFrame, CLoadingScreen::kBarFill, CLoadingScreen::kNotice,
                      CLoadingScreen::kLogo, CLoadingScreen::kFooter})
            EXPECT_EQ(screen.pictures[p], nullptr) << p;
    }
}

// Positions are laid out for a width of 1024 and multiplied by k, which is 0.78125 at 800 pixels.
// The bar starts at 28 k = 21.875 and is 962 k = 751.5625 wide, so it ends at 773.4375.
TEST_F(LoadingScreenTest, PlacesThePicturesAtTheScreenWidthAndFillsTheBarInTenFrames)
{
    WriteFullArchive();
    draw = 1;
    connected = false;   // no requests in this test
    ASSERT_EQ(screen.InitDeviceObjects(), 0);
    const float k = 800.0f / 1024.0f;
    // The rows stand in drawing order: the background first and the bar's fill last, on top of its
    // frame. The fill changes nothing but the last row's horizontal scale; at 0 that picture is
    // still drawn, with a width of zero.
    auto expected = [&](float fill) {
        char line[128];
        std::vector<std::string> lines;
        const struct {
            const char* name;
            float x, y, sx;
        } rows[] = {{"load01", 0, 0, k},
                    {"LOADingback", 0, 674 * k, k},
                    {"loading", 33 * k, 683 * k, k},
                    {"copyrigh", 30 * k, 744 * k, k},
                    {"quorvanx", 853 * k, 745 * k, k},
                    {"loadbar00", 28 * k, 718 * k, 962 * k},
                    {"loadbar01", 28 * k, 718 * k, 962 * k * fill}};
        for (const auto& r : rows) {
            std::snprintf(line, sizeof line, "draw %s %.3f %.3f %.4f %.4f", r.name, r.x, r.y, r.sx, k);
            lines.push_back(line);
        }
        return lines;
    };
    EXPECT_EQ(Drawn(), expected(0.0f));
    for (int frame = 1; frame <= 9; ++frame)
        screen.Tick();
    EXPECT_LT(screen.progress, 1.0f);
    screen.Tick();
    // The comparison is exact on purpose: progress scales the fill's width, so a value above 1
    // would draw the fill past the end of its frame. The ten further frames below check that it
    // stays there.
    EXPECT_EQ(screen.progress, 1.0f);
    // At 800 pixels the full bar runs from x 21.9 to 773.4 at y 560.9.
    EXPECT_EQ(Drawn(), expected(1.0f));
    for (int frame = 0; frame < 10; ++frame)
        screen.Tick();
    EXPECT_EQ(screen.progress, 1.0f);

    // A new loading starts the bar again and replaces the pictures of the last one.
    log.clear();
    draw = 2;
    // Set by hand to show that initialising clears the flag. A flag left over from the last
    // loading would stop the stages of the new one.
    screen.waitingForServer = 1;
    ASSERT_EQ(screen.InitDeviceObjects(), 0);
    EXPECT_EQ(screen.progress, 0.0f);
    EXPECT_EQ(screen.waitingForServer, 0u);
    // The old background is invalidated before anything else is logged, so device resources are
    // let go before the pictures are deleted.
    EXPECT_EQ(log.front(), "invalidate load01");
    EXPECT_NE(std::find(log.begin(), log.end(), "delete load01"), log.end());
    EXPECT_EQ(static_cast<FakePicture*>(screen.pictures[CLoadingScreen::kBackground])->name, "load02");

    // Restore reaches every picture; a release leaves none, and draws nothing.
    log.clear();
    screen.RestoreDeviceObjects();
    EXPECT_EQ(log.size(), 7u);
    screen.InvalidateDeviceObjects();
    screen.DeleteDeviceObjects();
    for (int p = 0; p < CLoadingScreen::kPictureCount; ++p) {
        EXPECT_EQ(screen.pictures[p], nullptr);
        EXPECT_EQ(screen.entries[p], nullptr);
    }
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(LoadingScreenTest, MissingArchiveOrPicturesDrawNothing)
{
    // No archive at all.
    EXPECT_EQ(screen.InitDeviceObjects(), 0);
    // A missing archive does not count as a failure: initialising still returns 0 and the screen
    // simply stays empty.
    EXPECT_TRUE(Drawn().empty());
    // Only the bar fill.
    WriteArchive({"loadbar01"}, "3");
    EXPECT_EQ(screen.InitDeviceObjects(), 0);
    connected = false;
    for (int i = 0; i < 10; ++i)
        screen.Tick();
    const std::vector<std::string> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    // Compares the start of the line alone; the placement test covers the numbers behind the name.
    EXPECT_EQ(drawn[0].rfind("draw loadbar01 ", 0), 0u) << drawn[0];
}

// Follows the entry through its stages. The first tick sends the login and moves to the IM wait,
// the test then plays the answer's handler by setting the game-start stage, and the next tick
// sends both field requests and ends in the in-game stage.
TEST_F(LoadingScreenTest, GameEntrySendsTheImLoginThenTheGameStartAndTheDateRequest)
{
    WriteFullArchive();
    facts.accountName = "pilot";
    facts.loginText = "sample";
    facts.characterName = "Nova";
    // The two bytes differ, so a swapped byte order would show: the index goes out as "3412", and
    // 2001 goes out as "D1070000".
    facts.clientIndex = 0x1234;
    facts.characterUniqueNumber = 2001;   // 0x7D1
    ASSERT_EQ(screen.InitDeviceObjects(), 0);
    EXPECT_EQ(screen.entryStage, CLoadingScreen::kStageImLogin);

    // Type 0x1604, account, 20 zeros, name, the login text in 33 bytes, 0: 96 bytes.
    const std::string login = "0416" + HexUpperOf("pilot", 5) + std::string(30, '0') + std::string(40, '0') +
                              HexUpperOf("Nova", 4) + std::string(32, '0') + HexUpperOf("sample", 6) +
                              std::string(54, '0') + "00";
    // In hex digits: 4 for the type, 40 each for account, zeros and name, 66 for the login text
    // and 2 for the last byte. "pilot" fills 10 of its 40 digits, which is why 30 zeros follow it.
    ASSERT_EQ(login.size(), 192u);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"im " + login}));
    EXPECT_EQ(screen.entryStage, CLoadingScreen::kStageImWait);
    // The wait for the IM answer is held by the stage, not by this flag, which stays 0 until the
    // game start has gone out.
    EXPECT_EQ(screen.waitingForServer, 0u);
    // Waiting for the IM answer: nothing goes out.
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Frame().empty());

    // The IM answer's handler sets stage 2: the game start, then the date request.
    screen.entryStage = CLoadingScreen::kStageGameStart;
    // Both requests leave in the same frame. The adjoining literals form one string: type, client
    // index, two zero bytes and the character's number.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"field 0632" "3412" "0000" "D1070000", "field message 1438 "}));
    EXPECT_EQ(screen.entryStage, CLoadingScreen::kStageInGame);
    // This flag holds the in-game stage back. If it were 0, the next tick would already run the
    // arrival that the warp test below expects from this stage.
    EXPECT_EQ(screen.waitingForServer, 1u);
    // Waiting for the game-start answer: stage 3 does nothing yet.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(screen.bannerShown, 0);

    // After a game end the stage is 0 again and the next start logs in again.
    screen.entryStage = CLoadingScreen::kStageImLogin;
    // Needed before the second login, because the flag is still 1 from the game start and would
    // keep the tick from sending anything.
    ASSERT_EQ(screen.InitDeviceObjects(), 0);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"im " + login}));
}

// Each row blocks the stages in its own way. In the second row the terrain already exists while
// the loader still runs, so the terrain alone is not enough. The IM login also waits for the field
// socket, though it goes out on another one.
TEST_F(LoadingScreenTest, NoStageRunsBeforeTheMapHasLoadedOrWhileTheFieldIsDisconnected)
{
    WriteFullArchive();
    struct Case {
        const char* what;
        bool terrain, loaderRunning, connected;
        uint32_t waiting;
    } cases[] = {
        {"no terrain map", false, false, true, 0},
        {"map still loading", true, true, true, 0},
        {"field socket disconnected", true, false, false, 0},
        {"waiting for an answer", true, false, true, 1},
    };
    for (uint8_t stage : {CLoadingScreen::kStageImLogin, CLoadingScreen::kStageGameStart, CLoadingScreen::kStageInGame}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " stage " + std::to_string(stage));
            ASSERT_EQ(screen.InitDeviceObjects(), 0);
            // Stage and flag are set after initialising, which would reset the flag to 0.
            screen.entryStage = stage;
            screen.waitingForServer = c.waiting;
            terrain = c.terrain;
            loaderRunning = c.loaderRunning;
            connected = c.connected;
            EXPECT_TRUE(Frame().empty());
            EXPECT_EQ(screen.entryStage, stage);
            // The bar moves on although the stages are held: initialising put it at 0 and one tick
            // adds a tenth.
            EXPECT_EQ(screen.progress, 0.1f);
        }
    }
}

TEST_F(LoadingScreenTest, LongTextsAreCutAndTerminatedInTheImLogin)
{
    facts.accountName = std::string(25, 'a');
    facts.characterName = std::string(30, 'n');
    facts.loginText = std::string(40, 's');
    const ImConnectLoginBody body = CLoadingScreen::MakeImLogin(facts);
    // A field of 20 bytes keeps 19 characters and its terminating zero, and the login text keeps
    // 32 of its 33. Reading each field as a C string checks the terminator too, as a field without
    // one would read on into the next.
    EXPECT_EQ(std::string(body.accountName), std::string(19, 'a'));
    EXPECT_EQ(std::string(body.characterName), std::string(19, 'n'));
    EXPECT_EQ(std::string(body.loginText), std::string(32, 's'));
    for (uint8_t zero : body.zero)
        EXPECT_EQ(zero, 0);
    EXPECT_EQ(body.last, 0);
}

TEST_F(LoadingScreenTest, AWarpOnTheSameServerCompletesInStageThree)
{
    WriteFullArchive();
    const std::vector<std::string> requests = {"field 0436", "field type 1038", "reset frame milliseconds"};
    // Ends at the landing effect, because the step after it depends on that call's result; the
    // cases add it below. In a city the state changes before the frame is rebuilt, in the field
    // after it.
    const std::vector<std::string> inCity = {"state 9",
                                           "rebuild city frame",
                                           "clear status icons",
                                           "request building list",
                                           "reset own craft",
                                           "refresh equipment models",
                                           "set up lights",
                                           "place ship 2400 19 2400",
                                           "drop placed effect",
                                           "attach landing effect"};
    const std::vector<std::string> inField = {"rebuild city frame", "state 7", "reset own craft",
                                            "clear effect objects", "start warp object path"};
    struct Case {
        bool city, tutorial, crossWarp;
        int attached;
        std::vector<std::string> arrival;   // empty: nothing happens
        int banner;
    } cases[] = {
        {false, false, false, 1, inField, 1},
        {true, false, false, 1, inCity, 1},
        {true, false, false, 0, inCity, 1},
        {false, true, false, 1, inField, 0},
        {true, true, false, 1, inCity, 0},
        {false, false, true, 1, {}, 0},   // another server's warp completes elsewhere
    };
    // The rows are picked by their index, so a row put in before them means changing these numbers
    // as well. Row 1 has the effect attached, row 2 has not, and row 4 is the city during the
    // tutorial.
    cases[1].arrival.push_back("start landing approach");
    cases[2].arrival.push_back("land at once");
    cases[4].arrival.push_back("start landing approach");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.city) + std::to_string(c.tutorial) + std::to_string(c.crossWarp) +
                     std::to_string(c.attached));
        // Initialising leaves the stage as it is and clears the waiting flag. That combination is
        // what makes the first tick after a warp complete it instead of logging in again.
        screen.entryStage = CLoadingScreen::kStageInGame;
        screen.bannerShown = 0;
        ASSERT_EQ(screen.InitDeviceObjects(), 0);
        city = c.city;
        tutorial = c.tutorial;
        crossWarp = c.crossWarp;
        attached = c.attached;
        const std::vector<std::string> frame = Frame();
        // An empty arrival stands for no requests either: the frame logs nothing, the flag stays 0
        // and the pictures are kept.
        if (c.arrival.empty()) {
            EXPECT_TRUE(frame.empty());
            EXPECT_EQ(screen.waitingForServer, 0u);
            EXPECT_NE(screen.pictures[CLoadingScreen::kBackground], nullptr);
            continue;
        }
        // The done message as 2 bytes, the map-info type, the frame counter, the arrival,
        // then the pictures go.
        std::vector<std::string> expected = requests;
        expected.insert(expected.end(), c.arrival.begin(), c.arrival.end());
        // Guards the lines below, which read one entry past the expected part and would run off
        // the end of a shorter frame.
        ASSERT_GT(frame.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(frame.begin(), frame.begin() + long(expected.size())), expected);
        // The draw is still 0 here, so the background is "load00"; it is the first picture to be
        // released and the footer is the last.
        EXPECT_EQ(frame[expected.size()], "invalidate load00");
        EXPECT_EQ(frame.back(), "delete LOADingback");
        EXPECT_EQ(screen.waitingForServer, 1u);
        EXPECT_EQ(screen.entryStage, CLoadingScreen::kStageInGame);
        // The banner stays down while the tutorial runs, in the city as in the field; the rest of
        // the arrival is the same.
        EXPECT_EQ(screen.bannerShown, c.banner);
        for (int p = 0; p < CLoadingScreen::kPictureCount; ++p)
            EXPECT_EQ(screen.pictures[p], nullptr);
        // Nothing more until the next warp re-initialises the screen.
        EXPECT_TRUE(Frame().empty());
    }
}

}  // namespace

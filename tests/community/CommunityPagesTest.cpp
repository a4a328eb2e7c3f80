// The community window with its friend and reject pages on a recording canvas at 800 x 600:
// the IM server's list answers through the real handlers into the pages, the tabs, the
// pages' rows, buttons, boxes, delete requests and periodic refresh.
#include "handlers/HandlerHost.h"
#include "handlers/ServerHandlers.h"
#include "tests/community/ChatTestSupport.h"
#include "windows/community/CommunityWindow.h"
#include "windows/community/FriendListPage.h"
#include "windows/community/NameIndex.h"
#include "windows/community/RejectListPage.h"
#include "tests/support/HandlerHostDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace communitypages {

using chattest::Drawn;
using chattest::RecordingCanvas;

constexpr uint32_t kMove = 0x0200, kDown = 0x0201, kUp = 0x0202, kDouble = 0x0203, kMsgWheel = 0x020A;
constexpr int kTop = 100;   // the panel top the tests use

intptr_t At(int x, int y) { return intptr_t((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

// A handler host whose list answers reach the window, as the client's host does.
struct ListHost : CHandlerHostDefaults {
    HandlerAppState& App() override { return app; }
    void ChangeSocialList(SocialListChange change, const ChatListRecord* records, int count) override
    {
        window->ChangeSocialList(change, records, count);
    }
    HandlerAppState app;
    CCommunityWindow* window = nullptr;
};

struct Sent {
    uint16_t type;
    std::string name;   // the body's name, or empty
    size_t length;
};

struct CommunityPagesTest : ::testing::Test {
    CommunityPagesTest()
    {
        window.InitDeviceObjects();
        window.host.canvas = [this] { return static_cast<CHudCanvas*>(&canvas); };
        window.host.panelTop = [] { return kTop; };
        window.host.mirrorPoint = [](int*, int*) {};
        window.host.bringToFront = [this](int type) { fronts.push_back(type); };
        for (CSocialListPage* page : {static_cast<CSocialListPage*>(window.friendPage.get()),
                                      static_cast<CSocialListPage*>(window.rejectPage.get())}) {
            CSocialListPage::Host& h = page->host;
            h.canvas = [this] { return static_cast<CHudCanvas*>(&canvas); };
            h.panelTop = [] { return kTop; };
            h.mirrorPoint = [](int*, int*) {};
            h.sendIm = [this](uint16_t type, const void* body, size_t length) {
                std::string name;
                if (length >= 20)
                    name.assign(static_cast<const char*>(body), strnlen(static_cast<const char*>(body), 20));
                sent.push_back({type, name, length});
            };
            h.addBox = [this](const char* text, int kind) { boxes.push_back({kind, text}); };
            h.elapsed = [this] { return elapsed; };
            h.routeWhisper = [this](const char* text, uint32_t colour, const char* addressee, const char* sender) {
                whispers.push_back(std::string(text) + "|" + addressee + "|" + sender);
                EXPECT_EQ(colour, 0xDC92DCu);
            };
        }
        host.window = &window;
    }

    CFriendListPage& Friends() { return *window.friendPage; }
    CRejectListPage& Rejects() { return *window.rejectPage; }

    // A counted list body: i32 count, then 21-byte records.
    static std::vector<uint8_t> ListBody(int32_t count, const std::vector<std::pair<std::string, uint8_t>>& rows)
    {
        std::vector<uint8_t> body(4);
        std::memcpy(body.data(), &count, 4);
        for (const auto& row : rows) {
            uint8_t record[21] = {};
            std::memcpy(record, row.first.data(), std::min<size_t>(row.first.size(), 20));
            record[20] = row.second;
            body.insert(body.end(), record, record + 21);
        }
        return body;
    }
    static std::vector<uint8_t> NameBody(const std::string& name, int extra = 0)
    {
        std::vector<uint8_t> body(size_t(20 + extra), 0);
        std::memcpy(body.data(), name.data(), std::min<size_t>(name.size(), 20));
        return body;
    }
    void Feed(void (*handler)(IHandlerHost&, const uint8_t*, int), const std::vector<uint8_t>& body)
    {
        handler(host, body.data(), int(body.size()));
    }
    std::vector<std::string> FriendNames()
    {
        std::vector<std::string> out;
        for (const auto& f : Friends().Entries())
            out.emplace_back(f.name, strnlen(f.name, 20));
        return out;
    }
    std::vector<std::string> RejectNames()
    {
        std::vector<std::string> out;
        for (const auto& r : Rejects().rejects)
            out.emplace_back(r.data(), strnlen(r.data(), 20));
        return out;
    }
    int Send(uint32_t message, int x, int y) { return window.WndProc(message, 0, At(x, y)); }

    CCommunityWindow window;
    ListHost host;
    RecordingCanvas canvas;
    std::vector<Sent> sent;
    struct Box {
        int kind;
        std::string text;
    };
    std::vector<Box> boxes;
    std::vector<std::string> whispers;
    std::vector<int> fronts;
    float elapsed = 0.0f;
};

// ---- The IM server's list answers --------------------------------------------------------

TEST_F(CommunityPagesTest, LoadingInsertRefreshAndDeleteFollowTheFriendCaseRules)
{
    Feed(Handlers::OnChatFriendListLoadingOk, ListBody(2, {{"Wingman", 1}, {"Rook", 0}}));
    EXPECT_EQ(FriendNames(), (std::vector<std::string>{"Wingman", "Rook"}));
    EXPECT_EQ(Friends().Entries()[0].online, 1);
    EXPECT_EQ(Friends().Entries()[1].online, 0);

    // Insert twice: the name appears twice.
    std::vector<uint8_t> lark = NameBody("lark", 1);
    lark[20] = 1;
    Feed(Handlers::OnChatFriendListInsertOk, lark);
    Feed(Handlers::OnChatFriendListInsertOk, lark);
    EXPECT_EQ(FriendNames(), (std::vector<std::string>{"Wingman", "Rook", "lark", "lark"}));

    // Refresh: every entry of a listed name takes the state; unknown names change nothing.
    Feed(Handlers::OnChatFriendListRefreshOk, ListBody(3, {{"Rook", 1}, {"lark", 0}, {"Nobody", 1}}));
    EXPECT_EQ(Friends().Entries()[1].online, 1);
    EXPECT_EQ(Friends().Entries()[2].online, 0);
    EXPECT_EQ(Friends().Entries()[3].online, 0);

    // Delete compares with case and removes only the first entry of the name.
    Feed(Handlers::OnChatFriendListDeleteOk, NameBody("LARK"));
    EXPECT_EQ(FriendNames().size(), 4u);
    Feed(Handlers::OnChatFriendListDeleteOk, NameBody("lark"));
    EXPECT_EQ(FriendNames(), (std::vector<std::string>{"Wingman", "Rook", "lark"}));

    // A load of none empties the list.
    Feed(Handlers::OnChatFriendListLoadingOk, ListBody(0, {}));
    EXPECT_TRUE(FriendNames().empty());
}

// The refresh looks names up instead of walking the list; whatever order the records come
// in, and whatever came before (deletes move entries up, names listed twice, bytes after a
// terminator), it must set exactly what a walk over the whole list sets.
TEST_F(CommunityPagesTest, RefreshSetsWhatAWalkOverTheListSets)
{
    struct Step {
        char op;              // L load, I insert, D delete, R refresh
        std::vector<std::pair<std::string, uint8_t>> rows;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> states;   // the entries' states afterwards, in list order
    };
    const Case cases[] = {
        {"in list order", {{'L', {{"A", 0}, {"B", 0}, {"C", 0}}}, {'R', {{"A", 1}, {"B", 1}, {"C", 1}}}}, {1, 1, 1}},
        {"reversed", {{'L', {{"A", 0}, {"B", 0}, {"C", 0}}}, {'R', {{"C", 1}, {"B", 0}, {"A", 1}}}}, {1, 0, 1}},
        {"a name listed twice takes the state in both places",
         {{'L', {{"A", 0}, {"B", 0}}}, {'I', {{"A", 0}}}, {'R', {{"A", 1}, {"B", 1}}}}, {1, 1, 1}},
        {"the later record of a name wins",
         {{'L', {{"A", 0}, {"B", 0}}}, {'R', {{"A", 1}, {"B", 1}, {"A", 0}}}}, {0, 1}},
        {"after a delete moved the entries up",
         {{'L', {{"A", 0}, {"B", 0}, {"C", 0}}}, {'D', {{"A", 0}}}, {'R', {{"B", 1}, {"C", 1}}}}, {1, 1}},
        {"a deleted name is not refreshed",
         {{'L', {{"A", 0}, {"B", 0}}}, {'D', {{"B", 0}}}, {'R', {{"A", 1}, {"B", 1}}}}, {1}},
        {"case counts", {{'L', {{"Rook", 0}}}, {'R', {{"ROOK", 1}, {"rook", 1}}}}, {0}},
        {"bytes after the terminator do not count",
         {{'L', {{"Rook", 0}}}, {'R', {{std::string("Rook\0xyz", 8), 1}}}}, {1}},
        {"twenty characters without a terminator",
         {{'L', {{"ABCDEFGHIJKLMNOPQRST", 0}, {"ABCDEFGHIJKLMNOPQRS", 0}}},
          {'R', {{"ABCDEFGHIJKLMNOPQRST", 1}}}},
         {1, 0}},
        {"inserts after a load", {{'L', {}}, {'I', {{"A", 0}}}, {'I', {{"B", 0}}}, {'R', {{"B", 1}}}}, {0, 1}},
    };
    for (const Case& c : cases) {
        for (const Step& step : c.steps) {
            std::vector<uint8_t> body;
            switch (step.op) {
            case 'L': Feed(Handlers::OnChatFriendListLoadingOk, ListBody(int32_t(step.rows.size()), step.rows)); break;
            case 'R': Feed(Handlers::OnChatFriendListRefreshOk, ListBody(int32_t(step.rows.size()), step.rows)); break;
            case 'I':
                body = ListBody(1, step.rows);
                body.erase(body.begin(), body.begin() + 4);
                Feed(Handlers::OnChatFriendListInsertOk, body);
                break;
            default: Feed(Handlers::OnChatFriendListDeleteOk, NameBody(step.rows[0].first)); break;
            }
        }
        std::vector<int> states;
        for (const auto& f : Friends().Entries())
            states.push_back(f.online);
        EXPECT_EQ(states, c.states) << c.what;
    }
}

// A message's 20-byte name field is cut at its first zero byte a word at a time; any bytes
// around the terminator (high bits set, ones that borrow) must not move the cut.
TEST_F(CommunityPagesTest, NameKeysStopAtTheFirstZeroByte)
{
    auto naive = [](const char (&field)[20]) {
        CNameIndex::Key key{};
        for (size_t i = 0; i < 20 && field[i] != 0; ++i)
            key[i] = field[i];
        return key;
    };
    const unsigned char fillers[] = {0x01, 0x7F, 0x80, 0x81, 0xFE, 0xFF, 'a'};
    for (int terminator = 0; terminator <= 20; ++terminator)
        for (unsigned char before : fillers)
            for (unsigned char after : fillers) {
                char field[20];
                for (int i = 0; i < 20; ++i)
                    field[i] = char(i < terminator ? before : after);
                if (terminator < 20)
                    field[terminator] = 0;
                const CNameIndex::Key key = CNameIndex::KeyOfField(field);
                EXPECT_EQ(key, naive(field)) << "terminator " << terminator << " bytes " << int(before) << "/"
                                             << int(after);
                EXPECT_EQ(key, CNameIndex::MakeKey(field)) << "terminator " << terminator;
                EXPECT_TRUE(CNameIndex::Names(key, key.data()));
            }
    // Random fields against the byte loop.
    uint32_t seed = 99;
    for (int round = 0; round < 20000; ++round) {
        char field[20];
        for (char& c : field) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t r = seed >> 24;
            c = char(r < 24 ? 0 : r);   // about one byte in ten is a zero
        }
        ASSERT_EQ(CNameIndex::KeyOfField(field), naive(field)) << "round " << round;
    }
}

// Many lists and answers drawn from a few names, checked after every answer against a
// plain list that applies the friend rules by walking.
TEST_F(CommunityPagesTest, ListAnswersAgreeWithAWalkingModel)
{
    struct Model {
        std::string name;
        int online;
    };
    std::vector<Model> model;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    const char* const names[] = {"Wingman", "Rook", "Lark", "wingman", "Kestrel", "Osprey"};
    auto row = [&] { return std::make_pair(std::string(names[next(6)]), uint8_t(next(2))); };
    for (int round = 0; round < 400; ++round) {
        std::vector<std::pair<std::string, uint8_t>> rows;
        const uint32_t op = next(10);
        if (op == 0) {
            for (uint32_t i = next(8); i > 0; --i)
                rows.push_back(row());
            Feed(Handlers::OnChatFriendListLoadingOk, ListBody(int32_t(rows.size()), rows));
            model.clear();
            for (const auto& r : rows)
                model.push_back({r.first, r.second});
        } else if (op < 3) {
            rows.push_back(row());
            std::vector<uint8_t> body = ListBody(1, rows);
            body.erase(body.begin(), body.begin() + 4);
            Feed(Handlers::OnChatFriendListInsertOk, body);
            model.push_back({rows[0].first, rows[0].second});
        } else if (op < 5) {
            const std::string name = names[next(6)];
            Feed(Handlers::OnChatFriendListDeleteOk, NameBody(name));
            for (auto it = model.begin(); it != model.end(); ++it)
                if (it->name == name) {
                    model.erase(it);
                    break;
                }
        } else {
            for (uint32_t i = next(10); i > 0; --i)
                rows.push_back(row());
            Feed(Handlers::OnChatFriendListRefreshOk, ListBody(int32_t(rows.size()), rows));
            for (const auto& r : rows)
                for (Model& m : model)
                    if (m.name == r.first)
                        m.online = r.second;
        }
        ASSERT_EQ(Friends().Entries().size(), model.size()) << "round " << round;
        for (size_t i = 0; i < model.size(); ++i) {
            ASSERT_EQ(std::string(Friends().Entries()[i].name, strnlen(Friends().Entries()[i].name, 20)),
                      model[i].name) << "round " << round;
            ASSERT_EQ(Friends().Entries()[i].online, model[i].online) << "round " << round << " entry " << i;
        }
    }
}

TEST_F(CommunityPagesTest, RejectDeleteIgnoresCaseAndCountsAreBoundedByTheBody)
{
    Feed(Handlers::OnChatRejectListLoadingOk, ListBody(2, {{"Spammer", 0}, {"Troll", 1}}));
    EXPECT_EQ(RejectNames(), (std::vector<std::string>{"Spammer", "Troll"}));
    Feed(Handlers::OnChatRejectListInsertOk, NameBody("Pest"));
    Feed(Handlers::OnChatRejectListDeleteOk, NameBody("SPAMMER"));
    EXPECT_EQ(RejectNames(), (std::vector<std::string>{"Troll", "Pest"}));
    EXPECT_TRUE(Rejects().Contains("troll"));
    EXPECT_FALSE(Rejects().Contains("Spammer"));

    struct Case {
        int32_t count;
        int records;
        size_t expected;
    };
    // A count beyond the records held reads what is there; a negative count reads none.
    const Case cases[] = {{5, 2, 2}, {-1, 2, 0}, {1, 3, 1}, {0x7FFFFFFF, 1, 1}};
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, uint8_t>> rows;
        for (int i = 0; i < c.records; ++i)
            rows.push_back({"Name" + std::to_string(i), 1});
        Feed(Handlers::OnChatRejectListLoadingOk, ListBody(c.count, rows));
        EXPECT_EQ(Rejects().rejects.size(), c.expected) << c.count;
        Feed(Handlers::OnChatFriendListLoadingOk, ListBody(c.count, rows));
        EXPECT_EQ(Friends().Entries().size(), c.expected) << c.count;
    }
    // Short bodies change nothing; a full 20-byte name is kept whole and terminated.
    Feed(Handlers::OnChatRejectListInsertOk, std::vector<uint8_t>(10, 'x'));
    Feed(Handlers::OnChatFriendListInsertOk, NameBody("Short"));
    EXPECT_EQ(Rejects().rejects.size(), 1u);
    EXPECT_EQ(Friends().Entries().size(), 1u);
    Feed(Handlers::OnChatRejectListInsertOk, NameBody("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(RejectNames().back(), "ABCDEFGHIJKLMNOPQRST");
}

// ---- The window's tabs ----------------------------------------------------------------

TEST_F(CommunityPagesTest, TabsSwitchOnlyInsideTheirStrictRanges)
{
    struct Case {
        int x, y;
        int page;   // the page after the press (starting from the formation page)
    };
    const Case cases[] = {
        {14, kTop + 31, 0},  {60, kTop + 37, 1}, {106, kTop + 37, 2}, {152, kTop + 43, 3}, {58, kTop + 37, 0},
        {59, kTop + 37, 0}, {104, kTop + 37, 0}, {105, kTop + 37, 0}, {150, kTop + 37, 0}, {151, kTop + 37, 0},
        {80, kTop + 30, 0},  {80, kTop + 44, 0}, {203, kTop + 37, 0},
    };
    for (const Case& c : cases) {
        window.currentPage = 0;
        fronts.clear();
        Send(kDown, c.x, c.y);
        EXPECT_EQ(window.currentPage, c.page) << c.x << "," << c.y;
        // Every press inside the panel raises the panels first.
        EXPECT_EQ(fronts, std::vector<int>{16});
    }
    fronts.clear();
    Send(kDown, 300, kTop + 37);
    EXPECT_TRUE(fronts.empty());
}

TEST_F(CommunityPagesTest, OnlyTheCurrentPageIsDrawnAndTicked)
{
    Feed(Handlers::OnChatFriendListLoadingOk, ListBody(2, {{"Wingman", 1}, {"Rook", 0}}));
    Feed(Handlers::OnChatRejectListLoadingOk, ListBody(1, {{"Spammer", 0}}));
    window.Render();
    ASSERT_NE(canvas.Find("com_logo"), nullptr);
    EXPECT_EQ(canvas.Find("com_logo")->x, 8.0f);
    EXPECT_EQ(canvas.Find("com_logo")->y, float(kTop + 5));
    EXPECT_EQ(canvas.Find("frback"), nullptr);
    EXPECT_EQ(canvas.Find("Wingman", true), nullptr);

    window.currentPage = CCommunityWindow::kFriendPage;
    canvas.drawn.clear();
    window.Render();
    ASSERT_NE(canvas.Find("frback"), nullptr);
    EXPECT_EQ(canvas.Find("frback")->y, float(kTop + 30));
    const Drawn* wingman = canvas.Find("Wingman", true);
    const Drawn* rook = canvas.Find("Rook", true);
    ASSERT_TRUE(wingman && rook);
    EXPECT_EQ(wingman->x, 22.0f);
    EXPECT_EQ(wingman->y, float(kTop + 55));
    EXPECT_EQ(rook->y, float(kTop + 72));
    EXPECT_EQ(wingman->colour, 0xDEDEDEu);
    const Drawn* on = canvas.Find("ON", true);
    const Drawn* off = canvas.Find("OFF", true);
    ASSERT_TRUE(on && off);
    EXPECT_EQ(on->x, 152.0f);
    EXPECT_EQ(on->colour, 0xDEDEDEu);
    EXPECT_EQ(off->colour, 0x0000DEu);
    EXPECT_EQ(off->y, float(kTop + 72));

    window.currentPage = CCommunityWindow::kRejectPage;
    canvas.drawn.clear();
    window.Render();
    ASSERT_NE(canvas.Find("rjback"), nullptr);
    ASSERT_NE(canvas.Find("Spammer", true), nullptr);
    EXPECT_EQ(canvas.Find("ON", true), nullptr);

    // The friend page's refresh runs only while it is the current page.
    elapsed = 6.0f;
    window.Tick();
    EXPECT_TRUE(sent.empty());
}

// ---- The list pages ---------------------------------------------------------------------

TEST_F(CommunityPagesTest, AnEmptyFriendListStillRefreshesEveryFiveSeconds)
{
    window.currentPage = CCommunityWindow::kFriendPage;
    elapsed = 1.0f;
    for (int i = 0; i < 5; ++i)
        window.Tick();
    EXPECT_TRUE(sent.empty());
    window.Tick();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x8118);
    EXPECT_EQ(sent[0].length, 0u);
    for (int i = 0; i < 6; ++i)
        window.Tick();
    EXPECT_EQ(sent.size(), 2u);
}

// A list that shrinks while it is scrolled to its end: the scroll position comes back into
// the smaller range, so the thumb stays in its 172-pixel track and the rows run to the last
// entry (left where it was, the thumb would be drawn a whole track below, over the buttons,
// and a second empty row would show).
TEST_F(CommunityPagesTest, AFriendListThatShrinksAtItsEndKeepsItsThumbInTheTrack)
{
    std::vector<std::pair<std::string, uint8_t>> rows;
    for (int i = 0; i < 11; ++i)
        rows.push_back({"Pilot" + std::to_string(i), 1});
    Feed(Handlers::OnChatFriendListLoadingOk, ListBody(11, rows));
    window.currentPage = CCommunityWindow::kFriendPage;
    window.Tick();
    // Two notches towards the user over the rows: the end of the range, 11 + 1 - 10.
    const uintptr_t towardsUser = uintptr_t(uint16_t(-120)) << 16;
    for (int i = 0; i < 2; ++i)
        window.WndProc(kMsgWheel, towardsUser, At(100, kTop + 150));
    ASSERT_EQ(Friends().scroll.position, 2);

    Feed(Handlers::OnChatFriendListDeleteOk, NameBody("Pilot0"));
    window.Tick();
    canvas.drawn.clear();
    window.Render();
    const Drawn* thumb = canvas.Find("c_scrlb");
    ASSERT_NE(thumb, nullptr);
    EXPECT_GE(thumb->y, float(kTop + 55));
    EXPECT_LE(thumb->y + 38.0f, float(kTop + 55 + 172)) << "the thumb within its track";
    std::vector<std::string> shown;
    for (const Drawn& d : canvas.drawn)
        if (d.text && d.name.rfind("Pilot", 0) == 0)
            shown.push_back(d.name);
    ASSERT_EQ(shown.size(), 9u) << "nine names above the one empty row";
    EXPECT_EQ(shown.front(), "Pilot2");
    EXPECT_EQ(shown.back(), "Pilot10");
}

TEST_F(CommunityPagesTest, ButtonsOpenTheirBoxesAndTheSelectedRowIsDrawnDark)
{
    Feed(Handlers::OnChatFriendListLoadingOk, ListBody(2, {{"Wingman", 1}, {"Rook", 0}}));
    window.currentPage = CCommunityWindow::kFriendPage;
    // Hover looks.
    Send(kMove, 120, kTop + 232);
    EXPECT_EQ(Friends().buttonLook, 1);
    Send(kMove, 189, kTop + 245);
    EXPECT_EQ(Friends().buttonLook, 3);
    Send(kMove, 154, kTop + 232);
    EXPECT_EQ(Friends().buttonLook, 0);

    // Delete with no selected row opens nothing.
    EXPECT_EQ(Send(kDown, 160, kTop + 235), 2);
    Send(kUp, 160, kTop + 235);
    EXPECT_TRUE(boxes.empty());

    // Register.
    EXPECT_EQ(Send(kDown, 130, kTop + 235), 2);
    EXPECT_EQ(Friends().buttonLook, 2);
    canvas.drawn.clear();
    window.Render();
    ASSERT_NE(canvas.Find("Regpush"), nullptr);
    EXPECT_EQ(canvas.Find("Regpush")->x, 119.0f);
    Send(kUp, 130, kTop + 235);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 58);
    EXPECT_EQ(boxes[0].text, "Please enter the ID that you want to add as a friend.");

    // Select row 2 (Rook) and delete it.
    EXPECT_EQ(Send(kDown, 30, kTop + 54 + 17 + 1), 2);
    EXPECT_EQ(Friends().selectedRow, 2);
    canvas.drawn.clear();
    window.Render();
    ASSERT_NE(canvas.Find("frselect"), nullptr);
    EXPECT_EQ(canvas.Find("frselect")->y, float(kTop + 38 + 34));
    EXPECT_EQ(canvas.Find("Rook", true)->colour, 0x010101u);
    EXPECT_EQ(canvas.Find("OFF", true)->colour, 0x010101u);
    Send(kDown, 160, kTop + 235);
    Send(kUp, 160, kTop + 235);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].kind, 59);
    EXPECT_EQ(boxes[1].text, "Are you sure you want to delete Rook?");

    // A press below the rows selects nothing.
    Send(kDown, 30, kTop + 54 + 17 * 10);
    EXPECT_EQ(Friends().selectedRow, 0);
    // A press outside the page passes on.
    EXPECT_EQ(Send(kDown, 30, kTop + 230), 1);
}

TEST_F(CommunityPagesTest, DeleteSendsTheNameTheQuestionShowedWhileTheListHoldsIt)
{
    Feed(Handlers::OnChatFriendListLoadingOk, ListBody(3, {{"Wingman", 1}, {"Rook", 0}, {"Lark", 1}}));
    window.currentPage = CCommunityWindow::kFriendPage;
    Send(kDown, 30, kTop + 54 + 17 + 1);   // Rook
    Send(kDown, 160, kTop + 235);
    Send(kUp, 160, kTop + 235);
    ASSERT_EQ(boxes.back().kind, 59);
    // The list is reloaded in another order while the question is open.
    Feed(Handlers::OnChatFriendListLoadingOk, ListBody(3, {{"Lark", 1}, {"Wingman", 1}, {"Rook", 0}}));
    Friends().ConfirmDelete();
    window.Tick();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x8116);
    EXPECT_EQ(sent[0].length, 20u);
    EXPECT_EQ(sent[0].name, "Rook");
    EXPECT_EQ(Friends().deleteRequest, 0);

    // Gone from the list meanwhile: nothing is sent.
    Send(kDown, 30, kTop + 55);   // Lark
    Send(kDown, 160, kTop + 235);
    Send(kUp, 160, kTop + 235);
    Feed(Handlers::OnChatFriendListDeleteOk, NameBody("Lark"));
    Friends().ConfirmDelete();
    window.Tick();
    EXPECT_EQ(sent.size(), 1u);

    // The reject page sends its own request, and finds the name without case.
    window.currentPage = CCommunityWindow::kRejectPage;
    Feed(Handlers::OnChatRejectListLoadingOk, ListBody(1, {{"Spammer", 0}}));
    Send(kDown, 30, kTop + 55);
    Send(kDown, 160, kTop + 235);
    Send(kUp, 160, kTop + 235);
    EXPECT_EQ(boxes.back().kind, 61);
    EXPECT_EQ(boxes.back().text, "Are you sure you really want to delete Spammer from the reject list?");
    Feed(Handlers::OnChatRejectListLoadingOk, ListBody(1, {{"SPAMMER", 0}}));
    Rejects().ConfirmDelete();
    window.Tick();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].type, 0x811D);
    EXPECT_EQ(sent[1].name, "SPAMMER");
    Send(kDown, 130, kTop + 235);
    Send(kUp, 130, kTop + 235);
    EXPECT_EQ(boxes.back().kind, 60);
    EXPECT_EQ(boxes.back().text, "Please enter the ID that you want to add to the reject list.");
}

TEST_F(CommunityPagesTest, DoubleClickWhispersOnlyAnOnLineFriend)
{
    Feed(Handlers::OnChatFriendListLoadingOk, ListBody(2, {{"Wingman", 1}, {"Rook", 0}}));
    window.currentPage = CCommunityWindow::kFriendPage;
    Send(kDown, 30, kTop + 54 + 18);   // Rook, off line
    Send(kUp, 30, kTop + 54 + 18);
    Send(kDouble, 30, kTop + 54 + 18);
    EXPECT_TRUE(whispers.empty());
    EXPECT_EQ(Friends().TakeOpenWhisperFlag(), 0);

    Send(kDown, 30, kTop + 56);   // Wingman, on line
    Send(kUp, 30, kTop + 56);
    Send(kDouble, 30, kTop + 56);
    EXPECT_EQ(whispers, std::vector<std::string>{" |Wingman|Wingman"});
    EXPECT_EQ(Friends().TakeOpenWhisperFlag(), 1);
    EXPECT_EQ(Friends().TakeOpenWhisperFlag(), 0);

    // A double click below the last friend opens nothing.
    Send(kDouble, 30, kTop + 54 + 17 * 5);
    EXPECT_EQ(whispers.size(), 1u);
}

}  // namespace communitypages

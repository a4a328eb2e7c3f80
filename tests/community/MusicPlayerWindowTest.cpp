// The music player window at 800 x 600 on a recording canvas over a fake MP3 player and
// folder: where it draws, what its buttons, rows, tabs and keys do, the end of a song in
// each mode, pause and resume, and the folder prompt's refused pattern.
#include "windows/community/MusicPlayerWindow.h"

#include "interface/HudCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Win32 message values as plain numbers (WM_MOUSEMOVE, WM_LBUTTONDOWN and so on), so the window
// procedure can be called directly without a real window or message loop.
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kDown = 0x0201;
constexpr uint32_t kUp = 0x0202;
constexpr uint32_t kDouble = 0x0203;
constexpr uint32_t kKeyDown = 0x0100;

// One recorded draw call. With `text` set, `name` holds the string drawn instead of an image name,
// so an image and a line of text with the same characters can be told apart.
struct Drawn {
    std::string name;
    float x, y;
    uint32_t colour;
    bool text;
};

// Records draw calls instead of painting. The fixed 800 x 600 screen is what the expected
// coordinates and click points in the tests below rest on, so changing it shifts them.
class Canvas : public CHudCanvas {
public:
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    // Each image exists and measures 10 x 10, so the window never meets a missing picture here,
    // and the size says nothing about the real artwork.
    bool ImageSize(const char*, int* w, int* h) override
    {
        *w = *h = 10;
        return true;
    }
    // The source rectangle and the two trailing floats are dropped: a wrong clip or scale would go
    // unnoticed by these tests.
    void DrawImage(const char* name, float x, float y, uint32_t colour, const HudRect*, float, float) override
    {
        drawn.push_back({name, x, y, colour, false});
    }
    void DrawTextLine(int, float x, float y, const char* text, uint32_t colour) override
    {
        drawn.push_back({text, x, y, colour, true});
    }
    int TextWidth(const char* text) override { return 6 * int(std::strlen(text)); }

    // Returns the first match in drawing order, or null. The pointer goes into `drawn`, so it is
    // stale once Render clears the list or another call is recorded.
    const Drawn* Find(const std::string& name, bool text = false) const
    {
        for (const Drawn& d : drawn)
            if (d.name == name && d.text == text)
                return &d;
        return nullptr;
    }
    std::vector<Drawn> drawn;
};

// The MP3 player, the folder and the options as plain fields.
struct Fixture {
    // Each host callback writes to or answers from a field of this fixture. The lambdas hold
    // `this`, so a fixture must stay where it was built and not be copied or moved.
    Fixture()
    {
        CMusicPlayerWindow::Host& h = window.host;
        h.canvas = [this] { return &canvas; };
        // Unpacks what At packs: x in the low word, y in the high word. The casts to int16_t keep
        // the sign, so a point left of or above the origin comes out negative and not as a value
        // near 65535.
        h.mousePoint = [](intptr_t lp, int* x, int* y) {
            *x = int(int16_t(lp & 0xFFFF));
            *y = int(int16_t((lp >> 16) & 0xFFFF));
        };
        h.cursorPoint = [this](int* x, int* y) { *x = cursorX, *y = cursorY; };
        h.hasPlayer = [this] { return hasPlayer; };
        // Opening fails for an empty path alone; any other path is recorded and reported as
        // opened.
        h.open = [this](const char* path) {
            opened.push_back(path);
            return *path != '\0';
        };
        // Starting a song leaves `playerPlaying` as it is. That flag changes through setPlaying or
        // by a test's own hand, which is why the pause test sets it after pressing play.
        h.play = [this](long attenuation) { played.push_back(attenuation); };
        h.stop = [this] { ++stops; };
        // The returned position is what the window must seek to if it later has to open the paused
        // song again.
        h.pause = [this] {
            ++pauses;
            return position;
        };
        h.seek = [this](int64_t at) { seeks.push_back(at); };
        // The answer picks the window's way out of a pause: true means the player still holds the
        // piece and runs on, false makes the window open the song afresh.
        h.resume = [this] {
            ++resumes;
            return holdsPaused;
        };
        h.isPlaying = [this] { return playerPlaying; };
        h.setPlaying = [this](int p) { playerPlaying = p; };
        h.setLoop = [this](int loop) { this->loop = loop; };
        h.setVolume = [this](long v) { volumes.push_back(v); };
        h.markMusicApplied = [this] { ++applied; };
        // The pattern is recorded but not used to filter: the window gets `listing` whole, folders
        // included. An empty listing counts as a failed search.
        h.listFolder = [this](const std::string& pattern, std::vector<MusicFolderEntry>* out) {
            patterns.push_back(pattern);
            *out = listing;
            return !listing.empty();
        };
        h.currentDirectory = [] { return std::string("C:\\Game"); };
        h.musicVolume = [this] { return volume; };
        h.setMusicVolume = [this](int v) { volume = v; };
        h.saveOptions = [this] { ++saves; };
        h.isLanded = [this] { return landed; };
        h.ownRace = [this] { return race; };
        h.openBox = [this](int kind, const char* text) { boxes.push_back({kind, text}); };
        h.bringToFront = [this] { ++fronts; };
        h.trace = [this](const char* line) { traces.push_back(line); };
        // The folder entry stands before the last song on purpose of numbering: three.mp3 is shown
        // in row 2 but keeps number 3, its place in the listing, so a mix-up of row and number
        // shows.
        listing = {{"one.mp3", false}, {"two.mp3", false}, {"Folder.mp3", true}, {"three.mp3", false}};
    }

    // Leaves the stored volume at 21, one off its 20, until the first Tick puts it back. Tests
    // that check an attenuation must tick first.
    void Init()
    {
        window.InitDeviceObjects();
        window.RestoreDeviceObjects();
        window.ScanMusicDirectory();
    }
    // Packs a point as a mouse message's lParam: (620, 570) becomes 0x023A026C.
    static intptr_t At(int x, int y) { return intptr_t((y << 16) | (x & 0xFFFF)); }
    // Passes on the window's answer. In these tests 2 comes back for a message the window acted on
    // and 1 for one it left alone.
    int Send(uint32_t message, int x, int y) { return window.WndProc(message, 0, At(x, y)); }
    // Both halves are needed for the bar's buttons, which act on the release; rows, tabs and the
    // collapsed icon already react to the press.
    void Click(int x, int y)
    {
        Send(kDown, x, y);
        Send(kUp, x, y);
    }
    // Clears the record first, so Find looks at one frame and an absent picture really was not
    // drawn in it.
    void Render()
    {
        canvas.drawn.clear();
        window.Render();
    }
    // Buttons on the bar at 800 x 600: their left ends plus 4, inside the 9-px band.
    void Previous() { Click(604, 570); }
    void PlayButton() { Click(620, 570); }
    void Next() { Click(634, 570); }
    void Stop() { Click(648, 570); }
    void List() { Click(778, 570); }
    // The song ends: the player's next loop check finds it at its end.
    void SongEnds()
    {
        // The window learns of the end by polling in Tick. Whether it then opens another song
        // depends on the mode and on whether a song is active and not paused.
        playerPlaying = 0;
        window.Tick();
    }

    Canvas canvas;
    CMusicPlayerWindow window;
    std::vector<MusicFolderEntry> listing;
    std::vector<std::string> opened, patterns, traces;
    std::vector<long> played, volumes;
    std::vector<int64_t> seeks;
    std::vector<std::pair<int, std::string>> boxes;
    bool hasPlayer = true;
    bool holdsPaused = false;
    int resumes = 0;
    // `loop` starts at 1, so reading 0 later proves that the window switched looping off.
    int playerPlaying = 0, loop = 1, stops = 0, pauses = 0, applied = 0, volume = 20, saves = 0, landed = 1,
        fronts = 0, cursorX = 0, cursorY = 0;
    uint16_t race = 0;
    int64_t position = 0;
};

} // namespace

TEST(MusicPlayerWindow, DrawsTheBarButtonsPanelAndRowsAtTheirPlaces)
{
    Fixture f;
    f.Init();
    f.Render();
    struct Place {
        const char* name;
        float x, y;
    };
    const Place bar[] = {{"mp_bas", 549, 563}, {"mp_pr0", 600, 563}, {"mp_pl0", 616, 563}, {"mp_ne0", 630, 563},
                         {"mp_st0", 644, 563}, {"mp_sh0", 774, 563}, {"mp_mi0", 787, 563}};
    for (const Place& p : bar) {
        const Drawn* d = f.canvas.Find(p.name);
        ASSERT_NE(nullptr, d) << p.name;
        EXPECT_EQ(p.x, d->x) << p.name;
        EXPECT_EQ(p.y, d->y) << p.name;
    }
    // The panel starts hidden; the list button has to open it.
    EXPECT_EQ(nullptr, f.canvas.Find("mp_lis"));

    f.List();
    EXPECT_EQ(1, f.fronts);
    f.Render();
    // With the panel open the list button shows mp_hi0 where mp_sh0 was, and the selection bar
    // lies on the first row at y 433.
    const Place panel[] = {{"mp_lis", 548, 414}, {"mp_tab1", 548, 544}, {"mp_hi0", 774, 563}, {"mp_sel", 554, 433}};
    for (const Place& p : panel) {
        const Drawn* d = f.canvas.Find(p.name);
        ASSERT_NE(nullptr, d) << p.name;
        EXPECT_EQ(p.x, d->x) << p.name;
        EXPECT_EQ(p.y, d->y) << p.name;
    }
    // Rows 12 px apart; nothing is current and selected but song 0.
    const char* const names[] = {"one.mp3", "two.mp3", "three.mp3"};
    for (int r = 0; r < 3; ++r) {
        const Drawn* d = f.canvas.Find(names[r], true);
        ASSERT_NE(nullptr, d) << names[r];
        EXPECT_EQ(554.0f, d->x);
        EXPECT_EQ(float(433 + 12 * r), d->y);
        EXPECT_EQ(r == 0 ? CMusicPlayerWindow::kCurrentSelectedColour : CMusicPlayerWindow::kRowColour, d->colour);
    }

    // Collapsed: the icon only; a click on it expands the bar again.
    f.Click(791, 570);
    f.Render();
    ASSERT_NE(nullptr, f.canvas.Find("mp_min"));
    EXPECT_EQ(749.0f, f.canvas.Find("mp_min")->x);
    EXPECT_EQ(nullptr, f.canvas.Find("mp_bas"));
    EXPECT_EQ(nullptr, f.canvas.Find("mp_lis"));
    // The press by itself expands the bar; no release is sent before the check.
    EXPECT_EQ(2, f.Send(kDown, 760, 570));
    EXPECT_EQ(1, f.window.expanded);
}

TEST(MusicPlayerWindow, ScansTheMusicFolderAndPlaysTheSelectedSong)
{
    Fixture f;
    f.Init();
    // The first tick brings the stored volume back to the slider's 20.
    f.window.Tick();
    ASSERT_EQ(1u, f.patterns.size());
    EXPECT_EQ("C:\\Game\\Music\\*.mp3", f.patterns[0]);
    ASSERT_EQ(3u, f.window.playlist.Count());
    // The third song has number 3, not 2: the skipped folder still used up a number.
    EXPECT_EQ(3u, f.window.playlist.At(2).number);

    // Row 2 (three.mp3, number 3) selected, then the play button plays it.
    f.List();
    // Rows start at y 433 and are 12 px high, so y 460 gives (460 - 433) / 12 = 2, the third row.
    // What gets selected is that row's song number, 3.
    EXPECT_EQ(2, f.Send(kDown, 600, 460));
    f.Send(kUp, 600, 460);
    EXPECT_EQ(3u, f.window.selectedSong);
    f.PlayButton();
    ASSERT_FALSE(f.opened.empty());
    EXPECT_EQ("C:\\Game\\Music\\three.mp3", f.opened.back());
    // A looping song would not run out, and the modes depend on its end being noticed.
    EXPECT_EQ(0, f.loop);
    EXPECT_EQ(1, f.applied);
    EXPECT_EQ(1, f.window.songActive);
    // A freshly started song is sought to 0, unlike one reopened after a pause.
    EXPECT_EQ(std::vector<int64_t>{0}, f.seeks);
    // The stored volume 20 plays at its attenuation, trunc(1000 x ln 0.4).
    EXPECT_EQ(std::vector<long>{-916}, f.played);

    // A double click on row 0 plays one.mp3.
    f.Send(kDouble, 600, 436);
    EXPECT_EQ("C:\\Game\\Music\\one.mp3", f.opened.back());
    EXPECT_EQ(0u, f.window.currentSong);
}

TEST(MusicPlayerWindow, NextPreviousAndTheModesAfterARemoval)
{
    Fixture f;
    f.listing = {{"a.mp3", false}, {"b.mp3", false}, {"c.mp3", false}, {"d.mp3", false}};
    f.Init();
    f.window.selectedSong = 1;
    // Removes b.mp3. The others keep their numbers, leaving 0, 2 and 3, so stepping through the
    // songs must cross the gap and not simply add one.
    f.window.DeleteSelectedSong();
    ASSERT_EQ(3u, f.window.playlist.Count());

    // From c (2) next goes to d (3), then wraps round to a (0); previous from there wraps back to
    // d.
    f.window.currentSong = 2;
    f.Next();
    EXPECT_EQ("C:\\Game\\Music\\d.mp3", f.opened.back());
    f.Next();
    EXPECT_EQ("C:\\Game\\Music\\a.mp3", f.opened.back());
    f.Previous();
    EXPECT_EQ("C:\\Game\\Music\\d.mp3", f.opened.back());

    // Mode 0: the last song ends and playback stops; play then starts the selected song.
    f.window.playMode = 0;
    // The current song is d, the last one, while c is selected: after the stop, play must take the
    // selected song and not the current one.
    f.window.selectedSong = 2;
    const size_t opens = f.opened.size();
    f.SongEnds();
    EXPECT_EQ(opens, f.opened.size());
    EXPECT_EQ(0, f.window.songActive);
    f.PlayButton();
    EXPECT_EQ("C:\\Game\\Music\\c.mp3", f.opened.back());

    struct Case {
        int mode;
        uint32_t current;
        const char* next;
    };
    // Mode 0 goes from number 0 to 2 across the deleted 1; mode 1 wraps from 3 to 0 and otherwise
    // steps on from 2 to 3; mode 2 repeats the same song.
    const Case cases[] = {{0, 0, "c.mp3"}, {1, 3, "a.mp3"}, {1, 2, "d.mp3"}, {2, 2, "c.mp3"}};
    for (const Case& c : cases) {
        f.window.playMode = c.mode;
        f.window.currentSong = c.current;
        // The end of a song counts just while one is active, so each case sets this anew before
        // ending it.
        f.window.songActive = 1;
        f.SongEnds();
        EXPECT_EQ(std::string("C:\\Game\\Music\\") + c.next, f.opened.back()) << c.mode << " " << c.current;
    }
}

TEST(MusicPlayerWindow, ShuffleModeFromItsTabAndOneSongWithNothingAfterIt)
{
    Fixture f;
    f.Init();
    f.List();
    // The fourth tab: shuffle mode and a new order.
    EXPECT_EQ(2, f.Send(kDown, 740, 550));
    EXPECT_EQ(3, f.window.playMode);
    EXPECT_EQ(3u, f.window.playlist.ShuffleOrder().size());

    Fixture one;
    one.listing = {{"only.mp3", false}};
    one.Init();
    one.window.playMode = 3;
    one.window.ShufflePlayOrder();
    // A single song gets no shuffle order, so the mode must cope with an empty one: when the song
    // ends, nothing is opened.
    EXPECT_TRUE(one.window.playlist.ShuffleOrder().empty());
    one.PlayButton();
    const size_t opens = one.opened.size();
    one.SongEnds();
    EXPECT_EQ(opens, one.opened.size());
}

TEST(MusicPlayerWindow, PauseKeepsThePlaceAndPlayResumesThere)
{
    Fixture f;
    f.Init();
    f.PlayButton();
    f.playerPlaying = 1;
    f.position = 25000000;
    // The same button pauses while the player runs and resumes once paused.
    f.PlayButton();
    EXPECT_EQ(1, f.pauses);
    EXPECT_EQ(0, f.window.playing);
    // A paused song is not taken for one that ran out.
    f.SongEnds();
    EXPECT_EQ(1u, f.opened.size());

    // The player still holds the paused piece: it simply runs on.
    f.holdsPaused = true;
    f.PlayButton();
    EXPECT_EQ(1, f.resumes);
    EXPECT_EQ(1u, f.opened.size());
    EXPECT_EQ(1, f.window.playing);

    // The game's music took the player over meanwhile: the song opens again where it stood.
    f.playerPlaying = 1;
    // Pauses a second time, so that the next press can meet a player that no longer holds the
    // piece.
    f.PlayButton();
    f.holdsPaused = false;
    // Resume is refused, so the song is opened a second time and sought to the 25000000 that pause
    // returned.
    f.PlayButton();
    EXPECT_EQ(2u, f.opened.size());
    EXPECT_EQ("C:\\Game\\Music\\one.mp3", f.opened.back());
    EXPECT_EQ(25000000, f.seeks.back());
    EXPECT_EQ(1, f.window.playing);

    f.Stop();
    EXPECT_EQ(0, f.window.songActive);
    const size_t opens = f.opened.size();
    // After a stop no song is active, so an idle player does not start the next one.
    f.SongEnds();
    EXPECT_EQ(opens, f.opened.size());
}

TEST(MusicPlayerWindow, AButtonActsOnlyWhenReleasedOverItselfAndNotInFlight)
{
    Fixture f;
    f.Init();
    f.Send(kDown, 620, 570);
    // Button states as seen here: 0 normal, 1 under the mouse, 2 pressed.
    EXPECT_EQ(2, f.window.buttonState[CMusicPlayerWindow::kPlay]);
    // Released over the next button: neither play nor next acts, and the pressed state is cleared
    // all the same.
    f.Send(kUp, 634, 570);
    EXPECT_TRUE(f.opened.empty());
    EXPECT_EQ(0, f.window.buttonState[CMusicPlayerWindow::kPlay]);

    // While not landed the press is left alone, so the release that follows has nothing to
    // complete.
    f.landed = 0;
    EXPECT_EQ(1, f.Send(kDown, 620, 570));
    f.Send(kUp, 620, 570);
    EXPECT_TRUE(f.opened.empty());

    f.landed = 1;
    f.Send(kMouseMove, 634, 570);
    EXPECT_EQ(1, f.window.buttonState[CMusicPlayerWindow::kNext]);
    EXPECT_EQ(0, f.window.buttonState[CMusicPlayerWindow::kPlay]);
}

TEST(MusicPlayerWindow, TheVolumeReachesThePlayerOnTheFirstTick)
{
    Fixture f;
    f.Init();
    EXPECT_EQ(21, f.volume);
    f.window.Tick();
    EXPECT_EQ(20, f.volume);
    EXPECT_EQ(std::vector<long>{-916}, f.volumes);
    f.window.Tick();
    // The second tick finds the volume unchanged and sends nothing to the player.
    EXPECT_EQ(1u, f.volumes.size());

    // The wheel over the bar turns it down by one and saves the options.
    f.cursorX = 700;
    f.cursorY = 580;
    // The high word of wParam holds the wheel's turn, here -120, one notch towards the user. The
    // lParam is 0, so the place over the bar has to come from the cursor fields set above.
    EXPECT_EQ(2, f.window.WndProc(0x020A, uintptr_t(uint32_t(-120) << 16), 0));
    EXPECT_EQ(21, f.volume);
    EXPECT_EQ(1, f.saves);
}

TEST(MusicPlayerWindow, DeleteKeyAndFolderPromptAskTheirBoxes)
{
    Fixture f;
    // The folder prompt depends on this value: with the default 0, the same click on the bar opens
    // no box, as the second fixture shows.
    f.race = 0x0100;
    f.Init();
    // With the panel hidden the Delete key is left alone and no box opens.
    EXPECT_EQ(1, f.window.WndProc(kKeyDown, 0x2E, 0));
    f.List();
    EXPECT_EQ(2, f.window.WndProc(kKeyDown, 0x2E, 0));
    ASSERT_EQ(1u, f.boxes.size());
    EXPECT_EQ(79, f.boxes[0].first);
    EXPECT_EQ("Do you want to delete the selected song from your playlist?", f.boxes[0].second);

    f.Click(570, 570);
    ASSERT_EQ(2u, f.boxes.size());
    EXPECT_EQ(78, f.boxes[1].first);

    Fixture plain;
    plain.Init();
    plain.Click(570, 570);
    EXPECT_TRUE(plain.boxes.empty());
}

TEST(MusicPlayerWindow, APatternThatDoesNotFitLeavesTheOldOne)
{
    Fixture f;
    f.Init();
    const std::string before = f.window.playlist.Pattern();
    // The pattern is 300 + 6 = 306 characters long, past the 260 named in the trace. It is refused
    // before anything is replaced, so the old pattern and its three songs stay.
    f.window.Rescan(std::string(300, 'd') + "\\*.mp3");
    EXPECT_EQ(before, f.window.playlist.Pattern());
    EXPECT_EQ(3u, f.window.playlist.Count());
    ASSERT_EQ(1u, f.traces.size());
    EXPECT_NE(std::string::npos, f.traces[0].find("260"));

    f.listing = {{"x.mp3", false}, {"y.mp3", false}};
    f.window.Rescan("D:\\Tunes\\*.mp3");
    EXPECT_EQ("D:\\Tunes\\*.mp3", f.patterns.back());
    EXPECT_EQ(2u, f.window.playlist.Count());
    // A successful rescan also renews the shuffle order, which must match the new songs and not
    // the three from before.
    EXPECT_EQ(2u, f.window.playlist.ShuffleOrder().size());
}

TEST(MusicPlayerWindow, WithoutAnMp3PlayerNothingScansOrPlays)
{
    Fixture f;
    f.hasPlayer = false;
    f.Init();
    EXPECT_TRUE(f.patterns.empty());
    // Asking for a song directly must do nothing either, although the playlist is empty and no
    // scan has run.
    f.window.PlaySong(0);
    f.window.Tick();
    EXPECT_TRUE(f.opened.empty());
    EXPECT_EQ(0, f.stops);
    // The bar is still drawn without a player; just scanning and playing are off.
    f.Render();
    EXPECT_NE(nullptr, f.canvas.Find("mp_bas"));
}

/*
 * Runs the music bar at the bottom right of the screen: six buttons, a volume slider and a
 * playlist panel that can be shown or hidden. Drawing and hit tests work from the current screen
 * size, while the two bars hold coordinates that Layout must refresh. Input enters through
 * WndProc, which offers it to the slider and the playlist bar first and then to the buttons, tabs
 * and rows. Playback goes through the callbacks in host. PlaySong starts a song, and Tick moves on
 * when it runs out. The flags songActive and playing together tell stopped, playing and paused
 * apart.
 */
#include "windows/community/MusicPlayerWindow.h"

#include "core/services/MusicCode.h"
#include "interface/HudCanvas.h"

#include <cstdio>

// The constructor calls this once for each new window, so it has to be set before the window is
// built; windows that already exist are not bound later.
std::function<void(CMusicPlayerWindow*)> g_bindMusicPlayerWindow;

namespace {

// These values equal the Win32 messages WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
// WM_LBUTTONDBLCLK, WM_MOUSEWHEEL and WM_KEYDOWN, and the key code VK_DELETE.
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uint32_t kLeftButtonUp = 0x0202;
constexpr uint32_t kLeftButtonDoubleClick = 0x0203;
constexpr uint32_t kMouseWheel = 0x020A;
constexpr uint32_t kKeyDown = 0x0100;
constexpr uintptr_t kDeleteKey = 0x2E;


// Canvas text slots of the nine playlist rows.
constexpr int kRowSlot = 7800;

// The race-word bits of the characters who may choose the music folder.
constexpr uint16_t kFolderChoiceRaces = 0x0080 | 0x0100 | 0x0800;

// Left ends of the bar's buttons from the right screen edge, in button order; all 9 px wide.
constexpr int kButtonLeft[CMusicPlayerWindow::kButtonCount] = {200, 184, 170, 156, 26, 13};
// With exclusive ends, eight of the nine columns react: at width 800 the first button starts at
// 600 and takes x 601 to 608.
constexpr int kButtonWidth = 9;

const char* const kFolderPrompt = "Please enter your music directory name.(ex \"C:My DocumentsMy Music\")";
const char* const kDeleteQuestion = "Do you want to delete the selected song from your playlist?";

// Hit tests of the layout are exclusive at both ends.
bool Inside(int v, int low, int high)
{
    return low < v && v < high;
}

} // namespace

CMusicPlayerWindow::CMusicPlayerWindow(CNodeBase* parent) : CTracedWindow("CMusicPlayerWindow", parent)
{
    (void)parent;
    if (g_bindMusicPlayerWindow)
        g_bindMusicPlayerWindow(this);
}

CMusicPlayerWindow::~CMusicPlayerWindow() = default;

CHudCanvas* CMusicPlayerWindow::Canvas() const
{
    return host.canvas ? host.canvas() : nullptr;
}

// Falls back to 800, and Height to 600, while there is no canvas, so layout and hit tests still
// have usable numbers.
int CMusicPlayerWindow::Width() const
{
    const CHudCanvas* canvas = Canvas();
    return canvas != nullptr ? canvas->ScreenWidth() : 800;
}

int CMusicPlayerWindow::Height() const
{
    const CHudCanvas* canvas = Canvas();
    return canvas != nullptr ? canvas->ScreenHeight() : 600;
}

// The casts to int16_t keep the sign, so a point left of or above the origin stays negative:
// lParam 0x0010FFFF gives x = -1 and y = 16. A host.mousePoint callback replaces this decoding
// entirely.
void CMusicPlayerWindow::Point(intptr_t lParam, int* x, int* y) const
{
    if (host.mousePoint) {
        host.mousePoint(lParam, x, y);
        return;
    }
    *x = int(int16_t(lParam & 0xFFFF));
    *y = int(int16_t((lParam >> 16) & 0xFFFF));
}

void CMusicPlayerWindow::Trace(const std::string& line) const
{
    if (host.trace)
        host.trace(line.c_str());
}

// Guards the playback callbacks. Once this returns true, stop, open, seek, play, pause, resume,
// isPlaying, setVolume, setLoop, setPlaying and markMusicApplied are called without a check of
// their own, so a host that reports a player has to supply them.
bool CMusicPlayerWindow::HasPlayer() const
{
    return host.hasPlayer && host.hasPlayer();
}

int CMusicPlayerWindow::StoredVolume() const
{
    return host.musicVolume ? host.musicVolume() : 0;
}

// The bars store these coordinates, whereas the buttons and rows are computed afresh at each use.
// A change of screen size therefore needs another call here, or the bars would stay at the old
// place. At 800 by 600 the list area runs from (548, 431) to (796, 561).
void CMusicPlayerWindow::Layout()
{
    const int w = Width(), h = Height();
    listBar.Configure(w - 14, h - 164, 104, kRows, 11, 38);
    listBar.SetListArea(w - 252, h - 169, w - 4, h - 39);
    volumeSlider.Configure(w - 126, h - 31, 72, 6, 11, "mp_vol");
    volumeSlider.SetWheelArea(w - 256, h - 37, w - 9, h + 16);
}

int32_t CMusicPlayerWindow::InitDeviceObjects()
{
    CTracedWindow::InitDeviceObjects();
    Layout();
    volumeSlider.SetItemCount(kVolumeItems);
    volumeSlider.position = StoredVolume();
    // One above the slider: the first tick with the bar expanded finds a difference and
    // gives the slider's volume to the MP3 player.
    if (host.setMusicVolume)
        host.setMusicVolume(volumeSlider.position + 1);
    // The race is read once here and reduced to 0 or 1; a later change shows only after the next
    // InitDeviceObjects. Without an ownRace callback the folder choice stays off.
    folderChoice = host.ownRace && (host.ownRace() & kFolderChoiceRaces) != 0 ? 1 : 0;
    return 0;
}

int32_t CMusicPlayerWindow::RestoreDeviceObjects()
{
    CTracedWindow::RestoreDeviceObjects();
    // The screen may have changed size while the device was away.
    Layout();
    if (CHudCanvas* canvas = Canvas())
        for (int r = 0; r < kRows; ++r)
            canvas->SetTextFont(kRowSlot + r, 8, 0, 0, 256, 32);
    return 0;
}

int32_t CMusicPlayerWindow::InvalidateDeviceObjects()
{
    return CTracedWindow::InvalidateDeviceObjects();
}

int32_t CMusicPlayerWindow::DeleteDeviceObjects()
{
    return CTracedWindow::DeleteDeviceObjects();
}

// ---- The playlist ----

void CMusicPlayerWindow::ScanMusicDirectory()
{
    // Without a player nothing is touched: the list, the current song and the selection stay as
    // they were.
    if (!HasPlayer())
        return;
    host.stop();
    songActive = 0;
    playlist.Clear();
    // The default is built from the current directory only when no pattern is set, so one given
    // through Rescan takes precedence.
    if (playlist.Pattern().empty()) {
        const std::string folder = host.currentDirectory ? host.currentDirectory() : std::string(".");
        if (!playlist.SetPattern(CMusicPlaylist::DefaultPattern(folder)))
            Trace("music player: the music folder's pattern does not fit 260 bytes: " + folder);
    }
    std::vector<MusicFolderEntry> listing;
    // If the pattern is still empty or the folder cannot be listed, the playlist stays cleared and
    // the bar is given the resulting count.
    if (!playlist.Pattern().empty() && host.listFolder && host.listFolder(playlist.Pattern(), &listing))
        playlist.Fill(listing);
    listBar.SetItemCount(int(playlist.Count()));
    currentSong = 0;
    selectedSong = 0;
}

// A refused pattern returns before the scan, so the song now playing is not stopped. Only the
// first 64 characters go to the trace.
void CMusicPlayerWindow::Rescan(const std::string& pattern)
{
    if (!playlist.SetPattern(pattern)) {
        Trace("music player: a search pattern that does not fit 260 bytes is refused: " + pattern.substr(0, 64) +
              "...");
        return;
    }
    ScanMusicDirectory();
    ShufflePlayOrder();
    listBar.SetItemCount(int(playlist.Count()));
}

// Removes by song number, not by row. The current song and playback are left alone here, even if
// the removed song is the one playing.
void CMusicPlayerWindow::DeleteSelectedSong()
{
    playlist.Remove(selectedSong);
    // The bar follows the shorter list, so no row past its end stays in view.
    listBar.SetItemCount(int(playlist.Count()));
}

void CMusicPlayerWindow::ShufflePlayOrder()
{
    playlist.Shuffle();
}

// Starts currentSong, from savedPosition if resume is nonzero and otherwise from the beginning.
// Callers set currentSong, savedPosition and playing first, since this method only reads the first
// two and does not touch the third.
void CMusicPlayerWindow::PlaySong(int resume)
{
    if (!HasPlayer())
        return;
    host.setLoop(0);
    std::string path;
    // SongPath also fails for a number that is not in the list; the IndexOf test keeps that case
    // out of the trace, which speaks only of paths that are too long.
    if (!playlist.SongPath(currentSong, &path) && playlist.IndexOf(currentSong) >= 0)
        Trace("music player: the song's path does not fit 260 bytes");
    host.stop();
    // The piece is sought while its graph stands stopped: a graph sought just after it was
    // told to run may never start streaming under Wine.
    if (host.open(path.c_str())) {
        host.seek(resume ? savedPosition : 0);
        host.play(long(VolumeToAttenuation(StoredVolume())));
    }
    host.markMusicApplied();
    host.setPlaying(1);
    // Set even when open failed. With playing set, Tick then treats the song as ended once
    // host.isPlaying() returns false, and the play mode decides what follows.
    songActive = 1;
}

// ---- Each frame ----

void CMusicPlayerWindow::Tick()
{
    CTracedWindow::Tick();
    if (!HasPlayer())
        return;
    // Brings the stored volume and the player in line with the slider when they differ, for
    // instance after InitDeviceObjects: with a stored volume of 7 it stores 8, and this step puts
    // 7 back. Options are not saved here, unlike in OnBars.
    if (expanded && volumeSlider.position != StoredVolume()) {
        if (host.setMusicVolume)
            host.setMusicVolume(volumeSlider.position);
        host.setVolume(volumeSlider.position <= 0 ? -10000L : long(VolumeToAttenuation(volumeSlider.position)));
    }
    // A paused song is stopped on purpose: only a playing one that ran out moves on.
    if (!songActive || !playing || host.isPlaying())
        return;
    uint32_t next = 0;
    // The play mode picks the successor. When there is none and the mode is to stop at the end,
    // clearing songActive ends the check on later ticks and makes the next press of play start the
    // selected song.
    if (playlist.NumberAfterEnd(playMode, currentSong, &next)) {
        currentSong = next;
        savedPosition = 0;
        PlaySong(0);
    } else if (playMode == CMusicPlaylist::kModeStopAtEnd && playlist.IndexOf(currentSong) >= 0) {
        songActive = 0;
    }
}

// ---- Drawing ----

void CMusicPlayerWindow::Render()
{
    CTracedWindow::Render();
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    canvas->BeginBatch();
    if (expanded)
        RenderBar(*canvas);
    else
        canvas->DrawImage("mp_min", float(Width() - 51), float(Height() - 37));
    if (listShown)
        RenderList(*canvas);
    canvas->EndBatch();
}

void CMusicPlayerWindow::RenderBar(CHudCanvas& canvas) const
{
    const int w = Width(), h = Height();
    canvas.DrawImage("mp_bas", float(w - 251), float(h - 37));
    static const char* const kNames[kButtonCount] = {"mp_pr", "mp_pl", "mp_ne", "mp_st", "mp_sh", "mp_mi"};
    for (int b = 0; b < kButtonCount; ++b) {
        // The image name is a stem plus the button state, 0 idle, 1 under the mouse, 2 pressed: a
        // pressed play button gives "mp_pl2". While the panel is shown the list button uses
        // "mp_hi" instead. kNames, kButtonLeft and buttonState share one index, so their order has
        // to agree.
        const char* stem = b == kList && listShown ? "mp_hi" : kNames[b];
        char name[16];
        std::snprintf(name, sizeof name, "%s%d", stem, buttonState[b]);
        canvas.DrawImage(name, float(w - kButtonLeft[b]), float(h - 37));
    }
    volumeSlider.Render(canvas);
}

void CMusicPlayerWindow::RenderList(CHudCanvas& canvas)
{
    const int w = Width(), h = Height();
    canvas.DrawImage("mp_lis", float(w - 252), float(h - 186));
    char tab[16];
    std::snprintf(tab, sizeof tab, "mp_tab%d", playMode);
    canvas.DrawImage(tab, float(w - 252), float(h - 56));
    for (int r = 0; r < kRows; ++r) {
        // Rows show a window on the list: with position 4, row 2 is song index 6. The loop stops
        // at the first row past the end, leaving the rest blank.
        const int index = listBar.position + r;
        if (index < 0 || size_t(index) >= playlist.Count())
            break;
        const MusicSong& song = playlist.At(size_t(index));
        const float y = float(h - 167 + 12 * r);
        // Selection and current song are compared by song number, because a row index changes
        // meaning as the list scrolls.
        const bool selected = song.number == selectedSong;
        const bool current = song.number == currentSong;
        if (selected)
            canvas.DrawImage("mp_sel", float(w - 246), y);
        const uint32_t colour = current ? (selected ? kCurrentSelectedColour : kCurrentColour) : kRowColour;
        canvas.Flush();
        canvas.DrawTextLine(kRowSlot + r, float(w - 246), y, ShortenSongName(song.fileName).c_str(), colour);
    }
    canvas.Flush();
    listBar.Render(canvas);
}

// ---- Input ----

int CMusicPlayerWindow::ButtonAt(int x, int y) const
{
    const int w = Width(), h = Height();
    if (!Inside(y, h - 37, h - 24))
        return -1;
    for (int b = 0; b < kButtonCount; ++b)
        if (Inside(x, w - kButtonLeft[b], w - kButtonLeft[b] + kButtonWidth))
            return b;
    return -1;
}

bool CMusicPlayerWindow::InPanel(int x, int y) const
{
    const int w = Width(), h = Height();
    return Inside(x, w - 252, w - 18) && Inside(y, h - 169, h - 35);
}

// Rows are 12 px apart with both edges excluded, so the line between two rows belongs to neither:
// at height 600, row 0 takes y 434 to 444, row 1 takes 446 to 456, and 445 gives -1.
int CMusicPlayerWindow::RowAt(int x, int y) const
{
    const int w = Width(), h = Height();
    if (!Inside(x, w - 252, w - 18))
        return -1;
    for (int r = 0; r < kRows; ++r)
        if (Inside(y, h - 167 + 12 * r, h - 155 + 12 * r))
            return r;
    return -1;
}

void CMusicPlayerWindow::ReleaseButtons()
{
    for (int b = 0; b < kButtonCount; ++b) {
        pressed[b] = 0;
        buttonState[b] = 0;
    }
}

int CMusicPlayerWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    int x = 0, y = 0;
    // In Win32 the wheel message carries screen coordinates, unlike the other mouse messages, so
    // the position comes from the host's cursor. Without that callback it stays at (0, 0).
    if (message == kMouseWheel) {
        if (host.cursorPoint)
            host.cursorPoint(&x, &y);
    } else {
        Point(lParam, &x, &y);
    }
    if (OnBars(message, wParam, x, y) == kConsumed)
        return kConsumed;
    switch (message) {
    case kMouseMove:
        return OnMouseMove(x, y);
    case kLeftButtonDown:
        return OnButtonDown(x, y);
    case kLeftButtonUp:
        return OnButtonUp(x, y);
    case kLeftButtonDoubleClick:
        return OnDoubleClick(x, y);
    case kKeyDown:
        // Only opens the question box; the song is removed by DeleteSelectedSong, which is not
        // called from here.
        if (wParam == kDeleteKey && listShown) {
            if (host.openBox)
                host.openBox(kDeleteBox, kDeleteQuestion);
            return kConsumed;
        }
        return kPassed;
    default:
        return kPassed;
    }
}

// The volume slider (on the expanded bar) and the playlist bar (on the shown panel) see
// the mouse first.
int CMusicPlayerWindow::OnBars(uint32_t message, uintptr_t wParam, int x, int y)
{
    // Comparing the position before and after catches a change whatever the slider returned. The
    // new volume is stored at once, so Tick finds no difference, and the options are saved.
    const int volumeBefore = volumeSlider.position;
    int result = kPassed;
    if (expanded) {
        switch (message) {
        case kMouseMove: result = volumeSlider.MouseMove(x, y); break;
        case kLeftButtonDown: result = volumeSlider.ButtonDown(x, y); break;
        case kLeftButtonUp: result = volumeSlider.ButtonUp(); break;
        case kMouseWheel: result = volumeSlider.Wheel(int16_t((wParam >> 16) & 0xFFFF), x, y); break;
        default: break;
        }
    }
    if (volumeSlider.position != volumeBefore) {
        if (host.setMusicVolume)
            host.setMusicVolume(volumeSlider.position);
        if (HasPlayer())
            host.setVolume(volumeSlider.position <= 0 ? -10000L
                                                      : long(VolumeToAttenuation(volumeSlider.position)));
        if (host.saveOptions)
            host.saveOptions();
    }
    if (result == kConsumed || !listShown)
        return result;
    switch (message) {
    case kMouseMove: return listBar.MouseMove(x, y);
    case kLeftButtonDown: return listBar.ButtonDown(x, y);
    case kLeftButtonUp: return listBar.ButtonUp();
    case kMouseWheel: return listBar.Wheel(int16_t((wParam >> 16) & 0xFFFF), x, y);
    default: return kPassed;
    }
}

int CMusicPlayerWindow::OnMouseMove(int x, int y)
{
    if (expanded) {
        const int over = ButtonAt(x, y);
        // Only the look changes here; pressed is kept. Dragging off a button and back before
        // letting go therefore still runs it, though it is drawn as hovered rather than pressed.
        for (int b = 0; b < kButtonCount; ++b)
            buttonState[b] = b == over ? 1 : 0;
    }
    return listShown && InPanel(x, y) ? kConsumed : kPassed;
}

int CMusicPlayerWindow::OnButtonDown(int x, int y)
{
    // Clicks are passed on unless the character has landed; a host without this callback counts as
    // landed.
    if (host.isLanded && !host.isLanded())
        return kPassed;
    const int w = Width(), h = Height();
    if (!expanded) {
        if (Inside(x, w - 51, w - 4) && Inside(y, h - 37, h - 24)) {
            expanded = 1;
            return kConsumed;
        }
        return kPassed;
    }
    // Drops a press left from before: a release consumed by one of the bars never reaches
    // OnButtonUp, so its flag could still be set.
    ReleaseButtons();
    const int button = ButtonAt(x, y);
    if (button >= 0) {
        pressed[button] = 1;
        buttonState[button] = 2;
        return kConsumed;
    }
    if (folderChoice && Inside(x, w - 251, w - 208) && Inside(y, h - 37, h - 24)) {
        if (host.openBox)
            host.openBox(kFolderBox, kFolderPrompt);
        return kConsumed;
    }
    if (!listShown)
        return kPassed;
    for (int k = 0; k < 4; ++k) {
        // Each tab is 62 px wide at a step of 61, which with exclusive ends leaves neither gap nor
        // overlap: at width 800 the first takes x 549 to 609 and the second 610 to 670. This test
        // precedes InPanel because the last tab reaches x 792, beyond the panel's 781.
        if (Inside(x, w - 252 + 61 * k, w - 190 + 61 * k) && Inside(y, h - 56, h - 39)) {
            playMode = k;
            if (k == CMusicPlaylist::kModeShuffle)
                ShufflePlayOrder();
            if (host.bringToFront)
                host.bringToFront();
            return kConsumed;
        }
    }
    if (!InPanel(x, y))
        return kPassed;
    if (host.bringToFront)
        host.bringToFront();
    const int row = RowAt(x, y);
    const int index = row < 0 ? -1 : listBar.position + row;
    if (index >= 0 && size_t(index) < playlist.Count())
        selectedSong = playlist.At(size_t(index)).number;
    return kConsumed;
}

int CMusicPlayerWindow::OnButtonUp(int x, int y)
{
    if (!expanded)
        return kPassed;
    const int button = ButtonAt(x, y);
    // Read before ReleaseButtons clears the flags. A button runs only if the release falls on the
    // one that was pressed.
    const bool run = button >= 0 && pressed[button];
    ReleaseButtons();
    if (!run)
        return kPassed;
    RunButton(button);
    return kConsumed;
}

int CMusicPlayerWindow::OnDoubleClick(int x, int y)
{
    if (!listShown || !InPanel(x, y))
        return kPassed;
    const int row = RowAt(x, y);
    const int index = row < 0 ? -1 : listBar.position + row;
    // A double click on a tab or between rows is consumed but starts nothing.
    if (row < 0)
        return kConsumed;
    if (index >= 0 && size_t(index) < playlist.Count())
        currentSong = playlist.At(size_t(index)).number;
    savedPosition = 0;
    playing = 1;
    PlaySong(0);
    return kConsumed;
}

void CMusicPlayerWindow::RunButton(int button)
{
    const bool songs = playlist.Count() > 0;
    switch (button) {
    case kPrevious:
    case kNext:
        if (!songs)
            return;
        savedPosition = 0;
        playing = 1;
        currentSong = button == kNext ? playlist.NextNumber(currentSong) : playlist.PreviousNumber(currentSong);
        PlaySong(0);
        return;
    case kPlay:
        if (songs)
            PlayPressed();
        return;
    case kStop:
        if (HasPlayer())
            host.stop();
        // Stopping, unlike pausing, gives up the place: the next press of play starts the selected
        // song from the beginning.
        songActive = 0;
        return;
    case kList:
        listShown = !listShown;
        if (listShown && host.bringToFront)
            host.bringToFront();
        return;
    case kCollapse:
        // Hides the panel together with the bar, since the list button that could close it is no
        // longer reachable.
        expanded = 0;
        listShown = 0;
        return;
    default:
        return;
    }
}

// One button covers three states: with no active song it starts the selected one, while playing it
// pauses, and while paused it resumes.
void CMusicPlayerWindow::PlayPressed()
{
    if (!songActive) {
        currentSong = selectedSong;
        savedPosition = 0;
        playing = 1;
        PlaySong(0);
        return;
    }
    if (playing) {
        // The place is kept as well: should the player lose the held piece (the game's
        // music took it over), the song opens again there.
        if (HasPlayer())
            savedPosition = host.pause();
        // songActive stays set, which marks the song as paused: Tick leaves it alone and the next
        // press resumes it.
        playing = 0;
        return;
    }
    playing = 1;
    if (HasPlayer() && host.resume())
        return;
    // Reached when the player cannot resume. PlaySong opens currentSong again and seeks to
    // savedPosition, or to the start if that is 0.
    PlaySong(savedPosition != 0 ? 1 : 0);
}

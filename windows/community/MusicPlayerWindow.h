#pragma once
// The music player at the bottom right of the screen: collapsed a small icon, expanded a
// bar with previous, play/pause, next and stop buttons, a volume slider and the buttons
// that show the playlist and collapse the bar. The playlist panel above the bar lists the
// MP3 files of one folder with four play modes. Songs play through the game's one MP3
// player, which the window reaches (like the folder listing, the options and the message
// boxes) only through its host hooks, so it is portable and draws through the main
// interface's canvas.
#include "interface/TracedWindow.h"
#include "windows/community/ListScroll.h"
#include "windows/community/MusicPlaylist.h"
#include "windows/community/MusicVolumeSlider.h"
#include "world/Hook.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CHudCanvas;

class CMusicPlayerWindow : public CTracedWindow
{
public:
    static constexpr int kRows = 9;
    static constexpr int kVolumeItems = 50;
    static constexpr int kFolderBox = 78;
    static constexpr int kDeleteBox = 79;
    static constexpr uint32_t kCurrentSelectedColour = 0x808080;
    static constexpr uint32_t kCurrentColour = 0x00A8FF;
    static constexpr uint32_t kRowColour = 0x010101;

    // The bar's buttons, left to right as their pressed flags and states are kept.
    enum Button { kPrevious, kPlay, kNext, kStop, kList, kCollapse, kButtonCount };

    // The parent is the main interface. The client binds the host in g_bindMusicPlayerWindow.
    explicit CMusicPlayerWindow(CNodeBase* parent = nullptr);
    ~CMusicPlayerWindow() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Rebuilds the playlist from the search pattern (the music folder below the current
    // folder when none is set yet).
    void ScanMusicDirectory();
    // Plays the current song, from the saved position when resuming.
    void PlaySong(int resume);
    void DeleteSelectedSong();
    void ShufflePlayOrder();
    // The folder prompt's answer: a new pattern, then a new scan and shuffle. A pattern
    // that does not fit leaves the old one (and its playlist) as it was.
    void Rescan(const std::string& pattern);
    // A name longer than 37 bytes shortened for its row.
    static std::string ShortenSongName(const char* name) { return CMusicPlaylist::ShortenSongName(name); }
    // A song the player started plays on: not paused, not stopped, not run out at the
    // end of the list. (The playing flag alone is 1 before any song was started.)
    bool PlaysOwnMusic() const { return songActive != 0 && playing != 0; }

    // What the window reaches in the client.
    struct Host
    {
        CHook<CHudCanvas*()> canvas{"MusicPlayerWindow.canvas"};
        // The mouse point of a message's lParam, and the cursor for the wheel.
        CHook<void(intptr_t, int*, int*)> mousePoint{"MusicPlayerWindow.mousePoint"};
        CHook<void(int*, int*)> cursorPoint{"MusicPlayerWindow.cursorPoint"};
        // The MP3 player. hasPlayer answers false when sound is off; the others are then
        // not called.
        CHook<bool()> hasPlayer{"MusicPlayerWindow.hasPlayer"};
        CHook<bool(const char* path)> open{"MusicPlayerWindow.open"};
        CHook<void(long attenuation)> play{"MusicPlayerWindow.play"};
        CHook<void()> stop{"MusicPlayerWindow.stop"};
        // Holds the piece and answers where it stood.
        CHook<int64_t()> pause{"MusicPlayerWindow.pause"};
        CHook<void(int64_t position)> seek{"MusicPlayerWindow.seek"};
        // Runs the paused piece on; false when the player no longer holds it.
        CHook<bool()> resume{"MusicPlayerWindow.resume"};
        CHook<int()> isPlaying{"MusicPlayerWindow.isPlaying"};
        CHook<void(int playing)> setPlaying{"MusicPlayerWindow.setPlaying"};
        CHook<void(int loop)> setLoop{"MusicPlayerWindow.setLoop"};
        CHook<void(long attenuation)> setVolume{"MusicPlayerWindow.setVolume"};
        // Keeps the background-music step from replacing the song.
        CHook<void()> markMusicApplied{"MusicPlayerWindow.markMusicApplied"};
        // The entries matching a pattern in listing order; false when nothing matches.
        CHook<bool(const std::string& pattern, std::vector<MusicFolderEntry>* listing)> listFolder{
            "MusicPlayerWindow.listFolder"};
        CHook<std::string()> currentDirectory{"MusicPlayerWindow.currentDirectory"};
        // The options' music volume word, stored and saved.
        CHook<int()> musicVolume{"MusicPlayerWindow.musicVolume"};
        CHook<void(int)> setMusicVolume{"MusicPlayerWindow.setMusicVolume"};
        CHook<void()> saveOptions{"MusicPlayerWindow.saveOptions"};
        CHook<int()> isLanded{"MusicPlayerWindow.isLanded"};
        CHook<uint16_t()> ownRace{"MusicPlayerWindow.ownRace"};
        CHook<void(int kind, const char* text)> openBox{"MusicPlayerWindow.openBox"};
        CHook<void()> bringToFront{"MusicPlayerWindow.bringToFront"};
        CHook<void(const char* line)> trace{"MusicPlayerWindow.trace"};
    } host;

    CMusicPlaylist playlist;
    CListScroll listBar;
    CMusicVolumeSlider volumeSlider;
    int pressed[kButtonCount] = {};
    int buttonState[kButtonCount] = {};
    int64_t savedPosition = 0;
    uint32_t currentSong = 0;
    uint32_t selectedSong = 0;
    int playMode = CMusicPlaylist::kModeRepeatList;
    int playing = 1;
    int listShown = 0;
    int expanded = 1;
    int songActive = 0;
    int folderChoice = 0;

private:
    CHudCanvas* Canvas() const;
    int Width() const;
    int Height() const;
    void Point(intptr_t lParam, int* x, int* y) const;
    void Layout();
    void Trace(const std::string& line) const;
    bool HasPlayer() const;
    int StoredVolume() const;
    int ButtonAt(int x, int y) const;
    bool InPanel(int x, int y) const;
    // The playlist row under the point, -1 outside the rows.
    int RowAt(int x, int y) const;
    void ReleaseButtons();
    void RunButton(int button);
    void PlayPressed();
    int OnMouseMove(int x, int y);
    int OnButtonDown(int x, int y);
    int OnButtonUp(int x, int y);
    int OnDoubleClick(int x, int y);
    int OnBars(uint32_t message, uintptr_t wParam, int x, int y);
    void RenderBar(CHudCanvas& canvas) const;
    void RenderList(CHudCanvas& canvas);
};

// Called by every new music player window with itself: the client binds the host here.
extern std::function<void(CMusicPlayerWindow*)> g_bindMusicPlayerWindow;

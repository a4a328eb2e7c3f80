// The music player window over the application: the sound system's one MP3 player, the
// music folder through the file system's listing, the options' music level, the own
// craft's landed state and race word, the message boxes and the interface root's window
// order. Also the answers of the folder prompt (box 78) and the delete question (box 79).
#include "core/hosts/GameAppMusicPlayer.h"

#include "core/services/DebugTrace.h"
#include "core/app/GameApp.h"
#include "core/hosts/GameAppWindowHost.h"
#include "core/services/Mp3Player.h"
#include "core/services/SoundSystem.h"

#include "interface/GameOptions.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxAnswer.h"
#include "interface/MessageBoxManager.h"
#include "interface/UiContext.h"
#include "units/PlayerShip.h"
#include "windows/community/MusicPlayerWindow.h"

#include <string>
#include <vector>

namespace
{

// Connects the music player window to the client by filling its host with lambdas that look up the
// sound system, options, ship and interface root at the moment of the call. When one of these is
// absent, the hook does nothing or returns a fixed fallback such as 0 or false. BindMusicPlayer
// installs the binder for windows made later, binds a window that already exists, then chains the
// box answers, which find the window again through g_pMainInterface. The application must outlive
// the bound window, because the hooks keep its address.
CMp3Player* Player(const CGameApp& app)
{
    return app.sound != nullptr ? app.sound->GetMp3Player() : nullptr;
}

CMusicPlayerWindow* Window()
{
    return g_pMainInterface != nullptr ? g_pMainInterface->musicPlayer.get() : nullptr;
}

// The entries matching the pattern, in the order the file system lists them.
bool ListFolder(const std::string& pattern, std::vector<MusicFolderEntry>* listing)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    // False means that the search gave no first entry, whether nothing matched or the folder could
    // not be read; listing is then untouched.
    if (search == INVALID_HANDLE_VALUE)
        return false;
    // The first entry arrives with the search handle itself, so it is stored before FindNextFileA
    // is asked for another.
    do {
        MusicFolderEntry entry;
        entry.name = found.cFileName;
        entry.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Entries are appended without clearing the list, and the "." and ".." folders are passed
        // on like other entries.
        listing->push_back(entry);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
}

std::string CurrentDirectory()
{
    char folder[MAX_PATH] = {};
    // On success the length leaves out the terminator; when the buffer is too small it is the size
    // needed. With MAX_PATH at 260, a path of 300 characters returns 301, fails the second test
    // and gives ".", as does the 0 of a failed call.
    const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
    return length > 0 && length < sizeof folder ? std::string(folder, length) : std::string(".");
}

// Points into the options themselves, so the reading and writing hooks share one word; null while
// no options exist.
int* MusicLevel()
{
    return g_pGameOptions != nullptr ? &g_pGameOptions->words[kOptionMusicLevel] : nullptr;
}

void BindWindowHost(CGameApp& app, CMusicPlayerWindow& window)
{
    // The hooks run long after this function returns, so they capture this pointer by value.
    CGameApp* a = &app;
    CMusicPlayerWindow::Host& h = window.host;
    h.canvas = [] { return MainHudCanvas(); };
    h.mousePoint = [](intptr_t lParam, int* x, int* y) {
        const POINT p = UiMousePoint(static_cast<LPARAM>(lParam));
        *x = int(p.x);
        *y = int(p.y);
    };
    h.cursorPoint = [](int* x, int* y) {
        const POINT p = UiCursorPoint();
        *x = int(p.x);
        *y = int(p.y);
    };
    h.hasPlayer = [a] { return Player(*a) != nullptr; };
    // False covers both a missing player and a file that failed to open; hasPlayer tells the two
    // apart.
    h.open = [a](const char* path) { return Player(*a) != nullptr && SUCCEEDED(Player(*a)->Open(path)); };
    h.play = [a](long attenuation) {
        if (CMp3Player* player = Player(*a))
            player->Play(attenuation);
    };
    h.stop = [a] {
        if (CMp3Player* player = Player(*a))
            player->Stop();
    };
    // Without a player the result is 0, a position that the seek hook ignores.
    h.pause = [a]() -> int64_t {
        CMp3Player* player = Player(*a);
        return player != nullptr ? int64_t(player->Pause()) : 0;
    };
    // The player seeks as it checks its loop; a seek to the start is where a piece opens.
    h.seek = [a](int64_t position) {
        if (CMp3Player* player = Player(*a))
            if (position > 0)
                player->UpdateLoop(LONGLONG(position));
    };
    h.resume = [a] {
        CMp3Player* player = Player(*a);
        return player != nullptr && SUCCEEDED(player->Resume());
    };
    h.isPlaying = [a] {
        CMp3Player* player = Player(*a);
        return player != nullptr ? player->IsPlaying() : 0;
    };
    h.setPlaying = [a](int playing) {
        if (CMp3Player* player = Player(*a))
            player->SetPlaying(playing);
    };
    h.setLoop = [a](int loop) {
        if (CMp3Player* player = Player(*a))
            player->SetLoop(loop);
    };
    h.setVolume = [a](long attenuation) {
        if (CMp3Player* player = Player(*a))
            player->SetVolume(attenuation);
    };
    // The mark is kept by the sound system, so this hook needs no MP3 player.
    h.markMusicApplied = [a] {
        if (a->sound != nullptr)
            a->sound->SetMusicApplied(1);
    };
    h.listFolder = ListFolder;
    h.currentDirectory = CurrentDirectory;
    h.musicVolume = [] {
        const int* level = MusicLevel();
        return level != nullptr ? *level : 0;
    };
    // Changes the level in memory only; saving is the separate saveOptions hook.
    h.setMusicVolume = [](int level) {
        if (int* stored = MusicLevel())
            *stored = level;
    };
    h.saveOptions = [a] {
        if (a->interfaceRoot != nullptr)
            a->interfaceRoot->SaveOptions();
    };
    // With no ship the answer is 1, so a missing craft counts as landed.
    h.isLanded = [a] { return a->ship != nullptr ? a->ship->IsLanded() : 1; };
    h.ownRace = [a] { return a->ship != nullptr ? a->ship->character.race : uint16_t(0); };
    // The hook takes the kind first, while AddBox takes the text first.
    h.openBox = [a](int kind, const char* text) {
        if (CMessageBoxManager* boxes = Boxes(*a))
            boxes->AddBox(text, kind, 0, 0, 0, 0, 0, nullptr);
    };
    h.bringToFront = [a] {
        if (a->interfaceRoot != nullptr)
            a->interfaceRoot->BringWindowToFront(CInterfaceRoot::kMusicPlayerWindow);
    };
    h.trace = [](const char* line) { DbgOut("%s", line); };
    // Lists every hook assigned above, so a hook added to the host belongs in both places.
    CheckHooksBound(h.canvas, h.mousePoint, h.cursorPoint, h.hasPlayer, h.open, h.play, h.stop, h.pause, h.seek,
                    h.resume, h.isPlaying, h.setPlaying, h.setLoop, h.setVolume, h.markMusicApplied, h.listFolder,
                    h.currentDirectory, h.musicVolume, h.setMusicVolume, h.saveOptions, h.isLanded, h.ownRace,
                    h.openBox, h.bringToFront, h.trace);
}

// The answers that are the music player's.
bool PerformMusicCall(const AnswerCallRecord& call)
{
    // A music call returns true even when the window is gone, since the call is still the music
    // player's; false leaves other calls unclaimed.
    switch (call.call) {
    case AnswerCall::MusicRescan:
        if (CMusicPlayerWindow* window = Window())
            window->Rescan(call.text);
        return true;
    case AnswerCall::MusicDeleteSelected:
        if (CMusicPlayerWindow* window = Window())
            window->DeleteSelectedSong();
        return true;
    default:
        return false;
    }
}

}  // namespace

void BindMusicPlayer(CGameApp& app)
{
    g_bindMusicPlayerWindow = [&app](CMusicPlayerWindow* window) {
        if (window != nullptr)
            BindWindowHost(app, *window);
    };
    // The binder above serves windows made from now on; one made before this call has to be bound
    // here.
    if (CMusicPlayerWindow* window = Window())
        BindWindowHost(app, *window);
    // Window binding is already done at this point. Without an interface root only the box answers
    // are left out, so the root must exist before this call for them to work.
    if (app.interfaceRoot == nullptr)
        return;
    app.interfaceRoot->ChainAnswerCall(PerformMusicCall);
    // The directory is read each time the facts are gathered, so a later change of folder shows
    // up.
    app.interfaceRoot->ChainAnswerFacts([](AnswerFacts& f) { f.currentDirectory = CurrentDirectory(); });
}

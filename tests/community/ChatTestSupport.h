/*
 * Drives a real chat window without a screen or a running game behind it. Tests feed it window
 * messages or chat lines through the fixture's helpers, and the window reads its surroundings and
 * reports its effects through lambdas that share the fixture's fields. Drawing lands in a list of
 * picture and text calls kept in call order, so a test can look up what was drawn where. The frame
 * helper advances time, empties that list and draws again, so after it the list holds one frame.
 */
#pragma once
// A chat window on a recording canvas at 800 x 600 with every host hook answered by
// plain fields the tests set and read: what was sent, played, saved and asked for.
#include "interface/HudCanvas.h"
#include "windows/community/ChatWindow.h"
#include "windows/community/WhisperWindow.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace chattest {

inline std::string Lower(std::string text)
{
    // The cast matters for bytes above 127: a negative char passed to tolower is undefined
    // behaviour.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct Drawn {
    std::string name;   // picture name or text
    float x, y;
    uint32_t colour;
    bool text;
    float scaleX, scaleY;
    int slot;
};

class RecordingCanvas : public CHudCanvas {
public:
    int ScreenWidth() const override { return width; }
    int ScreenHeight() const override { return height; }
    // Pictures are 10 x 10 unless `sizes` names them.
    bool ImageSize(const char* name, int* w, int* h) override
    {
        const auto known = sizes.find(name);
        *w = known != sizes.end() ? known->second.first : 10;
        *h = known != sizes.end() ? known->second.second : 10;
        return true;
    }
    void DrawImage(const char* name, float x, float y, uint32_t colour, const HudRect*, float sx, float sy) override
    {
        // Slot -1 marks a picture, and the source rectangle is not recorded.
        drawn.push_back({name, x, y, colour, false, sx, sy, -1});
    }
    void DrawTextLine(int slot, float x, float y, const char* text, uint32_t colour) override
    {
        drawn.push_back({text, x, y, colour, true, 1.0f, 1.0f, slot});
    }
    // Every character is 6 pixels wide.
    int TextWidth(const char* text) override { return 6 * int(std::strlen(text)); }

    // Gives the first match in drawing order, or null. The pointer goes into `drawn`, so it is
    // stale after the next Frame or any further drawing.
    const Drawn* Find(const std::string& name, bool isText = false) const
    {
        for (const Drawn& d : drawn)
            if (d.name == name && d.text == isText)
                return &d;
        return nullptr;
    }
    // Returns copies, which stay valid when the next frame clears the record.
    std::vector<Drawn> Texts() const
    {
        std::vector<Drawn> out;
        for (const Drawn& d : drawn)
            if (d.text)
                out.push_back(d);
        return out;
    }

    int width = 800, height = 600;
    std::vector<Drawn> drawn;
    std::map<std::string, std::pair<int, int>> sizes;
};

struct Sent {
    uint16_t type;
    std::vector<uint8_t> body;
};

// Binds every hook of the window to the fields below.
struct ChatFixture {
    // The hooks capture `this`, so a fixture must stay where it was built: a copy's hooks would
    // still use the first one's fields. Hooks and option words are set before the device calls at
    // the end, so the window can already use them there.
    ChatFixture()
    {
        chat.canvas = &canvas;
        CChatWindow::Host& h = chat.host;
        h.elapsed = [this] { return elapsed; };
        h.gameState = [this] { return gameState; };
        h.characterMode = [this] { return characterMode; };
        h.mapIndex = [this] { return mapIndex; };
        h.interfaceShown = [this] { return interfaceShown; };
        h.showInterface = [this] { interfaceShown = 1; };
        h.windowInputSuspended = [this] { return suspended; };
        // Undoes Point. The int16_t casts restore the sign: x = -500 travels as 0xFE0C and comes
        // back as -500, which lets a drag leave the screen.
        h.mousePoint = [](intptr_t lParam, int* x, int* y) {
            *x = int(int16_t(lParam & 0xFFFF));
            *y = int(int16_t((lParam >> 16) & 0xFFFF));
        };
        h.cursorPoint = [this](int* x, int* y) {
            *x = cursorX;
            *y = cursorY;
        };
        h.textInputActive = [this] { return textInput; };
        h.setTextInputActive = [this](int active) { textInput = active; };
        h.resetEditor = [this] {
            editor.clear();
            ++editorResets;
        };
        // Only WM_CHAR (0x0102) edits the text; 8 is backspace and does nothing on an empty
        // editor. Other messages return the text unchanged.
        h.editMessage = [this](uint32_t message, uintptr_t wParam, intptr_t) {
            if (message == 0x0102) {
                if (wParam == 8) {
                    if (!editor.empty())
                        editor.pop_back();
                } else {
                    editor.push_back(char(wParam));
                }
            }
            return editor;
        };
        h.setEditText = [this](const std::string& text) { editor = text; };
        h.imeMode = [this] { return imeMode; };
        h.resetImeMode = [this] { imeMode = 2; };
        h.imeOwner = [this] { return imeOwner; };
        h.setImeOwner = [this](int owner) { imeOwner = owner; };
        h.drawImeCandidates = [this](int x, int y) { candidates.push_back({x, y}); };
        h.ownName = [this] { return ownName; };
        h.whisperPartner = [this] { return ringPartner; };
        h.writeImMessage = [this](uint16_t type, const void* body, size_t length) {
            const uint8_t* bytes = static_cast<const uint8_t*>(body);
            // The bytes are copied, so the record does not depend on the caller's buffer.
            sent.push_back({type, std::vector<uint8_t>(bytes, bytes + length)});
            return 1;
        };
        h.playSound = [this](int sound) { sounds.push_back(sound); };
        // The word is used as an unchecked index, so it must be 0 to 27.
        h.optionWord = [this](int word) { return options[word]; };
        h.setOptionWord = [this](int word, int value) { options[word] = value; };
        h.saveOptions = [this] { ++saves; };
        h.isLanded = [this] { return landed; };
        h.shipBusy = [this] { return shipBusy; };
        h.tradePartnerSet = [this] { return tradePartner; };
        h.shortcutHidden = [this] { return shortcutHidden; };
        h.bringToFront = [this](int type) { fronts.push_back(type); };
        h.voiceState = [this] { return voiceState; };
        h.privateShopOpen = [this] { return privateShop; };
        h.toggleVoiceWindow = [this] { return voiceWindow = !voiceWindow; };
        h.setVoiceWindowShown = [this](int shown) { voiceWindow = shown; };
        h.toggleFaqWindow = [this] { return faqWindow = !faqWindow; };
        h.setWindowOpen = [this](int open) { windowOpen = open; };
        // Compares without regard to case, so "PEST" matches "pest". strnlen stops at 20 bytes
        // because a name may fill its field with no closing zero.
        h.isRejected = [this](const char* name) {
            for (const std::string& r : rejected)
                if (Lower(r) == Lower(std::string(name, strnlen(name, 20))))
                    return true;
            return false;
        };
        // Reading the flag clears it, so one setting serves one question.
        h.takeOpenWhisperFlag = [this] {
            const bool was = openWhisperFlag;
            openWhisperFlag = false;
            return was;
        };
        h.setCursor = [this](int kind) { cursor = kind; };
        h.requestBuildingList = [this] { ++buildingListRequests; };
        h.openFacility = [this] {
            if (!facilityExists)
                return false;
            ++facilityOpens;
            return true;
        };
        for (int word = 0; word < 28; ++word)
            options[word] = 1;
        chat.InitDeviceObjects();
        chat.RestoreDeviceObjects();
    }

    // Packs x low and y high as mouse messages do. Going through uint16_t keeps a negative x from
    // spilling into the y half.
    static intptr_t Point(int x, int y) { return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }
    int Move(int x, int y) { return chat.WndProc(0x0200, 0, Point(x, y)); }
    int Press(int x, int y) { return chat.WndProc(0x0201, 1, Point(x, y)); }
    int Release(int x, int y) { return chat.WndProc(0x0202, 0, Point(x, y)); }
    int Click(int x, int y)
    {
        Press(x, y);
        return Release(x, y);
    }
    // The default lParam is a repeat count of 1 with no scan code. Tests of a physical key pass
    // their own, such as 0x140001 for T, with bit 30 added for auto-repeat.
    int Key(uintptr_t key, intptr_t lParam = 1) { return chat.WndProc(0x0100, key, lParam); }
    // Sends characters without key-down messages, so typing has to be opened first, for example
    // with Key(0x0D).
    void Type(const std::string& text)
    {
        for (char c : text)
            chat.WndProc(0x0102, uint8_t(c), 1);
    }
    void Frame(float seconds = 0.0f)
    {
        elapsed = seconds;
        chat.Tick();
        // Cleared after Tick and before drawing, so whisper windows follow the chat window in the
        // record and nothing from the previous frame remains.
        canvas.drawn.clear();
        chat.Render();
        chat.RenderWhisperWindows();
    }
    // A whisper from a sender to the player.
    void Whisper(const std::string& sender, const std::string& text)
    {
        const std::string line = "\"[" + sender + "] " + text;
        // The addressee comes before the sender; an echo of the player's own whisper has the two
        // the other way round.
        chat.AddLine(CChatWindow::kWhisper, line.c_str(), 0xDC92DC, ownName.c_str(), sender.c_str());
    }

    RecordingCanvas canvas;
    CChatWindow chat;
    float elapsed = 0.0f;
    int gameState = 7, characterMode = 0, mapIndex = 3001, interfaceShown = 1, suspended = 0;
    int cursorX = 0, cursorY = 0;
    // imeMode starts at 1 and the reset hook sets 2, so a test can tell that a reset took place.
    int textInput = 0, editorResets = 0, imeMode = 1, imeOwner = 0;
    std::string editor;
    std::vector<std::pair<int, int>> candidates;
    std::string ownName = "Vega", ringPartner;
    std::vector<Sent> sent;
    std::vector<int> sounds;
    int options[28] = {};
    int saves = 0;
    int landed = 1, shipBusy = 0, tradePartner = 0, shortcutHidden = 0;
    std::vector<int> fronts;
    int voiceState = 0, privateShop = 0, voiceWindow = 0, faqWindow = 0, windowOpen = 0;
    std::vector<std::string> rejected;
    bool openWhisperFlag = false;
    int cursor = 0;
    int buildingListRequests = 0, facilityOpens = 0;
    bool facilityExists = false;
};

} // namespace chattest

// The two message-box managers: the select screen's own (its button pictures, the global
// pointer left to the in-game one, its lifecycle steps reaching the canvas and the open
// boxes), drawing through a canvas (pictures stretched by their size, text in stable
// slots), the owner's facts and calls, the open/close sounds and the input method's
// candidate list.
#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Win32 message numbers written out as plain constants; the tests below also pass 0x0200, mouse
// move, as a bare number.
constexpr uint32_t kKeyDown = 0x0100, kChar = 0x0102, kLeftDown = 0x0201, kLeftUp = 0x0202;
// Packs a position the way mouse messages carry it, x in the low word and y in the high word:
// Point(400, 300) gives 0x012C0190. Coordinates must lie in 0 to 65535, because a negative x would
// fill the high word with ones and spoil y.
intptr_t Point(int x, int y) { return intptr_t(uint32_t(x) | uint32_t(y) << 16); }

// One recorded DrawImage call. The tint and the source rectangle are dropped, so no test here can
// check them.
struct Picture {
    std::string name;
    float x, y, scaleX, scaleY;
};
// One recorded DrawTextLine call. The text is copied into a std::string, so the record stays good
// after the caller's buffer changes.
struct Line {
    int slot;
    float x, y;
    std::string text;
    uint32_t colour;
};

// Pictures of 19 x 19 (frame), 36 x 16 (buttons) and 9 x 9 (close); "Cannor" missing.
class RecordingCanvas : public CHudCanvas {
public:
    // The records grow from frame to frame until a test clears them, so a test clears them before
    // a render whose output it wants to judge alone.
    std::vector<Picture> pictures;
    std::vector<Line> lines;
    std::vector<std::string> looked;
    std::vector<std::string> steps;
    // Points at a flag in the test, which can then still be read after the canvas is gone. Left
    // null where the canvas is a plain local.
    int* alive = nullptr;
    ~RecordingCanvas() override
    {
        if (alive)
            *alive = 0;
    }
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    // The name is recorded before the missing picture is refused, so failed lookups show up in the
    // list too. On false, width and height stay untouched.
    bool ImageSize(const char* name, int* width, int* height) override
    {
        looked.push_back(name);
        const std::string n = name;
        if (n == "Cannor")
            return false;
        // rfind with start position 0 can match only at the beginning, which makes this a prefix
        // test.
        if (n.rfind("box", 0) == 0)
            *width = *height = 19;
        else if (n == "xclose")
            *width = *height = 9;
        else {
            *width = 36;
            *height = 16;
        }
        return true;
    }
    void DrawImage(const char* name, float x, float y, uint32_t, const HudRect*, float scaleX,
                   float scaleY) override
    {
        pictures.push_back({name, x, y, scaleX, scaleY});
    }
    void DrawTextLine(int slot, float x, float y, const char* text, uint32_t colour) override
    {
        lines.push_back({slot, x, y, text, colour});
    }
    // Counts 6 pixels for each character, with no special treatment of escape sequences, so
    // expected widths can be worked out by hand.
    int TextWidth(const char* text) override { return int(std::string(text).size()) * 6; }
    int32_t RestoreDeviceObjects() override { steps.push_back("restore"); return 0; }
    int32_t InvalidateDeviceObjects() override { steps.push_back("invalidate"); return 0; }
    int32_t DeleteDeviceObjects() override { steps.push_back("delete"); return 0; }

    // Gives the first match since the last clear, or null. The pointer leads into the vector, so
    // the next recorded picture or a clear may make it invalid.
    const Picture* Find(const std::string& name) const
    {
        for (const Picture& p : pictures)
            if (p.name == name)
                return &p;
        return nullptr;
    }
};

}  // namespace

TEST(MessageBoxVariants, SelectScreenManagerUsesItsOwnButtonsAndLeavesTheGlobalAlone)
{
    // Made first, so that the global pointer already names it and any change by the select
    // screen's manager would show in the checks below.
    CMessageBoxManager inGame;
    ASSERT_EQ(g_pMessageBoxManager, &inGame);
    RecordingCanvas* canvas = nullptr;
    int canvasAlive = 1;
    // The factory is a global and the lambda below refers to locals of this test, so the old value
    // is kept here and put back at the end.
    HudCanvasFactory saved = g_hudCanvasFactory;
    g_hudCanvasFactory = [&](CGameData*) {
        auto made = std::make_unique<RecordingCanvas>();
        // The raw pointer stays good after the return, since moving a unique_ptr hands over
        // ownership without moving the object. It lasts as long as the manager keeps the canvas.
        canvas = made.get();
        canvas->alive = &canvasAlive;
        return made;
    };
    {
        // The inner block ends this manager's life before the test does, so that the fate of its
        // canvas can be checked afterwards.
        CMessageBoxManager select(nullptr, CMessageBoxManager::Variant::SelectScreen);
        EXPECT_EQ(g_pMessageBoxManager, &inGame);
        // Without an archive no canvas is made; with one the factory makes it.
        select.InitSelectDeviceObjects();
        EXPECT_EQ(canvas, nullptr);
        // The factory above ignores its argument, so the pointer needs only to be non-null. It is
        // no real archive, and nothing may read through it.
        select.SetArchive(reinterpret_cast<CGameData*>(&select));   // any non-null archive
        select.InitSelectDeviceObjects();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(select.Canvas(), canvas);
        // Only the frame pieces, the close button and the two button sets are looked up.
        const std::vector<std::string> expected = {
            "box00", "box01", "box02", "box10", "box11", "box12", "box20", "box21", "box22",
            "xclose", "Appover", "Canover", "Apppush", "Canpush", "Appdis", "Candis", "Appnor", "Cannor"};
        // Comparing the whole list fixes the order as well and rules out repeated lookups. The
        // buttons come in OK and Cancel pairs by state number: 0 hover, 1 pressed, 2 disabled, 3
        // normal.
        EXPECT_EQ(canvas->looked, expected);

        // Box 38 (delete question): OK "Appnor" at (cx - 41, row), Cancel at (cx + 5, row);
        // hovered after a mouse move: "Appover".
        select.AddBox("Please reenter the \\eunit name\\e to delete it.", 38, 2, 0, 0, 0, 0, nullptr);
        // Stops the test here if no box was opened, because the next line dereferences the first
        // entry.
        ASSERT_EQ(select.boxes.size(), 1u);
        CMessageBox& box = *select.boxes[0];
        const int cx = box.x + box.width / 2, row = box.y + box.height - 35;
        select.RenderBoxes();
        const Picture* ok = canvas->Find("Appnor");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(int(ok->x), cx - 41);
        EXPECT_EQ(int(ok->y), row);
        EXPECT_EQ(canvas->Find("sok3"), nullptr);
        // ImageSize returned false for this name, and the manager therefore makes no DrawImage
        // call for it.
        EXPECT_EQ(canvas->Find("Cannor"), nullptr);     // missing in the archive: nothing drawn
        // Without this the next search could find pictures of the earlier frame. It also ends the
        // use of the pointer "ok", which led into this vector.
        canvas->pictures.clear();
        // OK covers cx - 41 to cx - 5 and is 16 high, so cx - 20 and row + 8 fall well inside it.
        select.DispatchToBoxes(0x0200, 0, Point(cx - 20, row + 8));
        select.RenderBoxes();
        EXPECT_NE(canvas->Find("Appover"), nullptr);
        // Kind 40 (single OK) and kind 81 (single Cancel) of this variant.
        CMessageBoxManager select2(nullptr, CMessageBoxManager::Variant::SelectScreen);
        EXPECT_STREQ(select2.OkPicture(2), "Appdis");
        EXPECT_STREQ(select2.CancelPicture(1), "Canpush");
        EXPECT_STREQ(inGame.OkPicture(1), "sok1");
        EXPECT_STREQ(inGame.CancelPicture(3), "glcan03");

        // The lifecycle variants reach the owned canvas and every open box.
        canvas->steps.clear();
        // The steps were cleared just before, so the list compared below holds what these three
        // calls passed on and nothing from the set-up.
        select.RestoreSelectDeviceObjects();
        select.InvalidateSelectDeviceObjects();
        select.DeleteSelectDeviceObjects();
        EXPECT_EQ(canvas->steps, (std::vector<std::string>{"restore", "invalidate", "delete"}));
        // Deleting the device objects does not close the box; it stays open with its state.
        EXPECT_EQ(select.boxes.size(), 1u);
    }
    // The canvas pointer dangles by now, so the flag set by the destructor is what gets tested.
    EXPECT_EQ(canvasAlive, 0);                   // the manager owned its canvas
    EXPECT_EQ(g_pMessageBoxManager, &inGame);
    g_hudCanvasFactory = saved;
}

TEST(MessageBoxVariants, DrawsThroughACanvasWithStretchedPiecesAndStableTextSlots)
{
    CMessageBoxManager manager;
    RecordingCanvas canvas;
    // A bound canvas stays the caller's property: this one is a local and is destroyed before the
    // manager, which was declared earlier. The test unbinds it before it ends.
    manager.BindCanvas(&canvas);
    manager.AddBox("First line", 18, 0, 0, 0, 0, 0, nullptr);
    CMessageBox& box = *manager.boxes[0];
    // Width from the canvas's text measure: 10 characters x 6 + 38 = 98.
    EXPECT_EQ(box.width, 98);
    manager.RenderBoxes();
    // Top edge stretched to width - 38, left edge to height - 38, centre both ways.
    bool edge = false, side = false;
    for (const Picture& p : canvas.pictures) {
        if (p.name == "box01") {
            edge = true;
            // 38 is two corner pieces of 19. With the width of 98 the edge has to fill 60 pixels,
            // a scale of 60 / 19, about 3.16.
            EXPECT_FLOAT_EQ(p.scaleX, float(box.width - 38) / 19.0f);
            EXPECT_FLOAT_EQ(p.scaleY, 1.0f);
        }
        if (p.name == "box10") {
            side = true;
            EXPECT_FLOAT_EQ(p.scaleY, float(box.height - 38) / 19.0f);
        }
    }
    // The checks inside the loop run only for pictures that were drawn; without these flags a
    // frame lacking both edges would pass.
    EXPECT_TRUE(edge && side);
    ASSERT_EQ(canvas.lines.size(), 1u);
    EXPECT_EQ(canvas.lines[0].text, "First line");
    EXPECT_EQ(canvas.lines[0].colour, 0xDEDEDEu);
    EXPECT_EQ(int(canvas.lines[0].x), box.x + 20);
    EXPECT_EQ(int(canvas.lines[0].y), box.y + 24);
    const int slot = canvas.lines[0].slot;
    EXPECT_EQ(slot, CMessageBoxManager::kFirstTextSlot);
    // The next frame draws the same line into the same slot; a second box gets the next.
    manager.AddBox("Second", 18, 0, 0, 0, 0, 0, nullptr);
    canvas.lines.clear();
    manager.RenderBoxes();
    // One line for each open box, the older box first. That order is what keeps the first box in
    // its slot when another opens.
    ASSERT_EQ(canvas.lines.size(), 2u);
    EXPECT_EQ(canvas.lines[0].slot, slot);
    EXPECT_EQ(canvas.lines[1].slot, slot + 1);
    // Unbinding stops drawing.
    manager.BindCanvas(nullptr);
    canvas.pictures.clear();
    manager.RenderBoxes();
    EXPECT_TRUE(canvas.pictures.empty());
}

TEST(MessageBoxVariants, OwnerFactsAndCallsComeBeforeTheRoot)
{
    CMessageBoxManager manager(nullptr, CMessageBoxManager::Variant::SelectScreen);
    std::vector<AnswerMessage> sent;
    std::vector<AnswerCall> rootCalls, ownCalls;
    // Stands in for the network and keeps a copy of each answer, so that its type and bytes can be
    // compared after the box has closed.
    manager.send = [&](const AnswerMessage& m) {
        sent.push_back(m);
        return 1;
    };
    manager.perform = [&](const AnswerCallRecord& c) { rootCalls.push_back(c.call); };
    // The facts are built up by several hands: this hook sets the account number, and the filler
    // added next puts in the character's name and number. The message body below needs both.
    manager.fillFacts = [](AnswerFacts& f) { f.applicationAccountNumber = 0x11223344; };
    const int facts = manager.AddFactFiller([](AnswerFacts& f) {
        f.slotCharacterName = "Pilot";
        f.slotCharacterNumber = 0x0A0B0C0D;
    });
    // The return value decides where a call goes next. True ends it here, false lets it go on to
    // perform, which is why ownCalls and rootCalls share no entry below.
    const int calls = manager.AddCallHandler([&](const AnswerCallRecord& c) {
        if (c.call != AnswerCall::SelectScreenClearDeleting)
            return false;
        ownCalls.push_back(c.call);
        return true;
    });
    std::string edit;
    // Plays the edit control: it takes one character and returns the whole text so far, which the
    // box then shows with a trailing underscore as its cursor.
    manager.editMessage = [&](uint32_t, uintptr_t ch, intptr_t) {
        edit.push_back(char(ch));
        return edit;
    };
    manager.gameState = [] { return 3; };
    manager.AddBox("Please reenter the \\eunit name\\e to delete it.", 38, 1, 0, 0, 0, 0, nullptr);
    // Typed in the opposite case to the slot's "Pilot" and still accepted by the OK click below,
    // so letter case does not matter in the comparison.
    for (char c : std::string("pILOT"))
        EXPECT_EQ(manager.DispatchToBoxes(kChar, uintptr_t(c), 0), 2);
    EXPECT_STREQ(manager.boxes[0]->input, "pILOT_");
    EXPECT_EQ(manager.DispatchToBoxes(kKeyDown, 0x0D, 0), 1);    // Enter is not an OK key of 38
    CMessageBox& box = *manager.boxes[0];
    // The buttons start at height - 35, so height - 30 is 5 pixels down into their 16. The
    // position is worked out now because the click closes the box and leaves the reference
    // dangling.
    const int cx = box.x + box.width / 2, row = box.y + box.height - 30;
    EXPECT_EQ(manager.DispatchToBoxes(kLeftDown, 0, Point(cx - 20, row)), 2);
    EXPECT_EQ(manager.DispatchToBoxes(kLeftUp, 0, Point(cx - 20, row)), 2);
    EXPECT_TRUE(manager.boxes.empty());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x3202);
    // Two 32-bit numbers with the low byte first: the account 0x11223344 becomes 44 33 22 11, then
    // the character number 0x0A0B0C0D follows the same way.
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(ownCalls, (std::vector<AnswerCall>{AnswerCall::SelectScreenClearDeleting}));
    EXPECT_EQ(rootCalls, (std::vector<AnswerCall>{AnswerCall::BlockInputUntilAnswer,
                                                   AnswerCall::ResetChatInput}));
    // Removed hooks no longer act: the call goes to the root.
    manager.RemoveOwnerHook(facts);
    manager.RemoveOwnerHook(calls);
    rootCalls.clear();
    ownCalls.clear();
    sent.clear();
    manager.AddBox("Delete?", 38, 1, 0, 0, 0, 0, nullptr);
    // Escape gives up the deletion: the clearing call is still made, but no message goes out and
    // no BlockInputUntilAnswer is expected.
    manager.DispatchToBoxes(kKeyDown, 0x1B, 0);
    EXPECT_TRUE(ownCalls.empty());
    EXPECT_EQ(rootCalls, (std::vector<AnswerCall>{AnswerCall::SelectScreenClearDeleting,
                                                   AnswerCall::ResetChatInput}));
    EXPECT_TRUE(sent.empty());
}

TEST(MessageBoxVariants, SoundsAndCandidateList)
{
    CMessageBoxManager manager;
    std::vector<int> sounds;
    int owner = -1;
    std::vector<std::pair<int, int>> candidates;
    manager.playSound = [&](int s) { sounds.push_back(s); };
    manager.setImeOwner = [&](int o) { owner = o; };
    manager.imeOwner = [&] { return owner; };
    manager.drawImeCandidates = [&](int x, int y) { candidates.emplace_back(x, y); };
    manager.frontWindow = [] { return 1; };
    manager.editMessage = [](uint32_t, uintptr_t, intptr_t) { return std::string("a"); };
    manager.AddBox("Name?", 17, 0, 0, 0, 0, 0, nullptr);
    // 81 is the number of the opening sound here, not a box kind; closing adds 89.
    EXPECT_EQ(sounds, (std::vector<int>{81}));
    manager.RenderBoxes();
    EXPECT_TRUE(candidates.empty());                // the list is not the box's yet
    manager.DispatchToBoxes(kChar, 'a', 0);
    // Typing is what claims the list. The owner was -1 through the first render, which therefore
    // drew no candidates; the next one draws them at the box's text position.
    EXPECT_EQ(owner, 2);
    manager.RenderBoxes();
    const CMessageBox& box = *manager.boxes[0];
    EXPECT_EQ(candidates, (std::vector<std::pair<int, int>>{{box.x + 20, box.y + 24}}));
    manager.CloseBox(17);
    EXPECT_EQ(sounds, (std::vector<int>{81, 89}));
    // The delete question claims the list for the select screen (owner 5).
    manager.gameState = [] { return 3; };
    manager.AddBox("Delete?", 38, 0, 0, 0, 0, 0, nullptr);
    manager.DispatchToBoxes(kChar, 'a', 0);
    EXPECT_EQ(owner, 5);
    candidates.clear();
    manager.RenderBoxes();
    // The box drew the list itself under owner 2, but under owner 5 it leaves the list alone.
    EXPECT_TRUE(candidates.empty());
    // A notice takes no typing and claims nothing.
    manager.CloseBox(38);
    // Reset to a value no box here claims, so that a claim by the notice could not go unseen.
    owner = 0;
    manager.AddBox("Notice", 39, 0, 0, 0, 0, 0, nullptr);
    manager.DispatchToBoxes(kChar, 'a', 0);
    EXPECT_EQ(owner, 0);
}

TEST(MessageBoxVariants, TheRootBindsTheSelectScreensManagerWithoutHoldingIt)
{
    // The binder must be empty before a root exists. Creating the root fills it and destroying the
    // root empties it again, as the last check shows.
    EXPECT_FALSE(g_bindBoxHooks);
    {
        CInterfaceRoot root;
        std::vector<uint16_t> written;
        std::vector<int> inputAllowed;
        root.gameState = [] { return 3; };
        root.writeFieldMessage = [&](uint16_t type, const void*, size_t) {
            written.push_back(type);
            return 1;
        };
        root.setInputAllowed = [&](int allowed) { inputAllowed.push_back(allowed); };
        CMessageBoxManager select(nullptr, CMessageBoxManager::Variant::SelectScreen);
        ASSERT_TRUE(g_bindBoxHooks);
        g_bindBoxHooks(&select);
        // Binding gives the manager the root's hooks, as the gameState call on the next line
        // proves, but the root keeps no pointer to it. The manager is declared later and so is
        // destroyed first.
        EXPECT_EQ(root.windows.messageBoxes, nullptr);
        EXPECT_EQ(select.gameState(), 3);
        select.AddFactFiller([](AnswerFacts& f) { f.slotCharacterName = "Ace"; });
        select.AddBox("Delete?", 38, 0, 0, 0, 0, 0, nullptr);
        std::string edit;
        select.editMessage = [&](uint32_t, uintptr_t ch, intptr_t) {
            edit.push_back(char(ch));
            return edit;
        };
        for (char c : std::string("ace"))
            select.DispatchToBoxes(kChar, uintptr_t(c), 0);
        const CMessageBox& box = *select.boxes[0];
        const int cx = box.x + box.width / 2, row = box.y + box.height - 30;
        select.DispatchToBoxes(kLeftDown, 0, Point(cx - 20, row));
        select.DispatchToBoxes(kLeftUp, 0, Point(cx - 20, row));
        EXPECT_EQ(written, (std::vector<uint16_t>{0x3202}));
        // The answer travels from the click through the bound hooks to the root's field writer,
        // and input is switched off once along the way.
        EXPECT_EQ(inputAllowed, (std::vector<int>{0}));
    }
    EXPECT_FALSE(g_bindBoxHooks);
}

TEST(MessageBoxVariants, WhisperPartnerAndBrigadeNamePunctuation)
{
    CMessageBoxManager manager;
    std::string edit;
    int backspaces = 0;
    std::string partner = "Wing";
    manager.frontWindow = [] { return 1; };
    // Plays an edit control that also understands backspace, since the manager takes back unwanted
    // characters by sending one. The counter runs through the whole test.
    manager.editMessage = [&](uint32_t, uintptr_t ch, intptr_t) {
        if (ch == 0x08) {
            ++backspaces;
            if (!edit.empty())
                edit.pop_back();
        } else {
            edit.push_back(char(ch));
        }
        return edit;
    };
    // Lets the manager replace the whole text, so that box and edit stay alike. The test itself
    // does not empty the edit between boxes, yet each new box starts blank, so the manager does
    // that through this hook.
    manager.setEditText = [&](const std::string& t) { edit = t; };
    manager.whisperPartner = [&] { return partner; };
    // A double quote typed first brings the partner's name and a space.
    manager.AddBox("Name?", 17, 0, 0, 0, 0, 0, nullptr);
    manager.DispatchToBoxes(kChar, '"', 0);
    EXPECT_STREQ("\"Wing _", manager.boxes[0]->input);
    // The underscore belongs to the box's display and must not get into the edit's text.
    EXPECT_EQ("\"Wing ", edit);
    // Not when the quote follows other text, nor without a partner.
    manager.CloseBox(17);
    manager.AddBox("Name?", 17, 0, 0, 0, 0, 0, nullptr);
    manager.DispatchToBoxes(kChar, 'a', 0);
    manager.DispatchToBoxes(kChar, '"', 0);
    EXPECT_STREQ("a\"_", manager.boxes[0]->input);
    manager.CloseBox(17);
    // The hook reads this variable by reference, so clearing it is enough to leave the next box
    // without a partner.
    partner.clear();
    manager.AddBox("Name?", 17, 0, 0, 0, 0, 0, nullptr);
    manager.DispatchToBoxes(kChar, '"', 0);
    EXPECT_STREQ("\"_", manager.boxes[0]->input);
    manager.CloseBox(17);
    // Kind 9 (brigade name) drops punctuation from the box and the edit alike.
    manager.AddBox("Brigade name?", 9, 0, 0, 0, 0, 0, nullptr);
    for (char c : std::string("Ab!c"))
        manager.DispatchToBoxes(kChar, uintptr_t(c), 0);
    EXPECT_STREQ("Abc_", manager.boxes[0]->input);
    // "Ab!" is cut back to "Ab" by a single backspace before "c" arrives. One mark costs one
    // backspace, and the quotes typed into the earlier boxes caused none.
    EXPECT_EQ(1, backspaces);
    EXPECT_EQ("Abc", edit);
}

#pragma once
// What the friend page and the reject page of the community window share: a list of
// names drawn ten rows at a time with a scroll bar, a selected row, the register and
// delete buttons with their boxes, and the delete request that the delete box's answer
// sets and the next tick serves. The two pages differ in their list entries, pictures,
// boxes, requests and name comparison. They draw through the main interface's canvas and
// reach the links and boxes through their host hooks, so they run natively. Portable.
#include "interface/TracedWindow.h"
#include "windows/community/ListScroll.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CHudCanvas;

class CSocialListPage : public CTracedWindow
{
public:
    static constexpr int kRows = 10;
    static constexpr int kRowHeight = 17;
    static constexpr int kNameBytes = 20;
    static constexpr uint32_t kNameColour = 0xDEDEDE;
    static constexpr uint32_t kSelectedColour = 0x010101;
    // Button looks.
    enum { kLookNone = 0, kLookRegisterHover, kLookRegisterPressed, kLookDeleteHover, kLookDeletePressed };

    CSocialListPage(const char* className, CNodeBase* parent);
    ~CSocialListPage() override;

    int32_t RestoreDeviceObjects() override;
    void Tick() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // The list as the page shows it.
    virtual int EntryCount() const = 0;
    virtual const char* EntryName(int index) const = 0;
    // Whether two names are the same entry of this list.
    virtual bool SameName(const char* a, const char* b) const = 0;

    // The answer of the delete box: the entry it named goes at the next tick.
    void ConfirmDelete() { deleteRequest = 1; }
    // The list index of the selected row, or -1 when no entry is selected.
    int SelectedIndex() const;

    struct Host {
        CHook<CHudCanvas*()> canvas{"SocialListPage.canvas"};
        CHook<int()> panelTop{"SocialListPage.panelTop"};
        CHook<void(int* x, int* y)> mirrorPoint{"SocialListPage.mirrorPoint"};
        // A request on the IM connection.
        CHook<void(uint16_t type, const void* body, size_t length)> sendIm{"SocialListPage.sendIm"};
        // A text-input box or a question box of that kind.
        CHook<void(const char* text, int kind)> addBox{"SocialListPage.addBox"};
        // The frame's elapsed seconds.
        CHook<float()> elapsed{"SocialListPage.elapsed"};
        // The chat window's whisper routing (text, colour, addressee, sender).
        CHook<void(const char* text, uint32_t colour, const char* addressee, const char* sender)> routeWhisper{
            "SocialListPage.routeWhisper"};
    } host;

    CListScroll scroll;
    int registerPressed = 0;
    int deletePressed = 0;
    int selectedRow = 0;            // 1 to 10, 0 none
    int buttonLook = kLookNone;
    int deleteRequest = 0;
    // The name the open delete question shows; only that entry is deleted.
    char pendingDeleteName[kNameBytes + 1] = {};

protected:
    // What differs between the pages.
    virtual const char* BackgroundImage() const = 0;
    virtual int PageBottom() const = 0;                  // panel-relative bottom of the press area
    virtual int RegisterBoxKind() const = 0;
    virtual const char* RegisterBoxText() const = 0;
    virtual int DeleteBoxKind() const = 0;
    virtual const char* DeleteBoxFormat() const = 0;
    virtual uint16_t DeleteRequestType() const = 0;
    // Extra text of a row (the friend page's on-line state), drawn after the name.
    virtual void RenderRowExtra(CHudCanvas&, int /*index*/, int /*slot*/, float /*y*/, bool /*selected*/) {}
    // The friend page's periodic work after the delete request.
    virtual void TickExtra() {}
    // A double click on a row holding an entry.
    virtual int OnDoubleClick(int /*x*/, int /*y*/) { return 1; }

    int Top() const;
    int RowAt(int x, int y) const;
    void Send(uint16_t type, const void* body, size_t length);
    int TextSlot(int row) const { return kTextSlotBase + textSlotOffset + row * 2; }
    static constexpr int kTextSlotBase = 7700;
    int textSlotOffset = 0;         // the reject page's rows use their own slots

private:
    void ServeDeleteRequest();
    int OnMouseMove(int x, int y);
    int OnLeftDown(int x, int y);
    int OnLeftUp(int x, int y);
    bool InRegister(int x, int y) const;
    bool InDelete(int x, int y) const;
};

/*
 * Runs four tabbed pages inside one panel. Device steps go to every page that exists, while
 * ticking, drawing and input go only to the page that currentPage selects. A left press is tested
 * against the tab strip first and otherwise reaches the current page; friend and reject changes
 * are written into their pages whichever tab is open. InitDeviceObjects has to run before there
 * are pages, and until then page work is skipped. Panel position, canvas, mouse mirroring and
 * front order come from host hooks, each checked for being bound before use.
 */
#include "windows/community/CommunityWindow.h"

#include "interface/HudCanvas.h"
#include "windows/community/BrigadeWindow.h"
#include "windows/community/FormationWindow.h"
#include "windows/community/FriendListPage.h"
#include "windows/community/RejectListPage.h"

#include <cstring>

namespace
{
constexpr uint32_t kMsgLeftDown = 0x0201;

// Creates the page only when it is absent, so a repeated device init keeps the existing object,
// yet the archive and the page's own init are applied every time, the archive first.
template <class T>
void MakePage(std::unique_ptr<T>& page, CCommunityWindow* parent)
{
    if (!page)
        page = std::make_unique<T>(parent);
    page->SetArchive(parent->GetArchive());
    page->InitDeviceObjects();
}
}  // namespace

CCommunityWindow::CCommunityWindow(CNodeBase* parent) : CTracedWindow("CCommunityWindow", parent) {}

CCommunityWindow::~CCommunityWindow() = default;

int32_t CCommunityWindow::InitDeviceObjects()
{
    CTracedWindow::InitDeviceObjects();
    MakePage(formationPage, this);
    MakePage(brigadePage, this);
    MakePage(friendPage, this);
    MakePage(rejectPage, this);
    return 0;
}

int32_t CCommunityWindow::RestoreDeviceObjects()
{
    CTracedWindow::RestoreDeviceObjects();
    for (CUiWindow* page : {static_cast<CUiWindow*>(formationPage.get()),
                                static_cast<CUiWindow*>(brigadePage.get()),
                                static_cast<CUiWindow*>(friendPage.get()),
                                static_cast<CUiWindow*>(rejectPage.get())})
        if (page != nullptr)
            page->RestoreDeviceObjects();
    return 0;
}

int32_t CCommunityWindow::InvalidateDeviceObjects()
{
    CTracedWindow::InvalidateDeviceObjects();
    for (CUiWindow* page : {static_cast<CUiWindow*>(formationPage.get()),
                                static_cast<CUiWindow*>(brigadePage.get()),
                                static_cast<CUiWindow*>(friendPage.get()),
                                static_cast<CUiWindow*>(rejectPage.get())})
        if (page != nullptr)
            page->InvalidateDeviceObjects();
    return 0;
}

// The pages' device objects go, and the pages with them (their lists too).
int32_t CCommunityWindow::DeleteDeviceObjects()
{
    CTracedWindow::DeleteDeviceObjects();
    for (CUiWindow* page : {static_cast<CUiWindow*>(formationPage.get()),
                                static_cast<CUiWindow*>(brigadePage.get()),
                                static_cast<CUiWindow*>(friendPage.get()),
                                static_cast<CUiWindow*>(rejectPage.get())})
        if (page != nullptr)
            page->DeleteDeviceObjects();
    // The pages are destroyed only after their own delete step has run. From here CurrentPage
    // gives null and list changes do nothing until the next InitDeviceObjects.
    formationPage.reset();
    brigadePage.reset();
    friendPage.reset();
    rejectPage.reset();
    return 0;
}

int CCommunityWindow::Top() const
{
    return host.panelTop ? host.panelTop() : 0;
}

CUiWindow* CCommunityWindow::CurrentPage() const
{
    // currentPage is a public plain int, so a value outside the four pages gives null, which
    // callers treat like a page not yet made.
    switch (currentPage) {
    case kFormationPage: return formationPage.get();
    case kFriendPage: return friendPage.get();
    case kBrigadePage: return brigadePage.get();
    case kRejectPage: return rejectPage.get();
    default: return nullptr;
    }
}

void CCommunityWindow::Tick()
{
    CTracedWindow::Tick();
    if (CUiWindow* page = CurrentPage())
        page->Tick();
}

void CCommunityWindow::Render()
{
    CTracedWindow::Render();
    if (CHudCanvas* canvas = host.canvas ? host.canvas() : nullptr)
        canvas->DrawImage("com_logo", 8.0f, float(Top() + 5));
    if (CUiWindow* page = CurrentPage())
        page->Render();
}

// The bounds are exclusive. With a top of 100, y from 131 to 143 hits the strip; x from 14 to 57
// is tab 0, while 58 and 59 lie between tabs. The index returned is stored as currentPage, so the
// table must keep the order of the Page values.
int CCommunityWindow::TabAt(int x, int y) const
{
    const int top = Top();
    if (!(top + 30 < y && y < top + 44))
        return -1;
    struct Tab { int left, right; };
    static const Tab kTabs[] = {{13, 58}, {59, 104}, {105, 150}, {151, 203}};
    for (int page = 0; page < 4; ++page)
        if (kTabs[page].left < x && x < kTabs[page].right)
            return page;
    return -1;
}

int CCommunityWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    if (message == kMsgLeftDown) {
        // Each half goes through int16_t to keep its sign: 0xFFFF reads as -1, not 65535.
        // Mirroring changes only these local copies; the page is handed the untouched lParam.
        int x = int(int16_t(lParam & 0xFFFF)), y = int(int16_t((lParam >> 16) & 0xFFFF));
        if (host.mirrorPoint)
            host.mirrorPoint(&x, &y);
        const int top = Top();
        // Coming to the front does not use up the press, which goes on to the tabs and then to the
        // page.
        if (1 < x && x < 219 && top < y && y < top + 275 && host.bringToFront)
            host.bringToFront(kPanelsFrontType);
        const int tab = TabAt(x, y);
        if (tab >= 0) {
            currentPage = tab;
            return 2;
        }
    }
    CUiWindow* page = CurrentPage();
    // Only a 2 from the page is handed on; any other result, or no page, becomes 1.
    return page != nullptr && page->WndProc(message, wParam, lParam) == 2 ? 2 : 1;
}

void CCommunityWindow::ChangeSocialList(SocialListChange change, const ChatListRecord* records, int count)
{
    // Every change other than these four goes to the reject branch. When the page concerned does
    // not exist, neither branch runs.
    const bool friends = change == SocialListChange::FriendLoad || change == SocialListChange::FriendInsert ||
                         change == SocialListChange::FriendDelete || change == SocialListChange::FriendRefresh;
    if (friends && friendPage) {
        // A load replaces the list, so a load with a count of 0 leaves it empty; an insert adds to
        // what is there.
        if (change == SocialListChange::FriendLoad)
            friendPage->Clear();
        if (change == SocialListChange::FriendRefresh) {
            friendPage->Refresh(records, count);
            return;
        }
        for (int i = 0; i < count; ++i) {
            const ChatListRecord& record = records[i];
            if (change == SocialListChange::FriendDelete)
                friendPage->Remove(record.name);
            else
                friendPage->Append(CNameIndex::KeyOfField(record.name), record.onlineState);
        }
    } else if (!friends && rejectPage) {
        if (change == SocialListChange::RejectLoad)
            rejectPage->Clear();
        for (int i = 0; i < count; ++i) {
            if (change == SocialListChange::RejectDelete) {
                // One byte longer than the field and zero-filled, so a name that fills the whole
                // field still reaches Remove with an ending zero.
                char name[sizeof records[i].name + 1] = {};
                std::memcpy(name, records[i].name, sizeof records[i].name);
                rejectPage->Remove(name);
                continue;
            }
            else
                rejectPage->Append(CNameIndex::KeyOfField(records[i].name));
        }
    }
}

#pragma once
// The community window: the left panel of type 3 with four tabbed pages, the formation
// page, the friend list, the brigade page and the reject list. The pages live as long as
// the window, shown or not, so the server handlers, the chat window and the target menu
// reach them at any time; only the current page is ticked, drawn and given input.
// It draws through the main interface's canvas. Portable.
#include "handlers/ImChatBodies.h"
#include "handlers/SocialListChange.h"
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstdint>
#include <memory>

class CBrigadeWindow;
class CFormationWindow;
class CFriendListPage;
class CHudCanvas;
class CRejectListPage;

class CCommunityWindow : public CTracedWindow
{
public:
    enum Page { kFormationPage = 0, kFriendPage = 1, kBrigadePage = 2, kRejectPage = 3 };
    static constexpr int kPanelsFrontType = 16;

    explicit CCommunityWindow(CNodeBase* parent = nullptr);
    ~CCommunityWindow() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Tick() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // An IM server answer's records applied to the friend or reject page (none there: nothing).
    void ChangeSocialList(SocialListChange change, const ChatListRecord* records, int count);

    // The page whose tab lies under a point of the tab strip, -1 off the tabs.
    int TabAt(int x, int y) const;

    struct Host {
        CHook<CHudCanvas*()> canvas{"CommunityWindow.canvas"};
        CHook<int()> panelTop{"CommunityWindow.panelTop"};
        CHook<void(int* x, int* y)> mirrorPoint{"CommunityWindow.mirrorPoint"};
        CHook<void(int type)> bringToFront{"CommunityWindow.bringToFront"};
    } host;

    int currentPage = kFormationPage;
    // Made by InitDeviceObjects, kept until DeleteDeviceObjects or the window's end.
    std::unique_ptr<CFormationWindow> formationPage;
    std::unique_ptr<CBrigadeWindow> brigadePage;
    std::unique_ptr<CFriendListPage> friendPage;
    std::unique_ptr<CRejectListPage> rejectPage;

private:
    int Top() const;
    CUiWindow* CurrentPage() const;
};

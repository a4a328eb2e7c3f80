// The main interface's share of the community window: its canvas, the left panel's top,
// the front order, the IM link and the message boxes for the friend and reject pages; the
// delete answers of boxes 59 and 61; and the chat window's questions that the pages
// answer (a rejected whisperer, the open-whisper flag).
#include "interface/MainInterface.h"

#include "interface/InterfaceRoot.h"
#include "interface/MessageBoxAnswer.h"
#include "interface/MessageBoxManager.h"
#include "windows/community/ChatWindow.h"
#include "windows/community/CommunityWindow.h"
#include "windows/community/FriendListPage.h"
#include "windows/community/RejectListPage.h"
#include "windows/community/TargetMenu.h"
#include "windows/community/UserInfoWindow.h"
#include "windows/items/TradeWindow.h"

namespace
{
// Looks the root up at each call instead of holding a pointer, so it can be bound before the root
// exists. With no root, or no mirror hook on it, the point keeps the coordinates it came in with.
void MirrorThroughRoot(int* x, int* y)
{
    if (g_pInterfaceRoot != nullptr && g_pInterfaceRoot->mirrorPoint)
        g_pInterfaceRoot->mirrorPoint(x, y);
}
}  // namespace

// The target menu's hooks this interface answers: its canvas, the own name and mode, the
// system lines, the IM link, the trade request, the information window, the friend page's
// open-whisper flag and the chat window's whisper routing.
void CMainInterface::BindTargetMenuHooks()
{
    if (!targetMenu)
        return;
    // The hooks below are stored inside the menu and most capture this interface, so it must
    // outlive any call the menu makes through them.
    CTargetMenu::Host& h = targetMenu->host;
    // The pointer is fetched at each call, so a canvas made or replaced after binding is still the
    // one the menu gets.
    h.canvas = [this] { return canvas.get(); };
    h.mirrorPoint = MirrorThroughRoot;
    h.close = [this] { targetMenuShown = 0; };
    h.ownName = [this] { return host.ownName ? host.ownName() : std::string(); };
    h.characterMode = [this] { return host.characterMode ? host.characterMode() : 0; };
    h.addMessage = [](const char* text, uint32_t colour, int lineKind) {
        if (g_pInterfaceRoot != nullptr && g_pInterfaceRoot->printLine)
            g_pInterfaceRoot->printLine(text, colour, lineKind);
    };
    // The link's return value is dropped here, so the menu can't tell a message that was written
    // from one skipped for want of a root or hook.
    h.sendIm = [](uint16_t type, const void* body, size_t length) {
        if (g_pInterfaceRoot != nullptr && g_pInterfaceRoot->writeImMessage)
            g_pInterfaceRoot->writeImMessage(type, body, length);
    };
    h.sendTradeRequest = [this](const char* name) {
        if (tradeWindow)
            tradeWindow->SendRequest(name);
    };
    h.showCharacter = [this](const char* name, int mode) {
        if (userInfoWindow)
            userInfoWindow->ShowCharacter(name, mode);
    };
    // The other end of this flag is the chat window's takeOpenWhisperFlag hook, bound in
    // BindCommunityWindow; the friend page only holds it between the two.
    h.setOpenWhisperFlag = [this] {
        if (communityWindow && communityWindow->friendPage)
            communityWindow->friendPage->openWhisper = 1;
    };
    h.routeWhisper = [this](const char* text, uint32_t colour, const char* addressee, const char* sender) {
        if (chatWindow)
            chatWindow->RouteWhisper(text, colour, addressee, sender);
    };
    // Runs after the assignments above, so a hook that the application's binder sets again
    // replaces the one given here.
    if (g_bindTargetMenu)
        g_bindTargetMenu(targetMenu.get());
}

// The target menu is bound before the check for a community window, so it works without one. The
// early return then also skips the delete answers and the two chat hooks at the end.
void CMainInterface::BindCommunityWindow()
{
    BindTargetMenuHooks();
    if (!communityWindow)
        return;
    CCommunityWindow& community = *communityWindow;
    auto root = [] { return g_pInterfaceRoot; };
    // One lambda is copied into the window and both pages. It captures the lookup, not the root
    // itself, so each copy follows the global pointer as it changes.
    auto mirror = [root](int* x, int* y) {
        if (root() != nullptr && root()->mirrorPoint)
            root()->mirrorPoint(x, y);
    };
    CCommunityWindow::Host& h = community.host;
    h.canvas = [this] { return canvas.get(); };
    // Read at each call because the panel's top moves: the inventory window's setPanelTop hook
    // writes the same left.y.
    h.panelTop = [this] { return left.y; };
    h.mirrorPoint = mirror;
    h.bringToFront = [root](int type) {
        if (root() != nullptr)
            root()->BringWindowToFront(type);
    };
    // The casts give both pages one pointer type, which the braced list needs. A page that was
    // never made comes through as null and is skipped.
    for (CSocialListPage* page : {static_cast<CSocialListPage*>(community.friendPage.get()),
                                  static_cast<CSocialListPage*>(community.rejectPage.get())}) {
        if (page == nullptr)
            continue;
        CSocialListPage::Host& p = page->host;
        p.canvas = [this] { return canvas.get(); };
        p.panelTop = [this] { return left.y; };
        p.mirrorPoint = mirror;
        p.sendIm = [root](uint16_t type, const void* body, size_t length) {
            if (root() != nullptr && root()->writeImMessage)
                root()->writeImMessage(type, body, length);
        };
        p.addBox = [this](const char* text, int kind) {
            if (messageBoxes)
                messageBoxes->AddBox(text, kind, 0, 0, 0, 0, 0, nullptr);
        };
        p.elapsed = [this] { return ElapsedSeconds(); };
        p.routeWhisper = [this](const char* text, uint32_t colour, const char* addressee, const char* sender) {
            if (chatWindow)
                chatWindow->RouteWhisper(text, colour, addressee, sender);
        };
        // Must stay below the seven assignments, as it is handed the hooks in the state they have
        // at this point.
        CheckHooksBound(p.canvas, p.panelTop, p.mirrorPoint, p.sendIm, p.addBox, p.elapsed, p.routeWhisper);
    }
    CheckHooksBound(h.canvas, h.panelTop, h.mirrorPoint, h.bringToFront);
    if (messageBoxes) {
        // Returns true for the two delete answers and false for any other call. The window is
        // looked up when the answer arrives, not when the handler is added.
        messageBoxes->AddCallHandler([this](const AnswerCallRecord& call) {
            CCommunityWindow* window = communityWindow.get();
            if (call.call == AnswerCall::FriendDeleteConfirmed) {
                if (window != nullptr && window->friendPage)
                    window->friendPage->ConfirmDelete();
                // True even if the window or page is gone: the answer still belongs to this
                // handler, and there is just nothing left to delete.
                return true;
            }
            if (call.call == AnswerCall::RejectDeleteConfirmed) {
                if (window != nullptr && window->rejectPage)
                    window->rejectPage->ConfirmDelete();
                return true;
            }
            return false;
        });
    }
    // These two hooks go into the chat window's host, so that window has to exist before this
    // method runs. With no community window or page, both answer false: nobody counts as rejected
    // and no whisper is waiting to open.
    if (chatWindow) {
        chatWindow->host.isRejected = [this](const char* name) {
            return communityWindow && communityWindow->rejectPage && communityWindow->rejectPage->Contains(name);
        };
        chatWindow->host.takeOpenWhisperFlag = [this] {
            return communityWindow && communityWindow->friendPage &&
                   communityWindow->friendPage->TakeOpenWhisperFlag() != 0;
        };
    }
}

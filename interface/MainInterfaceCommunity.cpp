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

void CMainInterface::BindCommunityWindow()
{
    if (!communityWindow)
        return;
    CCommunityWindow& community = *communityWindow;
    auto root = [] { return g_pInterfaceRoot; };
    auto mirror = [root](int* x, int* y) {
        if (root() != nullptr && root()->mirrorPoint)
            root()->mirrorPoint(x, y);
    };
    CCommunityWindow::Host& h = community.host;
    h.canvas = [this] { return canvas.get(); };
    h.panelTop = [this] { return left.y; };
    h.mirrorPoint = mirror;
    h.bringToFront = [root](int type) {
        if (root() != nullptr)
            root()->BringWindowToFront(type);
    };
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
    }
    if (messageBoxes) {
        messageBoxes->AddCallHandler([this](const AnswerCallRecord& call) {
            CCommunityWindow* window = communityWindow.get();
            if (call.call == AnswerCall::FriendDeleteConfirmed) {
                if (window != nullptr && window->friendPage)
                    window->friendPage->ConfirmDelete();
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

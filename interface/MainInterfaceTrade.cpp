// The main interface's share of the trade window: its canvas, the left panel's top and
// type, the drag of an inventory item, the item information window, the message boxes
// with the answers of the trade boxes, and the name pick of the trade-request boxes. The
// application binds the rest (the store, the own character, the link and the scene)
// through g_bindTradeWindow.
#include "interface/MainInterface.h"

#include "interface/InterfaceRoot.h"
#include "interface/MessageBoxAnswer.h"
#include "interface/MessageBoxManager.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/ItemInfoWindow.h"
#include "windows/items/TradeWindow.h"

namespace {

constexpr int kTradeDragSource = 1;

// Carries out the answers of boxes 17-20 and 28 on the trade window.
bool PerformTradeCall(CTradeWindow& trade, const AnswerCallRecord& call)
{
    switch (call.call) {
    case AnswerCall::TradeRequest: trade.SendRequest(call.text.c_str()); return true;
    case AnswerCall::TradeAccept: trade.SendAccept(); return true;
    case AnswerCall::TradeReject: trade.SendReject(); return true;
    case AnswerCall::TradeOk: trade.SendOk(); return true;
    case AnswerCall::TradeCancel: trade.SendCancel(); return true;
    case AnswerCall::TradeTransItem: trade.SendTransItem(int32_t(call.a)); return true;
    default: return false;
    }
}

} // namespace

void CMainInterface::BindTradeWindow()
{
    if (!tradeWindow)
        return;
    CTradeWindow& trade = *tradeWindow;
    CTradeWindow::Host& h = trade.host;
    h.canvas = [this] { return canvas.get(); };
    h.panelTop = [this] { return left.y; };
    h.mirrorPoint = [](int* x, int* y) {
        if (g_pInterfaceRoot != nullptr && g_pInterfaceRoot->mirrorPoint)
            g_pInterfaceRoot->mirrorPoint(x, y);
    };
    h.addBox = [this](const char* text, int kind, uint32_t param2, const char* sender) {
        if (messageBoxes)
            messageBoxes->AddBox(text, kind, 0, param2, 0, 0, 0, sender);
    };
    h.isBoxOpen = [this](int kind) { return messageBoxes ? messageBoxes->IsBoxOpen(kind) : 0; };
    h.closeBox = [this](int kind) {
        if (messageBoxes)
            messageBoxes->CloseBox(kind);
    };
    h.bringToFront = [](int type) {
        if (g_pInterfaceRoot != nullptr)
            g_pInterfaceRoot->BringWindowToFront(type);
    };
    // An accepted trade shows the whole interface again.
    h.showInterface = [] {
        if (g_pInterfaceRoot != nullptr && g_pInterfaceRoot->interfaceShown == 0)
            g_pInterfaceRoot->interfaceShown = 1;
    };
    h.leftPanelType = [this] { return left.type; };
    h.openLeftPanel = [this](int open, int type) { OpenLeftPanel(open, type); };
    h.draggedItem = [this]() -> CItemInstance* {
        const auto* cell = dragKind == kTradeDragSource ? static_cast<const InventoryCell*>(dragItem) : nullptr;
        return cell != nullptr ? cell->item : nullptr;
    };
    h.showItem = [this](CItemInstance* item, int x, int y) {
        if (!itemInfoWindow)
            return;
        if (item != nullptr)
            itemInfoWindow->SetItem(item, x, y);
        else
            HideItemTooltip();
    };
    h.drawIcon = [this](const char* icon, int x, int y) { DrawItemIcon(icon, x, y, 1.0f); };
    h.ownName = [this] { return host.ownName ? host.ownName() : std::string(); };
    if (messageBoxes) {
        messageBoxes->AddCallHandler([this](const AnswerCallRecord& call) {
            return tradeWindow ? PerformTradeCall(*tradeWindow, call) : false;
        });
        messageBoxes->pickPartner = [this](std::string& text, int x, int y) {
            return tradeWindow && tradeWindow->PickPartnerFromScreen(text, x, y) != 0;
        };
    }
    if (g_bindTradeWindow)
        g_bindTradeWindow(tradeWindow.get());
}

// The interface root's services: full-screen frame animations (game state 10), the
// private-shop windows (game state 8), the countdown before the server goes down and
// whether the player's own music plays.
#include "interface/InterfaceRoot.h"

#include "interface/MainInterface.h"
#include "net/MessageTypes.h"
#include "windows/community/MusicPlayerWindow.h"
#include "windows/items/PrivateShopOwnerWindow.h"
#include "windows/items/PrivateShopVisitorWindow.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t kFail = int32_t(0x80004005);
constexpr uint32_t kShutdownColour = 0xFFA8;

bool HasCode(const int32_t codes[4], int32_t code)
{
    for (int i = 0; i < 4; ++i)
        if (codes[i] == code)
            return true;
    return false;
}

}  // namespace

bool CInterfaceRoot::IsOwnMusicPlaying() const
{
    const CMusicPlayerWindow* player = mainInterface != nullptr ? mainInterface->musicPlayer.get() : nullptr;
    return player != nullptr && player->PlaysOwnMusic();
}

int32_t CInterfaceRoot::PlayFrameAnimation(int32_t, const char* archiveName, const int32_t* target,
                                           uint8_t endKind, int skippable)
{
    if (frameAnimation.playing)
        EndFrameAnimation();
    frameAnimation = FrameAnimationState{};
    frameAnimation.playing = 1;
    frameAnimation.returnState = gameState ? gameState() : 0;
    if (target != nullptr) {
        frameAnimation.objectNumber = target[0];
        frameAnimation.parameter = target[1];
    }
    frameAnimation.endKind = endKind;
    frameAnimation.skippable = skippable;
    if (!animation.load || animation.load(archiveName) != 0 ||
        (animation.init && animation.init() != 0)) {
        EndFrameAnimation();
        return kFail;
    }
    if (setGameState)
        setGameState(10);
    return 0;
}

void CInterfaceRoot::TickFrameAnimation()
{
    if (!frameAnimation.playing)
        return;
    const float elapsed = frameSeconds ? frameSeconds() : 0.0f;
    if (animation.advance && animation.advance(elapsed) == 0) {
        if (animation.release)
            animation.release();
        EndFrameAnimation();
    }
}

void CInterfaceRoot::EndFrameAnimation()
{
    if (!frameAnimation.playing)
        return;
    const FrameAnimationState ended = frameAnimation;
    frameAnimation = FrameAnimationState{};
    // Back to the state it was started in, unless the failed start never left it.
    if (setGameState && gameState && gameState() != ended.returnState)
        setGameState(ended.returnState);
    RunFrameAnimationEndAction(ended.endKind, ended.objectNumber, ended.parameter);
    if (animation.release)
        animation.release();
}

void CInterfaceRoot::RunFrameAnimationEndAction(uint8_t endKind, int32_t objectNumber, int32_t parameter)
{
    switch (endKind) {
    case 1:
        if (selectScreen != nullptr && animation.sendTutorialSkip)
            animation.sendTutorialSkip();
        break;
    case 2:
        if (animation.requestObjectEvent) {
            if (setGameState)
                setGameState(14);
            animation.requestObjectEvent(objectNumber);
        }
        break;
    case 3:
        if (animation.questManagerExists && animation.questManagerExists() && parameter != -1 &&
            animation.requestQuestStart)
            animation.requestQuestStart(parameter);
        break;
    default:
        break;
    }
}

void CInterfaceRoot::OpenOwnBazaar(const int32_t skillParameterCodes[4])
{
    const int kind = HasCode(skillParameterCodes, 163) ? 1 : HasCode(skillParameterCodes, 164) ? 2 : 0;
    if (setGameState)
        setGameState(8);
    delete ownShop;
    ownShop = new CPrivateShopOwnerWindow(shopHost, kind);
    ownShop->InitDeviceObjects();
    ownShop->RestoreDeviceObjects();
    if (windows.closeAllPanels)
        windows.closeAllPanels();
}

CPrivateShopWindow* CInterfaceRoot::ShopWindow() const
{
    return ownShop != nullptr ? static_cast<CPrivateShopWindow*>(ownShop) : visitedShop;
}

// The handlers call this before they add the records of a shop's list: a new list empties
// the open visitor window, and the own shop's window takes no visited list.
void CInterfaceRoot::OpenVisitedBazaar(const void*, size_t)
{
    if (ownShop != nullptr)
        return;
    if (visitedShop != nullptr) {
        visitedShop->ClearOffers();
        return;
    }
    if (setGameState)
        setGameState(8);
    visitedShop = new CPrivateShopVisitorWindow(shopHost, visitedShopKind, visitedShopClient);
    visitedShop->InitDeviceObjects();
    visitedShop->RestoreDeviceObjects();
    if (windows.closeAllPanels)
        windows.closeAllPanels();
}

void CInterfaceRoot::CloseBazaarWindow()
{
    if (setGameState)
        setGameState(7);
    for (CUiWindow* shop : {static_cast<CUiWindow*>(ownShop), static_cast<CUiWindow*>(visitedShop)})
        if (shop != nullptr) {
            shop->InvalidateDeviceObjects();
            shop->DeleteDeviceObjects();
            delete shop;
        }
    ownShop = nullptr;
    visitedShop = nullptr;
    visitedShopKind = 0;
    visitedShopClient = 0;
}

void CInterfaceRoot::CloseBazaar(int notifyVisited)
{
    if (bazaar.ownShopSkillRunning && bazaar.ownShopSkillRunning()) {
        if (bazaar.cancelOwnShopSkill)
            bazaar.cancelOwnShopSkill();
        return;
    }
    if (notifyVisited == 1 && bazaar.clearShopTitle && bazaar.characterExists &&
        bazaar.characterExists(visitedShopClient))
        bazaar.clearShopTitle(visitedShopClient);
    CloseBazaarWindow();
}

void CInterfaceRoot::RefreshVisitedBazaar()
{
    if (bazaar.characterExists && bazaar.characterExists(visitedShopClient)) {
        const uint8_t kind = bazaar.shopKindOf ? bazaar.shopKindOf(visitedShopClient) : 0;
        RequestBazaarItemList(visitedShopClient, kind, 1);
    } else {
        CloseBazaar(0);
    }
}

int CInterfaceRoot::RequestBazaarItemList(uint16_t clientIndex, uint8_t shopKind, int send)
{
    if ((shopKind != 1 && shopKind != 2) || send == 0)
        return 0;
    const uint16_t type =
        shopKind == 1 ? T_FC_BAZAAR_SELL_REQUEST_ITEMLIST : T_FC_BAZAAR_BUY_REQUEST_ITEMLIST;
    visitedShopKind = shopKind;
    visitedShopClient = clientIndex;
    return SendShopRequest(type, clientIndex);
}

int CInterfaceRoot::SendShopRequest(uint16_t type, uint16_t clientIndex)
{
    const uint8_t body[2] = {uint8_t(clientIndex), uint8_t(clientIndex >> 8)};
    const int written = writeFieldMessage ? writeFieldMessage(type, body, sizeof body) : 0;
    // Input waits for the answer only when the request went out: a failed write would
    // leave the interface waiting for an answer that never comes.
    if (written == 1 && setInputAllowed)
        setInputAllowed(0);
    return 1;
}

void CInterfaceRoot::OnServerShutdownNotice()
{
    shutdownRunning = 1;
    shutdownSeconds = 30.0f;
    shutdownClosed = 0;
    if (printLine) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "You will be disconnected when the server goes down in %d seconds.", 30);
        printLine(text, kShutdownColour, 0);
    }
}

void CInterfaceRoot::TickShutdownCountdown()
{
    if (!shutdownRunning)
        return;
    const float before = shutdownSeconds;
    const float elapsed = frameSeconds ? frameSeconds() : 0.0f;
    shutdownSeconds -= std::isfinite(elapsed) && elapsed > 0.0f ? elapsed : 0.0f;
    if (shutdownSeconds > 0.0f) {
        const int whole = int(shutdownSeconds);
        if (whole != int(before) && printLine) {
            char text[96];
            std::snprintf(text, sizeof text, "\\r %d sec\\r      until game exit.", whole);
            printLine(text, kShutdownColour, 0);
        }
        return;
    }
    // The windows are closed once, not on every tick until the leave flight starts.
    if (!shutdownClosed) {
        shutdownClosed = 1;
        if (closeOpenBuilding)
            closeOpenBuilding();
        if (leftPanelIsTrade && leftPanelIsTrade() && sendTradeCancel)
            sendTradeCancel();
        if (ownShop != nullptr || visitedShop != nullptr) {
            if (bazaar.markShopSkillStopping)
                bazaar.markShopSkillStopping();
            CloseBazaar(0);
        }
    }
    shutdownRunning = 0;
    if (beginLeaveTrack && beginLeaveTrack() == 1) {
        if (startLeaveFade)
            startLeaveFade();
        if (endGameAfterLeave)
            endGameAfterLeave();
    } else if (endGameNow) {
        // Without the leave flight the game ends at once, as the flight's end would end it.
        endGameNow();
    }
}

// An empty earlier binding is the start of the chain: a call that reaches it was taken by
// no component, and it names itself ("unanswered call: NAME") as a hook left unbound does.
void CInterfaceRoot::ChainAnswerCall(std::function<bool(const AnswerCallRecord& call)> perform)
{
    auto earlier = std::move(performAnswerCall);
    performAnswerCall = [earlier, perform](const AnswerCallRecord& call) {
        if (perform(call))
            return;
        // Unbound is an honest answer: the chain's start, where the call is named unanswered.
        if (earlier.Bound())
            earlier(call);
        else
            ReportUnansweredCall(AnswerCallName(call.call));
    };
}

void CInterfaceRoot::ChainAnswerFacts(std::function<void(AnswerFacts& facts)> fill)
{
    auto earlier = std::move(fillAnswerFacts);
    fillAnswerFacts = [earlier, fill](AnswerFacts& facts) {
        // Unbound is an honest answer: the chain's start, with no earlier facts to fill.
        if (earlier.Bound())
            earlier(facts);
        fill(facts);
    };
}

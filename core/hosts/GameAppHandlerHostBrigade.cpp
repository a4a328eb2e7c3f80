// The brigade handlers' host operations over the application: the brigade page's record
// and members, the info cache's marks and other brigades, the own craft's brigade-battle
// flag and opponent record. Also the brigade page's own host, the box answers that are
// the page's, the own rank in the box facts and the name tags' marks.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppBrigade.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppVoice.h"

#include "gamedata/FormationManager.h"
#include "gamedata/InfoCache.h"
#include "handlers/VoiceBridge.h"
#include "interface/GuildMarkPicture.h"
#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxAnswer.h"
#include "interface/MessageBoxManager.h"
#include "interface/NameTagOverlay.h"
#include "interface/RankComboChooser.h"
#include "interface/SystemMessageSink.h"
#include "interface/UiFileImage.h"
#include "interface/UiContext.h"
#include "net/IMWinSocket.h"
#include "units/PlayerShip.h"
#include "windows/community/BrigadeWindow.h"
#include "world/Scene.h"

#include <cstring>

namespace
{
// Reads the global page pointer anew at every call. It is null while there is no brigade page, so
// each caller tests the result before using it and does not keep it for later.
CBrigadeWindow* Page()
{
    return g_pBrigadeWindow;
}

// The info cache's mark of a brigade at (x, y), drawn after what the canvas holds.
void DrawMark(CGameApp& app, uint32_t brigade, int x, int y)
{
    // Brigade number 0 means no brigade, the same value clearOwnBrigade writes, so it never
    // reaches the cache.
    if (app.infoCache == nullptr || brigade == 0)
        return;
    CGuildMarkImage* mark = app.infoCache->GetGuildMark(brigade);
    // A brigade the cache returns no mark for is simply not drawn in this call.
    if (mark == nullptr)
        return;
    // The canvas gathers its drawing and the mark is rendered outside it. Without the flush,
    // things put on the canvas earlier could come out later and cover the mark.
    if (CHudCanvas* canvas = MainHudCanvas())
        canvas->Flush();
    // The cast is unchecked, so it holds only while the marks the info cache hands out are
    // CGuildMarkPicture objects.
    CUiImage& image = static_cast<CGuildMarkPicture*>(mark)->image;
    image.Move(float(x), float(y));
    image.Render();
}

// Sorts a surface format into the three layouts the page tells apart. The rest, 16-bit and palette
// formats among them, become Other, so the caller gets a definite answer for a format it cannot
// use.
MarkPixels PixelsOf(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8: return MarkPixels::Rgb24;
    case D3DFMT_A8R8G8B8: return MarkPixels::Argb32;
    case D3DFMT_X8R8G8B8: return MarkPixels::Xrgb32;
    default: return MarkPixels::Other;
    }
}

// A chosen mark file through a file image control: what the loader read of it, the
// control released in every case.
bool LoadMarkImage(const char* fileName, MarkImageInfo* info)
{
    CUiFileImage image;
    image.SetFileName(fileName, int(std::strlen(fileName)));
    // Zero is the success result here. The record behind info is written only in that case, so
    // after a failed load it still holds what the caller put there.
    const bool loaded = image.RestoreDeviceObjects() == 0;
    if (loaded) {
        info->width = int(image.imageInfo.Width);
        info->height = int(image.imageInfo.Height);
        info->pixels = PixelsOf(image.imageInfo.Format);
        info->bmpFile = image.imageInfo.ImageFileFormat == D3DXIFF_BMP;
    }
    // The facts are already copied to info, so the image can go. Both release steps also run after
    // a failed load, and they keep the order of invalidating before deleting.
    image.InvalidateDeviceObjects();
    image.DeleteDeviceObjects();
    return loaded;
}

void BindPageHost(CGameApp& app, CBrigadeWindow& window)
{
    // The hooks capture this pointer by value and follow it at each call. The application must
    // therefore outlive the window's host, while its ship, socket and voice bridge may come and go
    // because each hook tests them again.
    CGameApp* a = &app;
    CBrigadeWindow::Host& h = window.host;
    h.canvas = [] { return MainHudCanvas(); };
    h.panelTop = [] { return g_pMainInterface != nullptr ? g_pMainInterface->left.y : 0; };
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
    // A null body forces the length to 0 whatever the caller passed, so a length of 12 with no
    // body sends 0 bytes. Without a socket the result is false, the same as for a failed write.
    h.sendIm = [a](uint16_t type, const void* body, int length) {
        return a->imSocket != nullptr && a->imSocket->WriteMessage(type, body, body != nullptr ? length : 0) != 0;
    };
    h.print = [a](const char* text, uint32_t colour, int kind) {
        if (a->messageSink != nullptr)
            a->messageSink->AddMessage(text, colour, kind, nullptr, 0);
    };
    // Only param1 travels with the box. The other numbers are zero and the last text is empty.
    h.openBox = [](const char* text, int kind, uint32_t param1) {
        if (g_pMessageBoxManager != nullptr)
            g_pMessageBoxManager->AddBox(text, kind, param1, 0, 0, 0, 0, "");
    };
    // Without an own craft the number is 0, so a caller has to treat 0 as nobody and not as a
    // member to look up.
    h.ownNumber = [a] { return a->ship != nullptr ? a->ship->character.characterUniqueNumber : 0u; };
    h.clearOwnBrigade = [a] {
        if (a->ship == nullptr)
            return;
        // The number and the name are cleared together, so the craft's record never shows a
        // brigade name beside the number 0.
        a->ship->character.guildUniqueNumber = 0;
        std::memset(a->ship->character.guildName, 0, 30);
    };
    h.brigadeCallLost = [a] {
        if (a->voiceBridge != nullptr)
            a->voiceBridge->BrigadeCallLost();
    };
    // A missing voice bridge reads as state 0 and group mode 0, so the page needs no separate test
    // for it.
    h.voiceState = [a] { return a->voiceBridge != nullptr ? int(a->voiceBridge->State().state) : 0; };
    h.voiceGroupMode = [a] { return a->voiceBridge != nullptr ? int(a->voiceBridge->State().groupMode) : 0; };
    h.setVoiceState = [a](int state, int initiator) {
        if (a->voiceBridge == nullptr)
            return;
        // State() gives access to the bridge's own record, so these two writes change what
        // voiceState returns at the next call.
        a->voiceBridge->State().state = state;
        a->voiceBridge->State().initiator = initiator;
    };
    h.formationVoiceRunning = [a] {
        return a->ship != nullptr && a->ship->formation != nullptr ? a->ship->formation->formationVoiceOpen : 0;
    };
    // The capacity is worked out at every call: 60 members when ExtendedCapacity is not zero,
    // otherwise 40. A change during play therefore counts without binding the page again.
    h.memberCapacity = [a] { return a->ExtendedCapacity() != 0 ? 60 : 40; };
    h.drawMark = [a](uint32_t brigade, int x, int y) { DrawMark(*a, brigade, x, y); };
    h.loadMarkImage = [](const char* fileName, MarkImageInfo* info) { return LoadMarkImage(fileName, info); };
    // The caller owns the chooser it gets. The archive inside is a borrowed pointer of the main
    // interface, and null when there is no interface.
    h.makeRankChooser = [] {
        CGameData* archive = g_pMainInterface != nullptr ? g_pMainInterface->archive.get() : nullptr;
        return std::unique_ptr<IRankChooser>(new CRankComboChooser(archive));
    };
    // Comes last because the assignments above must be done first. The list is kept by hand, so a
    // hook added above has to be added here as well to be covered.
    CheckHooksBound(h.canvas, h.panelTop, h.mousePoint, h.cursorPoint, h.sendIm, h.print, h.openBox, h.ownNumber,
                    h.clearOwnBrigade, h.brigadeCallLost, h.voiceState, h.voiceGroupMode, h.setVoiceState,
                    h.formationVoiceRunning, h.memberCapacity, h.drawMark, h.loadMarkImage, h.makeRankChooser);
}

// The box answers that are the brigade page's: the mark file, the info request after an
// accepted invitation and the end of the brigade call.
bool PerformPageCall(const AnswerCallRecord& call)
{
    CBrigadeWindow* page = Page();
    // True means the answer belongs to the page, and it is returned even when there is no page to
    // act on it. Only calls of another kind give false.
    switch (call.call) {
    case AnswerCall::BrigadeUploadMark:
        if (page != nullptr)
            page->UploadMark(call.text.c_str());
        return true;
    case AnswerCall::BrigadeRequestInfo:
        // The answer's value is narrowed to the 32 bits of a brigade number.
        if (page != nullptr)
            page->RequestInfo(uint32_t(call.a));
        return true;
    case AnswerCall::BrigadeVoiceClosed:
        // Ends the call on the page's side only. The flag is what BrigadeVoiceRunning and
        // BrigadeVoiceFlagOfPage read afterwards.
        if (page != nullptr)
            page->brigadeVoice = 0;
        return true;
    default:
        return false;
    }
}
}  // namespace

// Covers both orders of creation: a page made later is bound through the global function, and one
// that already exists is bound at once.
void BindBrigadePage(CGameApp& app)
{
    // The application is captured by reference in a global function, so it must still exist
    // whenever a brigade window is made.
    g_bindBrigadeWindow = [&app](CBrigadeWindow* window) {
        if (window != nullptr)
            BindPageHost(app, *window);
    };
    if (g_pBrigadeWindow != nullptr)
        BindPageHost(app, *g_pBrigadeWindow);
    // Without the interface root only the page's host is bound. The box answers and the rank fact
    // need the root to exist before this call.
    if (app.interfaceRoot == nullptr)
        return;
    app.interfaceRoot->ChainAnswerCall(PerformPageCall);
    // The rank is read when the facts are asked for, not now, so a promotion or a new page counts
    // at once. Without a page it is 0.
    app.interfaceRoot->ChainAnswerFacts(
        [](AnswerFacts& f) { f.brigadeRank = g_pBrigadeWindow != nullptr ? g_pBrigadeWindow->ownRank : 0; });
}

// The page draws the mark when there is one. Otherwise it comes straight from the cache, 12 to the
// left and 14 up: a tag at (100, 50) gets its mark at (88, 36), and the character number plays no
// part.
void DrawBrigadeMarkOfTag(int x, int y, uint32_t brigade, uint32_t character)
{
    if (CBrigadeWindow* page = Page())
        page->DrawBrigadeMark(x, y, brigade, character);
    else if (g_pGameApp != nullptr)
        DrawMark(*g_pGameApp, brigade, x - 12, y - 14);
}

// The fallback counts only when there is no page. A page whose flag is 0 returns 0, not the
// fallback.
int BrigadeVoiceFlagOfPage(int fallback)
{
    return g_pBrigadeWindow != nullptr ? g_pBrigadeWindow->brigadeVoice : fallback;
}

// ---- The handler host ----

const BrigadeRecord* CGameAppHandlerHost::BrigadeRecordStored()
{
    CBrigadeWindow* page = Page();
    // Null covers two cases, no page and a page without a brigade, so a handler can take a
    // non-null record as membership.
    return page != nullptr && page->HasBrigade() ? page->Record() : nullptr;
}

void CGameAppHandlerHost::BrigadeSetGuildInfo(const BrigadeRecord* record, bool clearMembers)
{
    if (CBrigadeWindow* page = Page())
        page->SetGuildInfo(record, clearMembers);
}

void CGameAppHandlerHost::BrigadeAddMember(const BrigadeMemberRecord& member)
{
    if (CBrigadeWindow* page = Page())
        page->AddMember(member);
}

void CGameAppHandlerHost::BrigadeRemoveMember(uint32_t characterNumber)
{
    if (CBrigadeWindow* page = Page())
        page->RemoveMember(characterNumber);
}

// The result is not const, so a handler can change the member's record in place.
BrigadeMemberRecord* CGameAppHandlerHost::BrigadeFindMember(uint32_t characterNumber)
{
    CBrigadeWindow* page = Page();
    return page != nullptr ? page->FindMember(characterNumber) : nullptr;
}

void CGameAppHandlerHost::BrigadeRequestInfo(uint32_t brigadeNumber)
{
    if (CBrigadeWindow* page = Page())
        page->RequestInfo(brigadeNumber);
}

void CGameAppHandlerHost::BrigadeInviteToVoiceChat(uint32_t characterNumber)
{
    if (CBrigadeWindow* page = Page())
        page->InviteToVoiceChat(characterNumber);
}

// Unlike BrigadeVoiceFlagOfPage this has no fallback: without a page no call is running.
int CGameAppHandlerHost::BrigadeVoiceRunning()
{
    CBrigadeWindow* page = Page();
    return page != nullptr ? page->brigadeVoice : 0;
}

int CGameAppHandlerHost::BrigadeOwnRank()
{
    CBrigadeWindow* page = Page();
    return page != nullptr ? page->ownRank : 0;
}

// The mark goes to the info cache and not to the page, so it also works for other brigades and
// without a page.
void CGameAppHandlerHost::RefreshGuildMark(uint32_t brigadeNumber, uint32_t markVersion)
{
    if (m_app.infoCache != nullptr)
        m_app.infoCache->RefreshGuildMark(brigadeNumber, markVersion);
}

void CGameAppHandlerHost::StoreGuildMark(uint32_t brigadeNumber, uint32_t markVersion, const uint8_t* bytes,
                                         size_t size)
{
    if (m_app.infoCache != nullptr)
        m_app.infoCache->StoreGuildMark(brigadeNumber, markVersion, bytes, size);
}

void CGameAppHandlerHost::StoreOtherGuildInfo(const uint8_t* body, size_t size)
{
    if (m_app.infoCache != nullptr)
        m_app.infoCache->StoreOtherGuildInfo(body, size);
}

void CGameAppHandlerHost::SetOwnEnemyFlag(uint16_t bit, int set)
{
    if (m_app.ship != nullptr)
        m_app.ship->SetEnemyFlag(bit, set);
}

// Ends the record of the opposing brigade. The steps depend on their order: the scene's flag needs
// the number from the record, so it is cleared before the record is freed.
void CGameAppHandlerHost::EndBrigadeWarOpponent()
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr || ship->guildWarInfo == nullptr)
        return;
    // The record's second word is the opposing brigade's number.
    if (m_app.scene != nullptr)
        m_app.scene->SetGuildWarFlag(ship->guildWarInfo[1], 0);
    // The craft owns the record as an array, hence delete[]. Setting the pointer to null makes
    // BrigadeWarRecorded answer false and lets a second call return early.
    delete[] ship->guildWarInfo;
    ship->guildWarInfo = nullptr;
}

int CGameAppHandlerHost::RenameBrigadeMembers(const char* oldName, const char* newName)
{
    CBrigadeWindow* page = Page();
    return page != nullptr ? page->RenameMembers(oldName, newName) : 0;
}

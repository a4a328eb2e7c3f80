// The handlers' host on the war notices, the capital sign boards, the occupation office and
// the brigade war; and the client's bindings of the sign-board manager (over the scene's
// 3-D sign board) and of the occupation office's window.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppOccupation.h"

#include "core/services/DateTime.h"
#include "core/services/SoundSystem.h"
#include "net/FieldWinSocket.h"
#include "gamedata/FormationManager.h"
#include "gamedata/InfoCache.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxAnswer.h"
#include "interface/MessageBoxManager.h"
#include "interface/SystemMessageSink.h"
#include "interface/UiContext.h"
#include "units/PlayerShip.h"
#include "windows/community/ChatSubmission.h"
#include "windows/community/CityOccupationWindow.h"
#include "windows/community/SignBoardManager.h"
#include "windows/items/CityFrame.h"
#include "world/Scene.h"
#include "world/SignBoard.h"
#include "world/TerrainMap.h"

#include <cstring>
#include <string>

namespace
{
// Set by BindOccupationHooks and read by the hooks below at the moment they run, not when they are
// bound. While it is null they answer with a zero, an empty text or false, or do nothing. The app
// must outlive every use of the hooks.
CGameApp* g_occupationApp = nullptr;

// The brigade war record the own craft points at while a war is known: first value, enemy.
uint32_t g_brigadeWarRecord[2] = {};
// The war bonus rate the HUD shows since the last war-bonus message for the own nation.
float g_nationBonus = 0.0f;

// The manager stays owned by the main interface and is fetched anew on each call, so callers
// should test the result and not keep it.
CSignBoardManager* OccupationSignBoards()
{
    return g_pMainInterface != nullptr ? g_pMainInterface->signBoardManager.get() : nullptr;
}

// Null comes back when the interface root, its city frame or the window is absent. The static_cast
// is not checked at run time, so the frame must keep a CCityOccupationWindow, and no other class,
// under building number 16.
CCityOccupationWindow* OccupationOfficeWindow(const CGameApp& app)
{
    CCityFrame* frame = app.interfaceRoot != nullptr ? app.interfaceRoot->cityFrame : nullptr;
    return frame != nullptr ? static_cast<CCityOccupationWindow*>(frame->GetBuildingWindow(16)) : nullptr;
}

// The office's next defence date as the earliest time its date box may set.
void FillOccupationBoxFacts(const CCityOccupationWindow* office, AnswerFacts& f)
{
    // Without an office the facts stay as they came, including whatever was filled in before this
    // call.
    if (office == nullptr)
        return;
    // The slots run from year at 0 to minute at 4. The second that ApplyOccupationInfo also keeps
    // has no slot here.
    f.warEarliest[0] = office->nextYear;
    f.warEarliest[1] = office->nextMonth;
    f.warEarliest[2] = office->nextDay;
    f.warEarliest[3] = office->nextHour;
    f.warEarliest[4] = office->nextMinute;
}

// The scene's 3-D sign board as the manager drives it.
class CSceneSignBoard : public ISignBoardSurface
{
public:
    // An adapter: the manager sees only ISignBoardSurface, and each call goes on to the board with
    // its arguments unchanged. A method added to the interface as pure virtual needs its forwarder
    // here, or the class can no longer be created.
    explicit CSceneSignBoard(const SignBoardShape& s)
        : m_board(s.id, s.width, s.height, s.colour, s.position[0], s.position[1], s.position[2], s.rotation[0],
                  s.rotation[1], s.rotation[2], s.twoSided)
    {
    }
    void SetTextureName(const char* name) override { m_board.SetTextureName(name); }
    void AddScrollingPanels(int32_t count, float left, float top, float width, float height, int32_t pw,
                            int32_t ph) override
    {
        m_board.AddScrollingPanels(count, left, top, width, height, pw, ph);
    }
    void AddImagePanel(int32_t key, float left, float top, float width, float height, int32_t pw, int32_t ph,
                       float speed, int32_t mode) override
    {
        m_board.AddImagePanel(key, left, top, width, height, pw, ph, speed, mode);
    }
    void AddText(int32_t panel, const char* font, int size, int32_t key, const char* text) override
    {
        m_board.AddText(panel, font, size, key, text);
    }
    void RemoveText(int32_t panel, int32_t key) override { m_board.RemoveText(panel, key); }
    void SetPanelValue(int32_t panel, int32_t key, int32_t value) override { m_board.SetPanelValue(panel, key, value); }
    void SetNumberText(const char* font, int size, const char* text) override { m_board.SetNumberText(font, size, text); }
    void Tick(float seconds) override { m_board.Tick(seconds); }
    void Render(float* depthBias) override { m_board.Render(depthBias); }
    // The three device calls hand the board's result code back untouched, so the caller judges
    // success by the board's own convention.
    int32_t RestoreDeviceObjects() override { return m_board.RestoreDeviceObjects(); }
    int32_t InvalidateDeviceObjects() override { return m_board.InvalidateDeviceObjects(); }
    int32_t DeleteDeviceObjects() override { return m_board.DeleteDeviceObjects(); }

private:
    // Held by value, so the 3-D board lives exactly as long as its adapter.
    CSignBoard m_board;
};

bool OccupationSendField(uint16_t type, const void* body, int length)
{
    // False covers a missing app, a missing field socket and a write that returned 0. A null body
    // is sent with length 0 whatever length was passed, so a message without a body needs only its
    // type.
    CGameApp* app = g_occupationApp;
    return app != nullptr && app->fieldSocket != nullptr &&
           app->fieldSocket->WriteMessage(type, body, body != nullptr ? length : 0) != 0;
}

void BindOccupationSignBoardManager(CSignBoardManager* manager)
{
    auto& h = manager->host;
    // Each call creates a new board and keeps no pointer to it here, so releasing it falls to the
    // side that asked for it.
    h.makeBoard = [](const SignBoardShape& shape) -> ISignBoardSurface* { return new CSceneSignBoard(shape); };
    h.ownInfluence = []() -> uint8_t {
        CGameApp* app = g_occupationApp;
        return app != nullptr && app->ship != nullptr ? app->ship->influence : 0;
    };
    h.interfaceFont = []() -> const char* { return g_occupationApp != nullptr ? g_occupationApp->fontFace : ""; };
    h.send = OccupationSendField;
    h.print = [](const char* text, uint32_t colour, int kind) {
        CGameApp* app = g_occupationApp;
        if (app != nullptr && app->messageSink != nullptr)
            app->messageSink->AddMessage(text, colour, kind, nullptr, 0);
    };
    // Zero is the answer without an own craft, so a caller cannot tell it from a craft whose map
    // index is 0.
    h.currentMap = []() -> int {
        CGameApp* app = g_occupationApp;
        return app != nullptr && app->ship != nullptr ? int(app->ship->character.mapIndex) : 0;
    };
    // The parameter is a reference to an array of exactly six ints, so sizeof out is the whole
    // array and not a pointer's size. The order is year, month, day, hour, minute, second in local
    // time: five past six in the evening puts 18 in slot 3 and 5 in slot 4.
    h.now = [](int (&out)[6]) {
        const CDateTime now = GetLocalDateTime();
        const int fields[6] = {now.year, now.month, now.day, now.hour, now.minute, now.second};
        std::memcpy(out, fields, sizeof out);
    };
    // The check comes after the assignments because it looks at the hooks as they stand now. A
    // hook added to the host should be assigned above and listed here as well.
    CheckHooksBound(h.makeBoard, h.ownInfluence, h.interfaceFont, h.send, h.print, h.now, h.currentMap);
}

void BindOccupationOfficeWindow(CCityOccupationWindow* window)
{
    auto& h = window->host;
    h.canvas = []() -> CHudCanvas* { return g_pMainInterface != nullptr ? g_pMainInterface->canvas.get() : nullptr; };
    h.mousePoint = [](intptr_t lParam, int* x, int* y) {
        const POINT p = UiMousePoint(static_cast<LPARAM>(lParam));
        *x = int(p.x);
        *y = int(p.y);
    };
    h.ownCharacter = []() -> uint32_t {
        CGameApp* app = g_occupationApp;
        return app != nullptr && app->ship != nullptr ? app->ship->character.characterUniqueNumber : 0;
    };
    h.ownBrigade = []() -> uint32_t {
        CGameApp* app = g_occupationApp;
        return app != nullptr && app->ship != nullptr ? app->ship->character.guildUniqueNumber : 0;
    };
    // Both branches yield a std::string, so the caller gets an empty name, not a null pointer,
    // while there is no main interface.
    h.mapName = [](int map) {
        return g_pMainInterface != nullptr ? g_pMainInterface->GetMapName(map) : std::string();
    };
    h.drawTooltipFrame = [](int x, int y, int width) {
        if (g_pMainInterface != nullptr)
            g_pMainInterface->DrawTooltipFrame(x, y, width);
    };
    // Only the text and the kind come from the window; the box's other arguments are fixed here.
    h.openBox = [](const char* text, int kind) {
        if (g_pMessageBoxManager != nullptr)
            g_pMessageBoxManager->AddBox(text, kind, 0, 0, 0, 0, 0, "");
    };
}
}  // namespace

void BindOccupationHooks(CGameApp& app)
{
    // The hooks reach the app through this pointer, so it is set before anything that could run
    // them is bound.
    g_occupationApp = &app;
    // These two lines only store the binder functions. A manager or window gets its hooks when a
    // binder is called with it, so one that was created earlier is not bound by this assignment.
    g_bindSignBoardManager = BindOccupationSignBoardManager;
    g_bindCityOccupationWindow = BindOccupationOfficeWindow;
    // The hook is a static of CTerrainMap and so serves every map. It looks up the main interface
    // when called, which lets it be bound before that interface exists.
    CTerrainMap::createSignBoards = [](int map) {
        if (g_pMainInterface != nullptr)
            g_pMainInterface->CreateSignBoard(map);
    };
    CheckHooksBound(CTerrainMap::createSignBoards);
    g_chatSubmitHost.listSignBoard = [] {
        if (g_pMainInterface != nullptr)
            g_pMainInterface->ListSignBoardStrings();
    };
    // The date box of the office (kind 67) accepts a time from the next defence onwards.
    if (app.interfaceRoot == nullptr)
        return;
    // This step comes last because it alone needs the interface root: without one the hooks above
    // are still bound and only the date facts are left out. The lambda holds the app by reference
    // and looks up the office at each call, so the box gets the date the window holds at that
    // time.
    app.interfaceRoot->ChainAnswerFacts([&app](AnswerFacts& f) { FillOccupationBoxFacts(OccupationOfficeWindow(app), f); });
}

void BindSignBoardDraw(CScene* scene)
{
    if (scene == nullptr)
        return;
    // The manager is looked up at each draw, so the scene may be bound before the manager exists;
    // until then the hook draws nothing and leaves the depth bias alone.
    scene->drawHooks.signBoards = [](float* depthBias) {
        if (CSignBoardManager* manager = OccupationSignBoards())
            manager->RenderBoard(depthBias);
    };
}

// ---- the handlers' host -------------------------------------------------------------

void CGameAppHandlerHost::ResetSignBoard()
{
    if (g_pMainInterface != nullptr)
        g_pMainInterface->ResetSignBoard();
}

bool CGameAppHandlerHost::MapWarFacts(uint16_t map, char (&name)[40], uint16_t* homeCity) const
{
    // An unknown map answers false and leaves name and homeCity unwritten, so the caller must test
    // the result before using them.
    const MapInfo* info = m_app.infoCache != nullptr ? m_app.infoCache->FindMapInfo(map) : nullptr;
    if (info == nullptr)
        return false;
    // The copy below takes its byte count from the target, so the two arrays must have the same
    // size; a shorter source would be read past its end. The assertion turns a changed record
    // layout into a build error.
    static_assert(sizeof info->name == sizeof name, "map names are 40 bytes");
    std::memcpy(name, info->name, sizeof name);
    // The record's name may fill all 40 bytes without a terminator. Forcing the last byte to zero
    // cuts such a name to 39 characters and leaves shorter ones intact.
    name[sizeof name - 1] = '\0';
    *homeCity = info->homeCity;
    return true;
}

bool CGameAppHandlerHost::MonsterWarFacts(uint32_t monster, char (&name)[40], uint8_t* nation) const
{
    // Works like MapWarFacts: on false the outputs stay unwritten, and on success the name is
    // terminated within its 40 bytes and the nation is the record's class code.
    const MonsterInfo* info = m_app.infoCache != nullptr ? m_app.infoCache->GetMonsterInfo(monster) : nullptr;
    if (info == nullptr)
        return false;
    static_assert(sizeof info->name == sizeof name, "monster names are 40 bytes");
    std::memcpy(name, info->name, sizeof name);
    name[sizeof name - 1] = '\0';
    *nation = info->classCode;
    return true;
}

void CGameAppHandlerHost::SetBackgroundMusic(int code)
{
    if (m_app.sound != nullptr)
        m_app.sound->SetBackgroundMusic(code);
}

void CGameAppHandlerHost::ShowNationBonus(float rate)
{
    // The rate replaces the previous one and is not added to it: 0.3 followed by 0.1 reads back as
    // 0.1. It is kept at file level, so all host objects share it.
    g_nationBonus = rate;
}

float CGameAppHandlerHost::NationBonus() const
{
    return g_nationBonus;
}

bool CGameAppHandlerHost::HasSignBoardManager() const
{
    return OccupationSignBoards() != nullptr;
}

void CGameAppHandlerHost::SignBoardAddString(const SignBoardString& posted)
{
    CSignBoardManager* manager = OccupationSignBoards();
    if (manager == nullptr)
        return;
    HeldSignString held;
    held.number = posted.number;
    held.year = posted.expiry.year;
    held.month = posted.expiry.month;
    held.day = posted.expiry.day;
    held.hour = posted.expiry.hour;
    held.minute = posted.expiry.minute;
    held.second = posted.expiry.second;
    // The posted text may fill its array without a terminator, so strnlen stops at the array's
    // end; a shorter text ends at its first zero byte.
    held.text.assign(posted.text, strnlen(posted.text, sizeof posted.text));
    manager->AddString(held);
}

void CGameAppHandlerHost::SignBoardRemoveString(uint32_t number)
{
    if (CSignBoardManager* manager = OccupationSignBoards())
        manager->RemoveString(number);
}

void CGameAppHandlerHost::SignBoardSetPoints(int32_t points)
{
    if (CSignBoardManager* manager = OccupationSignBoards())
        manager->SetNumberPanel(points);
}

void CGameAppHandlerHost::CollectOccupationBuildings(uint16_t group, std::vector<OccupationBuilding>* out) const
{
    if (m_app.infoCache == nullptr)
        return;
    // The pointers refer to records of the info cache and are used only within this call; what
    // leaves it are the two values taken from each record.
    std::vector<const BuildingNpcInfo*> buildings;
    m_app.infoCache->CollectBuildingNpcsOfGroup(buildings, group);
    for (const BuildingNpcInfo* b : buildings) {
        OccupationBuilding entry;
        entry.mapIndex = b->mapIndex;
        entry.threshold = b->occupationThreshold;
        // Entries are appended and the vector is not cleared, so a caller that wants this group
        // alone must pass an empty one. Without an info cache it stays as it was.
        out->push_back(entry);
    }
}

void CGameAppHandlerHost::ApplyOccupationInfo(const OccupationInfo& info)
{
    CCityOccupationWindow* window = OccupationOfficeWindow(m_app);
    // With no office window the information is dropped; nothing here keeps it for a window that
    // appears later.
    if (window == nullptr)
        return;
    // These fields are what FillOccupationBoxFacts later reads as the earliest time for the date
    // box, so both must agree on their meaning.
    window->nextYear = info.keptTime.year;
    window->nextMonth = info.keptTime.month;
    window->nextDay = info.keptTime.day;
    window->nextHour = info.keptTime.hour;
    window->nextMinute = info.keptTime.minute;
    window->nextSecond = info.keptTime.second;
    // There are three cases. A brigade sets its text, its numbers and the frame's title; an NPC
    // holder sets a fixed text and zero numbers; with neither flag the window keeps what it held.
    // If both flags are set, the brigade wins.
    if (info.hasBrigade) {
        window->brigadeText = info.brigadeText;
        window->masterNumber = info.leaderNumber;
        window->brigadeNumber = info.brigadeNumber;
        // The interface root and its city frame need no test here: OccupationOfficeWindow returns
        // a window only when both exist.
        CCityFrame* frame = m_app.interfaceRoot->cityFrame;
        // The title is passed as an argument and not as the format, so a percent sign in it stays
        // literal; a title too long for the field is cut and still terminated.
        std::snprintf(frame->occupationText, sizeof frame->occupationText, "%s", info.title.c_str());
    } else if (info.npcHeld) {
        window->brigadeText = "NPC";
        window->masterNumber = 0;
        window->brigadeNumber = 0;
    }
    // The lists are replaced, not extended, in all three cases, so entries of an earlier answer do
    // not linger.
    window->valueLines = info.lines;
    window->occupiedMaps = info.occupiedMaps;
    window->freeMaps = info.freeMaps;
}

bool CGameAppHandlerHost::BrigadePageHoldsBrigade() const
{
    // A brigade number of 0 counts as belonging to none, and so does a missing craft.
    return m_app.ship != nullptr && m_app.ship->character.guildUniqueNumber != 0;
}

void CGameAppHandlerHost::SetBrigadeWarRecord(uint32_t first, uint32_t enemy)
{
    // Without a craft the values are not stored either, so a record that arrives too early has to
    // be set again.
    if (m_app.ship == nullptr)
        return;
    g_brigadeWarRecord[0] = first;
    g_brigadeWarRecord[1] = enemy;
    // The craft points at the file's array, whose static storage keeps the pointer valid for the
    // whole run. Each later call therefore changes what the craft sees through it, and the array
    // always holds just the latest record.
    m_app.ship->guildWarInfo = g_brigadeWarRecord;
}

void CGameAppHandlerHost::SetGuildWarFlag(uint32_t brigade, int value)
{
    if (m_app.scene != nullptr)
        m_app.scene->SetGuildWarFlag(brigade, value);
}

bool CGameAppHandlerHost::HasFormationManager() const
{
    // The four formation methods below rely on this test before they follow the two pointers, so
    // it must keep checking both the craft and its formation.
    return m_app.ship != nullptr && m_app.ship->formation != nullptr;
}

int CGameAppHandlerHost::FormationRole() const
{
    // Zero is also the answer without a formation manager; ask HasFormationManager first where the
    // difference matters.
    return HasFormationManager() ? int(m_app.ship->formation->role) : 0;
}

void CGameAppHandlerHost::ChangeFlightFormation(int shape)
{
    // Only the low eight bits of the shape are kept: 257 would arrive as 1 and -1 as 255, so
    // callers should stay within 0 to 255.
    if (HasFormationManager())
        m_app.ship->formation->ChangeFlightFormation(uint8_t(shape));
}

void CGameAppHandlerHost::FormationBattleStart(const uint8_t* body, size_t length)
{
    if (HasFormationManager())
        m_app.ship->formation->OnBattleStart(body, length);
}

void CGameAppHandlerHost::FormationBattleEnd(const uint8_t* body, size_t length)
{
    if (HasFormationManager())
        m_app.ship->formation->OnBattleEnd(body, length);
}

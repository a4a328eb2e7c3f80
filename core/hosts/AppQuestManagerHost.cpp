/*
 * Serves the quest manager by reading the craft, its item store and the info cache, and by passing
 * texts and messages on to the city frame, the field socket and the message sink. Targets are
 * looked up again at each call, so they may come and go while the host lives. A missing one yields
 * zero, null or an empty text, or the call does nothing. The host keeps no quest state of its own,
 * only the text of the last map name.
 */
#include "core/hosts/AppQuestManagerHost.h"

#include "core/services/DebugTrace.h"
#include "core/app/GameApp.h"
#include "gamedata/InfoCache.h"
#include "gamedata/ItemStore.h"
#include "gamedata/QuestRecord.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/SystemMessageSink.h"
#include "net/FieldWinSocket.h"
#include "units/PlayerShip.h"
#include "windows/items/CityFrame.h"

#include <cstring>

CAppQuestManagerHost::CAppQuestManagerHost(CGameApp& app) : app_(app) {}

namespace
{
CCityFrame* QuestCityFrame(const CGameApp& app)
{
    return app.interfaceRoot != nullptr ? app.interfaceRoot->cityFrame : nullptr;
}
}  // namespace

bool CAppQuestManagerHost::HasCityFrame()
{
    return QuestCityFrame(app_) != nullptr;
}

void CAppQuestManagerHost::ClearMissionBoard()
{
    if (CCityFrame* frame = QuestCityFrame(app_))
        frame->ClearMissionBoard();
}

void CAppQuestManagerHost::AddMissionBoardEntry(const CQuestRecord& quest)
{
    if (CCityFrame* frame = QuestCityFrame(app_))
        frame->AddMissionBoardEntry(quest.QUEST_INDEX);
}

void CAppQuestManagerHost::SetNpcText(const char* text, int missionFlag)
{
    if (CCityFrame* frame = QuestCityFrame(app_))
        frame->SetNpcText(text, missionFlag);
}

// The own character record the craft keeps: its gear mask, level and the six stat parts
// with the gear's share (the parts the craft's own rules read).
uint16_t CAppQuestManagerHost::OwnUnitKind()
{
    return app_.ship != nullptr ? app_.ship->character.unitKind : 0;
}

int32_t CAppQuestManagerHost::OwnLevel()
{
    return app_.ship != nullptr ? app_.ship->character.level : 0;
}

void CAppQuestManagerHost::OwnStats(int32_t (&stats)[6])
{
    // All six values are written even without a craft, so the caller gets zeros and not what its
    // array held before.
    for (int i = 0; i < 6; ++i)
        stats[i] = app_.ship != nullptr ? int32_t(app_.ship->character.totalStats.values[i]) : 0;
}

void CAppQuestManagerHost::OwnPosition(float& x, float& y, float& z)
{
    x = y = z = 0.0f;
    if (app_.ship != nullptr) {
        x = app_.ship->position[0];
        y = app_.ship->position[1];
        z = app_.ship->position[2];
    }
}

uint32_t CAppQuestManagerHost::CountOfItemNumber(uint32_t itemNumber)
{
    if (app_.ship == nullptr || !app_.ship->itemStore)
        return 0;
    const int64_t count = app_.ship->itemStore->CountOfItemNumber(itemNumber);
    // A negative total is reported as 0, because the cast would turn -1 into 4294967295.
    return count < 0 ? 0 : uint32_t(count);
}

void CAppQuestManagerHost::WriteFieldMessage(uint16_t type, const void* body, size_t length)
{
    if (app_.fieldSocket != nullptr)
        app_.fieldSocket->WriteMessage(type, body, int(length));
}

void CAppQuestManagerHost::AddSystemMessage(const char* text, uint32_t colour, int lineKind)
{
    if (app_.messageSink != nullptr)
        app_.messageSink->AddMessage(text, colour, lineKind, nullptr, 0);
}

// The seconds the main interface's mission timer still shows; none while it is stopped
// or no main interface exists.
int32_t CAppQuestManagerHost::MissionTimerSecondsLeft()
{
    const CMainInterface* main = g_pMainInterface;
    if (main == nullptr || main->missionTimerRunning == 0)
        return 0;
    return main->missionSeconds;
}

const BuildingNpcInfo* CAppQuestManagerHost::FindBuildingNpcByNpcIndex(uint32_t npcIndex)
{
    return g_pInfoCache != nullptr ? g_pInfoCache->FindBuildingNpcByNpcIndex(npcIndex) : nullptr;
}

const char* CAppQuestManagerHost::MapName(uint16_t mapIndex)
{
    // Clearing first makes an unknown map give an empty text instead of the previous name. The
    // pointer is never null but belongs to mapName_, so a caller that needs two names at once has
    // to copy the first.
    mapName_.clear();
    const MapInfo* info = g_pInfoCache != nullptr ? g_pInfoCache->GetMapInfo(mapIndex) : nullptr;
    // strnlen stops at the field's end, since a name that fills the field may have no terminator.
    if (info != nullptr)
        mapName_.assign(info->name, strnlen(info->name, sizeof info->name));
    return mapName_.c_str();
}

void CAppQuestManagerHost::FatalClose(const char* text) { app_.FatalClose(text); }

// The line is passed as an argument and not as the format, so a percent sign in it is printed as
// it stands.
void CAppQuestManagerHost::Trace(const std::string& line) { DbgOut("%s", line.c_str()); }

/*
 * Answers the quest manager's questions from the live application and carries its output back to
 * it. The components are looked up again on every call through the stored reference, so the
 * application must outlive this host. While a component is absent, reads give zero and field or
 * system messages are dropped without a report.
 */
#include "core/AppQuestManagerHost.h"

#include "core/DebugTrace.h"
#include "core/GameApp.h"
#include "gamedata/ItemStore.h"
#include "interface/SystemMessageSink.h"
#include "net/FieldWinSocket.h"
#include "units/PlayerShip.h"

CAppQuestManagerHost::CAppQuestManagerHost(CGameApp& app) : app_(app) {}

// The own character record is not kept yet: unit kind, level and stats read as none.
uint16_t CAppQuestManagerHost::OwnUnitKind() { return 0; }
int32_t CAppQuestManagerHost::OwnLevel() { return 0; }
void CAppQuestManagerHost::OwnStats(int32_t (&stats)[6])
{
    for (int32_t& stat : stats)
        stat = 0;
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
    // A negative count is held at 0, because the unsigned cast would turn -1 into 4294967295 and
    // pass for a huge stock.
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

void CAppQuestManagerHost::FatalClose(const char* text) { app_.FatalClose(text); }

void CAppQuestManagerHost::Trace(const std::string& line) { DbgOut("%s", line.c_str()); }

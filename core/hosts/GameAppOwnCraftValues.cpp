// The own craft's values as the server-message handlers move them. The handlers write a
// plain OwnCraftValues; the craft keeps the same values in its own fields (the refill
// targets and rates its frame step closes, its speed, state, pose time and the rest). The
// host lends the craft's fields to the handlers at their first ask and hands back what
// they changed after each handler, and around each craft operation it runs for them, so
// the two are one set of values seen in the order the handlers use them.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"

#include "units/PlayerShip.h"
#include "world/BodyConditionEffectSet.h"

namespace
{
// The refill slot of each gauge: the craft keeps HP, SP, EP and DP in this order.
constexpr int kRefillSlot[4] = {0 /* HP */, 3 /* DP */, 1 /* SP */, 2 /* EP */};

// The dying pose runs from the time the handlers give (a character that enters dead
// shows the end of its fall).
void SetPoseTime(CPlayerShip& ship, float time)
{
    ship.poseTime = time;
    CBodyConditionEffectSet* set = ship.effectSet;
    if (set != nullptr && set->animationCondition != nullptr)
        set->animationCondition->animationTime = time;
}
}  // namespace

OwnCraftValues* CGameAppHandlerHost::OwnCraft()
{
    if (m_app.ship == nullptr)
        return nullptr;
    if (!m_craftLent)
        LendCraftValues();
    return &m_app.ship->values;
}

// The shield flag has no other field in the craft: its values hold it.
void CGameAppHandlerHost::LendCraftValues()
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr)
        return;
    OwnCraftValues& v = ship->values;
    for (int gauge = 0; gauge < 4; ++gauge) {
        v.displayed[gauge] = ship->gaugeTargets[kRefillSlot[gauge]];
        v.pendingRise[gauge] = ship->gaugeRates[kRefillSlot[gauge]];
    }
    v.speed = ship->speed;
    v.expPercent = ship->expPercent;
    v.cityWar = ship->cityWarFlag;
    v.state = ship->moveState;
    v.flightState = ship->moveState;
    v.effectMode = ship->pathEndAction;
    v.sizeValue = ship->poseTime;
    v.effectState = ship->effectState;
    v.landed = ship->groundReached;
    m_lentValues = v;
    m_craftLent = true;
}

// A rise the handlers show becomes the craft's refill: the displayed value its target and
// the pending rise its rate per second, so that the craft closes the gap in about a second.
void CGameAppHandlerHost::ReturnCraftValues()
{
    if (!m_craftLent)
        return;
    m_craftLent = false;
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr)
        return;
    const OwnCraftValues& v = ship->values;
    const OwnCraftValues& lent = m_lentValues;
    for (int gauge = 0; gauge < 4; ++gauge) {
        if (v.displayed[gauge] != lent.displayed[gauge])
            ship->gaugeTargets[kRefillSlot[gauge]] = v.displayed[gauge];
        if (v.pendingRise[gauge] != lent.pendingRise[gauge])
            ship->gaugeRates[kRefillSlot[gauge]] = v.pendingRise[gauge];
    }
    if (v.speed != lent.speed)
        ship->speed = v.speed;
    if (v.expPercent != lent.expPercent)
        ship->expPercent = v.expPercent;
    if (v.cityWar != lent.cityWar)
        ship->cityWarFlag = v.cityWar;
    if (v.state != lent.state)
        ship->SetState(v.state);
    if (v.flightState != lent.flightState)
        ship->SetState(v.flightState);
    if (v.effectMode != lent.effectMode)
        ship->pathEndAction = v.effectMode;
    if (v.sizeValue != lent.sizeValue)
        SetPoseTime(*ship, v.sizeValue);
    if (v.effectState != lent.effectState)
        ship->effectState = v.effectState;
    if (v.landed != lent.landed)
        ship->groundReached = v.landed;
}

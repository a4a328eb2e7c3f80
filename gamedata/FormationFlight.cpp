// Formation flight geometry: the leader's pose as the flight reference, the own craft
// and the flying members' units set onto their slots each frame.
#include "gamedata/FormationManager.h"

#include <cmath>

namespace {

// (forward, side, up) of slots 1-5 of shapes 1-8.
const float kSlots[8][5][3] = {
    {{-15, 20, 0}, {-30, 0, 0}, {-45, 20, 0}, {-60, 0, 0}, {-75, 20, 0}},
    {{0, 30, 0}, {0, -30, 0}, {-30, 15, 0}, {-30, 45, 0}, {-30, -15, 0}},
    {{-20, 20, 0}, {-20, -20, 0}, {-40, 0, 0}, {-40, 40, 0}, {-40, -40, 0}},
    {{0, 40, 0}, {0, -40, 0}, {-20, 20, 0}, {-20, -20, 0}, {-40, 0, 0}},
    {{-30, 0, 0}, {-15, 20, 0}, {-15, -20, 0}, {-45, 15, 0}, {-45, -15, 0}},
    {{0, -30, 0}, {-15, -15, 0}, {-30, -45, 0}, {-30, 15, 0}, {-45, -15, 0}},
    {{-15, 15, 15}, {-15, -15, 15}, {-15, 15, -15}, {-15, -15, -15}, {-30, 0, 0}},
    {{-20, 15, 0}, {-20, -15, 0}, {-40, 15, 0}, {-40, -15, 0}, {-60, 0, 0}},
};

FormationVector Add(const FormationVector& a, const FormationVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
FormationVector Scale(const FormationVector& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

}  // namespace

// Shapes and slots count from 1, the table from 0: shape 1, slot 1 reads kSlots[0][0], which is
// (-15, 20, 0). Outside the ranges it returns false and leaves `abc` untouched.
bool FormationSlotOffset(int shape, int slot, float (&abc)[3])
{
    if (shape < 1 || shape > 8 || slot < 1 || slot > 5)
        return false;
    for (int i = 0; i < 3; ++i)
        abc[i] = kSlots[shape - 1][slot - 1][i];
    return true;
}

// The offsets run along the leader's own axes, so the formation turns with it. With the leader at
// the origin, forward (0, 0, 1) and side (1, 0, 0), shape 1 slot 1 lands at (20, 0, -15).
bool FormationSlotPoint(const FlightReference& r, int shape, int slot, FormationVector& out)
{
    float abc[3];
    if (!FormationSlotOffset(shape, slot, abc))
        return false;
    out = Add(Add(Add(r.position, Scale(r.forward, abc[0])), Scale(r.side, abc[1])), Scale(r.up, abc[2]));
    return true;
}

void CFormationManager::UpdateFlightReference()
{
    // Role 1 means the own craft leads and gives the reference; otherwise it comes from the first
    // member in state 1 that has a unit. When neither is available the previous reference stays in
    // force.
    if (role == 1) {
        FormationOwnPose* own = host->OwnPose();
        if (own == nullptr)
            return;
        flightReference.characterNumber = host->OwnNumber();
        flightReference.position = own->position;
        flightReference.forward = own->forward;
        flightReference.side = own->side;
        flightReference.up = own->up;
        return;
    }
    for (const auto& m : members) {
        if (m->state != 1 || m->unit == nullptr)
            continue;
        // The leader has moved with its reports since the unit was last read.
        host->RefreshUnit(*m->unit);
        flightReference.characterNumber = m->number;
        flightReference.position = m->unit->position;
        flightReference.forward = m->unit->forward;
        flightReference.side = m->unit->side;
        flightReference.up = m->unit->up;
        return;
    }
}

void CFormationManager::ComputeOwnFlightTarget()
{
    FormationOwnPose* own = host->OwnPose();
    if (own == nullptr || shape < 1 || shape > 8)
        return;
    // Each frame the heading turns halfway towards the leader's. When the two are
    // opposite the sum vanishes, and the leader's heading is taken as it is.
    const FormationVector sum = Add(own->forward, flightReference.forward);
    const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
    own->forward = length > 0.0f ? Scale(sum, 1.0f / length) : flightReference.forward;
    own->modelUp = flightReference.up;
    // The slot alone places the craft, so its own speed must not carry it off between frames.
    own->speed = 0.0f;
    // Without a slot the craft still turns with the leader but keeps its position.
    if (ownSlot != 0) {
        if (ownSlot <= 5)
            FormationSlotPoint(flightReference, shape, ownSlot, own->position);
        else
            LeaveFormationFlight();
        // The target follows the position, so that no older target pulls the craft out of its
        // slot.
        own->target = own->position;
    }
    host->SetOwnPose(*own);
}

void CFormationManager::UpdateMemberFlightTargets()
{
    if (shape < 1 || shape > 8)
        return;
    for (auto& m : members) {
        // State 1 is the leader, whose unit is the reference itself, so only state 2 members with
        // a slot are placed.
        if (!m->inFlight || m->state != 2 || m->unit == nullptr || m->slot == 0)
            continue;
        if (m->slot <= 5) {
            FormationSlotPoint(flightReference, shape, m->slot, m->unit->target);
        } else {
            LeaveFormationFlight();
        }
        ApplyMemberFlightTarget(*m);
    }
}

void CFormationManager::ApplyMemberFlightTarget(FormationMember& m)
{
    if (m.unit == nullptr)
        return;
    FormationUnit& u = *m.unit;
    // The unit is put on its slot at once. Both entries of each pair get the same vector, so
    // blending between them cannot turn the unit away from the leader's heading.
    u.position = u.target;
    u.forward = u.forwardPair[0] = u.forwardPair[1] = flightReference.forward;
    u.velocity = u.velocity2 = FormationVector{0, 0, 0};
    u.up = u.upPair[0] = u.upPair[1] = flightReference.up;
    u.interpolationTime = 2.0f;
    // Comes last, so that the host sees the finished pose.
    host->UnitMovedInFlight(u);
}

/*
 * Passes the missiles' homing calls on to their cinema track, translating keys field by field
 * between the shots' type and the track's. Each function that takes a track accepts null: starting
 * does nothing, the ticks and the look mode give 0, and the current key is a default ShotKey.
 */
#include "units/ShotTrack.h"

#include "world/CinemaTrack.h"

namespace {
// The shots' key and the track's have the same fields; the shots' own type keeps the
// track's header out of theirs.
template <class To, class From>
To CopyKey(const From& key)
{
    To out;
    out.position = key.position;
    out.heading = key.heading;
    out.up = key.up;
    out.extra = key.extra;
    out.speed = key.speed;
    out.turnFactor = key.turnFactor;
    return out;
}
} // namespace

void ShotTrackStartHoming(CCinemaTrack* track, const ShotKey& key, int keepHandedness, int endSpeed, float turnRate)
{
    if (track != nullptr)
        track->StartHoming(CopyKey<CinemaKey>(key), keepHandedness, endSpeed, turnRate);
}

int ShotTrackTickHoming(CCinemaTrack* track, const Vec3& point, float dt)
{
    if (track == nullptr)
        return 0;
    // The track takes its frame time from this field and not from an argument, so it must be set
    // before the step.
    track->dt = dt;
    return track->TickHoming(point);
}

int ShotTrackTickTowards(CCinemaTrack* track, const Vec3& point, float dt)
{
    if (track == nullptr)
        return 0;
    track->dt = dt;
    return track->TickTowards(point);
}

ShotKey ShotTrackCurrentKey(const CCinemaTrack* track)
{
    if (track == nullptr)
        return ShotKey();
    CinemaKey key;
    track->GetCurrentKey(&key);
    return CopyKey<ShotKey>(key);
}

int ShotTrackLookMode(const CCinemaTrack* track) { return track != nullptr ? track->LookMode() : 0; }

void DeleteShotTrack(CCinemaTrack* track) { delete track; }

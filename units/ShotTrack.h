#pragma once
// The missiles' use of their cinema track: the start key and the current key in the
// shots' vectors, and the frame time the track steps with.
#include "units/VectorMath.h"

class CCinemaTrack;

struct ShotKey {
    Vec3 position;
    Vec3 heading;
    Vec3 up;
    Vec3 extra;
    float speed = 100.0f;
    float turnFactor = 1.0f;
};

void ShotTrackStartHoming(CCinemaTrack* track, const ShotKey& key, int keepHandedness, int endSpeed, float turnRate);
// One step towards the point with the frame time dt; the track's result.
int ShotTrackTickHoming(CCinemaTrack* track, const Vec3& point, float dt);
int ShotTrackTickTowards(CCinemaTrack* track, const Vec3& point, float dt);
ShotKey ShotTrackCurrentKey(const CCinemaTrack* track);
// The look mode of the track's entry (2: the shot looks along its flight).
int ShotTrackLookMode(const CCinemaTrack* track);
void DeleteShotTrack(CCinemaTrack* track);

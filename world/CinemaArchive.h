#pragma once
// Cinema tracks made from the entries of the cinema archive (".\Res-Tex\cinema.tex"):
// the scene's track factory, kept apart from the scene so that it runs natively.
// Portable.
class CCinemaTrack;
class CGameData;

// The name every missing numbered track falls back to.
constexpr const char kDefaultCinemaTrack[] = "99999999";

// A new track (the caller owns it). With fromArchive non-zero it is filled from the
// archive's entry of exactly that name; null when there is no archive, no such entry or
// the entry is too short to hold a track. With fromArchive 0 an empty homing track.
CCinemaTrack* CreateCinemaTrackFromArchive(CGameData* archive, const char* name, int fromArchive);

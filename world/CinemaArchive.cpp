/*
 * Builds a new cinema track, either switched to homing or filled from a named archive entry, and
 * deletes it again to return null when that entry is absent or fails to load.
 */
#include "world/CinemaArchive.h"

#include "core/services/GameData.h"
#include "world/CinemaTrack.h"

CCinemaTrack* CreateCinemaTrackFromArchive(CGameData* archive, const char* name, int fromArchive)
{
    CCinemaTrack* track = new CCinemaTrack;
    if (!fromArchive) {
        track->SetHomingMode();
        return track;
    }
    CGameDataEntry* entry = archive != nullptr && name != nullptr ? archive->Find(name) : nullptr;
    if (entry == nullptr || entry->data == nullptr ||
        !track->Load(reinterpret_cast<const uint8_t*>(entry->data), entry->size)) {
        delete track;
        return nullptr;
    }
    return track;
}

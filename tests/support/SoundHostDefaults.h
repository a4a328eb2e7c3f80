#pragma once
// Plain answers for every operation of the sound system's host (CSoundHost), for the
// tests' fakes. The interface itself has no defaults, so that the client's host must
// implement each operation; a fake derives from this base and overrides what its test
// watches.
#include "core/services/SoundHost.h"

class CSoundHostDefaults : public CSoundHost {
public:
    bool ReportSoundError(const char* /*text*/) override { return false; }
};

// The game-info cache's lock over the application's critical section.
#pragma once

#include "gamedata/InfoLock.h"

#include "core/services/WindowsHeaders.h"

class CCriticalSectionInfoLock : public CInfoLock {
public:
    // The section stays the owner's (the application object); it must outlive this.
    explicit CCriticalSectionInfoLock(CRITICAL_SECTION* section) : section_(section) {}
    void Enter() override { EnterCriticalSection(section_); }
    void Leave() override { LeaveCriticalSection(section_); }

private:
    CRITICAL_SECTION* section_;
};

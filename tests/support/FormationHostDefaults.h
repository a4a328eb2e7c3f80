#pragma once
// Plain answers for every operation of the formation manager's host (CFormationHost), for the
// tests' fakes. The interface itself has no defaults, so that the client's host must
// implement each operation; a fake derives from this base and overrides what its test
// watches.
#include "gamedata/FormationManager.h"

class CFormationHostDefaults : public CFormationHost {
public:
    void UnitChanged(FormationUnit&) override {}
    void UnitMovedInFlight(FormationUnit&) override {}
    void RefreshUnit(FormationUnit&) override {}
    void SetOwnPose(const FormationOwnPose&) override {}
};

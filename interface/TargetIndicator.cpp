#include "interface/TargetIndicator.h"

#include "interface/GameOptions.h"

namespace {

int Read(const std::function<int()>& hook) { return hook ? hook() : 0; }

}  // namespace

CTargetIndicator::CTargetIndicator(CNodeBase* parent) : CTracedWindow("CTargetIndicator", parent) {}

CTargetIndicator::~CTargetIndicator() = default;

int CTargetIndicator::IsWindowInputSuspended() const
{
    const int windowsTakeMouse = g_pGameOptions != nullptr ? g_pGameOptions->words[12] : 1;
    return Read(gameState) == 7 && windowsTakeMouse == 0 && Read(boxOpen) == 0 &&
                   Read(dragging) == 0 && Read(modalMode) == 0
               ? 1
               : 0;
}

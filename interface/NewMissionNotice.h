#pragma once
// The new-mission notice.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CNewMissionNotice : public CTracedWindow
{
public:
    explicit CNewMissionNotice(CNodeBase* parent = nullptr);
    ~CNewMissionNotice() override;
};

#pragma once
// The manager of the capital cities' sign boards.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CSignBoardManager : public CTracedWindow
{
public:
    explicit CSignBoardManager(CNodeBase* parent = nullptr);
    ~CSignBoardManager() override;
};

#pragma once
// The mini-map.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CMiniMap : public CTracedWindow
{
public:
    explicit CMiniMap(CNodeBase* parent = nullptr);
    ~CMiniMap() override;
};

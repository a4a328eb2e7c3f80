#pragma once
// The mission board of a city building's NPC: the missions the NPC offers.
// The city frame creates it for its building kind; so far it takes part in every
// lifecycle step, tick, drawing and input pass of its holder and draws nothing. Portable.
#include "interface/TracedWindow.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CMissionBoardWindow : public CTracedWindow
{
public:
    explicit CMissionBoardWindow(CNodeBase* parent = nullptr);
    ~CMissionBoardWindow() override;

    // Empties the board.
    void Reset() { entries.clear(); }
    // One offered mission (quest number).
    void AddMission(int32_t quest) { entries.push_back(quest); }

    std::vector<int32_t> entries;
};

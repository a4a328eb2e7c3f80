#pragma once
// The goods agency and the supply depot of the city frame in the live client: their hooks
// over the own craft, the item store, the main interface's drag, tooltip and boxes and the
// field socket.
class CGameApp;

// Binds the two windows on every city frame made from now on.
void BindCityFrameFacilities(CGameApp& app);

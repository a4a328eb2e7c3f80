#pragma once
// The warehouse and skill shop windows of the city frame in the live client: their hooks
// over the own craft, the item store, the select screen's character slots, the main
// interface's drag and boxes and the field socket, and the warehouse boxes' answers.
class CGameApp;

// Binds the two windows on every city frame made from now on, and the answers of the
// warehouse's boxes on the interface root.
void BindCityFrameStore(CGameApp& app);

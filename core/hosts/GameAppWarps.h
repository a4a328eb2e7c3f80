#pragma once
// The hosts of the channel window and the city warp gate's window: every such window the
// client makes is bound to the application as it is constructed.
void BindWarpWindows();

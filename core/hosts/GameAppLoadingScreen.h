#pragma once
// Binds the loading screen's host to the application: its pictures are image controls on
// the archive entries' bytes, its requests go out on the application's sockets, and a warp
// on the same field server arrives through the application's own calls.
// Installs the binder that every new loading screen runs (g_bindLoadingScreen).
void BindLoadingScreen();

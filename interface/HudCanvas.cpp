#include "interface/HudCanvas.h"

// Set by the application (and the Windows tests) to the Direct3D canvas; the main
// interface and the message-box managers make their canvases through it.
HudCanvasFactory g_hudCanvasFactory;

#pragma once
// What the tutorial manager itself needs from the application beyond what its lessons use:
// the screen, the fade, the mouse mirror, the ship's input words, the HUD panels' edges and
// the scene objects of a flown checkpoint. The client implements it; tests fake it.
// Portable.
#include "frontend/TutorialLessonHost.h"

#include <string>

class ITutorialHost : public ITutorialLessonHost {
public:
    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;
    // The screen fade's progress (0 when no fade runs); clicks wait while it is above 0.3.
    virtual float ScreenFadeProgress() = 0;
    // The mouse point as the options mirror it.
    virtual void MirrorPoint(int* x, int* y) = 0;
    // The own ship's two mouse-held words, cleared when the left button comes up.
    virtual void ClearShipMouseHeld() = 0;
    // The ship's roll input, cleared while a page with buttons shows.
    virtual void ClearShipRollInput() = 0;
    // The ship's own per-frame update, or only its terrain probe while the lesson holds it.
    virtual void RunShipFrame(float t) = 0;
    virtual void ProbeShipTerrain() = 0;
    // The top edges of the main interface's left and right panels.
    virtual int LeftPanelTop() = 0;
    virtual int RightPanelTop() = 0;
    // A flown checkpoint: sound 8 there (positional), and the first object exactly there
    // leaves each of the scene's three object lists.
    virtual void CheckpointReached(const TutorialVec3& at) = 0;
    // The folder "tutorial.tex" is read from (the client's texture folder, with its
    // trailing separator).
    virtual std::string TextureFolder() = 0;
    // A line for the debug trace (a picture the archive lacks).
    virtual void Trace(const char* line) = 0;
};

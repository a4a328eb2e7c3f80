#pragma once
// What the sound system reads from the application it serves: the listener (the own
// craft), the options' effect volume and music level, the music context and the frame
// time. The application implements it; tests use stand-ins. Portable.
#include "core/services/MusicCode.h"

class CSoundHost
{
public:
    virtual ~CSoundHost() {}

    // The own craft's position and world matrix (row-major, p' = p x M); false while
    // there is no own craft, and positional sounds then play at the listener.
    virtual bool GetListener(float position[3], float world[16]) = 0;

    // The options' effect volume in hundredths of a decibel (-10,000 .. 0).
    virtual int GetEffectVolume() = 0;

    // Game state, character, map, music level and end-of-game flag for a music code.
    virtual MusicContext GetMusicContext() = 0;

    // The elapsed time of the current frame in seconds.
    virtual float GetElapsedTime() = 0;

    // Shows a start-up failure of the sound device to the player. Return false to have
    // the sound system show its own message box on the main window.
    virtual bool ReportSoundError(const char* text) = 0;
};

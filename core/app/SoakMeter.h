#pragma once
// The soak run's figures, taken inside the client: with YVEX_SOAK_FILE naming a file,
// the client measures itself from its first frame in the field on. A minute in (or half
// the run when the run is shorter) and at the run's end (YVEX_SOAK_SECONDS, default 600
// seconds after that first frame) it appends a line of "name=value" fields to the file:
// its private committed bytes and open handles, and at the end also the frame times'
// median and 99th percentile over the run, whether both server links still stand, and
// the in-game message boxes seen. Without the variable nothing is measured.
//
// The process's own counters are not used: Wine reports 0 for the private usage of
// GetProcessMemoryInfo and for GetProcessHandleCount. The bytes are counted over the
// address space with VirtualQuery, the handles by asking GetHandleInformation.
#include "core/services/WindowsHeaders.h"

#include <cstdint>
#include <memory>
#include <string>

#include "core/app/FrameTimeHistogram.h"

class CSoakMeter
{
public:
    // What the application tells the meter at each frame.
    struct FrameFacts
    {
        bool inField = false;     // the open-field game state
        bool connected = false;   // both server links stand
        int openBoxes = 0;        // in-game message boxes open now
        int firstBoxKind = -1;    // the kind of the oldest of them
    };

    // A meter when YVEX_SOAK_FILE is set, else null.
    static std::unique_ptr<CSoakMeter> FromEnvironment();

    CSoakMeter(std::string path, double runSeconds);

    // Called once per frame: times the frame since the last call and, when due, measures.
    void OnFrame(const FrameFacts& facts);
    bool Finished() const { return m_finished; }

    // The process's private committed bytes: the committed private regions of the address
    // space (heaps, stacks, VirtualAlloc), without images and mapped files.
    static uint64_t CountPrivateBytes();
    // The process's open handles. Handle values are multiples of 4 handed out lowest free
    // first, so the count stops after a long run of values that name nothing.
    static uint32_t CountHandles();

private:
    void WriteLine(const char* line);
    double Seconds(const LARGE_INTEGER& since, const LARGE_INTEGER& now) const;
    void WriteFigures(const char* label, double seconds, const FrameFacts* end);

    std::string m_path;
    double m_runSeconds;
    double m_firstSampleSeconds;
    LARGE_INTEGER m_frequency{};
    LARGE_INTEGER m_start{};
    LARGE_INTEGER m_lastFrame{};
    bool m_started = false;
    bool m_firstTaken = false;
    bool m_finished = false;
    CFrameTimeHistogram m_frames;
    uint64_t m_boxFrames = 0;        // frames with a box open
    int m_firstBoxKind = -1;         // the first box kind seen
    uint64_t m_framesOutOfField = 0; // frames after the start outside the open field
};

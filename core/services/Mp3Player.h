#pragma once
// Plays one MP3 file at a time through a DirectShow graph built by hand from four named
// filters (file source, MPEG-1 splitter, MP3 decoder, DirectSound renderer), with volume,
// stop-and-rewind and optional looping. Called from one thread only (the one that
// constructs the player: COM is initialised for it). A graph that is replaced (by a stop, a
// rewind at the end of a looping piece or another file) is silenced and handed to the
// player's own retiring thread, which stops and releases it. Its replacement is built only
// once the old graph is gone (the two never run side by side): a rewind's in the first
// loop check after that, so no loop check waits for a graph that is stopping; a stop's
// when the piece is next played, sought or checked. The destructor waits until every
// replaced graph is released.
#include "core/services/WindowsHeaders.h"
#include <dshow.h>

#include "core/services/GraphRetirer.h"
#include "core/services/MusicCode.h"   // VolumeToAttenuation

class CMp3Player
{
public:
    static constexpr int kMaxPathLength = 1024;

    CMp3Player();
    virtual ~CMp3Player();
    CMp3Player(const CMp3Player&) = delete;
    CMp3Player& operator=(const CMp3Player&) = delete;

    // Builds a new graph for the file (path in the ANSI code page); does not play.
    // E_FAIL for an empty path, a file that cannot be loaded or a missing filter.
    HRESULT Open(const char* path);
    // Sets the volume and runs the graph; E_FAIL without a graph.
    HRESULT Play(long volume);
    // Hundredths of a decibel: 0 full volume, -10,000 silence; E_FAIL without a graph.
    HRESULT SetVolume(long volume);
    // Stops and rewinds to the start; nothing without a graph. A graph that is not
    // stopped is replaced by one built again for the same file (stopped at its start); the
    // old one falls silent at once and stops on the retiring thread. The piece no longer
    // plays (the playing flag is 0) until the next Play.
    HRESULT Stop();
    // Holds a running piece where it stands and answers that place, in 100-ns units (0
    // without a running graph). The graph is paused, not stopped: nothing is torn down
    // and no seek is needed to go on, which Wine's splitter does not take well.
    LONGLONG Pause();
    // Runs a paused piece on from where it stood; E_FAIL when no paused graph is held
    // (a stop, another file or a rebuild came in between).
    HRESULT Resume();
    int IsPaused() const { return m_paused ? 1 : 0; }
    // Reads the current and stop positions and sets the playing flag; a non-zero seek
    // position becomes the current position; with the loop flag, a piece at its end
    // starts again (on a graph built afresh when it was running). E_FAIL without a graph.
    HRESULT UpdateLoop(LONGLONG seekPosition);

    // The playing flag: 1 from Play on; 0 once a check found the piece at (or past) its
    // end, and from a Stop on (a stopped piece stands still wherever it is).
    int IsPlaying() const { return m_playing; }
    void SetPlaying(int playing) { m_playing = playing; }
    int GetLoop() const { return m_loop; }
    void SetLoop(int loop) { m_loop = loop; }
    // Positions as read by the last UpdateLoop, in 100-ns units.
    LONGLONG GetCurrentPosition() const { return m_currentPosition; }
    LONGLONG GetStopPosition() const { return m_stopPosition; }
    // A graph, or one to be built again after a stop or a rewind.
    int HasGraph() const { return m_graph != nullptr || m_rebuild != Rebuild::None; }

private:
    // Hands the graph (silenced) to the retiring thread and forgets it.
    void ReleaseGraph();
    // Builds the graph for m_fileName; E_FAIL (and no graph) when a filter is missing or
    // the file cannot be loaded.
    HRESULT BuildGraph();
    HRESULT SeekTo(LONGLONG position);
    // Whether the graph stands in (or is on its way to) that state; false without a graph
    // or when it cannot say.
    bool GraphStateIs(OAFilterState wanted) const;
    void Rewind();
    void DrainEvents();
    // Builds the graph that a stop or a rewind left to be built, once the retiring thread
    // has released the one it replaces (waiting for that when `wait`); false while it is
    // still to be built.
    bool FinishRebuild(bool wait);

    // What the graph built after a retired one does: nothing pending, stay stopped at the
    // start, or run.
    enum class Rebuild { None, Stopped, Running };

    WCHAR m_fileName[kMaxPathLength];
    IGraphBuilder* m_graph;
    IMediaEventEx* m_events;
    IMediaSeeking* m_seeking;
    LONGLONG m_currentPosition;
    LONGLONG m_stopPosition;
    int m_playing;
    int m_loop;
    // The last volume asked for; a piece that starts again keeps it.
    long m_volume;
    bool m_comInitialized;
    Rebuild m_rebuild;
    // The graph stands paused by Pause.
    bool m_paused;
    // Stops and releases replaced graphs; destroyed (and so joined) before COM is
    // uninitialised for this thread.
    CGraphRetirer m_retirer;
};

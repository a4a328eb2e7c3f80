#include "core/services/Mp3Player.h"

namespace {

// The system's MP3 decoder filter ("MPEG Layer-3 Decoder").
const CLSID kClsidMp3Decoder = {0x38BE3000, 0xDBF4, 0x11D0, {0x86, 0x0E, 0x00, 0xA0, 0x24, 0xCF, 0xEF, 0x6D}};

const int kMaxConnectAttempts = 3;
const int kFilterCount = 4;

// The graph's filters in stream order, and the names they are added under.
const CLSID* const kFilterClasses[kFilterCount] = {&CLSID_AsyncReader, &CLSID_MPEG1Splitter, &kClsidMp3Decoder,
                                                   &CLSID_DSoundRender};
const wchar_t* const kFilterNames[kFilterCount] = {L"File Source (Async.)", L"MPEG-I Stream Splitter",
                                                   L"MPEG Layer-3 Decoder", L"DirectSound Audio Renderer"};
const int kSplitter = 1;
const int kRenderer = 3;
// How long a stop waits for a graph that is still starting.
const int kStartWaitMs = 3000;
// How long a stop lets the renderer play what it holds before it is stopped under the
// splitter's streaming thread (longer than the renderer's buffer).
const int kDrainWaitMs = 2000;

template <typename T>
void SafeRelease(T** p)
{
    if (*p) {
        (*p)->Release();
        *p = nullptr;
    }
}

// The next pin of the filter in that direction that is not connected yet, or null.
IPin* NextFreePin(IEnumPins* pins, PIN_DIRECTION direction)
{
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION d;
        IPin* peer = nullptr;
        bool free = SUCCEEDED(pin->QueryDirection(&d)) && d == direction &&
                    pin->ConnectedTo(&peer) == VFW_E_NOT_CONNECTED;
        if (peer)
            peer->Release();
        if (free)
            return pin;
        pin->Release();
    }
    return nullptr;
}

// Tries free output pins of the upstream filter against free input pins of the
// downstream one, at most kMaxConnectAttempts times; true once any attempt succeeds.
bool ConnectFilters(IGraphBuilder* graph, IBaseFilter* upstream, IBaseFilter* downstream)
{
    IEnumPins* outputs = nullptr;
    if (FAILED(upstream->EnumPins(&outputs)))
        return false;
    int attempts = 0;
    bool connected = false;
    IPin* out = nullptr;
    while (!connected && attempts < kMaxConnectAttempts && (out = NextFreePin(outputs, PINDIR_OUTPUT))) {
        IEnumPins* inputs = nullptr;
        if (SUCCEEDED(downstream->EnumPins(&inputs))) {
            IPin* in = nullptr;
            while (!connected && attempts < kMaxConnectAttempts && (in = NextFreePin(inputs, PINDIR_INPUT))) {
                ++attempts;
                connected = SUCCEEDED(graph->Connect(out, in));
                in->Release();
            }
            inputs->Release();
        }
        out->Release();
    }
    outputs->Release();
    return connected;
}

void StopFilter(IBaseFilter* filter)
{
    // Only a filter that runs or is paused: a filter's stop also frees what its start set
    // up, and some filters do not expect that twice (or without a start).
    FILTER_STATE state = State_Stopped;
    if (filter && SUCCEEDED(filter->GetState(0, &state)) && state != State_Stopped)
        filter->Stop();
}

// A graph that was told to run starts its filters later, from a thread of its own, once
// the renderer has its first sample. Until then the renderer holds back deliveries, and a
// stopped splitter would be started again by that thread: the graph is stopped only once
// every filter runs (or after a bounded wait, for a graph that cannot start).
void WaitForStartToFinish(IGraphBuilder* graph, IBaseFilter* const (&filters)[kFilterCount])
{
    IMediaControl* control = nullptr;
    if (FAILED(graph->QueryInterface(IID_IMediaControl, (void**)&control)))
        return;
    OAFilterState graphState = State_Stopped;
    control->GetState(0, &graphState);
    control->Release();
    if (graphState != State_Running)
        return;
    for (int waited = 0; waited < kStartWaitMs; waited += 10) {
        bool allRunning = true;
        for (IBaseFilter* filter : filters) {
            FILTER_STATE state = State_Stopped;
            if (filter && (FAILED(filter->GetState(0, &state)) || state != State_Running))
                allRunning = false;
        }
        if (allRunning)
            return;
        Sleep(10);
    }
}

// Stops a graph and takes its filters out of it, the splitter first.
//
// The graph's own stop pauses and stops its filters renderer first: the decoder then
// stops and frees its sample queue while the splitter's streaming thread may still be
// delivering a sample into it. Under Wine that thread then enters the queue's lock in
// freed memory (a page fault in the critical-section wait) or waits for good on a lock
// left taken (the stop never returns). Stopping the splitter first ends and joins its
// streaming threads while the decoder and renderer still run, so a delivery under way
// completes; the rest then stop with nothing in flight. Every filter is stopped before
// it is removed, and removed before the graph's own stop, which would otherwise pause
// (and so restart) the stopped splitter.
//
// The splitter's stop waits for its streaming thread, and that thread may be waiting
// inside the running renderer: once it has delivered the end of the stream, it waits
// there until the renderer has played what it holds. Under Wine on a loaded machine that
// wait can last for good (the stop never returned). So the splitter is stopped on a
// thread of its own; when it has not stopped once the renderer had time to play out its
// buffer, the renderer is stopped, which lets the streaming thread go, and the splitter's
// stop then completes. (The splitter has already been told to stop by then, so its
// thread ends as soon as it is let go, whatever it was doing.)
DWORD WINAPI StopSplitter(LPVOID filter)
{
    StopFilter(static_cast<IBaseFilter*>(filter));
    return 0;
}

void StopSplitterFirst(IBaseFilter* const (&filters)[kFilterCount])
{
    IBaseFilter* splitter = filters[kSplitter];
    if (!splitter)
        return;
    HANDLE stopping = CreateThread(nullptr, 0, StopSplitter, splitter, 0, nullptr);
    if (!stopping) {
        StopFilter(splitter);
        return;
    }
    if (WaitForSingleObject(stopping, kDrainWaitMs) != WAIT_OBJECT_0) {
        StopFilter(filters[kRenderer]);
        WaitForSingleObject(stopping, INFINITE);
    }
    CloseHandle(stopping);
}

void DismantleGraph(IGraphBuilder* graph)
{
    IBaseFilter* filters[kFilterCount] = {};
    for (int i = 0; i < kFilterCount; ++i) {
        if (FAILED(graph->FindFilterByName(kFilterNames[i], &filters[i])))
            filters[i] = nullptr;
    }
    WaitForStartToFinish(graph, filters);
    StopSplitterFirst(filters);
    for (int i = 0; i < kFilterCount; ++i)
        StopFilter(filters[i]);
    for (int i = 0; i < kFilterCount; ++i) {
        if (filters[i]) {
            graph->RemoveFilter(filters[i]);
            filters[i]->Release();
        }
    }
    IMediaControl* control = nullptr;
    if (SUCCEEDED(graph->QueryInterface(IID_IMediaControl, (void**)&control))) {
        control->Stop();
        control->Release();
    }
}

} // namespace

CMp3Player::CMp3Player()
    : m_fileName(),
      m_graph(nullptr),
      m_events(nullptr),
      m_seeking(nullptr),
      m_currentPosition(0),
      m_stopPosition(0),
      m_playing(0),
      m_loop(1),
      m_volume(0),
      m_comInitialized(false),
      m_rebuild(Rebuild::None),
      m_paused(false),
      m_retirer(DismantleGraph)
{
    HRESULT hr = CoInitialize(nullptr);
    m_comInitialized = SUCCEEDED(hr);
}

CMp3Player::~CMp3Player()
{
    ReleaseGraph();
    // The graphs were made in this thread's apartment: they go before it does.
    m_retirer.WaitUntilIdle();
    if (m_comInitialized)
        CoUninitialize();
}

void CMp3Player::ReleaseGraph()
{
    m_paused = false;
    SafeRelease(&m_seeking);
    SafeRelease(&m_events);
    if (m_graph) {
        // Silent at once: the graph may play on for a while before its stop completes.
        IBasicAudio* audio = nullptr;
        if (SUCCEEDED(m_graph->QueryInterface(IID_IBasicAudio, (void**)&audio))) {
            audio->put_Volume(-10000);
            audio->Release();
        }
        m_retirer.Retire(m_graph);
        m_graph = nullptr;
    }
    m_currentPosition = 0;
    m_stopPosition = 0;
}

HRESULT CMp3Player::Open(const char* path)
{
    if (!path || !*path)
        return E_FAIL;
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, m_fileName, kMaxPathLength)) {
        m_fileName[0] = 0;
        return E_FAIL;
    }
    m_rebuild = Rebuild::None;
    return BuildGraph();
}

HRESULT CMp3Player::BuildGraph()
{
    ReleaseGraph();
    // Two graphs never stream side by side: Wine's splitter and renderer were seen to
    // crash when one was built and run while another stopped.
    m_retirer.WaitUntilIdle();
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                (void**)&m_graph))) {
        m_graph = nullptr;
        return E_FAIL;
    }
    if (FAILED(m_graph->QueryInterface(IID_IMediaEventEx, (void**)&m_events)) ||
        FAILED(m_graph->QueryInterface(IID_IMediaSeeking, (void**)&m_seeking))) {
        ReleaseGraph();
        return E_FAIL;
    }

    IBaseFilter* filters[kFilterCount] = {};
    bool ok = true;
    for (int i = 0; i < kFilterCount && ok; ++i) {
        ok = SUCCEEDED(CoCreateInstance(*kFilterClasses[i], nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                        (void**)&filters[i])) &&
             SUCCEEDED(m_graph->AddFilter(filters[i], kFilterNames[i]));
    }

    if (ok) {
        IFileSourceFilter* source = nullptr;
        ok = SUCCEEDED(filters[0]->QueryInterface(IID_IFileSourceFilter, (void**)&source)) &&
             SUCCEEDED(source->Load(m_fileName, nullptr));
        SafeRelease(&source);
    }
    if (ok) {
        // A pair that does not connect leaves a graph that plays nothing; that is all.
        for (int i = 0; i + 1 < kFilterCount; ++i)
            ConnectFilters(m_graph, filters[i], filters[i + 1]);
    }
    for (int i = 0; i < kFilterCount; ++i)
        SafeRelease(&filters[i]);
    if (!ok) {
        // No half-built graph stays behind: a later Play must fail, not run it.
        ReleaseGraph();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CMp3Player::SetVolume(long volume)
{
    if (m_rebuild != Rebuild::None) {
        // The graph built again takes it.
        m_volume = volume;
        return S_OK;
    }
    if (!m_graph)
        return E_FAIL;
    m_volume = volume;
    IBasicAudio* audio = nullptr;
    HRESULT hr = m_graph->QueryInterface(IID_IBasicAudio, (void**)&audio);
    if (FAILED(hr))
        return hr;
    hr = audio->put_Volume(volume);
    audio->Release();
    return hr;
}

HRESULT CMp3Player::Play(long volume)
{
    FinishRebuild(true);
    if (!m_graph)
        return E_FAIL;
    SetVolume(volume);
    m_paused = false;
    IMediaControl* control = nullptr;
    if (SUCCEEDED(m_graph->QueryInterface(IID_IMediaControl, (void**)&control))) {
        control->Run();
        control->Release();
    }
    // Under way from here: nobody watching the flag takes the piece for one that ended
    // before its first loop check has read where it stands.
    m_playing = 1;
    return S_OK;
}

HRESULT CMp3Player::Stop()
{
    // A stopped piece is not playing, wherever it stands: whoever waits for it to end
    // (the music player, to go on with its next song) goes on at once.
    m_playing = 0;
    if (m_rebuild != Rebuild::None) {
        // The graph still to be built stays stopped at the start.
        m_rebuild = Rebuild::Stopped;
        m_currentPosition = 0;
        return S_OK;
    }
    if (!m_graph)
        return S_OK;
    if (GraphStateIs(State_Stopped)) {
        SeekTo(0);
        return S_OK;
    }
    // A piece that may still be streaming is not stopped through the graph (see
    // DismantleGraph): the graph is retired, and one built again for the same file once
    // it is gone leaves the piece stopped at its start.
    ReleaseGraph();
    m_rebuild = Rebuild::Stopped;
    return S_OK;
}

LONGLONG CMp3Player::Pause()
{
    if (m_rebuild != Rebuild::None || !m_graph)
        return 0;
    IMediaControl* control = nullptr;
    OAFilterState state = State_Stopped;
    if (FAILED(m_graph->QueryInterface(IID_IMediaControl, (void**)&control)))
        return 0;
    LONGLONG position = 0;
    if (control->GetState(0, &state) != E_FAIL && state == State_Running && SUCCEEDED(control->Pause())) {
        m_paused = true;
        if (!m_seeking || FAILED(m_seeking->GetCurrentPosition(&position)))
            position = m_currentPosition;
    }
    control->Release();
    return position;
}

HRESULT CMp3Player::Resume()
{
    if (!m_paused || !m_graph)
        return E_FAIL;
    m_paused = false;
    IMediaControl* control = nullptr;
    if (FAILED(m_graph->QueryInterface(IID_IMediaControl, (void**)&control)))
        return E_FAIL;
    const HRESULT hr = control->Run();
    control->Release();
    return SUCCEEDED(hr) ? S_OK : E_FAIL;
}

bool CMp3Player::GraphStateIs(OAFilterState wanted) const
{
    // The state asked for counts as soon as the graph is on its way to it.
    IMediaControl* control = nullptr;
    if (!m_graph || FAILED(m_graph->QueryInterface(IID_IMediaControl, (void**)&control)))
        return false;
    OAFilterState state = State_Stopped;
    const bool known = control->GetState(0, &state) != E_FAIL;
    control->Release();
    return known && state == wanted;
}

HRESULT CMp3Player::SeekTo(LONGLONG position)
{
    if (!m_seeking)
        return E_FAIL;
    return m_seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr,
                                   AM_SEEKING_NoPositioning);
}

void CMp3Player::DrainEvents()
{
    // Nobody waits on the graph's events; dropping them keeps the queue from growing
    // with every pass of a looping piece.
    long code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    // A rewind whose rebuild failed leaves no graph behind.
    if (!m_events)
        return;
    while (m_events->GetEvent(&code, &param1, &param2, 0) == S_OK)
        m_events->FreeEventParams(code, param1, param2);
}

HRESULT CMp3Player::UpdateLoop(LONGLONG seekPosition)
{
    // Until the graph is built again the piece stands at its start (a seek waits for it):
    // it plays when it is to run again from there (a rewind), not after a stop.
    if (!FinishRebuild(seekPosition != 0)) {
        m_currentPosition = 0;
        m_playing = m_rebuild == Rebuild::Running ? 1 : 0;
        return S_OK;
    }
    if (!m_graph || !m_seeking || !m_events)
        return E_FAIL;
    LONGLONG current = 0;
    LONGLONG stop = 0;
    m_seeking->GetCurrentPosition(&current);
    m_seeking->GetStopPosition(&stop);
    m_currentPosition = current;
    m_stopPosition = stop;
    // "At the end" includes past it: a running graph's clock may report a little more
    // than the stop position once the piece is over. A graph that stands stopped (after
    // Stop, or built again after one) plays nothing, though it stands before its end.
    m_playing = current < stop && !GraphStateIs(State_Stopped) ? 1 : 0;
    if (seekPosition != 0) {
        SeekTo(seekPosition);
        m_currentPosition = seekPosition;
    }
    // A graph that reports no length (stop 0) is not at its end: rewinding it would
    // restart the piece on every frame.
    if (m_loop && m_stopPosition > 0 && m_currentPosition >= m_stopPosition)
        Rewind();
    DrainEvents();
    return S_OK;
}

void CMp3Player::Rewind()
{
    // A running graph that reached its end is not stopped and seeked in place: its own
    // stop has the same hazard as in Stop (and some renderers stay at the end after a
    // plain seek), and its stop waits until the renderer has played out, which must not
    // hold up the caller's frame. It is retired, and a graph built again for the same
    // file once it is gone runs at the volume the piece had; a graph that does not run
    // only seeks back to its start.
    if (!GraphStateIs(State_Running)) {
        SeekTo(0);
        return;
    }
    const LONGLONG length = m_stopPosition;
    ReleaseGraph();
    m_rebuild = Rebuild::Running;
    m_stopPosition = length;   // the piece keeps its length while it waits to start again
    m_playing = 1;
}

bool CMp3Player::FinishRebuild(bool wait)
{
    if (m_rebuild == Rebuild::None)
        return true;
    if (!wait && !m_retirer.IsIdle())
        return false;
    const Rebuild rebuild = m_rebuild;
    m_rebuild = Rebuild::None;
    if (SUCCEEDED(BuildGraph()) && rebuild == Rebuild::Running)
        Play(m_volume);
    return true;
}

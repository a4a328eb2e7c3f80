/*
 * Measures the client while it plays and appends the figures as text lines to a file.
 * FromEnvironment decides whether a meter exists; OnFrame then drives the rest: it waits for the
 * first frame in the field, feeds later frame times to the histogram and has WriteFigures log one
 * sample partway and one at the end. The progress flags are set once and not cleared, so a meter
 * covers a single run.
 */
#include "core/app/SoakMeter.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Past this many values that name no handle after the last that did, no more are asked.
constexpr uint32_t kHandleGapLimit = 4096;
constexpr double kFirstSampleSeconds = 60.0;

std::string Environment(const char* name)
{
    char value[1024] = {};
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    // Unset, empty and overlong values all come back as an empty string: when the value does not
    // fit, the call returns the size it needs, so 1023 characters is the longest accepted.
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}
}  // namespace

std::unique_ptr<CSoakMeter> CSoakMeter::FromEnvironment()
{
    const std::string path = Environment("YVEX_SOAK_FILE");
    if (path.empty())
        return nullptr;
    double seconds = 600.0;
    const std::string run = Environment("YVEX_SOAK_SECONDS");
    if (!run.empty())
    {
        const double parsed = std::atof(run.c_str());
        // atof yields 0 for text that is no number, so such a value, like zero or a negative one,
        // leaves the 600 seconds in place.
        if (parsed > 0.0)
            seconds = parsed;
    }
    return std::unique_ptr<CSoakMeter>(new CSoakMeter(path, seconds));
}

// A run of 600 seconds takes its first sample at 60; one of 90, being not over 120, takes it at
// 45, still ahead of the end.
CSoakMeter::CSoakMeter(std::string path, double runSeconds)
    : m_path(std::move(path)), m_runSeconds(runSeconds),
      m_firstSampleSeconds(runSeconds > 2.0 * kFirstSampleSeconds ? kFirstSampleSeconds : runSeconds / 2.0)
{
    QueryPerformanceFrequency(&m_frequency);
}

uint64_t CSoakMeter::CountPrivateBytes()
{
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    uint64_t bytes = 0;
    auto at = static_cast<const char*>(system.lpMinimumApplicationAddress);
    const auto end = static_cast<const char*>(system.lpMaximumApplicationAddress);
    MEMORY_BASIC_INFORMATION region{};
    while (at < end && VirtualQuery(at, &region, sizeof region) == sizeof region)
    {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            bytes += region.RegionSize;
        const auto next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        // Without forward progress, as when the address wraps, the walk would not end.
        if (next <= at)
            break;
        at = next;
    }
    return bytes;
}

uint32_t CSoakMeter::CountHandles()
{
    uint32_t count = 0;
    uint32_t gap = 0;
    // Each hit restarts the gap: if the last handle is 400, probing stops after 16784, which is
    // 4096 steps of 4 further on.
    for (uintptr_t value = 4; gap < kHandleGapLimit; value += 4)
    {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags))
        {
            ++count;
            gap = 0;
        }
        else
        {
            ++gap;
        }
    }
    return count;
}

double CSoakMeter::Seconds(const LARGE_INTEGER& since, const LARGE_INTEGER& now) const
{
    return double(now.QuadPart - since.QuadPart) / double(m_frequency.QuadPart);
}

void CSoakMeter::WriteLine(const char* line)
{
    // Opened and closed for each line, so lines already written outlast a later crash; if the file
    // cannot be opened, the line is dropped.
    std::FILE* file = std::fopen(m_path.c_str(), "ab");
    if (file == nullptr)
        return;
    std::fputs(line, file);
    std::fputc('\n', file);
    std::fclose(file);
}

void CSoakMeter::WriteFigures(const char* label, double seconds, const FrameFacts* end)
{
    // Counted before the line is written, so the file's own handle is not among them.
    const uint64_t bytes = CountPrivateBytes();
    const uint32_t handles = CountHandles();
    char line[512];
    int length = std::snprintf(line, sizeof line, "%s seconds=%.1f private_bytes=%llu handles=%u", label, seconds,
                               static_cast<unsigned long long>(bytes), handles);
    // snprintf returns the length the whole text needs, so the end fields are appended only when
    // the first part fitted.
    if (end != nullptr && length > 0 && length < int(sizeof line))
    {
        std::snprintf(line + length, sizeof line - size_t(length),
                      " frames=%llu median_ms=%.1f p99_ms=%.1f longest_ms=%.1f connected=%d box_frames=%llu "
                      "first_box_kind=%d open_boxes=%d frames_out_of_field=%llu",
                      static_cast<unsigned long long>(m_frames.Count()), m_frames.Percentile(0.5),
                      m_frames.Percentile(0.99), m_frames.Longest(), end->connected ? 1 : 0,
                      static_cast<unsigned long long>(m_boxFrames), m_firstBoxKind, end->openBoxes,
                      static_cast<unsigned long long>(m_framesOutOfField));
    }
    WriteLine(line);
}

void CSoakMeter::OnFrame(const FrameFacts& facts)
{
    if (m_finished)
        return;
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    if (!m_started)
    {
        if (!facts.inField)
            return;
        m_started = true;
        m_start = now;
        m_lastFrame = now;
        char line[128];
        std::snprintf(line, sizeof line, "start run_seconds=%.1f first_sample_seconds=%.1f", m_runSeconds,
                      m_firstSampleSeconds);
        WriteLine(line);
        return;
    }
    m_frames.Add(Seconds(m_lastFrame, now) * 1000.0);
    if (!facts.inField)
        ++m_framesOutOfField;
    if (facts.openBoxes > 0)
    {
        ++m_boxFrames;
        if (m_firstBoxKind < 0)
            m_firstBoxKind = facts.firstBoxKind;
    }
    const double elapsed = Seconds(m_start, now);
    // One line per frame at most: if a stall jumps past both times, this frame writes the first
    // sample and the next one the end.
    if (!m_firstTaken && elapsed >= m_firstSampleSeconds)
    {
        m_firstTaken = true;
        WriteFigures("first", elapsed, nullptr);
    }
    else if (elapsed >= m_runSeconds)
    {
        m_finished = true;
        WriteFigures("end", elapsed, &facts);
    }
    // The measuring's own time is not the next frame's.
    QueryPerformanceCounter(&m_lastFrame);
}

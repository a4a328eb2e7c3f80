#pragma once
// The scroll-back of a chat view: a ring of 200 slots of text and colour with a view index
// (the line shown at the bottom of the view). The slot at the write index never holds a
// shown line, so at most 199 lines are kept. The chat window, each whisper window and the
// private-shop window embed one. Portable.
#include <cstdint>
#include <memory>

class CChatLineBuffer
{
public:
    static constexpr int kSlots = 200;

    CChatLineBuffer() = default;
    virtual ~CChatLineBuffer() = default;
    CChatLineBuffer(const CChatLineBuffer&) = delete;
    CChatLineBuffer& operator=(const CChatLineBuffer&) = delete;

    // Appends a line; a full buffer drops its oldest line. The view keeps its distance
    // from the newest line.
    void Add(const char* text, uint32_t colour);
    // Releases every text and returns to the new, empty state.
    void Clear();

    // Null outside 0..199 or for an empty slot.
    const char* TextAt(int index) const;
    // 0 outside 0..199.
    uint32_t ColorAt(int index) const;
    int TextLengthAt(int index) const;
    static bool IsValidIndex(int index) { return index >= 0 && index < kSlots; }

    int ScrollNewer();
    int ScrollOlder();
    // Places the view where a thumb at `offset` on a track of `track` pixels points.
    int SetViewFromThumb(int track, int offset);
    // The thumb's offset on a track of `track` pixels for the current view (the whole
    // track while the lines fit into half of `rows`).
    int ThumbOffset(int track, int rows) const;

    int Count() const { return count_; }
    int WriteIndex() const { return write_; }
    int OldestIndex() const { return oldest_; }
    int ViewIndex() const { return view_; }
    // The slot before `index` going to older lines (0 wraps to 199).
    static int Older(int index) { return index == 0 ? kSlots - 1 : index - 1; }

private:
    struct Slot {
        std::unique_ptr<char[]> text;
        int length = 0;
        uint32_t colour = 0;
    };
    Slot slots_[kSlots];
    int count_ = 0;
    int write_ = 0;
    int oldest_ = 0;
    int view_ = 0;
};

/*
 * Keeps chat lines in a ring whose indexes work as a set. Add stores at write_ and carries oldest_
 * and view_ along, the scroll methods move view_ alone, and the thumb methods convert between
 * view_ and pixels. The slot at write_ lies outside the shown lines, so count_, write_ and oldest_
 * must change together.
 */
#include "windows/community/ChatLineBuffer.h"

#include <cstring>

void CChatLineBuffer::Add(const char* text, uint32_t colour)
{
    if (text == nullptr)
        text = "";
    // Full means 199 lines: with oldest_ 0 and write_ 199 the next write position would meet
    // oldest_, so the oldest line is given up first.
    if ((write_ + 1) % kSlots == oldest_) {
        --count_;
        oldest_ = (oldest_ + 1) % kSlots;
    }
    Slot& slot = slots_[write_];
    const size_t length = std::strlen(text);
    slot.text.reset(new char[length + 1]);
    std::memcpy(slot.text.get(), text, length + 1);
    slot.length = int(length);
    slot.colour = colour;
    ++count_;
    write_ = (write_ + 1) % kSlots;
    // A view at the newest line follows it; a view scrolled back stays as far behind.
    view_ = (view_ + 1) % kSlots;
    // Adding to an empty buffer gets here: view_ goes from 0 to 1, meets write_ and returns to
    // slot 0.
    if (view_ == write_)
        view_ = Older(view_);
}

void CChatLineBuffer::Clear()
{
    for (Slot& slot : slots_) {
        slot.text.reset();
        slot.length = 0;
        slot.colour = 0;
    }
    count_ = write_ = oldest_ = view_ = 0;
}

const char* CChatLineBuffer::TextAt(int index) const
{
    return IsValidIndex(index) ? slots_[index].text.get() : nullptr;
}

uint32_t CChatLineBuffer::ColorAt(int index) const
{
    return IsValidIndex(index) ? slots_[index].colour : 0u;
}

int CChatLineBuffer::TextLengthAt(int index) const
{
    return IsValidIndex(index) && slots_[index].text ? slots_[index].length : 0;
}

int CChatLineBuffer::ScrollNewer()
{
    if (count_ > 0) {
        const int next = (view_ + 1) % kSlots;
        if (next != write_)
            view_ = next;
    }
    return view_;
}

int CChatLineBuffer::ScrollOlder()
{
    if (view_ != oldest_)
        view_ = Older(view_);
    return view_;
}

int CChatLineBuffer::SetViewFromThumb(int track, int offset)
{
    if (count_ > 1) {
        const double step = double(track) / double(count_);
        // A zero track puts every offset on the newest line rather than dividing by zero.
        int k = step > 0.0 ? int(double(offset) / step) : count_ - 1;
        if (k >= count_)
            k = count_ - 1;
        if (k < 0)
            k = 0;
        view_ = (oldest_ + k) % kSlots;
    }
    return view_;
}

int CChatLineBuffer::ThumbOffset(int track, int rows) const
{
    if (count_ < 2 || count_ <= rows / 2)
        return track;
    // Adding kSlots keeps the distance positive after a wrap: view_ 3 with oldest_ 10 gives -7,
    // then 193, so position 194.
    const int position = ((view_ - oldest_) % kSlots + kSlots) % kSlots + 1;
    return int(double(track) / double(count_) * double(position));
}

// TextBuffer: ownership of a heap text.

#include "core/services/TextBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace {

TEST(TextBufferTest, StartsEmptyEvenOnDirtyMemory)
{
    alignas(TextBuffer) unsigned char storage[sizeof(TextBuffer)];
    // The memory starts as non-zero garbage. The placement new below has no parentheses, so it
    // adds no zeroing of its own, and the null pointer and zero size must come from TextBuffer's
    // own initialisation.
    std::memset(storage, 0xA5, sizeof(storage));
    TextBuffer* buffer = new (storage) TextBuffer;
    EXPECT_EQ(buffer->data, nullptr);
    EXPECT_EQ(buffer->size, 0u);
    // Placement new took nothing from the heap, so the object is ended by a direct destructor
    // call; delete would be wrong for stack storage.
    buffer->~TextBuffer();
}

TEST(TextBufferTest, AllocateGivesZeroedBytesAndFreeMayRunTwice)
{
    TextBuffer buffer;
    char* text = buffer.Allocate(20);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(buffer.data, text);
    EXPECT_EQ(buffer.size, 20u);
    for (uint32_t i = 0; i < 20; ++i)
        EXPECT_EQ(text[i], 0) << i;
    std::strcpy(text, "12-24-2026 10:30");
    EXPECT_STREQ(buffer.data, "12-24-2026 10:30");

    buffer.Free();
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 0u);
    buffer.Free();
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 0u);
}

// Under the sanitizers of the native build a leaked or doubly released text fails here.
TEST(TextBufferTest, AllocateReplacesTheOldTextAndZeroFrees)
{
    TextBuffer buffer;
    buffer.Allocate(8);
    std::strcpy(buffer.data, "old");
    char* second = buffer.Allocate(64);
    EXPECT_EQ(buffer.size, 64u);
    // The old text is not carried over: the larger block starts zeroed, not with "old".
    EXPECT_EQ(second[0], 0);
    EXPECT_EQ(buffer.Allocate(0), nullptr);
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 0u);
    // Also shows that a buffer emptied by Allocate(0) can be filled again.
    buffer.Allocate(5);  // released by the destructor
}

}  // namespace

// Zero-filling global allocation: every form of new hands out zeroed local-heap memory,
// a failed plain new never yields null, and releasing null does nothing.

#include "core/services/ZeroAlloc.h"

#include "core/services/WindowsHeaders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Copies its own bytes as the first thing its constructor does, before any member is
// set, so the test sees what the allocation handed out.
struct Probe {
    static unsigned char seen[256];
    Probe()
    {
        std::memcpy(seen, static_cast<const void*>(this), sizeof(*this));
        marker = 0x5A5A5A5A;
    }
    virtual ~Probe() = default;
    int32_t marker;
    char name[100];
    double values[12];
    void* pointer;
};
unsigned char Probe::seen[256];

bool AllZero(const unsigned char* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

// Fills freed heap blocks of the probe's size with garbage first, so a reused block
// would show if the allocation did not clear it.
void DirtyTheHeap()
{
    std::vector<void*> blocks;
    for (int i = 0; i < 32; ++i) {
        void* block = ::operator new(sizeof(Probe));
        std::memset(block, 0xCD, sizeof(Probe));
        blocks.push_back(block);
    }
    for (void* block : blocks)
        ::operator delete(block);
}

TEST(ZeroAllocTest, ObjectBytesAreZeroBeforeItsConstructorRuns)
{
    static_assert(sizeof(Probe) <= sizeof(Probe::seen), "probe too large");
    for (int round = 0; round < 20; ++round) {
        DirtyTheHeap();
        std::memset(Probe::seen, 0xEE, sizeof(Probe::seen));
        Probe* probe = new Probe;
        // The vtable pointer is written before the body runs; every other byte is
        // untouched until then.
        size_t vptr = sizeof(void*);
        EXPECT_TRUE(AllZero(Probe::seen + vptr, sizeof(Probe) - vptr)) << "round " << round;
        EXPECT_EQ(probe->marker, 0x5A5A5A5A);
        delete probe;
    }
}

TEST(ZeroAllocTest, EveryFormComesZeroedFromTheLocalHeap)
{
    const size_t size = 4000;
    for (int round = 0; round < 4; ++round) {
        DirtyTheHeap();
        std::unique_ptr<unsigned char[]> array(new unsigned char[size]);
        void* single = ::operator new(size);
        void* quiet = ::operator new(size, std::nothrow);
        void* quietArray = ::operator new[](size, std::nothrow);
        for (void* block : {static_cast<void*>(array.get()), single, quiet, quietArray}) {
            ASSERT_NE(block, nullptr);
            EXPECT_TRUE(AllZero(static_cast<unsigned char*>(block), size));
            // The block belongs to the local heap: the system knows its size.
            EXPECT_GE(LocalSize(block), size);
            std::memset(block, 0xCD, size);
        }
        ::operator delete(single);
        ::operator delete(quiet, std::nothrow);
        ::operator delete[](quietArray, std::nothrow);
    }
}

TEST(ZeroAllocTest, ZeroByteRequestsGiveDistinctBlocks)
{
    void* first = ::operator new(0);
    void* second = ::operator new(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    ::operator delete(first);
    ::operator delete(second);
}

TEST(ZeroAllocTest, ReleasingNullDoesNothing)
{
    SetLastError(12345);
    ::operator delete(nullptr);
    ::operator delete[](nullptr);
    ::operator delete(nullptr, sizeof(Probe));
    zero_alloc::Release(nullptr);
    EXPECT_EQ(GetLastError(), 12345u);
}

// What the system refuses: the quiet forms say so with null; the plain forms must not
// return null into a constructor, so they report std::bad_alloc.
TEST(ZeroAllocTest, RefusedRequests)
{
    volatile size_t huge = std::numeric_limits<size_t>::max() / 2;
    EXPECT_EQ(zero_alloc::Allocate(huge), nullptr);
    char* quiet = new (std::nothrow) char[huge];
    EXPECT_EQ(quiet, nullptr);
    EXPECT_THROW(
        {
            char* loud = new char[huge];
            loud[0] = 1;
            delete[] loud;
        },
        std::bad_alloc);
}

TEST(ZeroAllocTest, StandardLibraryRunsOnIt)
{
    std::vector<std::string> words;
    for (int i = 0; i < 1000; ++i)
        words.push_back(std::string(40, static_cast<char>('a' + i % 26)));
    ASSERT_EQ(words.size(), 1000u);
    EXPECT_GE(LocalSize(words.data()), 1000 * sizeof(std::string));
    EXPECT_EQ(words[27], std::string(40, 'b'));
}

}  // namespace

#include "core/services/ZeroAlloc.h"

#include "core/services/WindowsHeaders.h"

#include <new>

namespace zero_alloc {

void* Allocate(std::size_t size) noexcept
{
    // A zero-byte request must still give a distinct, releasable pointer.
    return LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, size ? size : 1);
}

void Release(void* block) noexcept
{
    if (block)
        LocalFree(block);
}

}  // namespace zero_alloc

namespace {

// The plain forms: retry through the new-handler as the language requires; with none
// installed, report the failure by std::bad_alloc rather than by a null pointer that
// g++ would construct on (it assumes a throwing operator new never returns null).
void* AllocateOrThrow(std::size_t size)
{
    for (;;) {
        if (void* block = zero_alloc::Allocate(size))
            return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

}  // namespace

// All replaceable non-aligned forms live in this one object file, so a link that takes
// any of them takes all, and no block crosses between this heap and the runtime's.
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return zero_alloc::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return zero_alloc::Allocate(size);
}

void operator delete(void* block) noexcept { zero_alloc::Release(block); }
void operator delete[](void* block) noexcept { zero_alloc::Release(block); }
void operator delete(void* block, std::size_t) noexcept { zero_alloc::Release(block); }
void operator delete[](void* block, std::size_t) noexcept { zero_alloc::Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { zero_alloc::Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { zero_alloc::Release(block); }

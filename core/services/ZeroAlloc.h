#pragma once
// The client's global allocation and release operations (defined in ZeroAlloc.cpp,
// linked into YvexClient through the yvex_zero_alloc library).
//
// Every heap block comes from the process's local heap and is filled with zero bytes.
// That is a safety net, not a licence: each class still initialises its own members,
// because objects on the stack or in static storage never pass through here.
//
// Failure: the plain forms (`new T`) never hand a null pointer to a constructor. They
// follow the language's rule (the new-handler, then std::bad_alloc), which the game never
// catches, so an exhausted heap ends the process at the failing allocation instead of
// constructing on null. Code that wants to test the result uses `new (std::nothrow) T`,
// which returns null when the system refuses.

#include <cstddef>

namespace zero_alloc {

// Allocates size bytes, zero-filled, from the local heap; null when the system refuses.
// Never throws. A request for 0 bytes still yields a unique block.
void* Allocate(std::size_t size) noexcept;

// Releases a block from Allocate; null is ignored.
void Release(void* block) noexcept;

}  // namespace zero_alloc

// A program that crashes on purpose: it writes through a pointer to an address that is
// never mapped, as a use of freed or wild memory would. The crash tests start it to see
// how the test environment ends and reports a crashing program.
#include <cstdint>
#include <cstdio>

int main()
{
    std::fputs("crashing on purpose\n", stderr);
    std::fflush(stderr);
    // Read back through a volatile, so the compiler cannot see the address.
    volatile std::uintptr_t address = 0x10;
    *reinterpret_cast<volatile std::uint32_t*>(address) = 1;
    return 0;
}

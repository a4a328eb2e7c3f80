/*
 * Checks the test a downloaded launcher must pass before it counts as a Windows program. Program
 * builds a minimal image in memory, and each header case spoils one property of it and hands the
 * bytes to CheckHeaders. The file cases write such bytes to a temporary file and run CheckFile
 * with right and wrong announced sizes. They share one path, so their order matters: each write
 * replaces the content before, and the removal at the end sets up the unreadable case.
 */
#include "updater/LauncherImageCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low byte first, as PE headers do: 0x8664 becomes 64 86.
void Put16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The headers of a small 64-bit program: MZ stub, PE signature at 0x80, file header,
// optional header magic.
Bytes Program(size_t size = 1024, uint16_t machine = 0x8664, uint16_t characteristics = 0x0022,
              uint16_t magic = 0x020B)
{
    // The buffer starts with at least 1024 bytes so that the header writes stay inside it; the
    // resize below then cuts it. Program(0x90) thus keeps the signature and the machine but loses
    // the fields at 0x96 and 0x98.
    Bytes b(size < 1024 ? 1024 : size, 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put16(b, 60, 0x80);
    memcpy(&b[0x80], "PE\0\0", 4);
    Put16(b, 0x84, machine);
    Put16(b, 0x96, characteristics);
    Put16(b, 0x98, magic);
    b.resize(size);
    return b;
}

std::string TempPath(const char* name)
{
    const char* dir = getenv("TMPDIR");
    if (!dir)
        dir = getenv("TEMP");
    return std::string(dir ? dir : "/tmp") + "/" + name;
}

// A failed ASSERT leaves only this helper, not the calling test, which goes on with whatever is at
// the path.
void WriteFile(const std::string& path, const Bytes& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

} // namespace

TEST(LauncherImageCheck, AcceptsOnlyWindowsPrograms)
{
    using V = CLauncherImageCheck::Verdict;
    struct Case
    {
        const char* what;
        Bytes bytes;
        V verdict;
    };
    Bytes noMz = Program();
    noMz[0] = 'X';
    Bytes noPe = Program();
    noPe[0x81] = 'X';
    Bytes peOutside = Program();
    // The header offset now points to 32752, far past the 1024 bytes, so following it unchecked
    // would read outside the buffer.
    Put16(peOutside, 60, 0x7FF0);
    Bytes text(1024, 'a');
    const Case cases[] = {
        {"64-bit program", Program(), V::Good},
        {"32-bit program", Program(1024, 0x014C, 0x0102, 0x010B), V::Good},
        {"DLL", Program(1024, 0x8664, 0x2022), V::NotExecutable},
        {"not executable", Program(1024, 0x8664, 0x0020), V::NotExecutable},
        {"other machine", Program(1024, 0x01C0), V::NotExecutable},
        {"bad magic", Program(1024, 0x8664, 0x0022, 0x0107), V::NotExecutable},
        {"no MZ", noMz, V::NotExecutable},
        {"no PE", noPe, V::NotExecutable},
        {"PE header outside", peOutside, V::NotExecutable},
        {"text page", text, V::NotExecutable},
        {"headers cut", Program(0x90), V::NotExecutable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.verdict, CLauncherImageCheck::CheckHeaders(c.bytes.data(), c.bytes.size(),
                                                               c.bytes.size()));
    }
}

TEST(LauncherImageCheck, DemandsTheAnnouncedSize)
{
    using V = CLauncherImageCheck::Verdict;
    std::string path = TempPath("updater_image_check.bin");
    Bytes program = Program(10000);
    WriteFile(path, program);
    EXPECT_EQ(V::Good, CLauncherImageCheck::CheckFile(path, 10000));
    EXPECT_EQ(V::SizeMismatch, CLauncherImageCheck::CheckFile(path, 10001));   // truncated
    EXPECT_EQ(V::SizeMismatch, CLauncherImageCheck::CheckFile(path, 4096));

    WriteFile(path, Bytes());
    EXPECT_EQ(V::SizeMismatch, CLauncherImageCheck::CheckFile(path, 0));       // empty

    // The size is right this time, so the verdict has to come from the content.
    WriteFile(path, Bytes(5000, 'x'));
    EXPECT_EQ(V::NotExecutable, CLauncherImageCheck::CheckFile(path, 5000));
    remove(path.c_str());
    EXPECT_EQ(V::Unreadable, CLauncherImageCheck::CheckFile(path, 5000));
}

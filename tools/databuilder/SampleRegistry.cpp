/*
 * Collects the sample writers that register themselves during static initialisation, returns them
 * as a sorted copy, and supplies the helpers they share for paths, keys, reading and writing.
 * Output passes through OutPath, which makes the folders first, and input through ReadSource, on
 * which ReadRows builds. Failures reported here end in Fail, whose false result callers return
 * directly, so one message reaches stderr and the writer stops.
 */
#include "tools/databuilder/SampleRegistry.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Function-local, so registrations from any file's static initialisers find it built.
std::vector<SampleWriter>& Registry()
{
    static std::vector<SampleWriter> writers;
    return writers;
}

} // namespace

SampleWriterRegistration::SampleWriterRegistration(const char* name, int order, SampleWriterFn write)
{
    Registry().push_back(SampleWriter{name, order, write});
}

std::vector<SampleWriter> GetSampleWriters()
{
    std::vector<SampleWriter> writers = Registry();
    std::sort(writers.begin(), writers.end(), [](const SampleWriter& a, const SampleWriter& b) {
        if (a.order != b.order)
            return a.order < b.order;
        // Compared as strings because comparing the two char pointers would order them by address.
        return std::string(a.name) < std::string(b.name);
    });
    return writers;
}

std::string SampleContext::OutPath(const std::string& relative) const
{
    std::filesystem::path p = std::filesystem::path(outDir) / relative;
    std::error_code ec;
    // The error code keeps this from throwing; a folder that could not be made shows up when the
    // caller opens the returned path.
    std::filesystem::create_directories(p.parent_path(), ec);
    return p.string();
}

std::string SampleContext::SourcePath(const std::string& relative) const
{
    return (std::filesystem::path(sourceDir) / relative).string();
}

bool SampleContext::GetKey(const std::string& keyName, std::string* key) const
{
    // A key that is present but empty counts as absent.
    if (!keys || !keys->GetText(keyName, key) || key->empty())
        return Fail("keys.ini has no " + keyName);
    return true;
}

bool SampleContext::WriteArchive(const CArchiveWriter& archive, const std::string& relative,
                                 const std::string& keyName) const
{
    std::string key;
    // Looked up before OutPath runs, so a missing key creates no folder. Without a key name, key
    // stays empty.
    if (!keyName.empty() && !GetKey(keyName, &key))
        return false;
    if (!archive.WriteFile(OutPath(relative), key))
        return Fail(archive.error());
    return true;
}

bool SampleContext::WriteFile(const std::string& relative, const void* data, size_t size) const
{
    std::string path = OutPath(relative);
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), (std::streamsize)size);
    // Closed before the test because buffered bytes may be written only now, and that failure must
    // count too.
    out.close();
    if (!out)
        return Fail("cannot write " + path);
    return true;
}

bool SampleContext::ReadSource(const std::string& relative, std::string* text) const
{
    std::string path = SourcePath(relative);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Fail("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

bool SampleContext::ReadRows(const std::string& relative, size_t columns,
                             std::vector<std::vector<std::string>>* rows) const
{
    std::string text;
    if (!ReadSource(relative, &text))
        return false;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // The source is read in binary, so a CRLF file leaves '\r' here; it would stick to the
        // last field and hide a trailing comma.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        std::vector<std::string> row;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ','))
            row.push_back(cell);
        // getline reports no field after a final comma: "a,b," gives "a" and "b", and this adds
        // the empty third.
        if (line.back() == ',')
            row.push_back(std::string());
        if (row.size() < columns)
            return Fail(relative + ":" + std::to_string(number) + ": expected at least " + std::to_string(columns) +
                        " fields");
        rows->push_back(row);
    }
    return true;
}

bool SampleContext::Fail(const std::string& message) const
{
    fprintf(stderr, "sample: %s\n", message.c_str());
    return false;
}

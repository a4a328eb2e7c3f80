#pragma once
// The sample resource set: everything below the client's working folder that the run
// command uses (archives in Res-Tex, Res-Snd, game tables, ...). `yvex-databuilder
// sample OUTDIR` runs every registered sample writer in order.
//
// To add a part of the set:
//   1. Create tools/databuilder/SampleSomething.cpp:
//        #include "tools/databuilder/SampleRegistry.h"
//        namespace {
//        bool WriteSomething(const SampleContext& ctx)
//        {
//            CArchiveWriter archive;
//            if (!archive.AddFile("name", ctx.SourcePath("data/sample/something.txt")))
//                return ctx.Fail(archive.error());
//            return ctx.WriteArchive(archive, "Res-Tex/something.tex");   // or a key name
//        }
//        } // namespace
//        YVEX_SAMPLE_WRITER(Something, 300, WriteSomething);
//   2. Add the file to yvex-databuilder's SOURCES (and any library to its DEPS) in
//      tools/CMakeLists.txt.
// The number orders the writers (then the name); writers do not depend on each other.
// Sources of the sample data live in data/sample/; nothing is copied from elsewhere.
#include "core/services/ArchiveWriter.h"
#include "core/services/KeySettings.h"

#include <string>
#include <vector>

struct SampleContext
{
    std::string outDir;          // the client's working folder to fill
    std::string sourceDir;       // the repository root (data/sample/ lives there)
    const CKeySettings* keys;    // keys.ini

    // outDir/relative (with '/' separators), creating its parent folders.
    std::string OutPath(const std::string& relative) const;
    // sourceDir/relative.
    std::string SourcePath(const std::string& relative) const;
    // The text value of a key in keys.ini; false (with a message) when absent.
    bool GetKey(const std::string& keyName, std::string* key) const;
    // Writes the archive to OutPath(relative), keyed with keys.ini's keyName when given.
    bool WriteArchive(const CArchiveWriter& archive, const std::string& relative,
                      const std::string& keyName = std::string()) const;
    // Writes bytes as a plain file at OutPath(relative).
    bool WriteFile(const std::string& relative, const void* data, size_t size) const;
    // Reads a whole file of the sample sources; false (with a message) on failure.
    bool ReadSource(const std::string& relative, std::string* text) const;
    // Reads a comma-separated source into rows of fields: blank lines and lines whose first
    // non-blank character is '#' are skipped, a trailing comma keeps its empty last field.
    // False (with the file and line) when the file cannot be read or a row has fewer than
    // `columns` fields.
    bool ReadRows(const std::string& relative, size_t columns, std::vector<std::vector<std::string>>* rows) const;
    // Prints "sample: <message>" on stderr and returns false.
    bool Fail(const std::string& message) const;
};

typedef bool (*SampleWriterFn)(const SampleContext& ctx);

struct SampleWriter
{
    const char* name;
    int order;
    SampleWriterFn write;
};

// The registered writers, sorted by order and name.
std::vector<SampleWriter> GetSampleWriters();

struct SampleWriterRegistration
{
    SampleWriterRegistration(const char* name, int order, SampleWriterFn write);
};

#define YVEX_SAMPLE_WRITER(name, order, fn) \
    static SampleWriterRegistration s_sampleWriter_##name(#name, order, fn)

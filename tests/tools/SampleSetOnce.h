// The data builder's sample set, written once per test program. Writing it takes seconds
// under the sanitizers (maps, pictures, sounds and every archive), and most tests of the
// builder only read what it wrote, so they share one set instead of each writing its own.
#pragma once

#include <filesystem>
#include <string>

struct SampleSet
{
    std::filesystem::path dir;   // the set's folder (the builder's "sample OUT" folder)
    int status = -1;             // the builder's exit status
    std::string output;          // what it printed
};

// Writes the set with the builder named by YVEX_DATABUILDER at the first call and returns
// it at every call; the folder goes when the program ends. A test that reads the set checks
// `status` first. A test that changes files or writes a set of other sources makes its own.
const SampleSet& SharedSampleSet();

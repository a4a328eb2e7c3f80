// Benchmark: writes two FAQ files of 2,000 entries each, then loads both into a fresh book
// and searches a word that most questions hold, against a plain read of the same two files.
// Prints the best times of several runs and their ratio (bound: 10); build without
// sanitizers for meaningful numbers.
//   community_faq_bench [FOLDER]
#include "windows/community/FaqBook.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 2000;
constexpr int kRuns = 30;

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Entries as a help desk writes them: a comment now and then, questions of 30 to 120
// bytes, most holding "gear", and answers of a few sentences.
std::string MakeFile(int seed)
{
    static const char* const words[] = {"fly", "city", "repair", "mission", "brigade", "fuel", "shield", "radar"};
    std::string text;
    for (int i = 0; i < kEntries; ++i) {
        if (i % 50 == 0)
            text += "# Part " + std::to_string(i / 50) + " of the questions.\n";
        const char* w = words[(i + seed) % 8];
        text += "Q: How do I use the " + std::string(w) + (i % 4 != 0 ? " of my gear" : "") + " number " +
                std::to_string(i);
        if (i % 3 == 0)
            text += " when the map is crowded and the other pilots keep shooting at me from far away";
        text += "?\nA: ";
        for (int s = 0; s < 3 + i % 5; ++s)
            text += "Open the " + std::string(words[(i + s) % 8]) + " window and press the button. ";
        text += "\n";
    }
    return text;
}

double PlainRead(const std::vector<std::string>& paths, size_t* bytes)
{
    const auto start = std::chrono::steady_clock::now();
    *bytes = 0;
    for (const std::string& path : paths) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::vector<char> data(1 << 20);
        size_t got;
        while (file != nullptr && (got = std::fread(data.data(), 1, data.size(), file)) > 0)
            *bytes += got;
        if (file != nullptr)
            std::fclose(file);
    }
    return Milliseconds(start);
}

double LoadAndSearch(const std::vector<std::string>& paths, size_t* rows)
{
    const auto start = std::chrono::steady_clock::now();
    CFaqBook book;
    for (const std::string& path : paths)
        book.LoadFile(path.c_str());
    std::vector<FaqRow> found;
    book.Search("gear", found);
    *rows = found.size();
    return Milliseconds(start);
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
    std::vector<std::string> paths;
    for (int f = 0; f < 2; ++f) {
        const std::string path = (folder / (f == 0 ? "FAQ_MAIN.txt" : "FAQ_SUB.txt")).string();
        const std::string text = MakeFile(f);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::fclose(file);
        paths.push_back(path);
    }
    double plain = 1e9, load = 1e9;
    size_t bytes = 0, rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        plain = std::min(plain, PlainRead(paths, &bytes));
        load = std::min(load, LoadAndSearch(paths, &rows));
    }
    const double ratio = load / plain;
    std::printf("plain read of %zu bytes: %.3f ms\nload of %d entries and search (%zu rows): %.3f ms\n"
                "ratio %.2f (bound 10)\n",
                bytes, plain, 2 * kEntries, rows, load, ratio);
    for (const std::string& path : paths)
        std::remove(path.c_str());
    return ratio <= 10.0 ? 0 : 1;
}

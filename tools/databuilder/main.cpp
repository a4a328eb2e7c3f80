// yvex-databuilder: writes and lists the client's resource archives and writes the
// sample resource set that the run command uses.
//
//   yvex-databuilder pack [--key NAME] [--keys PATH] ARCHIVE INPUT...
//       INPUTs are files or folders (every file directly inside); entry names are the
//       file names. NAME is a key of keys.ini (for example AFListPassword).
//   yvex-databuilder list [--key NAME] [--keys PATH] ARCHIVE
//   yvex-databuilder sample [--keys PATH] [--source DIR] OUTDIR
//   yvex-databuilder quests [--keys PATH] ARCHIVE
//       prints every quest of a quest script archive (keyed with QuestPassword) as the
//       client parses it
//
// keys.ini is taken from --keys, else from the current folder, else from the
// repository's data/keys.ini. Exit status: 0 done, 1 failed, 2 bad command line.
#include "core/services/ArchiveWriter.h"
#include "core/services/GameData.h"
#include "core/services/KeySettings.h"
#include "tools/databuilder/QuestsCommand.h"
#include "tools/databuilder/SampleRegistry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#ifndef YVEX_SOURCE_DIR
#define YVEX_SOURCE_DIR "."
#endif

namespace fs = std::filesystem;

namespace {

struct CommandLine
{
    std::string keyName;
    std::string keysPath;
    std::string sourceDir;
    std::vector<std::string> args;
};

int Usage()
{
    fprintf(stderr,
            "usage: yvex-databuilder pack [--key NAME] [--keys PATH] ARCHIVE INPUT...\n"
            "       yvex-databuilder list [--key NAME] [--keys PATH] ARCHIVE\n"
            "       yvex-databuilder sample [--keys PATH] [--source DIR] OUTDIR\n"
            "       yvex-databuilder quests [--keys PATH] ARCHIVE\n");
    return 2;
}

bool ParseOptions(int argc, char** argv, CommandLine* cl)
{
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        std::string* target = nullptr;
        if (a == "--key")
            target = &cl->keyName;
        else if (a == "--keys")
            target = &cl->keysPath;
        else if (a == "--source")
            target = &cl->sourceDir;
        if (target) {
            if (i + 1 >= argc)
                return false;
            *target = argv[++i];
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            return false;
        } else {
            cl->args.push_back(a);
        }
    }
    return true;
}

std::string SourceDir(const CommandLine& cl)
{
    if (!cl.sourceDir.empty())
        return cl.sourceDir;
    const char* env = getenv("YVEX_SOURCE_DIR");
    return env && *env ? env : YVEX_SOURCE_DIR;
}

bool LoadKeys(const CommandLine& cl, CKeySettings* keys)
{
    std::string path = cl.keysPath;
    if (path.empty())
        path = fs::exists(CKeySettings::kFileName) ? CKeySettings::kFileName
                                                   : (fs::path(SourceDir(cl)) / "data" / "keys.ini").string();
    if (!keys->LoadFile(path)) {
        fprintf(stderr, "keys: %s\n", keys->error().c_str());
        return false;
    }
    return true;
}

// The key named on the command line, or an empty key when none was named.
bool ResolveKey(const CommandLine& cl, std::string* key)
{
    key->clear();
    if (cl.keyName.empty())
        return true;
    CKeySettings keys;
    if (!LoadKeys(cl, &keys))
        return false;
    if (!keys.GetText(cl.keyName, key) || key->empty()) {
        fprintf(stderr, "keys.ini has no %s\n", cl.keyName.c_str());
        return false;
    }
    return true;
}

// Expands the inputs to (entry name, path) pairs: files as given, folders file by file
// in name order.
bool CollectInputs(const std::vector<std::string>& inputs, std::vector<std::pair<std::string, std::string>>* files)
{
    for (const std::string& input : inputs) {
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            std::vector<fs::path> inFolder;
            for (const fs::directory_entry& d : fs::directory_iterator(input, ec)) {
                if (d.is_regular_file())
                    inFolder.push_back(d.path());
            }
            std::sort(inFolder.begin(), inFolder.end());
            for (const fs::path& p : inFolder)
                files->emplace_back(p.filename().string(), p.string());
        } else if (fs::is_regular_file(input, ec)) {
            files->emplace_back(fs::path(input).filename().string(), input);
        } else {
            fprintf(stderr, "pack: no such file or folder: %s\n", input.c_str());
            return false;
        }
    }
    return true;
}

int Pack(const CommandLine& cl)
{
    if (cl.args.size() < 2)
        return Usage();
    std::string key;
    if (!ResolveKey(cl, &key))
        return 1;
    std::vector<std::pair<std::string, std::string>> files;
    if (!CollectInputs(std::vector<std::string>(cl.args.begin() + 1, cl.args.end()), &files))
        return 1;
    CArchiveWriter archive;
    std::set<std::string> names;
    for (const auto& f : files) {
        // The client would only ever see the last of two equal names.
        if (!names.insert(f.first).second) {
            fprintf(stderr, "pack: two inputs named %s\n", f.first.c_str());
            return 1;
        }
        if (!archive.AddFile(f.first, f.second)) {
            fprintf(stderr, "pack: %s\n", archive.error().c_str());
            return 1;
        }
    }
    if (!archive.WriteFile(cl.args[0], key)) {
        fprintf(stderr, "pack: %s\n", archive.error().c_str());
        return 1;
    }
    printf("%s: %zu entries\n", cl.args[0].c_str(), archive.GetEntryCount());
    return 0;
}

int List(const CommandLine& cl)
{
    if (cl.args.size() != 1)
        return Usage();
    std::string key;
    if (!ResolveKey(cl, &key))
        return 1;
    CGameData archive;
    if (!archive.SetFile(cl.args[0].c_str(), key.empty() ? 0 : 1, key.c_str(), (int)key.size(), 1)) {
        fprintf(stderr, "list: cannot read %s as an archive%s\n", cl.args[0].c_str(),
                key.empty() ? "" : " with that key");
        return 1;
    }
    int count = 0;
    for (CGameDataEntry* e = archive.GetFirstEntry(); e; e = archive.GetNextEntry()) {
        printf("%-11s %10u\n", e->name, e->size);
        ++count;
    }
    printf("%d entries\n", count);
    return 0;
}

int Sample(const CommandLine& cl)
{
    if (cl.args.size() != 1)
        return Usage();
    CKeySettings keys;
    if (!LoadKeys(cl, &keys))
        return 1;
    SampleContext ctx;
    ctx.outDir = cl.args[0];
    ctx.sourceDir = SourceDir(cl);
    ctx.keys = &keys;
    std::error_code ec;
    fs::create_directories(ctx.outDir, ec);
    for (const SampleWriter& w : GetSampleWriters()) {
        if (!w.write(ctx)) {
            fprintf(stderr, "sample: %s failed\n", w.name);
            return 1;
        }
        printf("sample: %s\n", w.name);
    }
    return 0;
}

int Quests(CommandLine cl)
{
    if (cl.args.size() != 1)
        return Usage();
    if (cl.keyName.empty())
        cl.keyName = "QuestPassword";
    std::string key;
    if (!ResolveKey(cl, &key))
        return 1;
    return PrintQuestArchive(cl.args[0], key);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    CommandLine cl;
    if (!ParseOptions(argc, argv, &cl))
        return Usage();
    std::string command = argv[1];
    if (command == "pack")
        return Pack(cl);
    if (command == "list")
        return List(cl);
    if (command == "sample")
        return Sample(cl);
    if (command == "quests")
        return Quests(cl);
    return Usage();
}

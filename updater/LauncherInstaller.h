#pragma once
// Where the launcher lives and how a downloaded one takes its place. The launcher is
// always "Launcher.yvx" in the updater's own folder, whatever the current folder is and
// whatever the download server calls its file; a download lands beside it under a name
// of its own and replaces it only after it passed every check.
#include <cstdint>
#include <string>

class CLauncherInstaller
{
public:
    enum class Result
    {
        Installed,
        BadImage,        // wrong size, empty, or not a Windows program
        Unsigned,        // a signature was required and did not verify
        ReplaceFailed,
    };

    // The updater's folder with its final backslash.
    static std::string UpdaterFolder();
    static std::string LauncherPath();
    static std::string DownloadPath();

    // Checks the downloaded file against the announced size and, when required, its
    // Authenticode signature, then moves it over the launcher in one step. Any failure
    // deletes the download and leaves the installed launcher as it was.
    static Result Install(const std::string& downloaded, uint64_t expectedSize,
                          bool requireSignature, const std::string& launcherPath);

    // Removes a download file left behind by an earlier run or an abandoned download.
    // A file that another running copy of the updater still writes is open without
    // sharing and stays. True when a file was removed.
    static bool RemoveLeftDownload();

    // WinVerifyTrust with the Authenticode policy, without any user interface.
    static bool VerifySignature(const std::string& path);

    static const char* kLauncherFile;    // "Launcher.yvx"
    static const char* kDownloadFile;    // "Launcher.yvx.download"
};

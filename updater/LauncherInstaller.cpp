/*
 * Locates the launcher and its download beside the running updater and swaps a finished download
 * in for the installed file. Install runs the size and header check first, then the signature
 * check if one is asked for, and renames last, so a refused file never reaches the launcher's
 * path. Each failing branch of Install deletes the download before it returns.
 */
#include "updater/LauncherInstaller.h"

#include "core/services/DebugTrace.h"
#include "updater/LauncherImageCheck.h"

#include "core/services/WindowsHeaders.h"
#include <softpub.h>
#include <wintrust.h>

#include <vector>

const char* CLauncherInstaller::kLauncherFile = "Launcher.yvx";
const char* CLauncherInstaller::kDownloadFile = "Launcher.yvx.download";

std::string CLauncherInstaller::UpdaterFolder()
{
    std::vector<char> path(MAX_PATH);
    for (;;) {
        // A return equal to the buffer size means the path was cut, so the buffer doubles, from
        // 260 to 520 characters and so on, until the result is shorter than the buffer.
        DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return std::string();
        if (n < path.size())
            break;
        path.resize(path.size() * 2);
    }
    std::string text(path.data());
    size_t slash = text.find_last_of("\\/");
    // Keeps the separator, so "C:\Game\Up.exe" gives "C:\Game\" and a file name can be appended
    // directly.
    return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

std::string CLauncherInstaller::LauncherPath() { return UpdaterFolder() + kLauncherFile; }
std::string CLauncherInstaller::DownloadPath() { return UpdaterFolder() + kDownloadFile; }

bool CLauncherInstaller::RemoveLeftDownload()
{
    std::string path = DownloadPath();
    if (!DeleteFileA(path.c_str()))
        return false;
    DbgOut("Removed a left download: %s\r\n", path.c_str());
    return true;
}

bool CLauncherInstaller::VerifySignature(const std::string& path)
{
    // The length -1 makes the count include the terminating zero, which the trust call needs in
    // its path.
    int wide = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (wide <= 0)
        return false;
    std::vector<wchar_t> widePath(static_cast<size_t>(wide));
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath.data(), wide);

    WINTRUST_FILE_INFO file = {};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = widePath.data();
    WINTRUST_DATA data = {};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID policy = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &policy, &data);
    // The verify call leaves state data open inside `data`; this second call with the same
    // structure releases it. The verdict is already kept in `status`, so the result of closing
    // does not matter.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &policy, &data);
    if (status != ERROR_SUCCESS)
        DbgOut("Launcher signature not trusted: 0x%08lX\r\n", static_cast<unsigned long>(status));
    return status == ERROR_SUCCESS;
}

CLauncherInstaller::Result CLauncherInstaller::Install(const std::string& downloaded,
                                                       uint64_t expectedSize, bool requireSignature,
                                                       const std::string& launcherPath)
{
    CLauncherImageCheck::Verdict verdict = CLauncherImageCheck::CheckFile(downloaded, expectedSize);
    if (verdict != CLauncherImageCheck::Verdict::Good) {
        DbgOut("Downloaded launcher refused: %s\r\n", CLauncherImageCheck::Describe(verdict));
        DeleteFileA(downloaded.c_str());
        return Result::BadImage;
    }
    // Runs only on a file that passed the image check; without requireSignature the signature is
    // not looked at.
    if (requireSignature && !VerifySignature(downloaded)) {
        DeleteFileA(downloaded.c_str());
        return Result::Unsigned;
    }
    // One rename in the same folder: the launcher is either the old or the new file,
    // never a half-written one.
    if (!MoveFileExA(downloaded.c_str(), launcherPath.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // The error code is read here, before DeleteFileA can overwrite it.
        DbgOut("Launcher could not be replaced: %lu\r\n", static_cast<unsigned long>(GetLastError()));
        DeleteFileA(downloaded.c_str());
        return Result::ReplaceFailed;
    }
    return Result::Installed;
}

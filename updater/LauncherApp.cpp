#include "updater/LauncherDlg.h"  // first: it brings WinSock 2 before windows.h
#include "updater/LauncherApp.h"

#include "core/services/DebugTrace.h"
#include "net/ErrorCodes.h"
#include "updater/FirewallEntry.h"
#include "updater/LauncherInstaller.h"
#include "updater/LauncherVersion.h"

#include "core/services/WindowsHeaders.h"
#include <commctrl.h>
#include <shellapi.h>

#include <cstdlib>
#include <cstring>

#ifndef QUORVAN_PRE_SERVER_ADDRESS
#define QUORVAN_PRE_SERVER_ADDRESS "127.0.0.1"
#endif
#ifndef QUORVAN_HOMEPAGE
#define QUORVAN_HOMEPAGE "http://www.brenvik-soft.example/quorvan/"
#endif

const char* CLauncherApp::kAppName = "Quorvan(Eng)";
const char* CLauncherApp::kCompanyKey = "Brenvik Soft";
const char* CLauncherApp::kSection = "Configuration";
const char* CLauncherApp::kPreServerAddress = QUORVAN_PRE_SERVER_ADDRESS;
const char* CLauncherApp::kHomepage = QUORVAN_HOMEPAGE;
// The firewall reads its list through the current control set; naming one set by
// number would write where the running system may not look.
const char* CLauncherApp::kFirewallListKey =
    "SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\FirewallPolicy\\"
    "StandardProfile\\AuthorizedApplications\\List";

namespace {
const int kMaxArgumentCount = 10;   // the program's own path included
const char* kInstallKey = "SOFTWARE\\Brenvik Soft\\Quorvan(Eng)";
const char* kRequireSignedValue = "RequireSignedLauncher";
}

// The process's argument count, its own path included, split as the C runtime does.
int ArgumentCount()
{
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments)
        LocalFree(arguments);
    return count;
}

CLauncherApp& TheApp()
{
    static CLauncherApp app;
    return app;
}

CLauncherApp::CLauncherApp() : m_profile(kAppName) {}

BOOL CLauncherApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);

    RegisterFirewallException();
    m_profile.SetRegistryKey(kCompanyKey);

    if (ArgumentCount() > kMaxArgumentCount) {
        DbgOut("Set Excute Parameter error !! Error = %s(0x%X)\r\n",
               GetErrorString(ERR_INVALID_EXCUTE_PARAMETER_COUNT), ERR_INVALID_EXCUTE_PARAMETER_COUNT);
        OpenHomepage();
        return FALSE;
    }

    // A partial launcher download that an earlier run could not remove (its worker was
    // still stalled in a read when that run ended) goes before anything else is fetched.
    CLauncherInstaller::RemoveLeftDownload();

    CLauncherDlg* dialog = new CLauncherDlg();
    SetMainDialog(dialog);
    LoadLauncherSettings();
    dialog->DoModal();
    SetMainDialog(nullptr);
    delete dialog;
    return FALSE;
}

void CLauncherApp::OpenHomepage()
{
    ShellExecuteA(nullptr, "open", kHomepage, nullptr, nullptr, SW_SHOWNORMAL);
}

LONG CLauncherApp::RegisterFirewallException()
{
    HKEY list;
    LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kFirewallListKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &list);
    if (rc != ERROR_SUCCESS)
        return rc;

    HKEY install;
    rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInstallKey, 0, KEY_QUERY_VALUE, &install);
    if (rc != ERROR_SUCCESS) {
        RegCloseKey(list);
        return rc;
    }
    char installPath[CFirewallEntry::kBufferSize] = "";
    DWORD type = 0;
    DWORD size = sizeof(installPath) - 1;
    rc = RegQueryValueExA(install, "InstallPath", nullptr, &type,
                          reinterpret_cast<BYTE*>(installPath), &size);
    RegCloseKey(install);
    if (rc != ERROR_SUCCESS || type != REG_SZ) {
        RegCloseKey(list);
        return rc != ERROR_SUCCESS ? rc : ERROR_INVALID_DATA;
    }
    installPath[size < sizeof(installPath) ? size : sizeof(installPath) - 1] = '\0';

    // Without the updater's full path there is no full path of the launcher, and a bare
    // file name would authorise whatever program of that name the firewall finds.
    FirewallEntryText entry;
    if (!CFirewallEntry::Build(installPath, &entry)) {
        RegCloseKey(list);
        return ERROR_INVALID_DATA;
    }
    bool existing = RegQueryValueExA(list, entry.name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
                    ERROR_SUCCESS;
    if (CFirewallEntry::ShouldWrite(existing))
        rc = RegSetValueExA(list, entry.name.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(entry.data.c_str()),
                            static_cast<DWORD>(entry.data.size() + 1));
    RegCloseKey(list);
    return rc;
}

void CLauncherApp::LoadLauncherSettings()
{
    CLauncherDlg* dialog = MainDialog();
    if (!dialog)
        return;
    dialog->SetServerAddress(kPreServerAddress);
    std::string stored = m_profile.GetProfileString(kSection, "LauncherVersion", "0.0.0.1");
    dialog->CurrentVersion() = CLauncherVersion::Parse(stored.c_str());
}

void CLauncherApp::SaveLauncherSettings()
{
    CLauncherDlg* dialog = MainDialog();
    if (!dialog)
        return;
    m_profile.WriteProfileString(kSection, "ServerIP", dialog->ServerAddress());
    CLauncherVersion::EnsureText(&dialog->CurrentVersion());
    m_profile.WriteProfileString(kSection, "LauncherVersion", dialog->CurrentVersion().text);
}

bool CLauncherApp::RequireSignedLauncher() const
{
    return m_profile.GetProfileInt(kSection, kRequireSignedValue, 0) != 0;
}

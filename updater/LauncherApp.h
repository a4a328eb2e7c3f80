#pragma once
// The updater's application object: start-up order, the launcher's firewall entry and
// the settings kept in the registry profile. The program is one modal dialog.
#include "updater/RegistryProfile.h"

#include "core/services/WindowsHeaders.h"

class CLauncherDlg;

class CLauncherApp
{
public:
    CLauncherApp();

    // Runs the whole program; FALSE in every case (the program then ends).
    BOOL InitInstance();

    // Adds the launcher's entry to the firewall's list when it has none; the registry
    // result code, which nobody needs.
    LONG RegisterFirewallException();

    void LoadLauncherSettings();
    void SaveLauncherSettings();

    // Opens the publisher's homepage in the user's browser.
    void OpenHomepage();

    // Whether a downloaded launcher must carry a valid Authenticode signature.
    bool RequireSignedLauncher() const;

    CRegistryProfile& Profile() { return m_profile; }
    CLauncherDlg* MainDialog() const { return m_mainDialog; }
    void SetMainDialog(CLauncherDlg* dialog) { m_mainDialog = dialog; }
    HINSTANCE Instance() const { return m_instance; }
    void SetInstance(HINSTANCE instance) { m_instance = instance; }

    static const char* kAppName;        // "Quorvan(Eng)", also every box's caption
    static const char* kCompanyKey;     // "Brenvik Soft"
    static const char* kSection;        // "Configuration"
    static const char* kPreServerAddress;
    static const char* kHomepage;
    static const char* kFirewallListKey;

private:
    CRegistryProfile m_profile;
    CLauncherDlg* m_mainDialog = nullptr;
    HINSTANCE m_instance = nullptr;
};

// The one application object.
CLauncherApp& TheApp();

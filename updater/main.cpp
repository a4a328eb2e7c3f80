// Entry of the updater program: the keys file, then everything in the application object.
#include "updater/LauncherDlg.h"  // first: it brings WinSock 2 before windows.h
#include "updater/LauncherApp.h"

#include "core/services/DebugTrace.h"
#include "core/services/KeySettings.h"
#include "updater/LauncherInstaller.h"

#include "core/services/WindowsHeaders.h"

#include <string>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // The pre-server link is scrambled with the packet key table of the keys file;
    // without it no connection can be made. Like the launcher, it is taken from the
    // updater's own folder: a shortcut may start the program in any working folder.
    std::string keys = CLauncherInstaller::UpdaterFolder() + CKeySettings::kFileName;
    if (!CKeySettings::Global().LoadFile(keys))
        DbgOut("%s: %s\r\n", keys.c_str(), CKeySettings::Global().error().c_str());
    TheApp().SetInstance(instance);
    TheApp().InitInstance();
    return 0;
}

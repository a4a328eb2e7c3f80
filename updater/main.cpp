// Entry of the updater program: the keys file, then everything in the application object.
#include "updater/LauncherDlg.h"  // first: it brings WinSock 2 before windows.h
#include "updater/LauncherApp.h"

#include "core/DebugTrace.h"
#include "core/KeySettings.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // The pre-server link is scrambled with the packet key table of the keys file in
    // the working folder; without it no connection can be made.
    if (!CKeySettings::Global().LoadFile(CKeySettings::kFileName))
        DbgOut("keys.ini: %s\r\n", CKeySettings::Global().error().c_str());
    TheApp().SetInstance(instance);
    TheApp().InitInstance();
    return 0;
}

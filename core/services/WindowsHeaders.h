#pragma once
// The one way into the Windows headers for every Windows source of the project, in the
// order the sockets need (WinSock 2 before windows.h). The headers name many functions
// through macros that pick the ANSI or wide form (PlaySound -> PlaySoundA, ...); where such
// a macro shares its name with a method or function of our own, it would rename ours in
// the files that see the macro and not in the others, so one class could end up with two
// names for one method, or two layouts of its virtual table. Those macros end here, once
// for all: our names stay as written, and code that calls the Win32 function of that name
// writes its A or W form. Other Windows headers (Direct3D, DirectSound, ...) come after
// this one; the names below stay undefined since the headers that define them are guarded
// against a second inclusion.
#include <winsock2.h>
#include <windows.h>
#include <mmsystem.h>

#undef DrawText            // CTextTexture, CMainInterface
#undef GetProfileInt       // CRegistryProfile
#undef GetProfileString    // CRegistryProfile
#undef PlaySound           // CSoundSystem, the handler, own-craft and select-screen hosts
#undef ReplaceFile         // the info cache's file swap
#undef SendMessage         // the stand-in server's session
#undef WriteProfileString  // CRegistryProfile

#include "interface/InterfaceRoot.h"

#include "interface/GameOptions.h"

#include <cstdio>

CInterfaceRoot* g_pInterfaceRoot = nullptr;

CInterfaceRoot::CInterfaceRoot() : CLifecycleNode("CInterfaceRoot")
{
    g_pInterfaceRoot = this;
}

CInterfaceRoot::~CInterfaceRoot()
{
    if (g_pInterfaceRoot == this)
        g_pInterfaceRoot = nullptr;
}

bool CInterfaceRoot::LoadOptions(const char* path)
{
    Trace("LoadOptions");
    if (g_pGameOptions == nullptr)
        return false;
    GameOptions read{};
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    const size_t got = std::fread(&read, 1, sizeof read, file);
    std::fclose(file);
    if (got != sizeof read)
        return false;

    int32_t& volume = read.words[kOptionEffectVolume];
    volume = volume < -10000 ? -10000 : volume > 0 ? 0 : volume;
    int32_t& music = read.words[kOptionMusicLevel];
    music = music < 0 ? 0 : music > 100 ? 100 : music;
    *g_pGameOptions = read;
    return true;
}

void CInterfaceRoot::CreateSelectScreen() { Trace("CreateSelectScreen"); }
void CInterfaceRoot::RestoreSelectScreen() { Trace("RestoreSelectScreen"); }
void CInterfaceRoot::RestoreInGameInterface() { Trace("RestoreInGameInterface"); }
void CInterfaceRoot::RestoreCityFrame() { Trace("RestoreCityFrame"); }
void CInterfaceRoot::RestoreFrameAnimation() { Trace("RestoreFrameAnimation"); }

void CInterfaceRoot::SaveCharacterEnv(int32_t* savedFlag)
{
    Trace("SaveCharacterEnv");
    if (savedFlag != nullptr)
        *savedFlag = 1;
}

int CInterfaceRoot::WndProc(void*, uint32_t, uintptr_t, intptr_t)
{
    return 1;
}

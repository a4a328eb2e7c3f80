#include "interface/InterfaceRoot.h"

#include "interface/GameOptions.h"
#include "interface/MainInterface.h"
#include "interface/SettingsFiles.h"
#include "windows/items/QuickSlotBar.h"

#include <vector>

#include <cstdio>

CInterfaceRoot* g_pInterfaceRoot = nullptr;

CInterfaceRoot::CInterfaceRoot() : CLifecycleNode("CInterfaceRoot")
{
    g_pInterfaceRoot = this;
    InitWindowOrder();
}

CInterfaceRoot::~CInterfaceRoot()
{
    DeleteInGameInterface();
    if (g_pInterfaceRoot == this)
        g_pInterfaceRoot = nullptr;
}

void CInterfaceRoot::CreateInGameInterface()
{
    Trace("CreateInGameInterface");
    if (mainInterface == nullptr) {
        mainInterface = new CMainInterface;
        mainInterface->InitDeviceObjects();
    }
}

void CInterfaceRoot::DeleteInGameInterface()
{
    if (mainInterface == nullptr)
        return;
    mainInterface->DeleteDeviceObjects();
    delete mainInterface;
    mainInterface = nullptr;
}

void CInterfaceRoot::CreateSelectScreen() { Trace("CreateSelectScreen"); }
void CInterfaceRoot::RestoreSelectScreen() { Trace("RestoreSelectScreen"); }
void CInterfaceRoot::RestoreInGameInterface() { Trace("RestoreInGameInterface"); }
void CInterfaceRoot::RestoreCityFrame() { Trace("RestoreCityFrame"); }
void CInterfaceRoot::RestoreFrameAnimation() { Trace("RestoreFrameAnimation"); }


int CInterfaceRoot::LoadOptions()
{
    Trace("LoadOptions");
    if (g_pGameOptions == nullptr)
        return 0;
    std::vector<uint8_t> bytes;
    if (!ReadSettingsFile(optionsPath.c_str(), sizeof(GameOptions), bytes) ||
        !DecodeGameOptions(bytes.data(), bytes.size(), *g_pGameOptions)) {
        ResetOptions();
        SaveOptions();
        return 0;
    }
    const int32_t* words = g_pGameOptions->words;
    if (setPersonView)
        setPersonView(uint8_t(words[kOptionViewMode]));
    if (applyCraftOptions)
        applyCraftOptions(words[23], words[24], uint8_t(words[26]));
    return 1;
}

void CInterfaceRoot::ResetOptions()
{
    if (g_pGameOptions != nullptr)
        ResetGameOptions(*g_pGameOptions, machineLevel);
}

int CInterfaceRoot::SaveOptions()
{
    if (g_pGameOptions == nullptr)
        return 0;
    uint8_t bytes[sizeof(GameOptions)];
    EncodeGameOptions(*g_pGameOptions, bytes);
    return WriteSettingsFile(optionsPath.c_str(), bytes, sizeof bytes) ? 1 : 0;
}

int CInterfaceRoot::LoadCharacterEnv()
{
    Trace("LoadCharacterEnv");
    if (writeFieldMessage)
        writeFieldMessage(kQuickSlotRequestType, nullptr, 0);
    const uint32_t unique = ownCharacterUnique ? ownCharacterUnique() : 0;
    if (unique == 0 || g_pCharacterEnv == nullptr)
        return 0;
    const std::string path = characterFolder + CharacterEnvFileName(unique);
    std::vector<uint8_t> bytes;
    int32_t helpWindow = 0;
    if (ReadSettingsFile(path.c_str(), 4, bytes) &&
        DecodeCharacterEnvFile(bytes.data(), bytes.size(), &helpWindow)) {
        g_pCharacterEnv->helpWindow = helpWindow;
        return 1;
    }
    ResetCharacterEnv();
    return 0;
}

void CInterfaceRoot::ResetCharacterEnv()
{
    if (g_pCharacterEnv != nullptr)
        ResetCharacterEnvRecord(*g_pCharacterEnv);
}

int CInterfaceRoot::SaveCharacterEnv(int32_t* savedFlag)
{
    Trace("SaveCharacterEnv");
    const uint32_t unique = ownCharacterUnique ? ownCharacterUnique() : 0;
    if (g_pCharacterEnv == nullptr || mainInterface == nullptr || unique == 0)
        return 0;

    int32_t held[24] = {};
    for (int i = 0; i < 24; ++i)
        held[i] = mainInterface->quickSlotBar->HeldNumber(i);
    uint8_t body[kQuickSlotSaveBodySize];
    BuildQuickSlotSaveBody(*g_pCharacterEnv, held, body);
    if (writeFieldMessage)
        writeFieldMessage(kQuickSlotSaveType, body, sizeof body);
    if (savedFlag != nullptr)
        *savedFlag = 1;

    uint8_t bytes[4];
    EncodeCharacterEnvFile(g_pCharacterEnv->helpWindow, bytes);
    const std::string path = characterFolder + CharacterEnvFileName(unique);
    return WriteSettingsFile(path.c_str(), bytes, sizeof bytes) ? 1 : 0;
}

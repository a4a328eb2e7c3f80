// The voice-chat bridge in the running client: the program's start at game entry, its
// status reports (accepted only from the process this client started), every command to
// it through one bounded send, its shut-down, and the transport the bridge acts through.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppVoice.h"
#include "core/hosts/GameAppBrigade.h"
#include "windows/community/BrigadeWindow.h"

#include <cstring>
#include <string>

#include "gamedata/FormationManager.h"
#include "handlers/VoiceProgramLine.h"
#include "handlers/VoiceStatus.h"
#include "interface/InterfaceRoot.h"
#include "interface/MessageBoxManager.h"
#include "interface/SystemMessageSink.h"
#include "net/IMWinSocket.h"
#include "units/PlayerShip.h"
#include "world/UnboundHook.h"

namespace
{
// A command waits at most this long for the program to take it: a hung program must not
// hang the client.
constexpr UINT kVoiceCommandTimeoutMs = 2000;

// The program in the client's folder (the one whose Res-* resources it reads), as an
// absolute path: nothing is searched for along the system's paths.
std::wstring VoiceProgramPath()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetFullPathNameW(L"Res-VoIP\\QvnVoIP.exe", MAX_PATH, path, nullptr);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(path, length);
}
}  // namespace

CVoiceBridge& CGameApp::VoiceBridge()
{
    if (voiceBridge == nullptr) {
        voiceTransport = new CGameAppVoiceTransport(*this);
        voiceBridge = new CVoiceBridge(voiceChat, *voiceTransport);
        g_pVoiceBridge = voiceBridge;
    }
    return *voiceBridge;
}

void CGameApp::DeleteVoiceBridge()
{
    if (g_pVoiceBridge == voiceBridge)
        g_pVoiceBridge = nullptr;
    delete voiceBridge;
    voiceBridge = nullptr;
    delete voiceTransport;
    voiceTransport = nullptr;
    ReleaseVoiceProcess();
}

void CGameApp::ReleaseVoiceProcess()
{
    if (voiceProcess != nullptr)
        CloseHandle(voiceProcess);
    voiceProcess = nullptr;
    voiceProcessId = 0;
}

int CGameApp::SendVoiceCommand(uint32_t dataWord, const void* data, size_t size)
{
    const HWND program = reinterpret_cast<HWND>(voiceChat.programWindow);
    if (program == nullptr || !IsWindow(program))
        return 0;
    COPYDATASTRUCT copy{};
    copy.dwData = ULONG_PTR(dataWord);
    copy.cbData = DWORD(data != nullptr ? size : 0);
    copy.lpData = copy.cbData != 0 ? const_cast<void*>(data) : nullptr;
    // While it waits, the client still takes the statuses the program may send back at once
    // (as a plain SendMessage would), so a program that answers inside a command does not
    // stall until the time-out.
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(program, WM_COPYDATA, reinterpret_cast<WPARAM>(mainWindow),
                               reinterpret_cast<LPARAM>(&copy), SMTO_ABORTIFHUNG | SMTO_NORMAL,
                               kVoiceCommandTimeoutMs, &result) != 0
               ? 1
               : 0;
}

// Game entry: the program starts hidden with the voice servers of the login answer. It is
// started by its absolute path, with arguments built here from checked values; a missing
// program or bad servers leave the state at "not reported".
void CGameApp::StartVoiceProgram()
{
    std::string arguments;
    if (!BuildVoiceProgramArguments(voiceChat.servers, arguments))
        return;
    const std::wstring path = VoiceProgramPath();
    if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    std::wstring line = L"\"" + path + L"\" " + std::wstring(arguments.begin(), arguments.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return;
    CloseHandle(process.hThread);
    // An earlier game entry's program was told to shut down when that game ended.
    ReleaseVoiceProcess();
    voiceProcess = process.hProcess;
    voiceProcessId = process.dwProcessId;
}

// The program's last command: at a game end and when the client's device objects go.
void CGameApp::ShutDownVoiceProgram()
{
    if (voiceBridge != nullptr)
        voiceBridge->ShutDownProgram();
    else
        SendVoiceCommand(kVoiceShutDown, nullptr, 0);
}

LRESULT CGameApp::OnVoiceChatStatus(HWND sender, const COPYDATASTRUCT* copy)
{
    if (copy == nullptr || sender == nullptr || voiceProcessId == 0)
        return FALSE;
    DWORD senderProcess = 0;
    GetWindowThreadProcessId(sender, &senderProcess);
    if (senderProcess != voiceProcessId)
        return FALSE;
    const VoiceStatus status =
        DecodeVoiceStatus(uint32_t(copy->dwData), copy->lpData, copy->lpData != nullptr ? copy->cbData : 0);
    VoiceBridge().OnStatus(status, reinterpret_cast<uintptr_t>(sender));
    return TRUE;
}

void CGameApp::OnTalkKey(UINT message, LPARAM lParam)
{
    if (textInputActive || voiceBridge == nullptr)
        return;
    if (message == WM_KEYDOWN || message == WM_KEYUP)
        voiceBridge->TalkKey(message == WM_KEYDOWN, uint32_t(lParam));
}

// ---- The transport ----

void CGameAppVoiceTransport::SendCommand(uint32_t dataWord, const void* data, size_t size)
{
    app_.SendVoiceCommand(dataWord, data, size);
}

void CGameAppVoiceTransport::SendIm(uint16_t type, const void* body, size_t size)
{
    if (app_.imSocket != nullptr)
        app_.imSocket->WriteMessage(type, body, body != nullptr ? int(size) : 0);
}

void CGameAppVoiceTransport::Print(const char* text, uint32_t colour, int lineKind)
{
    if (app_.messageSink != nullptr)
        app_.messageSink->AddMessage(text, colour, lineKind, nullptr, 0);
}

void CGameAppVoiceTransport::OpenBox(int kind, const char* text, int timeoutSeconds, const char* sender)
{
    CMessageBoxManager* boxes = app_.interfaceRoot != nullptr ? app_.interfaceRoot->windows.messageBoxes : nullptr;
    if (boxes != nullptr)
        boxes->AddBox(text, kind, 0, 0, timeoutSeconds, 0, 0, sender);
}

int CGameAppVoiceTransport::BoxesClosing()
{
    const CMessageBoxManager* boxes =
        app_.interfaceRoot != nullptr ? app_.interfaceRoot->windows.messageBoxes : nullptr;
    return boxes != nullptr && boxes->closeWindowMode == 1 ? 1 : 0;
}

VoiceOwnFacts CGameAppVoiceTransport::OwnFacts()
{
    VoiceOwnFacts facts;
    const CPlayerShip* ship = app_.ship;
    if (ship == nullptr)
        return facts;
    facts.characterNumber = ship->character.characterUniqueNumber;
    static_assert(sizeof facts.name == sizeof ship->character.name, "names of 20 bytes");
    std::memcpy(facts.name, ship->character.name, sizeof facts.name);
    facts.name[sizeof facts.name - 1] = '\0';
    facts.brigadeNumber = ship->character.guildUniqueNumber;
    if (const CFormationManager* formation = ship->formation) {
        facts.formationNumber = formation->formationId;
        facts.formationRole = formation->role;
    }
    facts.brigadeRank = g_pBrigadeWindow != nullptr ? g_pBrigadeWindow->ownRank : 0;
    return facts;
}

int CGameAppVoiceTransport::FormationVoiceFlag()
{
    const CFormationManager* formation = app_.ship != nullptr ? app_.ship->formation : nullptr;
    return formation != nullptr ? formation->formationVoiceOpen : 0;
}

void CGameAppVoiceTransport::SetFormationVoiceFlag(int flag)
{
    if (CFormationManager* formation = app_.ship != nullptr ? app_.ship->formation : nullptr)
        formation->formationVoiceOpen = flag;
}

// The flag is the brigade page's; the transport keeps it only while no page exists.
int CGameAppVoiceTransport::BrigadeVoiceFlag()
{
    return BrigadeVoiceFlagOfPage(brigadeVoiceFlag_);
}

void CGameAppVoiceTransport::SetBrigadeVoiceFlag(int flag)
{
    brigadeVoiceFlag_ = flag;
    if (g_pBrigadeWindow != nullptr)
        g_pBrigadeWindow->brigadeVoice = flag;
}

void CGameAppVoiceTransport::SetMemberTalking(const char* name, uint32_t flag)
{
    CFormationManager* formation = app_.ship != nullptr ? app_.ship->formation : nullptr;
    if (formation == nullptr)
        return;
    if (flag != 0)
        formation->SetMemberTalking(name);
    else
        formation->ClearMemberTalking(name);
}

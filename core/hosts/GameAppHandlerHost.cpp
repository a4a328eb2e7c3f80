/*
 * Carries out what the server-message handlers ask for by passing each request to the application,
 * its sockets, the interface, the select screen or the scene. Received messages are popped through
 * small queue adapters over the two sockets, and HandleBound sends a message by its type to a
 * CGameApp member or to the unit world. Most requests test the component they need first and do
 * nothing, or give a neutral answer, when it is absent. The host also lends its unit world to the
 * unit objects through a static pointer for as long as it lives. Game entry and game end are the
 * order-sensitive parts: the in-game group is built before the city frame and taken down after it.
 */
#include "core/hosts/GameAppHandlerHost.h"

#include "core/services/WindowsHeaders.h"

#include <cstdio>
#include <cstring>

#include "core/app/GameApp.h"
#include "core/hosts/GameAppInterfaceRootCheck.h"
#include "core/services/GameRules.h"
#include "frontend/CharacterSelectScene.h"
#include "frontend/CharacterSelectScreen.h"
#include "frontend/SystemMenu.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxManager.h"
#include "interface/SplashImage.h"
#include "interface/SystemMessageSink.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"
#include "net/MessageTypes.h"
#include "frontend/CharacterCreateWindow.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "windows/items/InventoryWindow.h"
#include "world/MapLoadThread.h"
#include "world/Scene.h"
#include "world/WorldMaps.h"

namespace
{
// How long a command to the voice-chat program may take: the program is outside our
// control, so the send is bounded.
}  // namespace

bool CGameAppHandlerHost::CSocketQueue::IsConnected() const
{
    // A queue without a socket reads as disconnected, so a caller needs no separate null test.
    return socket != nullptr && socket->IsConnected() != 0;
}

QueuedMessage* CGameAppHandlerHost::CSocketQueue::Pop()
{
    QueuedMessage* message = nullptr;
    // Null covers both cases, no socket and no message popped; IsConnected tells a lost link from
    // an empty queue.
    if (socket == nullptr || !socket->PopMessage(&message))
        return nullptr;
    return message;
}

CGameAppHandlerHost::CGameAppHandlerHost(CGameApp& app) : m_app(app), m_units(app)
{
    // The pointer is static and shared by the unit objects, so a host built later takes it over.
    // m_units is already constructed here, as members are initialised before the constructor's
    // body runs.
    CUnitObject::world = &m_units;
    BindChatSubmission();
}

CGameAppHandlerHost::~CGameAppHandlerHost()
{
    // Done first, while the members that a bound hook could reach still exist; they are destroyed
    // after this body.
    UnbindChatSubmission();
    // Cleared only if it still points at this host's world. If a newer host has taken the pointer
    // over, clearing it would leave that host's units without a world.
    if (CUnitObject::world == &m_units)
        CUnitObject::world = nullptr;
}

int CGameAppHandlerHost::GameState() const
{
    return m_app.gameState;
}

void CGameAppHandlerHost::SetGameState(int state)
{
    m_app.SetGameState(state);
}

int CGameAppHandlerHost::CharacterMode() const
{
    return m_app.characterMode ? 1 : 0;
}

void CGameAppHandlerHost::SetCharacterMode(int mode)
{
    // Any nonzero mode is stored as TRUE, so setting 5 reads back as 1 from CharacterMode.
    m_app.characterMode = mode ? TRUE : FALSE;
}

// The server wait: "input ready" is the waiting mark hidden.
int CGameAppHandlerHost::InputReady() const
{
    return m_app.waitMarkHidden;
}

void CGameAppHandlerHost::SetInputReady(int ready)
{
    m_app.waitMarkHidden = ready;
}

void CGameAppHandlerHost::SetWaitPhase(float phase)
{
    m_app.waitMarkPhase = phase;
}

int CGameAppHandlerHost::ExitRequested() const
{
    return m_app.quitRequested ? 1 : 0;
}

void CGameAppHandlerHost::FatalClose(const char* text)
{
    m_app.FatalClose(text);
}

void CGameAppHandlerHost::KillEffectObjects()
{
    m_app.KillEffectObjects();
}

void CGameAppHandlerHost::ResetChatInput()
{
    m_app.ResetChatInput();
}

void CGameAppHandlerHost::SetAdminStatText(const char* text)
{
    // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
    // stands. Text that is too long is cut and still terminated.
    std::snprintf(m_app.imServerStat, sizeof m_app.imServerStat, "%s", text);
}

bool CGameAppHandlerHost::HasSplash() const
{
    return m_app.splash != nullptr;
}

void CGameAppHandlerHost::SetSplashGoOn()
{
    if (m_app.splash != nullptr)
        m_app.splash->applicationWord = 1;
}

const char* CGameAppHandlerHost::LoginText(int n) const
{
    // Zero picks the first text and any other number, negative ones included, the second, so the
    // index cannot leave the pair.
    return m_app.loginTexts[n == 0 ? 0 : 1];
}

bool CGameAppHandlerHost::LocalAddress(char (&out)[16])
{
    char name[100] = {};
    // Works only after Winsock has been started. On every failure path the caller's buffer is left
    // untouched.
    if (gethostname(name, sizeof name) != 0)
        return false;
    // The result lives in Winsock's own storage: it must not be freed, and a later call may
    // overwrite it, so it is read at once.
    const hostent* host = gethostbyname(name);
    // Only IPv4 is accepted because exactly four address bytes are read below.
    if (host == nullptr || host->h_addrtype != AF_INET || host->h_addr_list == nullptr ||
        host->h_addr_list[0] == nullptr)
        return false;
    // Takes the first address listed, which may be one of several. The bytes are in network order,
    // so a[0] is the leftmost number, and they are read unsigned so that 192 does not print as
    // -64.
    const unsigned char* a = reinterpret_cast<const unsigned char*>(host->h_addr_list[0]);
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    std::memset(out, 0, sizeof out);
    std::memcpy(out, text, std::strlen(text) < sizeof out ? std::strlen(text) : sizeof out);
    return true;
}

void CGameAppHandlerHost::SetLastReportedPosition(const float (&position)[3])
{
    // The parameter is a reference to an array, so sizeof gives all three floats, 12 bytes, and
    // not the size of a pointer.
    std::memcpy(m_app.lastSentPosition, position, sizeof position);
}

void CGameAppHandlerHost::ZeroFrameAccumulators()
{
    m_app.moveSendMs = 0;
}

void CGameAppHandlerHost::EvictManagedResources()
{
    // Frees only the video-memory copies. Direct3D keeps managed resources in system memory too
    // and uploads them again when they are next used.
    if (g_pD3DDevice != nullptr)
        g_pD3DDevice->EvictManagedResources();
}

IMessageQueue* CGameAppHandlerHost::FieldQueue()
{
    if (m_app.fieldSocket == nullptr)
        return nullptr;
    // The adapter is pointed at the application's current socket on every call. It belongs to this
    // host, so callers must not delete it, and should ask again rather than keep it once the
    // socket may have been replaced.
    m_fieldQueue.socket = m_app.fieldSocket;
    return &m_fieldQueue;
}

IMessageQueue* CGameAppHandlerHost::ImQueue()
{
    if (m_app.imSocket == nullptr)
        return nullptr;
    m_imQueue.socket = m_app.imSocket;
    return &m_imQueue;
}

bool CGameAppHandlerHost::SendField(uint16_t type, const void* body, int length)
{
    CWinSocket* socket = m_app.fieldSocket;
    // A null body forces the length to 0, so a wrong length cannot make the socket read from null.
    // False means either no socket or a refused write.
    return socket != nullptr && socket->WriteMessage(type, body, body != nullptr ? length : 0) != 0;
}

bool CGameAppHandlerHost::SendIm(uint16_t type, const void* body, int length)
{
    CWinSocket* socket = m_app.imSocket;
    return socket != nullptr && socket->WriteMessage(type, body, body != nullptr ? length : 0) != 0;
}

void CGameAppHandlerHost::CloseFieldSocket()
{
    // Only the connection is closed; the application's pointer stays set, so FieldQueue still
    // returns a queue and its IsConnected must be asked.
    if (m_app.fieldSocket != nullptr)
        m_app.fieldSocket->Close(0);
}

void CGameAppHandlerHost::CloseImSocket()
{
    if (m_app.imSocket != nullptr)
        m_app.imSocket->Close(0);
}

// Every handled type goes to its CGameApp member; a field type the tables lack still reaches
// the unit world when that knows it.
bool CGameAppHandlerHost::HandleBound(bool field, uint16_t type, const uint8_t* body, int length)
{
    // The two links have separate tables, so the same type number can mean different things on
    // each. The result is a pointer to a CGameApp member and is called on m_app.
    const CGameApp::MessageHandler handler =
        field ? CGameApp::FindFieldHandler(type) : CGameApp::FindImHandler(type);
    // An unknown type on the IM link gives false at once; only field messages get the second try
    // in the unit world.
    if (handler == nullptr)
        return field && m_units.HandleMessage(type, body, length);
    (m_app.*handler)(body, length);
    // What the handler wrote into the craft's values reaches the craft before the next
    // message, whose handler may change the craft itself.
    ReturnCraftValues();
    // True says that a handler was found and run. Handlers return nothing here, so a body they
    // turned down is not reported.
    return true;
}

bool CGameAppHandlerHost::HandleUnitMessage(uint16_t type, const uint8_t* body, int length)
{
    // Goes straight to the unit world without looking at the handler tables.
    return m_units.HandleMessage(type, body, length);
}

void CGameAppHandlerHost::AddMessage(const char* text, uint32_t colour, int lineKind)
{
    if (m_app.messageSink != nullptr)
        m_app.messageSink->AddMessage(text, colour, lineKind, nullptr, 0);
}

void CGameAppHandlerHost::ShowDialogBoxError(const char* text, const char* title)
{
    // Lets an ordinary window box appear over a full-screen Direct3D device, which would otherwise
    // hide it.
    if (g_pD3DDevice != nullptr)
        g_pD3DDevice->SetDialogBoxMode(TRUE);
    MessageBoxA(m_app.mainWindow, text, title, MB_OK);
    // MessageBoxA returns only when the user has answered and pumps window messages meanwhile, so
    // the device pointer is tested again before the mode is switched back.
    if (g_pD3DDevice != nullptr)
        g_pD3DDevice->SetDialogBoxMode(FALSE);
}

bool CGameAppHandlerHost::HasInterfaceRoot() const
{
    return m_app.interfaceRoot != nullptr;
}

// The select screen is made with the interface root's device objects
// (CInterfaceRoot::CreateSelectScreen) and keeps the slots for the whole run; each call
// below finds it through its global pointer and does nothing without it.
bool CGameAppHandlerHost::HasSelectScreen() const
{
    // Tests the interface root, not the screen's global pointer, which is why the calls below keep
    // their own null checks.
    return m_app.interfaceRoot != nullptr;
}

bool CGameAppHandlerHost::IsSelectBoxOpen(int kind) const
{
    const CCharacterSelectScreen* screen = g_pCharacterSelectScreen;
    // A screen without a box manager counts as having no box open.
    return screen != nullptr && screen->boxManager != nullptr && screen->boxManager->IsBoxOpen(kind) != 0;
}

void CGameAppHandlerHost::AddSelectBox(const char* text, int kind)
{
    CCharacterSelectScreen* screen = g_pCharacterSelectScreen;
    if (screen != nullptr && screen->boxManager != nullptr)
        screen->boxManager->AddBox(text, kind, 0, 0, 0, 0, 0, nullptr);
}

void CGameAppHandlerHost::SetSlotSummary(int slot, const CharacterSummary& summary)
{
    if (g_pCharacterSelectScreen != nullptr)
        g_pCharacterSelectScreen->SetSlotSummary(slot, summary);
}

void CGameAppHandlerHost::SetCharacterInfo(const CharacterRecord& record)
{
    if (g_pCharacterSelectScreen != nullptr)
        g_pCharacterSelectScreen->SetCharacterInfo(record);
}

int CGameAppHandlerHost::FindFreeSlot() const
{
    // -1 also stands for no screen at all.
    return g_pCharacterSelectScreen != nullptr ? g_pCharacterSelectScreen->FindFreeSlot() : -1;
}

int CGameAppHandlerHost::FindUsedSlot() const
{
    return g_pCharacterSelectScreen != nullptr ? g_pCharacterSelectScreen->FindUsedSlot() : -1;
}

int CGameAppHandlerHost::GetSelectedSlot() const
{
    // Without a screen the answer is 0, unlike the -1 of the two searches above, so a 0 does not
    // prove that a slot is selected.
    return g_pCharacterSelectScreen != nullptr ? g_pCharacterSelectScreen->GetSelectedSlot() : 0;
}

void CGameAppHandlerHost::ClearSlot(int slot)
{
    if (g_pCharacterSelectScreen != nullptr)
        g_pCharacterSelectScreen->ClearSlot(slot);
}

void CGameAppHandlerHost::SelectSlot(int slot)
{
    if (g_pCharacterSelectScreen != nullptr)
        g_pCharacterSelectScreen->SelectSlot(slot);
}

void CGameAppHandlerHost::ReloadAfterGameEnd()
{
    if (g_pCharacterSelectScreen != nullptr)
        g_pCharacterSelectScreen->ReloadAfterGameEnd();
}

// The carousel is the select screen's: its mode and its preview models.
void CGameAppHandlerHost::SetSelectSceneMode(int mode)
{
    if (g_pCharacterSelectScreen != nullptr && g_pCharacterSelectScreen->scene != nullptr)
        g_pCharacterSelectScreen->scene->SetMode(mode);
}

void CGameAppHandlerHost::ClearSelectSceneBuilt()
{
    // Only the flag is cleared; no model is released here.
    if (g_pCharacterSelectScreen != nullptr && g_pCharacterSelectScreen->scene != nullptr)
        g_pCharacterSelectScreen->scene->modelsBuilt = 0;
}

void CGameAppHandlerHost::RestoreSelectScreen()
{
    if (m_app.interfaceRoot != nullptr)
        m_app.interfaceRoot->RestoreSelectScreen();
}

void CGameAppHandlerHost::InvalidateSelectScreen()
{
    if (m_app.interfaceRoot != nullptr)
        m_app.interfaceRoot->InvalidateSelectScreen();
}

void CGameAppHandlerHost::StartMapLoaderForOwnMap()
{
    // The craft takes its record's map before the loader starts. The other way round, the thread
    // could run while mapIndex still held the previous map.
    if (m_app.ship != nullptr)
        m_app.ship->mapIndex = m_app.ship->character.mapIndex;
    // The new thread object is handed to the application and this host keeps no pointer to it;
    // MapLoaderRunning asks the application's own.
    m_app.StartMapLoader(new CMapLoadThread());
}

// Game entry makes the in-game group and the city frame (each only once) and restores
// them; the game end takes both down again.
void CGameAppHandlerHost::CreateInGameInterface()
{
    if (m_app.interfaceRoot == nullptr)
        return;
    // Creation has to come first: the hook checks, the restore and the inventory window below all
    // need the group to exist.
    m_app.interfaceRoot->CreateInGameInterface();
    CheckChatHooksBound();
    m_app.interfaceRoot->RestoreInGameInterface();
    m_app.BindDragState();
    CheckInGameInterfaceHooks(*m_app.interfaceRoot);
    // The application holds these two values independently of the window, so they are copied in
    // once the group exists; a newly made window would otherwise start without them.
    if (CInventoryWindow* window = m_app.InventoryWindow()) {
        window->spiAmount = m_app.heldSpiAmount;
        window->spiUnique = m_app.heldSpiUnique;
    }
    m_app.interfaceRoot->CreateCityFrame();
    m_app.interfaceRoot->RestoreCityFrame();
}

// The quick-slot rows are asked for at every game entry; the character's own settings file
// is read beside them.
void CGameAppHandlerHost::LoadCharacterEnv()
{
    if (m_app.interfaceRoot != nullptr)
        m_app.interfaceRoot->LoadCharacterEnv();
}

void CGameAppHandlerHost::DeleteInGameInterface()
{
    if (m_app.interfaceRoot == nullptr)
        return;
    // The reverse of game entry: the city frame goes before the in-game group, and each is
    // invalidated before it is deleted so that its device objects are dropped while it still
    // exists.
    m_app.interfaceRoot->InvalidateCityFrame();
    m_app.interfaceRoot->DeleteCityFrame();
    m_app.interfaceRoot->InvalidateInGameInterface();
    m_app.interfaceRoot->DeleteInGameInterface();
}

CharacterRecord* CGameAppHandlerHost::OwnRecord()
{
    // Points into the craft itself, so writes change the live record. Do not keep it across
    // RecreateCraft, which replaces the craft; ask again instead.
    return m_app.ship != nullptr ? &m_app.ship->character : nullptr;
}

// The main interface's system menu runs the log-off.
void CGameAppHandlerHost::ForceLogOff()
{
    // Without a main interface or its menu no log-off is started, and the caller is not told.
    if (g_pMainInterface != nullptr && g_pMainInterface->systemMenu)
        g_pMainInterface->systemMenu->ForceLogOff();
}

// The craft's 64-bit body condition as low and high words.
void CGameAppHandlerHost::GetBodyCondition(uint32_t* low, uint32_t* high) const
{
    // For example 0x0000000500000002 gives low 2 and high 5. Without a craft both words are 0, the
    // same as a craft with no bit set.
    const uint64_t bits = m_app.ship != nullptr ? m_app.ship->bodyCondition : 0;
    *low = uint32_t(bits);
    *high = uint32_t(bits >> 32);
}

void CGameAppHandlerHost::SetModelBodyBits(uint32_t low, uint32_t high, int set)
{
    if (m_app.ship != nullptr)
        m_app.ship->SetModelBodyBits(low, high, set);
}

// The craft's position (the avatar's follows with the avatar's own work).
void CGameAppHandlerHost::PlaceCraft(const float (&position)[3])
{
    if (m_app.ship != nullptr)
        std::memcpy(m_app.ship->position.data(), position, sizeof position);
}

void CGameAppHandlerHost::ApplyMapFog(uint16_t map, int set)
{
    // The leading :: selects the free function; without it the name would find this member, which
    // takes two arguments, and the call would not compile.
    if (m_app.scene != nullptr)
        ::ApplyMapFog(map, set, GameMaps(), *m_app.scene);
}

// The map loader thread's `started` flag stays set until it has built the whole world.
bool CGameAppHandlerHost::MapLoaderRunning() const
{
    return m_app.mapLoader != nullptr && m_app.mapLoader->IsStarted();
}

void CGameAppHandlerHost::HoldWarpConnect(const uint8_t* body, int length)
{
    // Replaces any body held before, so only the latest answer is kept. A body of length 0 leaves
    // the vector empty, which TakeHeldWarpConnect reads as nothing held.
    m_heldWarpConnect.assign(body, body + length);
}

bool CGameAppHandlerHost::TakeHeldWarpConnect(std::vector<uint8_t>* body)
{
    if (m_heldWarpConnect.empty())
        return false;
    // The swap hands the bytes over without copying. What the caller's vector held before lands in
    // the member, and the clear drops it, so a second call returns false.
    body->swap(m_heldWarpConnect);
    m_heldWarpConnect.clear();
    return true;
}

// The city flag the map loader sets for the city maps.
bool CGameAppHandlerHost::MapIsCity() const
{
    return m_app.restrictedMap != 0;
}

void CGameAppHandlerHost::SetWeather(int code, int changed)
{
    if (m_app.scene == nullptr)
        return;
    // Only the low 8 bits are kept: code 256 would be stored as 0.
    m_app.scene->weather = uint8_t(code);
    // Zero leaves weatherActive as it was; this method never clears it.
    if (changed)
        m_app.scene->weatherActive = 1;
}

void CGameAppHandlerHost::SetupLights()
{
    if (m_app.scene != nullptr)
        m_app.scene->SetupLights();
}

void CGameAppHandlerHost::RequestBuildingList(uint16_t map, uint16_t channel)
{
    // The body is two 16-bit words, map first, 4 bytes in all: map 3 and channel 1 go out as 03 00
    // 01 00. The result of the send is ignored, so without a field socket the request is simply
    // dropped.
    const uint16_t body[2] = {map, channel};
    SendField(T_FC_CITY_GET_BUILDING_LIST, body, sizeof body);
}

// The voice-chat state is the application's.
void CGameAppHandlerHost::SetVoiceServers(const VoiceServers& servers)
{
    m_app.voiceChat.servers = servers;
}

void CGameAppHandlerHost::SetVoiceState(int state)
{
    m_app.voiceChat.state = state;
}

// Only to the voice-chat program this client started (its window is known only then), and
// bounded in time.
void CGameAppHandlerHost::SendVoiceCommand(int command, const void* data, int length)
{
    // The length is tested before the cast because a negative int would turn into a huge size_t;
    // -1 is sent as 0.
    m_app.SendVoiceCommand(uint32_t(command), data, data != nullptr && length > 0 ? size_t(length) : 0);
}

void CGameAppHandlerHost::StartVoiceProgram()
{
    m_app.StartVoiceProgram();
}

CVoiceBridge* CGameAppHandlerHost::VoiceBridge()
{
    // The application returns a reference, so this pointer is not null and callers need no test.
    return &m_app.VoiceBridge();
}

bool CGameAppHandlerHost::HasOtherCharacter(uint16_t index) const
{
    // Looks only for the key, so a character marked by RemoveOtherCharacter still counts until the
    // scene takes its entry out.
    return m_app.scene != nullptr && m_app.scene->characters.count(index) != 0;
}

bool CGameAppHandlerHost::HasMonster(uint16_t index) const
{
    return m_app.scene != nullptr && m_app.scene->monsters.count(index) != 0;
}

void CGameAppHandlerHost::OtherBodyConditionChanged(uint16_t index, uint32_t low, uint32_t high)
{
    m_units.OtherBodyCondition(index, low, high);
}

void CGameAppHandlerHost::MonsterBodyConditionChanged(uint16_t index, uint32_t low, uint32_t high)
{
    // Monsters take the same path as characters; the index alone tells the unit world which unit
    // is meant.
    m_units.OtherBodyCondition(index, low, high);
}

// A unit the server ends leaves at the scene's next tick.
void CGameAppHandlerHost::RemoveOtherCharacter(uint16_t index)
{
    if (m_app.scene == nullptr)
        return;
    // Uses find because operator[] would insert an empty entry for an unknown index. The entry is
    // only marked here, not erased, so the map does not change under code that may be walking it.
    auto found = m_app.scene->characters.find(index);
    if (found != m_app.scene->characters.end() && found->second != nullptr)
        found->second->alive = 0;
}

void CGameAppHandlerHost::RemoveMonster(uint16_t index)
{
    if (m_app.scene == nullptr)
        return;
    // The same marking as for characters, in the scene's separate monster map; an unknown index is
    // ignored.
    auto found = m_app.scene->monsters.find(index);
    if (found != m_app.scene->monsters.end() && found->second != nullptr)
        found->second->alive = 0;
}

void CGameAppHandlerHost::SetCreateNameState(int state)
{
    // The window exists only at times, so an answer that arrives without it is dropped.
    if (g_pCharacterCreateWindow != nullptr)
        g_pCharacterCreateWindow->SetTipState(state);
}

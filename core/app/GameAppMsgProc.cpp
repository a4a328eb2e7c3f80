// The main window's message procedure: the splash and the interface see each message
// first, then the application-level messages (timers, socket events and notifications,
// input-method traffic), then the procedure of the current game state, and last the
// framework's own handling.
#include "core/app/GameApp.h"

#include <cstdio>
#include <cstring>

#include "core/app/FrameRequests.h"
#include "core/services/GameRules.h"
#include "core/services/ImeState.h"
#include "core/services/TextLayout.h"
#include "interface/GameOptions.h"
#include "interface/InterfaceRoot.h"
#include "interface/SplashImage.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"
#include "net/MessageTypes.h"
#include "frontend/CharacterCreateWindow.h"
#include "frontend/TutorialManager.h"
#include "units/PlayerAvatar.h"
#include "windows/items/CityFrame.h"
#include "units/PlayerShip.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "world/GameCamera.h"
#include "world/Scene.h"

int g_imeOwner = 0;

namespace
{
constexpr uint32_t kAdminRights = 0x180;
constexpr int kWhisperPartners = CPlayerShip::kWhisperPartners;
constexpr int kCreationNameLimit = 15;     // bytes the name field takes from the text
constexpr size_t kCreationCommitBytes = 8; // a composition this long is committed
constexpr int kImeTextSize = 256;

// The right-button drag of the city view.
bool g_cityDragging = false;
POINT g_cityDragPoint = {0, 0};

bool IsImeMessage(UINT message)
{
    switch (message)
    {
    case WM_INPUTLANGCHANGE:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_SETCONTEXT:
    case WM_IME_NOTIFY:
        return true;
    default:
        return false;
    }
}

int NextWhisperIndex(int index) { return index >= kWhisperPartners - 1 ? 0 : index + 1; }
int PreviousWhisperIndex(int index) { return index <= 0 ? kWhisperPartners - 1 : index - 1; }
}  // namespace

LRESULT CGameApp::MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (splash != nullptr)
        splash->WndProc(message, wParam, lParam);
    if (interfaceRoot != nullptr && interfaceRoot->WndProc(window, message, wParam, lParam) == 2)
        return 0;

    switch (message)
    {
    case WM_CREATE:
        g_imeState.OnInputLanguageChange(window, 0, GetKeyboardLayout(0));
        std::snprintf(fontFace, sizeof fontFace, "%s", "Tahoma");
        break;
    case WM_COPYDATA:
        // A status of the voice-chat program; nothing else sends data to this window.
        return OnVoiceChatStatus(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_NOTIFY:
        return 0;
    case WM_TIMER:
        if (wParam == kKeepAliveTimer)
            SendKeepAlive();
        break;
    case WM_FIELDSOCKET_EVENT:
        if (fieldSocket != nullptr)
            fieldSocket->OnAsyncSelect(lParam);
        return 0;
    case WM_FIELDSOCKET_NOTIFY:
        return OnFieldSocketNotify(wParam);
    case WM_IMSOCKET_EVENT:
        if (imSocket != nullptr)
            imSocket->OnAsyncSelect(lParam);
        return 0;
    case WM_IMSOCKET_NOTIFY:
        return OnImSocketNotify(wParam);
    default:
        // No input-method activity outside text fields and the creation screen.
        if (IsImeMessage(message) && !textInputActive && gameState != 4)
            return 0;
        break;
    }

    int handled = 1;
    switch (gameState)
    {
    case 4:
        handled = CreationWndProc(window, message, wParam, lParam);
        break;
    case 7:
    case 8:
        handled = FieldWndProc(message, wParam, lParam);
        break;
    case 9:
        handled = CityWndProc(window, message, wParam, lParam);
        break;
    default:
        break;
    }
    if (handled == 2)
        return 0;
    LRESULT result = CD3DAppFramework::MsgProc(window, message, wParam, lParam);
    // The framework stored the cursor as the last mouse position; the player's mirrored
    // mouse axes apply to it under the same conditions.
    if (message == WM_MOUSEMOVE && active && ready && device != nullptr)
        MirrorMousePoint(mouseX, mouseY, MouseMirror());
    return result;
}

void CGameApp::SendKeepAlive()
{
    if (fieldSocket != nullptr && fieldSocket->IsConnected())
        fieldSocket->WriteType(T_FC_CONNECT_ALIVE);
    if (imSocket != nullptr && imSocket->IsConnected())
        imSocket->WriteType(T_IC_CONNECT_ALIVE);
}

// Fills the chat field and the second input buffer with the whisper prefix for a
// partner. Partner names are 20 bytes and need not end in a zero byte.
void CGameApp::SetWhisperChatText(const char* partner)
{
    const int nameLength = static_cast<int>(strnlen(partner, CPlayerShip::kWhisperNameSize));
    const int length = std::snprintf(chatInput, sizeof chatInput, "\"%.*s ", nameLength, partner);
    chatInputLength = length < 0 ? 0 : (length < kChatInputSize ? length : kChatInputSize - 1);
    std::memcpy(chatEdit.text, chatInput, sizeof chatEdit.text < sizeof chatInput ? sizeof chatEdit.text
                                                                                   : sizeof chatInput);
    chatEdit.text[sizeof chatEdit.text - 1] = '\0';
    chatEdit.length = chatInputLength;
}

bool CGameApp::WhisperRecallApplies() const
{
    if (!textInputActive || chatEdit.text[0] != '"' || ship == nullptr)
        return false;
    const int index = ship->whisperIndex;
    return index >= 0 && index < kWhisperPartners && ship->whisperPartners[index][0] != '\0';
}

int CGameApp::FieldWndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool admin = ship != nullptr && (ship->rights & kAdminRights) != 0;
    switch (message)
    {
    case WM_KEYDOWN:
        if (wParam == VK_SUBTRACT && admin)
            adminDeleteArmed = 1;
        if (wParam == VK_UP && WhisperRecallApplies())
        {
            int& index = ship->whisperIndex;
            index = NextWhisperIndex(index);
            if (ship->whisperPartners[index][0] == '\0')
                index = PreviousWhisperIndex(index);
            else
                SetWhisperChatText(ship->whisperPartners[index]);
            return 0;
        }
        if (wParam == VK_DOWN && WhisperRecallApplies())
        {
            int& index = ship->whisperIndex;
            index = PreviousWhisperIndex(index);
            if (ship->whisperPartners[index][0] != '\0')
                SetWhisperChatText(ship->whisperPartners[index]);
            else
                index = NextWhisperIndex(index);
        }
        break;
    case WM_TIMER:
        if (wParam == kBackgroundMoveTimer && !active && scene != nullptr && scene->mapKind != 0 &&
            ship != nullptr && MoveStateReportsPosition(ship->moveState))
            SendMovePosition(0);
        break;
    case WM_LBUTTONUP:
        if (adminDeleteArmed && admin)
        {
            adminDeleteArmed = 0;
            // The field item under the cursor is deleted on the server.
            if (scene != nullptr)
                scene->RequestDeleteItemAt(static_cast<int>(static_cast<short>(LOWORD(lParam))),
                                           static_cast<int>(static_cast<short>(HIWORD(lParam))));
        }
        break;
    case WM_MOUSEWHEEL:
        // The wheel moves the follow view nearer or farther while the player looks around
        // the craft or the craft stands landed; the walking avatar has its own view.
        if (!characterMode && camera != nullptr &&
            (camera->freeLook != 0 || (ship != nullptr && ship->moveState == 5)))
            camera->Zoom(static_cast<int32_t>(wParam));
        break;
    default:
        break;
    }
    // What no window took reaches the own craft, unless a lesson holds it; then the
    // tutorial's buttons and keys see it.
    const bool lessonRuns = tutorial != nullptr && tutorial->running == 1;
    if (ship != nullptr && !characterMode && (!lessonRuns || tutorial->shipFlies == 1))
        ship->WndProc(message, wParam, lParam);
    if (lessonRuns && (gameState == 7 || gameState == 8))
        tutorial->WndProc(message, wParam, lParam);
    // In character mode every message goes on to the walking avatar.
    if (characterMode && avatar != nullptr)
        avatar->WndProc(message, wParam, lParam);
    return 1;
}

MouseMirrorContext CGameApp::MouseMirror() const
{
    MouseMirrorContext context{};
    context.gameState = gameState;
    context.targetIndicatorExists = false;
    context.mirrorX = g_pGameOptions != nullptr ? g_pGameOptions->words[kOptionMirrorMouseX] : 0;
    context.mirrorY = g_pGameOptions != nullptr ? g_pGameOptions->words[kOptionMirrorMouseY] : 0;
    context.screenWidth = static_cast<int>(backBufferDesc.Width);
    context.screenHeight = static_cast<int>(backBufferDesc.Height);
    return context;
}

// The city view: a right-button drag turns the camera around the city and the wheel moves
// it nearer or farther, both only while no facility window of the city frame is open.
int CGameApp::CityWndProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool facilityOpen = interfaceRoot != nullptr && interfaceRoot->cityFrame != nullptr &&
                              interfaceRoot->cityFrame->buildingOpen != 0;
    switch (message)
    {
    case WM_RBUTTONDOWN:
        g_cityDragging = true;
        g_cityDragPoint = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        MirrorMousePoint(g_cityDragPoint, MouseMirror());
        break;
    case WM_MOUSEMOVE:
        if (g_cityDragging && !facilityOpen)
        {
            POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            MirrorMousePoint(point, MouseMirror());
            if (camera != nullptr)
                camera->OrbitCityView(static_cast<float>(point.x - g_cityDragPoint.x),
                                      static_cast<float>(point.y - g_cityDragPoint.y));
            g_cityDragPoint = point;
        }
        break;
    case WM_RBUTTONUP:
        g_cityDragging = false;
        break;
    case WM_MOUSEWHEEL:
        if (!facilityOpen && camera != nullptr)
            camera->ZoomCityView(static_cast<int32_t>(wParam));
        break;
    default:
        break;
    }
    // Then to the walking avatar in character mode, else to the own craft.
    if (characterMode && avatar != nullptr)
        avatar->WndProc(message, wParam, lParam);
    else if (!characterMode && ship != nullptr)
        ship->WndProc(message, wParam, lParam);
    return 1;
}

// The name field of the creation screen takes the committed text and the running
// composition. A composition of 8 bytes is committed and a text of 15 bytes loses its
// last character, both through the window's input context and the input-method state
// itself, so the name stays at 14 bytes; no key press is faked, since one would reach
// whichever window has the keyboard.
int CGameApp::CreationWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CHAR && !IsImeMessage(message))
        return 1;
    g_imeOwner = 4;
    const bool consumed = chatEdit.OnMessage(window, message, wParam, lParam) == 2;

    g_imeState.EnforceEditLimits(window, kCreationCommitBytes, kCreationNameLimit);
    chatEdit.UpdateText(chatEdit.mode);

    char committed[kImeTextSize] = {};
    char composition[kImeTextSize] = {};
    const int committedLength = g_imeState.GetResultString(committed, sizeof committed);
    const int compositionLength = g_imeState.GetCompositionString(composition, sizeof composition);

    char name[2 * kImeTextSize] = {};
    std::snprintf(name, sizeof name, "%.*s%.*s", committedLength, committed, compositionLength, composition);
    if (g_pCharacterCreateWindow != nullptr)
        FillCreationName(name, g_pCharacterCreateWindow->name);
    return consumed ? 2 : 1;
}

// An empty text clears the 20-byte name field; otherwise the field takes the first piece
// of at most 15 bytes (never splitting a double-byte character).
void CGameApp::FillCreationName(const char* name, char* field)
{
    std::memset(field, 0, CCharacterCreateWindow::kNameSize);
    if (name == nullptr)
        return;
    if (name[0] == '\0')
        return;
    TextList pieces;
    SplitTextByLength(name, kCreationNameLimit, pieces);
    if (!pieces.empty())
    {
        const size_t length = strnlen(pieces[0].c_str(), kCreationNameLimit);
        std::memcpy(field, pieces[0].c_str(), length);
    }
    chatEdit.length = static_cast<int>(strnlen(field, CCharacterCreateWindow::kNameSize)) + 1;
}

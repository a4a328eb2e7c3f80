// The input method's candidate page in the application's frame: an input context holds
// a candidate list as an input method leaves it there, the list-open notification goes
// through the application's message procedure, and the captured back buffer shows the
// numbered rows next to the field that owns the input method.
#include "TextTextureTestDevice.h"

#include "core/app/GameApp.h"
#include "core/services/ImeState.h"
#include "core/services/TextTexture.h"
#include "frontend/CharacterCreateWindow.h"
#include "interface/InterfaceRoot.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"
#include <imm.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The input context and candidate records as input methods lay them out.
struct InputContextRecord {
    HWND window;
    BOOL open;
    POINT statusWindowPosition;
    POINT softKeyboardPosition;
    DWORD conversion;
    DWORD sentence;
    union {
        LOGFONTA a;
        LOGFONTW w;
    } font;
    COMPOSITIONFORM compositionForm;
    CANDIDATEFORM candidateForms[4];
    HIMCC compositionString;
    HIMCC candidateInfo;
    HIMCC guideLine;
    HIMCC privateData;
    DWORD messageCount;
    HIMCC messages;
    DWORD initFlags;
    DWORD reserved[3];
};

struct CandidateInfoRecord {
    DWORD size;
    DWORD count;
    DWORD offsets[32];
    DWORD privateSize;
    DWORD privateOffset;
};

using LockFn = void*(WINAPI*)(HANDLE);
using UnlockFn = BOOL(WINAPI*)(HANDLE);
using ResizeFn = HIMCC(WINAPI*)(HIMCC, DWORD);

// Leaves a one-page candidate list of `texts` in the window's input context.
bool PutCandidates(HWND window, const std::vector<std::wstring>& texts, bool wide)
{
    HMODULE imm = GetModuleHandleA("imm32.dll");
    auto lockIMC = reinterpret_cast<LockFn>(reinterpret_cast<void*>(GetProcAddress(imm, "ImmLockIMC")));
    auto unlockIMC = reinterpret_cast<UnlockFn>(reinterpret_cast<void*>(GetProcAddress(imm, "ImmUnlockIMC")));
    auto lockIMCC = reinterpret_cast<LockFn>(reinterpret_cast<void*>(GetProcAddress(imm, "ImmLockIMCC")));
    auto unlockIMCC = reinterpret_cast<UnlockFn>(reinterpret_cast<void*>(GetProcAddress(imm, "ImmUnlockIMCC")));
    auto resizeIMCC = reinterpret_cast<ResizeFn>(reinterpret_cast<void*>(GetProcAddress(imm, "ImmReSizeIMCC")));
    if (!lockIMC || !unlockIMC || !lockIMCC || !unlockIMCC || !resizeIMCC)
        return false;

    // The list: header, one offset per candidate, then the zero-terminated strings.
    const DWORD count = static_cast<DWORD>(texts.size());
    std::vector<BYTE> list(sizeof(CANDIDATELIST) + sizeof(DWORD) * (count - 1));
    auto* header = reinterpret_cast<CANDIDATELIST*>(list.data());
    header->dwStyle = IME_CAND_READ;
    header->dwCount = count;
    header->dwPageSize = count;
    for (DWORD i = 0; i < count; ++i) {
        reinterpret_cast<CANDIDATELIST*>(list.data())->dwOffset[i] = static_cast<DWORD>(list.size());
        if (wide) {
            const BYTE* bytes = reinterpret_cast<const BYTE*>(texts[i].c_str());
            list.insert(list.end(), bytes, bytes + (texts[i].size() + 1) * sizeof(wchar_t));
        } else {
            for (wchar_t c : texts[i])
                list.push_back(static_cast<BYTE>(c));
            list.push_back(0);
        }
    }
    reinterpret_cast<CANDIDATELIST*>(list.data())->dwSize = static_cast<DWORD>(list.size());

    HIMC context = ImmGetContext(window);
    if (context == nullptr)
        return false;
    bool done = false;
    if (auto* record = static_cast<InputContextRecord*>(lockIMC(context))) {
        const DWORD size = static_cast<DWORD>(sizeof(CandidateInfoRecord) + list.size());
        HIMCC info = resizeIMCC(record->candidateInfo, size);
        if (info != nullptr) {
            record->candidateInfo = info;
            if (auto* candidates = static_cast<CandidateInfoRecord*>(lockIMCC(info))) {
                std::memset(candidates, 0, sizeof(CandidateInfoRecord));
                candidates->size = size;
                candidates->count = 1;
                candidates->offsets[0] = sizeof(CandidateInfoRecord);
                std::memcpy(reinterpret_cast<BYTE*>(candidates) + sizeof(CandidateInfoRecord), list.data(),
                            list.size());
                unlockIMCC(info);
                done = true;
            }
        }
        unlockIMC(context);
    }
    ImmReleaseContext(window, context);
    return done;
}

class ImeCandidateRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device_.Create("Yvex candidate render test"));
        device_.device->AddRef();   // the application releases its device at the end
        memoryDC_ = CreateCompatibleDC(nullptr);
        CTextTexture::SetMemoryDC(memoryDC_);
        app_.device = device_.device;
        app_.useDepthBuffer = FALSE;
        app_.backBufferDesc.Width = TestDevice::kWidth;
        app_.backBufferDesc.Height = TestDevice::kHeight;
        app_.scene = new CScene;
        app_.scene->clearColor = 0;
        app_.interfaceRoot = new CInterfaceRoot;
        app_.objectsRestored = TRUE;
        for (CTextTexture*& font : app_.outlineFonts) {
            font = new CTextTexture("Tahoma", 9, 4, 1, 1024, 32, 0, 0);
            ASSERT_TRUE(SUCCEEDED(font->InitDeviceObjects(device_.device)));
            ASSERT_TRUE(SUCCEEDED(font->RestoreDeviceObjects()));
        }
        g_imeState.ClearComposition();
        g_imeState.OnInputLanguageChange(device_.window, 0, GetKeyboardLayout(0));
        SetForegroundWindow(device_.window);
        SetFocus(device_.window);
        // The creation window draws its name's candidates itself, through the application.
        app_.BindCharacterCreate();
        creation_.InitDeviceObjects();
        creation_.RestoreDeviceObjects();
    }
    void TearDown() override
    {
        app_.MsgProc(device_.window, WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1);
        g_imeState.ClearComposition();
        g_imeOwner = 0;
        creation_.InvalidateDeviceObjects();
        creation_.DeleteDeviceObjects();
        g_characterCreateServices = CharacterCreateServices{};
        g_characterCreateCanvasFactory = nullptr;
        for (CTextTexture*& font : app_.outlineFonts) {
            font->InvalidateDeviceObjects();
            font->DeleteDeviceObjects();
        }
        device_.Destroy();
        CTextTexture::SetMemoryDC(nullptr);
        DeleteDC(memoryDC_);
    }

    // Opens the candidate list through the application's message procedure.
    void OpenCandidates(const std::vector<std::wstring>& texts)
    {
        const bool wide = (ImmGetProperty(GetKeyboardLayout(0), IGP_PROPERTY) & IME_PROP_UNICODE) != 0;
        ASSERT_TRUE(PutCandidates(device_.window, texts, wide));
        app_.MsgProc(device_.window, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
        ASSERT_EQ(g_imeState.GetCandidates().size(), texts.size());
    }

    // Light pixels (the rows' 0xDEDEDE text) in a band of the frame.
    int LitPixels(const std::vector<uint32_t>& pixels, int left, int top, int right, int bottom)
    {
        int lit = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint32_t p = pixels[size_t(y) * TestDevice::kWidth + size_t(x)];
                if (((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) > 0x80 && (p & 0xFF) > 0x80)
                    ++lit;
            }
        return lit;
    }

    std::vector<uint32_t> RenderFrame()
    {
        EXPECT_EQ(app_.Render(), S_OK);
        return device_.Capture();
    }
    // The creation window's frame (its own texts stand at and below its name line).
    std::vector<uint32_t> RenderCreationFrame()
    {
        return device_.Frame(0, [this] { creation_.Render(); });
    }

    TestDevice device_;
    HDC memoryDC_ = nullptr;
    CGameApp app_;
    CCharacterCreateWindow creation_;
};

TEST_F(ImeCandidateRender, TheCreationNameShowsItsCandidateRowsAboveTheName)
{
    app_.gameState = GAMESTATE_CREATE;
    // Name text at (320 / 2 - 105, 240 - 120) = (55, 120); the window's own texts stand on
    // and below that line, so nothing is above it before a list is open.
    const int left = 55, base = 105, nameTop = 117;
    std::vector<uint32_t> pixels = RenderCreationFrame();
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(LitPixels(pixels, 0, 0, TestDevice::kWidth, nameTop), 0);

    // The list-open notification reaches the name field in the creation state, which
    // makes it the owner of the list.
    OpenCandidates({L"alpha", L"beta", L"gamma"});
    EXPECT_EQ(g_imeOwner, 4);
    pixels = RenderCreationFrame();
    // The rows go upward from 15 pixels above the name: tops 102, 87 and 72.
    for (int row = 0; row < 3; ++row) {
        const int top = base - 3 - 15 * row;
        EXPECT_GT(LitPixels(pixels, left, top, left + 70, top + 14), 5) << "row " << row;
    }
    EXPECT_EQ(LitPixels(pixels, 0, 0, TestDevice::kWidth, base - 3 - 30), 0) << "no fourth row";
    EXPECT_EQ(LitPixels(pixels, 0, 0, left, nameTop), 0);

    // The application's own pass after the interface draws no creation rows.
    pixels = RenderFrame();
    EXPECT_EQ(LitPixels(pixels, 0, 0, TestDevice::kWidth, TestDevice::kHeight), 0);

    // Closing the list clears the rows.
    app_.MsgProc(device_.window, WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1);
    pixels = RenderCreationFrame();
    EXPECT_EQ(LitPixels(pixels, 0, 0, TestDevice::kWidth, nameTop), 0);
}

TEST_F(ImeCandidateRender, InTheFieldTheChatLineShowsItsRowsAboveTheBottomEdge)
{
    app_.gameState = GAMESTATE_CREATE;
    OpenCandidates({L"one", L"two"});
    app_.gameState = GAMESTATE_FIELD;
    g_imeOwner = 0;   // the chat line owns the list
    std::vector<uint32_t> pixels = RenderFrame();
    ASSERT_FALSE(pixels.empty());
    // Upward from (3, 240 - 35): tops 202 and 187.
    EXPECT_GT(LitPixels(pixels, 3, 202, 60, 216), 5);
    EXPECT_GT(LitPixels(pixels, 3, 187, 60, 201), 5);
    EXPECT_EQ(LitPixels(pixels, 0, 0, TestDevice::kWidth, 180), 0);

    // A list owned by the creation name is not drawn in the field.
    g_imeOwner = 4;
    pixels = RenderFrame();
    EXPECT_EQ(LitPixels(pixels, 0, 0, TestDevice::kWidth, TestDevice::kHeight), 0);
}

}  // namespace

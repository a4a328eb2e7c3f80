#include "interface/MessageBoxManager.h"

#include "interface/MessageBox.h"

#include <cstring>

CMessageBoxManager* g_pMessageBoxManager = nullptr;

namespace {

constexpr uint32_t kInvitationColour = 0x64FFFF;

}  // namespace

CMessageBoxManager::CMessageBoxManager(CNodeBase* parent) : CUiWindow(parent)
{
    g_pMessageBoxManager = this;
}

CMessageBoxManager::~CMessageBoxManager()
{
    for (CMessageBox* box : boxes)
        delete box;
    boxes.clear();
    if (g_pMessageBoxManager == this)
        g_pMessageBoxManager = nullptr;
}

int CMessageBoxManager::Measure(const std::string& line) const
{
    return measureText ? measureText(line) : int(line.size()) * 6;
}

void CMessageBoxManager::Remove(size_t index)
{
    CMessageBox* box = boxes[index];
    boxes.erase(boxes.begin() + long(index));
    box->InvalidateDeviceObjects();
    box->DeleteDeviceObjects();
    delete box;
}

void CMessageBoxManager::AddBox(const char* text, int kind, uint32_t param1, uint32_t param2,
                                int timeoutSeconds, uint32_t param3, uint32_t param4,
                                const char* senderName)
{
    const bool exclusive = CMessageBox::IsExclusive(kind);
    if (exclusive || kind == 39 || kind == 91) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            const int open = boxes[i]->kind;
            if (open == 39) {
                Remove(i);
                break;
            }
            if (kind == 91) {
                static const int kKeep[] = {32, 73, 75, 77, 81, 82, 88, 89, 90, 92};
                for (int keep : kKeep)
                    if (open == keep)
                        return;
                Remove(i);
                break;
            }
            if (CMessageBox::IsExclusive(open))
                return;
            if (open == 91 && exclusive)
                return;
        }
    }
    if (bringToFront)
        bringToFront(1);
    if (closeWindowMode == 1) {
        RefuseInvitation(kind, param1, param2, senderName);
        return;
    }
    CMessageBox* box = new CMessageBox(this, kind);
    box->InitDeviceObjects();
    box->RestoreDeviceObjects();
    box->secondsLeft = float(timeoutSeconds);
    box->Layout(text, kind);
    box->SetParams(param1, param2, param3, param4);
    boxes.push_back(box);
}

void CMessageBoxManager::RefuseInvitation(int kind, uint32_t param1, uint32_t, const char* senderName)
{
    auto line = [this](const std::string& text) {
        if (print)
            print({text, kInvitationColour, 0});
    };
    auto from = [&](const char* request) {
        line(std::string(request) + " [" + (senderName != nullptr ? senderName : "") + "]");
        line("Close window option has been cancelled.");
    };
    auto body16 = [&](uint16_t type) {
        if (send)
            send({AnswerSocket::Field, type, {uint8_t(param1), uint8_t(param1 >> 8)}});
    };
    auto groupReject = [&](uint8_t requestType) {
        std::vector<uint8_t> body(24, 0);
        body[0] = uint8_t(param1);
        body[1] = uint8_t(param1 >> 8);
        body[22] = requestType;
        if (send)
            send({AnswerSocket::Field, 0x3F04, body});
    };
    auto call = [this](AnswerCall c, int64_t a = 0) {
        if (perform)
            perform({c, a});
    };
    switch (kind) {
    case 1:
        call(AnswerCall::FormationAnswerInvitation, 1);
        from("Formation invitation from");
        break;
    case 18:
        call(AnswerCall::TradeReject);
        from("Trade request from");
        break;
    case 30:
        from("Voice chatting request from");
        break;
    case 33:
        body16(0x3111);
        call(AnswerCall::ClearDuelPending);
        from("Duel request from");
        break;
    case 35:
        body16(0x3116);
        from("Surrender request from");
        break;
    case 37:
        groupReject(5);
        call(AnswerCall::FormationSetShown, 1);
        line("Party battle request has been rejected.");
        break;
    case 45:
        groupReject(6);
        line("Brigade battle request has been rejected.");
        break;
    case 52:
        line("Formation voice chat request has been rejected.");
        break;
    case 55:
        line("Brigade voice chat request has been rejected.");
        break;
    default:
        break;
    }
}

void CMessageBoxManager::CloseBox(int kind)
{
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i]->kind == kind) {
            Remove(i);
            return;
        }
}

int CMessageBoxManager::IsBoxOpen(int kind) const
{
    for (const CMessageBox* box : boxes)
        if (box->kind == kind)
            return 1;
    return 0;
}

void CMessageBoxManager::SetBoxText(const char* text, int kind)
{
    if (text == nullptr)
        return;
    const size_t length = strnlen(text, sizeof(CMessageBox::text) - 1);
    for (CMessageBox* box : boxes)
        if (box->kind == kind) {
            std::memcpy(box->text, text, length);
            box->text[sizeof box->text - 1] = '\0';
        }
}

void CMessageBoxManager::AddChoice(const char* text, int columns)
{
    choices.emplace_back(text != nullptr ? text : "");
    choiceColumns = columns;
}

void CMessageBoxManager::DropInputFocus()
{
    for (CMessageBox* box : boxes)
        if (CMessageBox::TakesTyping(box->kind)) {
            std::memset(box->input, 0, sizeof box->input);
            if (setTextInputActive)
                setTextInputActive(0);
        }
}

int CMessageBoxManager::DispatchToBoxes(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    for (size_t i = 0; i < boxes.size(); ++i) {
        CMessageBox* box = boxes[i];
        const int result = box->WndProc(message, wParam, lParam);
        if (result == 0) {
            // The answer may have opened or closed other boxes: remove this one by identity.
            for (size_t j = 0; j < boxes.size(); ++j)
                if (boxes[j] == box) {
                    Remove(j);
                    break;
                }
            return 2;
        }
        if (result == 2)
            return 2;
    }
    return 1;
}

int CMessageBoxManager::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The side-panel frames' buttons come with the main interface's panels.
    return DispatchToBoxes(message, wParam, lParam) == 2 ? 2 : 1;
}

void CMessageBoxManager::Tick()
{
    const float elapsed = frameSeconds ? frameSeconds() : 0.0f;
    for (size_t i = 0; i < boxes.size();) {
        CMessageBox* box = boxes[i];
        if (box->secondsLeft != 0.0f) {
            box->secondsLeft -= elapsed;
            if (box->secondsLeft <= 0.0f) {
                box->OnAnswer(1);
                // The answer may have opened or closed boxes: find this one again.
                for (size_t j = 0; j < boxes.size(); ++j)
                    if (boxes[j] == box) {
                        Remove(j);
                        break;
                    }
                i = 0;
                continue;
            }
        }
        ++i;
    }
    if (setMessageBoxOpen)
        setMessageBoxOpen(boxes.empty() ? 0 : 1);
    CUiWindow::Tick();
}

void CMessageBoxManager::Render()
{
    // The side-panel frames are drawn with the main interface's panels.
    CUiWindow::Render();
}

void CMessageBoxManager::RenderBoxes()
{
    for (CMessageBox* box : boxes)
        box->Render();
}

void CMessageBoxManager::Perform(const AnswerPlan& plan)
{
    bool written = true;
    for (const AnswerMessage& message : plan.messages)
        written = (send && send(message) == 1) && written;
    for (const AnswerLine& line : plan.lines)
        if (print)
            print(line);
    for (const AnswerCallRecord& call : plan.calls) {
        switch (call.call) {
        case AnswerCall::CloseBox:
            CloseBox(int(call.a));
            break;
        case AnswerCall::BlockInputUntilAnswer:
            // No answer comes for a request that was never written.
            if (written && perform)
                perform(call);
            break;
        case AnswerCall::OpenBox:
            AddBox(call.text.c_str(), int(call.a), uint32_t(call.b), 0, 0, 0, 0, "");
            break;
        default:
            if (perform)
                perform(call);
            break;
        }
    }
}

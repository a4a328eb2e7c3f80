/*
 * Runs the brigade page: it keeps the brigade's record and member list, draws them and turns mouse
 * input into questions, messages or uploads. Everything outside the page goes through the optional
 * callbacks in `host`. Tick brings the scroll bar and rank choosers in line with the list, Render
 * draws that state, and WndProc offers a mouse event to the choosers, then the scroll bar, then
 * the buttons. List rows and choosers share one index rule: scroll.position plus the row number.
 * Requests to the server leave the local list as it is.
 */
#include "windows/community/BrigadeWindow.h"

#include "core/services/GameRules.h"
#include "interface/HudCanvas.h"
#include "net/MessageTypes.h"
#include "windows/community/BrigadeMarkFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CBrigadeWindow* g_pBrigadeWindow = nullptr;
// Called by the constructor with the new window, so it has to be set before the page is created.
std::function<void(CBrigadeWindow*)> g_bindBrigadeWindow;

namespace {

// The numbers of WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP and WM_MOUSEWHEEL.
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uint32_t kLeftButtonUp = 0x0202;
constexpr uint32_t kMouseWheel = 0x020A;

// The brigade call's invitation to one member: the call kind (0 brigade), three zero bytes
// and the member's character number.
constexpr uint16_t kVoiceGroupAddMember = 0xD083;

// Canvas text slots of the page: the name, the count, per row the name and the on-line
// state.
constexpr int kNameSlot = 8600;
constexpr int kCountSlot = 8601;
// Each row adds its number to these two bases. They lie ten apart, so more than ten rows would
// make name slots run into state slots.
constexpr int kRowNameSlot = 8610;
constexpr int kRowStateSlot = 8620;

constexpr int kRankBoxX = 140;

// Indexed by the image constants (kCreate, kWithdraw and so on), so the order must follow them.
// RenderButtons appends the two-digit button state, as in "glmake00".
const char* const kButtonImages[CBrigadeWindow::kButtons] = {"glmake", "glsece", "glinvi", "glmark",
                                                             "glban",  "glbrea", "glcan"};

// Clears the whole field and copies at most 19 characters, so the result is terminated and holds
// no rest of a longer old name. A null name gives an empty one.
void CopyName(char (&out)[20], const char* name)
{
    std::memset(out, 0, sizeof out);
    if (name != nullptr)
        std::memcpy(out, name, strnlen(name, sizeof out - 1));
}

} // namespace

CBrigadeWindow::CBrigadeWindow(CNodeBase* parent) : CUiWindow(parent)
{
    g_pBrigadeWindow = this;
    if (g_bindBrigadeWindow)
        g_bindBrigadeWindow(this);
}

CBrigadeWindow::~CBrigadeWindow()
{
    DeleteDeviceObjects();
    // A newer window may have taken the global pointer; only the window it still names clears it.
    if (g_pBrigadeWindow == this)
        g_pBrigadeWindow = nullptr;
}

// Null while the host supplies no canvas, so callers test the result before drawing.
CHudCanvas* CBrigadeWindow::Canvas() const
{
    return host.canvas ? host.canvas() : nullptr;
}

int CBrigadeWindow::Top() const
{
    return host.panelTop ? host.panelTop() : 0;
}

// Without a host conversion the low word is x and the high word y, both signed: 0x0010FFFF gives x
// = -1 and y = 16. The sign matters when the mouse is left of or above the window.
void CBrigadeWindow::Point(intptr_t lParam, int* x, int* y) const
{
    if (host.mousePoint) {
        host.mousePoint(lParam, x, y);
        return;
    }
    *x = int(int16_t(lParam & 0xFFFF));
    *y = int(int16_t((lParam >> 16) & 0xFFFF));
}

void CBrigadeWindow::Print(const char* text, uint32_t colour, int lineKind)
{
    if (host.print)
        host.print(text, colour, lineKind);
}

void CBrigadeWindow::OpenBox(const char* text, int kind, uint32_t param1)
{
    if (host.openBox)
        host.openBox(text, kind, param1);
}

void CBrigadeWindow::SendIm(uint16_t type, const void* body, int length)
{
    if (host.sendIm)
        host.sendIm(type, body, length);
}

// All positions hang on the panel's top edge, which the host may move. Tick therefore repeats this
// each time instead of relying on the first placement.
void CBrigadeWindow::ArrangeScroll()
{
    const int T = Top();
    scroll.Configure(197, T + 71, 154, kRows, 11, 38);
    scroll.SetListArea(19, T + 72, 190, T + 226);
}

int32_t CBrigadeWindow::InitDeviceObjects()
{
    ArrangeScroll();
    // Choosers are made once and kept until DeleteDeviceObjects empties the list. If the factory
    // gives null, the page goes on with fewer choosers; the loops over them use the vector's size,
    // not kRows.
    if (rankBoxes.empty() && host.makeRankChooser) {
        for (int r = 0; r < kRows; ++r) {
            std::unique_ptr<IRankChooser> box = host.makeRankChooser();
            if (box == nullptr)
                break;
            rankBoxes.push_back(std::move(box));
        }
    }
    ArrangeRankBoxes();
    return 0;
}

int32_t CBrigadeWindow::RestoreDeviceObjects()
{
    // A second call without an invalidation in between does nothing.
    if (restored)
        return 0;
    if (CHudCanvas* canvas = Canvas()) {
        canvas->SetTextFont(kNameSlot, 9, 4, 0, 128, 32);
        canvas->SetTextFont(kCountSlot, 9, 4, 0, 128, 32);
        for (int r = 0; r < kRows; ++r) {
            canvas->SetTextFont(kRowNameSlot + r, 9, 4, 0, 128, 32);
            canvas->SetTextFont(kRowStateSlot + r, 9, 4, 0, 128, 32);
        }
    }
    for (auto& box : rankBoxes)
        box->Restore();
    restored = 1;
    return 0;
}

int32_t CBrigadeWindow::InvalidateDeviceObjects()
{
    for (auto& box : rankBoxes)
        box->Invalidate();
    restored = 0;
    return 0;
}

int32_t CBrigadeWindow::DeleteDeviceObjects()
{
    // The choosers give up their device resources before they are destroyed. Clearing the list
    // also lets a later InitDeviceObjects build them again.
    InvalidateDeviceObjects();
    rankBoxes.clear();
    return 0;
}

// ---- Record and members ----

void CBrigadeWindow::RequestInfo(uint32_t brigadeNumber)
{
    // The server is asked only while no record is held; a held record is replaced through
    // SetGuildInfo.
    if (record_ != nullptr)
        return;
    SendIm(T_IC_GUILD_GET_GUILD_INFO, &brigadeNumber, sizeof brigadeNumber);
}

void CBrigadeWindow::SetGuildInfo(const BrigadeRecord* record, bool clearMembers)
{
    // The list, the scroll state and open choosers go together, because a selected line or an open
    // chooser refers to a member by index.
    if (clearMembers) {
        ReleaseMembers();
        scroll.Reset();
        CloseRankBoxes();
    }
    if (record != nullptr) {
        // The copy's storage is kept from one record to the next: the server sends the
        // record again with every change of the brigade.
        const BrigadeRecord copy = *record;
        if (record_ == nullptr)
            record_ = std::make_unique<BrigadeRecord>();
        *record_ = copy;
        // The name may fill its whole field, so the last byte is forced to zero before it is used
        // as text.
        record_->name[sizeof record_->name - 1] = '\0';
        hasBrigade = 1;
        return;
    }
    // A null record means the player has no brigade any more: the host forgets it too, and a
    // running brigade call is reported as lost. The member list goes only when clearMembers was
    // set.
    record_.reset();
    hasBrigade = 0;
    if (host.clearOwnBrigade)
        host.clearOwnBrigade();
    if (brigadeVoice == 1) {
        if (host.brigadeCallLost)
            host.brigadeCallLost();
        brigadeVoice = 0;
    }
}

// Member records leave the list into a store of spare records that the next members
// reuse, so a brigade record sent again with all its members allocates nothing.
void CBrigadeWindow::ReleaseMembers()
{
    for (auto& member : members_)
        spareMembers_.push_back(std::move(member));
    // The pointers were moved out, so this drops empty entries and frees no record.
    members_.clear();
}

// Appends without looking for the same character number, so the caller must remove a member before
// adding it again. The player's own entry also sets ownRank. When the player is commander and a
// brigade call is running, another member added here is invited to it at once.
void CBrigadeWindow::AddMember(const BrigadeMemberRecord& member)
{
    std::unique_ptr<BrigadeMemberRecord> copy;
    if (spareMembers_.empty()) {
        copy = std::make_unique<BrigadeMemberRecord>(member);
    } else {
        // A spare record still holds its former member's data; the assignment overwrites all of
        // it.
        copy = std::move(spareMembers_.back());
        spareMembers_.pop_back();
        *copy = member;
    }
    copy->name[sizeof copy->name - 1] = '\0';
    const uint32_t own = host.ownNumber ? host.ownNumber() : 0;
    if (member.characterNumber == own)
        ownRank = member.rank;
    members_.push_back(std::move(copy));
    if (ownRank == 1 && brigadeVoice == 1 && member.characterNumber != own)
        InviteToVoiceChat(member.characterNumber);
}

// Removes the first entry with the number and keeps its storage for reuse; an unknown number
// changes nothing. The scroll bar learns the new count at the next Tick.
void CBrigadeWindow::RemoveMember(uint32_t characterNumber)
{
    auto it = std::find_if(members_.begin(), members_.end(), [&](const auto& member) {
        return member->characterNumber == characterNumber;
    });
    if (it != members_.end()) {
        spareMembers_.push_back(std::move(*it));
        members_.erase(it);
    }
}

// The pointer is good only while the member stays in the list, since the storage is later reused
// for someone else.
BrigadeMemberRecord* CBrigadeWindow::FindMember(uint32_t characterNumber)
{
    for (const auto& member : members_)
        if (member->characterNumber == characterNumber)
            return member.get();
    return nullptr;
}

void CBrigadeWindow::InviteToVoiceChat(uint32_t characterNumber)
{
    if (host.ownNumber && characterNumber == host.ownNumber())
        return;
    uint8_t body[8] = {};
    // The number fills bytes 4 to 7; the zeros before it are the call kind and its padding.
    std::memcpy(body + 4, &characterNumber, sizeof characterNumber);
    SendIm(kVoiceGroupAddMember, body, sizeof body);
}

// Compares the full name field, case included, and returns how many entries changed. Neither
// argument may point into a member record, because CopyName clears the field before it copies.
int CBrigadeWindow::RenameMembers(const char* oldName, const char* newName)
{
    if (oldName == nullptr || newName == nullptr)
        return 0;
    int renamed = 0;
    for (const auto& member : members_) {
        if (std::strncmp(member->name, oldName, sizeof member->name) != 0)
            continue;
        CopyName(member->name, newName);
        ++renamed;
    }
    return renamed;
}

// ---- Actions ----

int CBrigadeWindow::FirstSlotAction() const
{
    // The first button slot has four meanings: create without a brigade, withdraw for an ordinary
    // member, and for the commander cancel during a disbanding or invite otherwise.
    if (!HasBrigade())
        return kActionCreate;
    if (!IsCommander())
        return kActionWithdraw;
    return Disbanding() ? kActionCancel : kActionInvite;
}

// Checks the player's standing again for each action, so a button that does not apply is refused
// here even if a click reached it. Apart from voice, the actions only open a question or an input
// box; no request is sent from here.
void CBrigadeWindow::OnButton(int action)
{
    const bool brigade = HasBrigade();
    const bool commanding = brigade && IsCommander() && !Disbanding();
    const uint32_t number = brigade ? record_->brigadeNumber : 0;
    switch (action) {
    case kActionCreate:
        if (!brigade)
            OpenBox("Please enter the name of the brigade that you wish to create.", 9);
        break;
    case kActionWithdraw:
        if (brigade)
            OpenBox("Do you really want to withdraw from your brigade?", 14, number);
        break;
    case kActionInvite:
        if (commanding)
            OpenBox("Please enter the pilot that you want to invite.", 11);
        break;
    case kActionMark:
        if (commanding)
            OpenBox("Please enter the file name of brigade insignia within game directory.(BMP,size:24 x 12)", 10);
        break;
    case kActionExpel: {
        if (!commanding)
            break;
        const int selected = scroll.selectedLine;
        // The selection can be absent or lie past a list that has since become shorter.
        if (selected < 0 || selected >= int(members_.size()))
            break;
        const BrigadeMemberRecord& member = *members_[size_t(selected)];
        // Commanders cannot expel themselves.
        if (host.ownNumber && member.characterNumber == host.ownNumber())
            break;
        char text[128];
        // The fixed text has 48 characters and a name at most 19, so 67 fit easily into the
        // buffer.
        std::snprintf(text, sizeof text, "Do you want to expel '%s' from the flight brigade?", member.name);
        // The box carries the character number rather than the row, so the question still refers
        // to the same member if the list changes meanwhile.
        OpenBox(text, 13, member.characterNumber);
        break;
    }
    case kActionDisband:
        if (commanding)
            OpenBox("Do you really want to disorganize your brigade?", 15, number);
        break;
    case kActionCancel:
        // `commanding` cannot be used here: it is false during a disbanding, which is when this
        // action is offered.
        if (brigade && IsCommander())
            OpenBox("Do you really want to cancel the disorganization of your brigade?", 16, number);
        break;
    case kActionVoice:
        if (brigade && !Disbanding())
            VoiceAction();
        break;
    default:
        break;
    }
}

void CBrigadeWindow::VoiceAction()
{
    // Missing callbacks count as 0, both here and for the mode below.
    const int state = host.voiceState ? host.voiceState() : 0;
    if (state == 0) {
        const bool formationCall = host.formationVoiceRunning && host.formationVoiceRunning() == 1;
        if (IsCommander() && !formationCall && brigadeVoice != 1) {
            OpenBox("Do you want to go through brigade voice chat?", 54);
            if (host.setVoiceState)
                host.setVoiceState(1, 1);
        } else {
            Print("Already in voice chat.", kVoiceLineColour, 6);
        }
        return;
    }
    // With voice in use, the commander of a running brigade call is asked whether to close it;
    // everyone else is told which kind of call is in the way.
    if (brigadeVoice == 1 && IsCommander()) {
        OpenBox("Do you want to close brigade voice chat?", 63);
        return;
    }
    static const char* const kBusy[] = {"Already in 1:1 voice chat", "Already in formation voice chat",
                                        "Already in brigade voice chat"};
    const int mode = host.voiceGroupMode ? host.voiceGroupMode() : 0;
    // The mode is an index into kBusy, so a value outside 0 to 2 opens no box.
    if (mode >= 0 && mode < 3)
        OpenBox(kBusy[mode], 65);
}

void CBrigadeWindow::RequestSetRank(int rank, int memberIndex)
{
    // Rank 1 is the commander's and cannot be given away through a chooser.
    if (rank == 1) {
        OpenBox("Cannot be promoted to regiment commander.", 39);
        return;
    }
    if (memberIndex < 0 || memberIndex >= int(members_.size()))
        return;
    // The member's character number and the rank code in three-byte padding.
    uint8_t body[8] = {};
    const uint32_t number = members_[size_t(memberIndex)]->characterNumber;
    std::memcpy(body, &number, sizeof number);
    // Byte 4 holds the rank and bytes 5 to 7 stay zero. The member's record is not touched, so the
    // page shows the old rank until the list itself is updated.
    body[4] = uint8_t(rank);
    SendIm(T_IC_GUILD_SET_RANK, body, sizeof body);
}

void CBrigadeWindow::UploadMark(const char* fileName)
{
    // The image loader decides what the file is; only then are its bytes read, and only a
    // file small enough for one message body, read whole, goes up.
    MarkImageInfo info;
    if (fileName == nullptr || !host.loadMarkImage || !host.loadMarkImage(fileName, &info)) {
        Print("File name is wrong.", kMarkErrorColour);
        return;
    }
    std::vector<uint8_t> bytes;
    // The loader's verdict comes first, so a file it rejects is not read. Any failure of
    // ReadMarkFile, a wrong name included, ends in the format message.
    if (!IsMarkImage(info) || ReadMarkFile(fileName, size_t(kMaxMarkFileSize), &bytes) != MarkFileResult::Ok) {
        Print("The image format is invalid.", kMarkErrorColour);
        return;
    }
    // The body is the four-byte size followed by the file. A 24-bit mark with 54 header bytes and
    // 12 rows of 72 bytes has 918 bytes and makes a body of 922.
    std::vector<uint8_t> body(4 + bytes.size());
    const uint32_t size = uint32_t(bytes.size());
    std::memcpy(body.data(), &size, sizeof size);
    std::memcpy(body.data() + 4, bytes.data(), bytes.size());
    SendIm(T_IC_GUILD_SET_GUILD_MARK, body.data(), int(body.size()));
}

void CBrigadeWindow::DrawRankBadge(int rank, int x, int y)
{
    if (rank < 0 || rank >= kRanks)
        return;
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    char name[8];
    // Rank 1 selects the image "gr01"; a rank outside the table has already returned without
    // drawing.
    std::snprintf(name, sizeof name, "gr%02d", rank);
    canvas->DrawImage(name, float(x), float(y));
}

void CBrigadeWindow::DrawBrigadeMark(int x, int y, uint32_t brigadeNumber, uint32_t characterNumber)
{
    // Ranks are known only for the player's own brigade, so characters of other brigades get the
    // mark without a badge. Rank 0 draws no badge either.
    if (HasBrigade() && brigadeNumber == record_->brigadeNumber) {
        const BrigadeMemberRecord* member = FindMember(characterNumber);
        if (member != nullptr && member->rank != 0)
            DrawRankBadge(member->rank, x + 13, y - 14);
    }
    if (host.drawMark)
        host.drawMark(brigadeNumber, x - 12, y - 14);
}

// ---- Frame ----

void CBrigadeWindow::Tick()
{
    ArrangeScroll();
    // The count is set before the choosers are arranged, because they read scroll.position to find
    // their members.
    scroll.SetItemCount(int(members_.size()));
    ArrangeRankBoxes();
}

// Each chooser sits on its row and shows the rank of the member there (none past the end).
void CBrigadeWindow::ArrangeRankBoxes()
{
    const int T = Top();
    for (size_t r = 0; r < rankBoxes.size(); ++r) {
        IRankChooser& box = *rankBoxes[r];
        box.Place(kRankBoxX, T + 74 + 17 * int(r));
        // With position 3 the chooser in row 2 belongs to member 5 and sits at T + 74 + 34 = T +
        // 108.
        const int index = scroll.position + int(r);
        const bool filled = HasBrigade() && index >= 0 && index < int(members_.size());
        box.Show(filled ? members_[size_t(index)]->rank : -1);
        // An open chooser whose member has gone is closed, so that no choice can be made for an
        // empty row.
        if (!filled && box.IsOpen())
            box.Close();
    }
}

void CBrigadeWindow::CloseRankBoxes()
{
    for (auto& box : rankBoxes)
        box->Close();
}

void CBrigadeWindow::Render()
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    const int T = Top();
    canvas->BeginBatch();
    canvas->DrawImage("glback", 13.0f, float(T + 30));
    RenderButtons(*canvas, T);
    if (HasBrigade()) {
        const int d = scroll.selectedLine - scroll.position;
        if (scroll.selectedLine >= 0 && d >= 0 && d < kRows)
            canvas->DrawImage("glselect", 20.0f, float(T + 73 + 17 * d));
        RenderMembers(*canvas, T);
    }
    // The page's pictures and texts go out first, so that the scroll bar and the choosers come to
    // lie over them.
    canvas->Flush();
    scroll.Render(*canvas);
    RenderRankBoxes(*canvas);
    canvas->EndBatch();
}

// Draws the buttons that fit the player's standing. The first slot at x = 19 follows the same
// cases as FirstSlotAction; the two must change together, or a click would do something other than
// the picture shows.
void CBrigadeWindow::RenderButtons(CHudCanvas& canvas, int T)
{
    char name[16];
    auto button = [&](int image, int x) {
        std::snprintf(name, sizeof name, "%s%02d", kButtonImages[image], buttonState[image]);
        canvas.DrawImage(name, float(x), float(T + 231));
    };
    auto voice = [&](int state) {
        std::snprintf(name, sizeof name, "c_voip0%d", state);
        canvas.DrawImage(name, 167.0f, float(T + 231));
    };
    if (!HasBrigade()) {
        button(kCreate, 19);
        return;
    }
    if (!IsCommander()) {
        button(kWithdraw, 19);
        // Ordinary members see the voice button fixed in state 3, whatever the mouse does.
        voice(3);
        return;
    }
    if (Disbanding()) {
        button(kCancel, 19);
        return;
    }
    button(kInvite, 19);
    button(kMark, 56);
    button(kExpel, 93);
    button(kDisband, 130);
    voice(voiceButtonState);
}

void CBrigadeWindow::RenderMembers(CHudCanvas& canvas, int T)
{
    char count[32];
    // The host's capacity takes precedence over the one in the record. This method reads record_
    // without a test, so Render calls it only with a brigade.
    const int capacity = host.memberCapacity ? host.memberCapacity() : int(record_->memberCapacity);
    std::snprintf(count, sizeof count, "[%d/%d]", int(members_.size()), capacity);
    canvas.DrawTextLine(kCountSlot, 165.0f, float(T + 50), count, kTextColour);
    if (host.drawMark)
        host.drawMark(record_->brigadeNumber, 21, T + 53);
    const bool disbanding = Disbanding();
    canvas.DrawTextLine(kNameSlot, 53.0f, float(T + 50), record_->name, disbanding ? kGreyColour : kTextColour);
    for (int r = 0; r < kRows; ++r) {
        const int index = scroll.position + r;
        // Rows run upwards through the list, so the first one past the end finishes the page.
        if (index < 0 || index >= int(members_.size()))
            break;
        const BrigadeMemberRecord& member = *members_[size_t(index)];
        const bool selected = index == scroll.selectedLine;
        const float y = float(T + 72 + 17 * r);
        const uint32_t nameColour = selected ? kSelectedColour : (disbanding ? kGreyColour : kTextColour);
        canvas.DrawTextLine(kRowNameSlot + r, 22.0f, y, member.name, nameColour);
        // During a disbanding the names turn grey, except the selected one, and the on-line states
        // are left out.
        if (disbanding)
            continue;
        const bool on = member.onlineState == 1;
        const uint32_t stateColour = selected ? kSelectedColour : (on ? kTextColour : kOffColour);
        canvas.DrawTextLine(kRowStateSlot + r, 161.0f, y, on ? "ON" : "OFF", stateColour);
    }
}

// A closed chooser shows no more than the badge of its member's rank at its place: the
// page draws those badges in its own picture pass, beside the scroll bar, instead of a
// pass of the device's sprite for each chooser. An open chooser draws itself after what
// the canvas holds, so that its list lies over the rows below it.
void CBrigadeWindow::RenderRankBoxes(CHudCanvas& canvas)
{
    if (!HasBrigade() || rankBoxes.empty())
        return;
    const int T = Top();
    for (size_t r = 0; r < rankBoxes.size(); ++r) {
        const int index = scroll.position + int(r);
        if (!rankBoxes[r]->IsOpen() && index >= 0 && index < int(members_.size()))
            DrawRankBadge(members_[size_t(index)]->rank, kRankBoxX, T + 74 + 17 * int(r));
    }
    // The badges just queued must be out before an open list is drawn, or they would cover it.
    canvas.Flush();
    for (auto& box : rankBoxes)
        if (box->IsOpen())
            box->Render();
}

// ---- Input ----

bool CBrigadeWindow::RankBoxesLive() const
{
    // Ranks may be changed only by the commander, and not during a disbanding.
    return HasBrigade() && IsCommander() && !Disbanding();
}

// The rank choosers of rows holding a member who is not the commander (rank 1) get the
// message in row order; a new choice asks the server for that rank.
int CBrigadeWindow::RankBoxInput(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The right to change ranks can end while a list is open, so the choosers are closed on the
    // next mouse event.
    if (!RankBoxesLive()) {
        CloseRankBoxes();
        return kPassed;
    }
    for (size_t r = 0; r < rankBoxes.size(); ++r) {
        const int index = scroll.position + int(r);
        if (index < 0 || index >= int(members_.size()) || members_[size_t(index)]->rank == 1)
            continue;
        IRankChooser& box = *rankBoxes[r];
        const int result = box.Input(message, wParam, lParam);
        int rank = 0;
        // A choice is collected whether or not the chooser consumed the message.
        if (box.TakeChoice(&rank)) {
            RequestSetRank(rank, index);
            // Goes back to the rank on record, since the request alone does not change it.
            box.Show(index < int(members_.size()) ? members_[size_t(index)]->rank : -1);
        }
        if (result == kConsumed)
            return kConsumed;
    }
    return kPassed;
}

// Gives the slot 0 to 3 under the point, or -1. The edges themselves are outside: slot 0 covers x
// from 20 to 53. Slots 1 to 3 reach down to T + 265, slot 0 only to T + 246. They need a brigade
// but not a commander, and OnButton turns other members away.
int CBrigadeWindow::ButtonAt(int x, int y) const
{
    const int T = Top();
    if (!(T + 231 < y))
        return -1;
    if (19 < x && x < 54 && y < T + 247)
        return 0;
    if (!HasBrigade() || y >= T + 266)
        return -1;
    if (56 < x && x < 91)
        return 1;
    if (93 < x && x < 128)
        return 2;
    if (130 < x && x < 165)
        return 3;
    return -1;
}

bool CBrigadeWindow::OverVoice(int x, int y) const
{
    const int T = Top();
    return T + 231 < y && y < T + 247 && 167 < x && x < 202;
}

// The button slot's action now, and the image whose state it uses.
int CBrigadeWindow::ButtonAction(int button) const
{
    // Slots 1 to 3 map to entries 0 to 2, so the caller must rule out -1 first, as ButtonInput
    // does.
    static const int kLater[] = {kActionMark, kActionExpel, kActionDisband};
    return button == 0 ? FirstSlotAction() : kLater[button - 1];
}

namespace {
// Translates an action into the index used by buttonState and kButtonImages. Cancel takes the
// default branch, as would an action not listed.
int ImageOfAction(int action)
{
    switch (action) {
    case CBrigadeWindow::kActionCreate: return CBrigadeWindow::kCreate;
    case CBrigadeWindow::kActionWithdraw: return CBrigadeWindow::kWithdraw;
    case CBrigadeWindow::kActionInvite: return CBrigadeWindow::kInvite;
    case CBrigadeWindow::kActionMark: return CBrigadeWindow::kMark;
    case CBrigadeWindow::kActionExpel: return CBrigadeWindow::kExpel;
    case CBrigadeWindow::kActionDisband: return CBrigadeWindow::kDisband;
    default: return CBrigadeWindow::kCancel;
    }
}
} // namespace

int CBrigadeWindow::ButtonInput(uint32_t message, int x, int y)
{
    const int over = ButtonAt(x, y);
    const int overImage = over >= 0 ? ImageOfAction(ButtonAction(over)) : -1;
    // Every image except the one under the mouse falls back to idle. Dragging a pressed button
    // away and letting go therefore does not run it.
    for (int i = 0; i < kButtons; ++i) {
        if (i == overImage)
            continue;
        buttonState[i] = kIdle;
    }
    if (overImage >= 0) {
        int& state = buttonState[overImage];
        if (message == kMouseMove) {
            // Moving within a pressed button must not turn it back to hover, or the release would
            // not count as a click.
            if (state != kPressed)
                state = kHover;
        } else if (message == kLeftButtonDown) {
            state = kPressed;
        } else if (message == kLeftButtonUp) {
            // The press is remembered before the state changes; a release counts only if the
            // button went down on the same image.
            const bool run = state == kPressed;
            state = kHover;
            if (run)
                OnButton(ButtonAction(over));
        }
    }
    const bool voice = OverVoice(x, y);
    // Must come before the next assignment, which overwrites the pressed state 2. A click goes 0
    // or 1 to 2 on the press, runs here on the release and ends at 1.
    if (message == kLeftButtonUp && voice && voiceButtonState == 2 && IsCommander())
        OnButton(kActionVoice);
    voiceButtonState = !voice ? 0 : (message == kLeftButtonDown ? 2 : (message == kMouseMove && voiceButtonState == 2 ? 2 : 1));
    // A press anywhere on the page's area is consumed, even between the buttons; moves and
    // releases are passed on after the states are updated.
    if (message == kLeftButtonDown) {
        const int T = Top();
        return T < y && y < T + 275 && 0 < x && x < 219 ? kConsumed : kPassed;
    }
    return kPassed;
}

int CBrigadeWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    int x = 0, y = 0;
    if (message == kMouseWheel) {
        // The wheel message carries screen coordinates, so the position comes from the host
        // instead of lParam.
        if (host.cursorPoint)
            host.cursorPoint(&x, &y);
        // The high word is a signed distance: 0xFF88 is -120, one notch towards the user.
        return scroll.Wheel(int(int16_t((wParam >> 16) & 0xFFFF)), x, y) == kConsumed ? kConsumed : kPassed;
    }
    if (message != kMouseMove && message != kLeftButtonDown && message != kLeftButtonUp)
        return kPassed;
    Point(lParam, &x, &y);
    // The rank boxes (and an open rank list) lie inside the scroll bar's list area, which
    // would take every press there as a row choice: they get the message first.
    if (RankBoxInput(message, wParam, lParam) == kConsumed)
        return kConsumed;
    int bar = kPassed;
    if (message == kMouseMove)
        bar = scroll.MouseMove(x, y);
    else if (message == kLeftButtonDown)
        bar = scroll.ButtonDown(x, y);
    else
        bar = scroll.ButtonUp();
    // What the scroll bar consumes does not reach the buttons, so their states stay as they were.
    if (bar == kConsumed)
        return kConsumed;
    return ButtonInput(message, x, y);
}

/*
 * Builds a board for two capital maps and keeps the strings shown on it in step with a list of its
 * own. CreateBoard picks the capital from a table, has the host make the surface and then asks for
 * the strings; AddString, RemoveString and Clear change list and surface together. Without a board
 * these calls do nothing. TickBoard drops expired strings before it moves the surface on, and the
 * device passes inherited from the window are handed to the board as well.
 */
#include "windows/community/SignBoardManager.h"

#include <cstdio>
#include <cstring>

namespace
{
// A capital's board: where it stands, its colour, its background and the nation whose
// members see its extra panels.
struct Capital
{
    int map;
    uint32_t colour;
    float position[3];
    const char* texture;
    uint8_t nationBit;
};
// A map not in this table gets no board. The last number is a bit mask tested against the player's
// influence, not a nation's index.
constexpr Capital kCapitals[] = {
    {2001, 0x3497FD, {801.281f, 328.0f, 5105.23f}, "SignBoard02", 0x02},
    {2002, 0xFDFC00, {817.827f, 988.097f, 5169.648f}, "SignBoard04", 0x04},
};
constexpr size_t kTextBytes = 64;

// Field by field as unsigned numbers: -1, 0 or 1.
int CompareTimes(const int (&a)[6], const int (&b)[6])
{
    // The fields run from year down to second, so the first difference decides. A negative field
    // counts as a very large number.
    for (int i = 0; i < 6; ++i) {
        if (unsigned(a[i]) != unsigned(b[i]))
            return unsigned(a[i]) < unsigned(b[i]) ? -1 : 1;
    }
    return 0;
}
}  // namespace

std::function<void(CSignBoardManager*)> g_bindSignBoardManager;

CSignBoardManager::CSignBoardManager(CNodeBase* parent) : CTracedWindow("CSignBoardManager", parent)
{
    // The hooks are bound during construction, so the function must be set before the first
    // manager is made.
    if (g_bindSignBoardManager)
        g_bindSignBoardManager(this);
}

CSignBoardManager::~CSignBoardManager()
{
    DestroyBoard();
}

int32_t CSignBoardManager::RestoreDeviceObjects()
{
    CTracedWindow::RestoreDeviceObjects();
    ReleaseBoard();
    return 0;
}

int32_t CSignBoardManager::InvalidateDeviceObjects()
{
    CTracedWindow::InvalidateDeviceObjects();
    InvalidateBoard();
    return 0;
}

int32_t CSignBoardManager::DeleteDeviceObjects()
{
    CTracedWindow::DeleteDeviceObjects();
    DestroyBoard();
    return 0;
}

bool CSignBoardManager::CreateBoard(int mapNumber)
{
    // The old board goes first, so a call for another map or a failed creation leaves none behind.
    DestroyBoard();
    const Capital* capital = nullptr;
    for (const Capital& c : kCapitals)
        if (c.map == mapNumber)
            capital = &c;
    if (capital == nullptr || !host.makeBoard)
        return false;
    SignBoardShape shape;
    shape.colour = capital->colour;
    std::memcpy(shape.position, capital->position, sizeof shape.position);
    // The board is owned from here on and freed with delete, so the hook must return an object
    // made with new that nobody else frees.
    board_.reset(host.makeBoard(shape));
    if (!board_)
        return false;
    board_->SetTextureName(capital->texture);
    const uint8_t influence = host.ownInfluence ? host.ownInfluence() : 0;
    if ((influence & capital->nationBit) != 0) {
        board_->AddScrollingPanels(7, 1.5f, 6.0f, 67.0f, 19.5f, 50, 30);
        // Key 1 equals kStringPanel, the panel that posted strings are written to. It is added
        // only for a player whose influence has this capital's bit.
        board_->AddImagePanel(1, 1.5f, 29.5f, 69.0f, 3.4f, 200, 30, 0.1f, 1);
    }
    RequestStringList();
    return true;
}

void CSignBoardManager::ReleaseBoard()
{
    // A negative result means the restore failed, and the board is dropped instead of being drawn
    // without its device objects.
    if (board_ && board_->RestoreDeviceObjects() < 0)
        board_.reset();
}

void CSignBoardManager::DestroyBoard()
{
    if (!board_)
        return;
    // The device objects are released while the surface still exists; the reset then frees it.
    board_->DeleteDeviceObjects();
    board_.reset();
}

void CSignBoardManager::InvalidateBoard()
{
    if (board_)
        board_->InvalidateDeviceObjects();
}

void CSignBoardManager::RenderBoard(float* depthBias)
{
    if (board_)
        board_->Render(depthBias);
}

void CSignBoardManager::TickBoard(float seconds)
{
    if (!board_)
        return;
    // Expire uses the board without testing it, so the check above has to come first.
    Expire();
    board_->Tick(seconds);
}

void CSignBoardManager::Expire()
{
    if (!host.now)
        return;
    int now[6] = {};
    host.now(now);
    // The index moves on only when nothing was erased, because an erase shifts the next string
    // into the same place.
    for (size_t i = 0; i < strings_.size();) {
        const HeldSignString& s = strings_[i];
        const int expiry[6] = {s.year, s.month, s.day, s.hour, s.minute, s.second};
        // A string expiring this very second stays until the next one.
        if (CompareTimes(expiry, now) < 0) {
            board_->SetPanelValue(kStringPanel, int32_t(s.number), 0);
            strings_.erase(strings_.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
}

void CSignBoardManager::AddString(const HeldSignString& posted)
{
    if (!board_)
        return;
    HeldSignString held = posted;
    // At most 63 characters are kept, and the text also ends at an embedded zero.
    held.text = held.text.substr(0, strnlen(held.text.c_str(), kTextBytes - 1));
    const char* font = host.interfaceFont ? host.interfaceFont() : "";
    // The string's number is its line key on the panel; RemoveString, Clear and Expire reach the
    // line by it later.
    board_->AddText(kStringPanel, font != nullptr ? font : "", 9, int32_t(held.number), held.text.c_str());
    strings_.push_back(std::move(held));
}

void CSignBoardManager::RemoveString(uint32_t number)
{
    if (!board_)
        return;
    for (size_t i = 0; i < strings_.size(); ++i)
        if (strings_[i].number == number) {
            strings_.erase(strings_.begin() + std::ptrdiff_t(i));
            break;
        }
    // The line goes dark even when the string was never held here.
    board_->SetPanelValue(kStringPanel, int32_t(number), 0);
}

void CSignBoardManager::Clear()
{
    if (!board_)
        return;
    // The lines are taken off the board before the list is emptied, since the list holds the keys
    // they are found by.
    for (const HeldSignString& s : strings_)
        board_->RemoveText(kStringPanel, int32_t(s.number));
    strings_.clear();
}

void CSignBoardManager::PrintStrings() const
{
    if (!host.print)
        return;
    for (const HeldSignString& s : strings_) {
        char line[96];
        std::snprintf(line, sizeof line, "%d. %s", int(s.number), s.text.c_str());
        host.print(line, kListColour, 0);
    }
}

std::string CSignBoardManager::GroupDigits(int32_t value)
{
    const std::string digits = std::to_string(value);
    if (digits.size() <= 3)
        return digits;
    // A minus sign is set aside so that only digits are counted: -123 stays as it is and does not
    // become -,123.
    const size_t sign = digits[0] == '-' ? 1 : 0;
    std::string out = digits.substr(0, sign);
    const size_t count = digits.size() - sign;
    for (size_t i = 0; i < count; ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one before
        // the 2 and one before the 5.
        if (i > 0 && (count - i) % 3 == 0)
            out += ',';
        out += digits[sign + i];
    }
    return out;
}

void CSignBoardManager::SetNumberPanel(int32_t points)
{
    if (!board_)
        return;
    board_->SetNumberText("Arial Black", 15, GroupDigits(points).c_str());
}

void CSignBoardManager::RequestStringList()
{
    // Sends the number of the last string held, or -1 when the list is empty.
    const int32_t last = strings_.empty() ? -1 : int32_t(strings_.back().number);
    if (host.send)
        host.send(kRequestList, &last, int(sizeof last));
}

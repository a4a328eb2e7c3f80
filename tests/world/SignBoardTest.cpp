// Sign boards: panel geometry, scrolling lines (time to cross, the window's share of a
// line, the next line), removal and purging that keep the line on show in range, the
// right-aligned number cells, and a board's text seen scrolling in captured frames.
#include "../core/TextTextureTestDevice.h"
#include "core/app/GameApp.h"
#include "core/services/TextTexture.h"
#include "world/SignBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

class SignBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device_.Create("sign board test"));
        g_pD3DDevice = device_.device;
        memoryDC_ = CreateCompatibleDC(nullptr);
        CTextTexture::SetMemoryDC(memoryDC_);
        board_ = std::make_unique<CSignBoard>(1, 71.601f, 33.869f, 0x00FFFFFF, 0.0f, 0.0f, 0.0f, 0.0f, -1.57f, 0.0f,
                                              0);
    }

    void TearDown() override
    {
        board_.reset();
        CTextTexture::SetMemoryDC(nullptr);
        DeleteDC(memoryDC_);
        g_pD3DDevice = nullptr;
        device_.Destroy();
    }

    SignPanel* Panel() { return board_->textPanels.at(0); }

    TestDevice device_;
    HDC memoryDC_ = nullptr;
    std::unique_ptr<CSignBoard> board_;
};

TEST_F(SignBoardTest, PanelsAreClippedToTheBoard)
{
    board_->AddImagePanel(7, -5.0f, 2.0f, 100.0f, 50.0f, 200, 20, 0.1f, 1);
    ASSERT_EQ(board_->textPanels.size(), 1u);
    const SignPanel* p = Panel();
    EXPECT_FLOAT_EQ(p->corners[0].x, -71.601f / 2);   // left below 0 counts as 0
    EXPECT_FLOAT_EQ(p->corners[1].x, 71.601f / 2);    // at most the right edge
    EXPECT_FLOAT_EQ(p->corners[0].y, 33.869f / 2 - 2.0f);
    EXPECT_FLOAT_EQ(p->corners[2].y, -33.869f / 2);   // at least the bottom edge
    EXPECT_NE(p->vertexBuffer, nullptr);

    board_->AddScrollingPanels(7, 1.0f, 20.0f, 70.0f, 10.0f, 140, 24);
    ASSERT_EQ(board_->cells.size(), 7u);
    for (int e = 0; e < 7; ++e) {
        EXPECT_EQ(board_->cells[e]->key, e);
        EXPECT_EQ(board_->cells[e]->pixelWidth, 20);
        EXPECT_NEAR(board_->cells[e]->corners[0].x, -71.601f / 2 + 1.0f + 10.0f * e, 1e-4f);
    }
    // The rotation about y turns the board: its x axis maps onto z.
    EXPECT_NEAR(board_->worldMatrix._13, 1.0f, 1e-3f);
}

TEST_F(SignBoardTest, LinesCrossThePanelAtTheirSpeedAndTheNextFollows)
{
    board_->AddImagePanel(7, 0.0f, 0.0f, 60.0f, 10.0f, 200, 20, 0.1f, 1);
    board_->AddText(7, "Arial", 12, 1, "First news");
    board_->AddText(7, "Arial", 12, 2, "Second news");
    board_->AddText(9, "Arial", 12, 3, "No panel has this key");
    SignPanel* p = Panel();
    ASSERT_EQ(p->lineCount, 2);
    SignLine* first = p->lines[0];
    const SIZE extent = first->texture->GetTextExtent("First news");
    EXPECT_EQ(first->width, 200 + extent.cx);
    EXPECT_EQ(first->lineKey, 1);
    EXPECT_STREQ(first->texture->text, "* First news");

    // The window's share of a 300-pixel line is 200 / 300.
    first->width = 300;
    board_->Tick(0.5f);
    EXPECT_NEAR(p->scrollOffset, 0.05f, 1e-6f);
    EXPECT_NEAR(p->corners[0].u, 0.05f - 2.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(p->corners[1].u, 0.05f, 1e-6f);
    // At 0.1 texture widths a second the line needs 10 s: still on show at 9.5 s.
    for (int i = 1; i < 19; ++i)
        board_->Tick(0.5f);
    EXPECT_EQ(p->currentLine, 0);
    EXPECT_NEAR(p->scrollOffset, 0.95f, 1e-4f);
    board_->Tick(0.5f);
    board_->Tick(0.5f);
    EXPECT_EQ(p->currentLine, 1);
    EXPECT_LT(p->scrollOffset, 0.1f);

    // A line of no width does not divide by zero: the window shows it whole.
    p->lines[1]->width = 0;
    board_->Tick(0.5f);
    EXPECT_NEAR(p->corners[0].u, p->scrollOffset - 1.0f, 1e-5f);
}

TEST_F(SignBoardTest, RemovalAndPurgeKeepTheLineOnShowInRange)
{
    board_->AddImagePanel(7, 0.0f, 0.0f, 60.0f, 10.0f, 200, 20, 0.1f, 1);
    for (int key = 1; key <= 3; ++key)
        board_->AddText(7, "Arial", 12, key, "News");
    SignPanel* p = Panel();
    p->currentLine = 2;
    EXPECT_EQ(board_->RemoveText(7, 1), 1);     // a line before the one on show
    EXPECT_EQ(p->lineCount, 2);
    EXPECT_EQ(p->currentLine, 1);
    EXPECT_EQ(p->lines[size_t(p->currentLine)]->lineKey, 3);
    EXPECT_EQ(board_->RemoveText(7, 3), 1);     // the one on show, the last
    EXPECT_EQ(p->currentLine, 0);
    EXPECT_EQ(board_->RemoveText(7, 42), 0);

    // A line marked inactive while it scrolls stays until another line is on show.
    board_->AddText(7, "Arial", 12, 4, "More");
    ASSERT_EQ(p->lines[0]->lineKey, 2);
    board_->Tick(1.0f);
    board_->SetPanelValue(7, 2, 0);
    board_->Tick(1.0f);
    ASSERT_EQ(p->lineCount, 2) << "kept while on show";
    for (int i = 0; i < 10 && p->lines[size_t(p->currentLine)]->lineKey == 2; ++i)
        board_->Tick(1.0f);
    EXPECT_EQ(p->lineCount, 1);
    EXPECT_EQ(p->lines[0]->lineKey, 4);
    EXPECT_EQ(p->currentLine, 0);
    // An inactive line that is not on show goes at the next tick.
    board_->AddText(7, "Arial", 12, 5, "Gone soon");
    board_->SetPanelValue(7, 5, 0);
    board_->Tick(0.1f);
    EXPECT_EQ(p->lineCount, 1);
}

TEST_F(SignBoardTest, NumbersAreWrittenRightAlignedIntoTheCells)
{
    board_->AddScrollingPanels(7, 0.0f, 20.0f, 70.0f, 10.0f, 140, 24);
    board_->SetNumberText("Arial", 12, "12");
    for (int e = 0; e < 5; ++e)
        EXPECT_TRUE(board_->cells[e]->lines.empty()) << e;
    ASSERT_EQ(board_->cells[5]->lines.size(), 1u);
    EXPECT_STREQ(board_->cells[5]->lines[0]->texture->text, "1");
    EXPECT_STREQ(board_->cells[6]->lines[0]->texture->text, "2");
    // Ten characters on seven cells: the last seven; cells that had a line keep it.
    board_->SetNumberText("Arial", 12, "0123456789");
    const char* expected = "3456789";
    for (int e = 0; e < 7; ++e) {
        ASSERT_EQ(board_->cells[e]->lines.size(), 1u) << e;
        const char c[2] = {expected[e], 0};
        EXPECT_STREQ(board_->cells[e]->lines[0]->texture->text, c) << e;
    }
}

TEST_F(SignBoardTest, EveryLayerLowersTheDepthBias)
{
    board_->AddImagePanel(7, 0.0f, 0.0f, 60.0f, 10.0f, 200, 20, 0.1f, 1);
    board_->AddImagePanel(8, 0.0f, 12.0f, 60.0f, 10.0f, 200, 20, 0.1f, 1);   // no lines: not drawn
    board_->AddScrollingPanels(3, 0.0f, 24.0f, 30.0f, 8.0f, 60, 20);
    board_->AddText(7, "Arial", 12, 1, "News");
    board_->SetNumberText("Arial", 12, "42");
    ASSERT_EQ(board_->RestoreDeviceObjects(), 0);
    EXPECT_NE(board_->vertexBuffer, nullptr);
    EXPECT_EQ(board_->texture, nullptr);   // no image archive: untextured
    float bias = 0.0f;
    device_.Frame(0, [&] { board_->Render(&bias); });
    // Board, one panel with lines, then one step shared by all cells.
    EXPECT_NEAR(bias, -3 * 0.00005f, 1e-9f);
    DWORD z = TRUE, cull = 0;
    device_.device->GetRenderState(D3DRS_ZENABLE, &z);
    device_.device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(z, DWORD(FALSE));
    EXPECT_EQ(cull, DWORD(D3DCULL_CCW));
    board_->InvalidateDeviceObjects();
    EXPECT_EQ(board_->vertexBuffer, nullptr);
    EXPECT_EQ(board_->RestoreDeviceObjects(), 0);
}

// A board seen from the front (right-handed, as the game views the world): its text panel's
// line enters at the panel's right edge and moves left as the board ticks, by the share of
// the panel the scroll speed gives; while it enters, the part of the panel before the line's
// start shows nothing of the line, whatever the texture addressing (wrap would show the far
// end of the line there, clamp a smear of its first column).
TEST_F(SignBoardTest, ABoardsTextScrollsAcrossItsPanelInTheFrame)
{
    CSignBoard board(2, 60.0f, 20.0f, 0x00FFFF00, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1);
    board.AddImagePanel(7, 0.0f, 5.0f, 60.0f, 10.0f, 200, 20, 0.1f, 1);
    board.AddText(7, "Arial", 16, 1, "WWWW");
    ASSERT_EQ(board.RestoreDeviceObjects(), 0);
    SignPanel* panel = board.textPanels.at(0);
    IDirect3DDevice9* device = device_.device;
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, 80), at(0, 0, 0), up(0, 1, 0);   // in front of the board
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovRH(&projection, D3DX_PI / 3, float(TestDevice::kWidth) / TestDevice::kHeight, 1.0f,
                               1000.0f);
    auto frame = [&](DWORD addressing) {
        return device_.Frame(0, [&] {
            device->SetTransform(D3DTS_VIEW, &view);
            device->SetTransform(D3DTS_PROJECTION, &projection);
            device->SetRenderState(D3DRS_LIGHTING, FALSE);
            device->SetSamplerState(0, D3DSAMP_ADDRESSU, addressing);
            device->SetSamplerState(0, D3DSAMP_ADDRESSV, addressing);
            float bias = 0.0f;
            board.Render(&bias);
        });
    };
    // Text-coloured pixels per column: the text colour is a GDI colour (0x00BBGGRR), so
    // 0x00FFFF00 draws cyan.
    auto columns = [](const std::vector<uint32_t>& pixels, int* count) {
        std::vector<int> perColumn(TestDevice::kWidth, 0);
        *count = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const uint32_t c = pixels[i];
            if ((c >> 16 & 0xFF) < 100 && (c >> 8 & 0xFF) > 150 && (c & 0xFF) > 150) {
                ++perColumn[i % TestDevice::kWidth];
                ++*count;
            }
        }
        return perColumn;
    };
    // The leftmost text column: the line's start ("*").
    auto start = [](const std::vector<int>& perColumn) {
        for (size_t x = 0; x < perColumn.size(); ++x)
            if (perColumn[x] > 0)
                return int(x);
        return -1;
    };
    // The panel's ends on screen.
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    D3DXVECTOR3 left, right;
    const D3DXVECTOR3 leftCorner(panel->corners[0].x, panel->corners[0].y, panel->corners[0].z);
    const D3DXVECTOR3 rightCorner(panel->corners[1].x, panel->corners[1].y, panel->corners[1].z);
    D3DXVec3Project(&left, &leftCorner, &viewport, &projection, &view, &board.worldMatrix);
    D3DXVec3Project(&right, &rightCorner, &viewport, &projection, &view, &board.worldMatrix);
    const double panelPixels = std::fabs(double(right.x - left.x));
    ASSERT_GT(panelPixels, 100.0);
    const double share = double(panel->pixelWidth) / double(panel->lines.at(0)->width);
    // Where the line's start lies at a scroll offset: u = 0 within the window
    // [offset - share, offset].
    auto startAt = [&](float offset) { return double(left.x) + (1.0 - double(offset) / share) * panelPixels; };

    board.Tick(0.5f);
    const float earlyOffset = panel->scrollOffset;
    ASSERT_LT(panel->corners[0].u, 0.0f) << "the line is entering";
    const std::vector<uint32_t> early = frame(D3DTADDRESS_WRAP), earlyClamped = frame(D3DTADDRESS_CLAMP);
    board.Tick(1.0f);
    const float laterOffset = panel->scrollOffset;
    const std::vector<uint32_t> later = frame(D3DTADDRESS_WRAP), laterClamped = frame(D3DTADDRESS_CLAMP);
    ASSERT_FALSE(early.empty());
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(early, earlyClamped) << "the drawn part of the line lies within its texture";
    EXPECT_EQ(later, laterClamped);
    int earlyCount = 0, laterCount = 0;
    const std::vector<int> earlyColumns = columns(early, &earlyCount), laterColumns = columns(later, &laterCount);
    EXPECT_GT(earlyCount, 20) << "the line's text is drawn";
    EXPECT_GT(laterCount, 20);
    // Nothing of the line left of its start: the leftmost text is the start, where the
    // scroll puts it (a glyph's edge and the filtering give a few pixels).
    const int earlyStart = start(earlyColumns), laterStart = start(laterColumns);
    EXPECT_NEAR(earlyStart, startAt(earlyOffset), 6.0) << "left end of the panel at " << left.x;
    EXPECT_NEAR(laterStart, startAt(laterOffset), 6.0) << "left end of the panel at " << left.x;
    // 0.1 line widths a second for 1 s.
    const double expected = 0.1 / share * panelPixels;
    EXPECT_NEAR(double(earlyStart - laterStart), expected, expected * 0.3) << earlyStart << " -> " << laterStart;
    board.InvalidateDeviceObjects();
}

// The drawn quad of a panel while its line enters: the part before the line's start is cut
// off (its left corners move to where u is 0); otherwise the corners are drawn as they are.
TEST_F(SignBoardTest, TheDrawnPanelStartsWhereTheLineStarts)
{
    SignPanel panel;
    panel.corners[0] = SignVertex{-30, 5, 0, 0, 0};
    panel.corners[1] = SignVertex{30, 5, 0, 1, 0};
    panel.corners[2] = SignVertex{-30, -5, 0, 0, 1};
    panel.corners[3] = SignVertex{30, -5, 0, 1, 1};
    struct Case {
        float left, right;   // the window's u at the panel's left and right edges
        float drawnX;        // the drawn left edge
        float drawnU;        // its u
    } cases[] = {
        {-0.6f, 0.2f, 15.0f, 0.0f},    // three quarters of the window lie before the start
        {-0.5f, 0.0f, 30.0f, 0.0f},    // at offset 0 nothing of the line is in the window
        {0.0f, 0.5f, -30.0f, 0.0f},    // the start at the left edge: drawn whole
        {0.3f, 1.0f, -30.0f, 0.3f},    // leaving: drawn whole
    };
    for (const Case& c : cases) {
        for (int i : {0, 2})
            panel.corners[i].u = c.left;
        for (int i : {1, 3})
            panel.corners[i].u = c.right;
        SignVertex drawn[4];
        CSignBoard::DrawnCorners(panel, drawn);
        for (int i : {0, 2}) {
            EXPECT_NEAR(drawn[i].x, c.drawnX, 1e-4f) << c.left << ".." << c.right;
            EXPECT_NEAR(drawn[i].u, c.drawnU, 1e-6f);
            EXPECT_FLOAT_EQ(drawn[i].y, panel.corners[i].y);
            EXPECT_FLOAT_EQ(drawn[i].v, panel.corners[i].v);
        }
        for (int i : {1, 3}) {
            EXPECT_FLOAT_EQ(drawn[i].x, 30.0f);
            EXPECT_FLOAT_EQ(drawn[i].u, c.right);
        }
    }
}

}  // namespace

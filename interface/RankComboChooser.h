#pragma once
// The brigade page's rank chooser on the framework's combo box: twelve entries, one per
// rank code, each with its rank name, its badge ("gr%02d" of the interface archive) and
// the code as data. Box and list are 100 pixels wide with 15-pixel lines.
#include "interface/UiComboBox.h"
#include "windows/community/RankChooser.h"

#include <memory>

class CGameData;

class CRankComboChooser : public IRankChooser
{
public:
    static constexpr int kRanks = 12;
    static constexpr int kWidth = 100;
    static constexpr int kLineHeight = 15;

    // The badges and the combo box's own pictures come from that archive.
    explicit CRankComboChooser(CGameData* archive);
    ~CRankComboChooser() override;
    CRankComboChooser(const CRankComboChooser&) = delete;
    CRankComboChooser& operator=(const CRankComboChooser&) = delete;

    void Restore() override;
    void Invalidate() override;
    void Place(int x, int y) override;
    void Show(int rank) override;
    int Input(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool TakeChoice(int* rank) override;
    bool IsOpen() const override { return combo_.open != 0; }
    void Close() override { combo_.Close(); }
    void Render() override;

    const CUiComboBox& Combo() const { return combo_; }

private:
    CUiComboBox combo_;   // also the window the badges are found through
    CUiImage* badges_[kRanks] = {};
};

// The help window in the running client: its view of the own character, the keyed
// help-text archive, the page scroll bar and the first quick slots; and the handlers', the
// quest manager's and the units' ways to its tips.
#include "core/hosts/AppQuestManagerHost.h"
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppUnitWorld.h"
#include "core/services/GameData.h"
#include "core/services/GameDataEntry.h"
#include "core/services/KeySettings.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "gamedata/QuestManager.h"
#include "interface/CharacterEnv.h"
#include "interface/HelpWindow.h"
#include "interface/MainInterface.h"
#include "interface/UiButtonScrollBar.h"
#include "units/PlayerShip.h"

#include <string>
#include <utility>

namespace {

const char kHelpArchivePath[] = ".\\Res-Tex\\helptext.tex";
const char kHelpEntryName[] = "help";
const char kHelpKeyName[] = "HelpTextPassword";

// The "help" entry of the keyed archive; empty when the key, the file or the entry is
// missing. The key is passed on and never written anywhere.
std::string ReadHelpText()
{
    std::string key;
    if (!CKeySettings::Global().GetText(kHelpKeyName, &key) || key.empty())
        return std::string();
    CGameData archive;
    if (!archive.SetFile(kHelpArchivePath, 1, key.data(), int(key.size()), 1))
        return std::string();
    CGameDataEntry* entry = archive.Find(kHelpEntryName);
    if (entry == nullptr || entry->data == nullptr)
        return std::string();
    return std::string(entry->data, entry->size);
}

CHelpWindow* ShownHelpWindow()
{
    return g_pMainInterface != nullptr ? g_pMainInterface->helpWindowObject.get() : nullptr;
}

int HelpSetting()
{
    return g_pCharacterEnv != nullptr ? g_pCharacterEnv->helpWindow : 1;
}

}  // namespace

void CGameApp::BindHelpWindow()
{
    auto bindHelp = std::move(g_bindHelpWindow);
    g_bindHelpWindow = [this, bindHelp](CHelpWindow* window) {
        if (bindHelp)
            bindHelp(window);
        CHelpWindow::Host& h = window->host;
        h.level = [this] { return ship != nullptr ? int(ship->character.level) : 0; };
        h.helpText = [] { return ReadHelpText(); };
        h.makeScrollBar = [](CGameData* archive, const int32_t* x, const int32_t* y) -> CUiPageScroll* {
            CUiButtonScrollBar* bar =
                new CUiButtonScrollBar(archive, x, y, CHelpWindow::kScrollX, CHelpWindow::kScrollY,
                                       CHelpWindow::kScrollWidth, CHelpWindow::kScrollThumb, 0, 0,
                                       CHelpWindow::kScrollTrack);
            bar->LoadImages(CHelpWindow::kScrollThumbName, nullptr, nullptr, nullptr);
            return bar;
        };
        h.ownItemUnique = [this](uint32_t number) -> uint64_t {
            CItemStore* store = ship != nullptr ? ship->itemStore.get() : nullptr;
            const CItemInstance* item = store != nullptr ? store->FindByItemNumber(number) : nullptr;
            return item != nullptr ? item->uniqueNumber : 0;
        };
        h.missionInProgress = [](int quest) {
            const QuestProgress* progress = g_pQuestManager != nullptr ? g_pQuestManager->FindProgress(quest) : nullptr;
            return progress != nullptr && progress->state == 1 ? 1 : 0;
        };
        CheckHooksBound(h.level, h.helpText, h.makeScrollBar, h.ownItemUnique, h.missionInProgress);
    };
    auto bindHud = std::move(g_bindMainInterface);
    g_bindMainInterface = [bindHud](CMainInterface* hud) {
        if (bindHud)
            bindHud(hud);
        hud->host.helpWindowSetting = [] { return HelpSetting(); };
    };
}

void CGameAppHandlerHost::ShowHelpTip(int tip, int x, int y)
{
    if (g_pMainInterface != nullptr)
        g_pMainInterface->ShowHelpTip(tip, x, y);
}

// Bonus stat points to distribute: the character button's mark, and the tip page while the
// help window is there.
void CGameAppHandlerHost::ShowHelpTipOfStats(int increase)
{
    if (g_pMainInterface == nullptr)
        return;
    g_pMainInterface->characterHighlight = 1;
    if (CHelpWindow* help = ShownHelpWindow())
        help->ShowTip(0, increase);
}

void CGameAppHandlerHost::ShowHelpWindow(int on)
{
    if (g_pMainInterface != nullptr)
        g_pMainInterface->ShowHelpWindow(on);
}

// A new mission was announced: the mission button's mark, and the tip page while the help
// is on for this character.
void CAppQuestManagerHost::OfferHelpTip(int tip)
{
    if (g_pMainInterface == nullptr || tip != 1)
        return;
    g_pMainInterface->missionHighlight = 1;
    CHelpWindow* help = ShownHelpWindow();
    if (help != nullptr && HelpSetting())
        help->ShowTip(1, 0);
}

void CGameAppUnitWorld::ShowHelpTip(int tip, int x, int y)
{
    if (g_pMainInterface != nullptr)
        g_pMainInterface->ShowHelpTip(tip, x, y);
}

#include "interface/PreviewItemStore.h"

#include "gamedata/ItemInstance.h"
#include "gamedata/ItemRecord.h"
#include "gamedata/ItemStore.h"
#include "interface/MainInterface.h"

#include <memory>
#include <utility>

void BindPreviewItemStore(CMainInterface& hud, std::function<CItemStore*()> store)
{
    // Nothing of a preview goes to the server: every mount is quiet.
    hud.host.mountPreviewItem = [store](const ItemRecord& record) -> std::shared_ptr<CItemInstance> {
        CItemStore* items = store ? store() : nullptr;
        if (items == nullptr)
            return nullptr;
        auto item = std::make_shared<CItemInstance>(record);
        items->UpdateEquippedModels(item.get(), 1);
        return item;
    };
    hud.host.takeOffPreviewItem = [store](CItemInstance& preview, int position) {
        CItemStore* items = store ? store() : nullptr;
        if (items == nullptr)
            return;
        // An item worn at the position has already replaced the preview: the restore
        // re-applied it (with its colour) or it was mounted after the preview. Re-applying
        // it here again would also overwrite the colour the restore set.
        if (items->ItemAtPosition(position) != nullptr)
            return;
        // The preview's position is empty in the store: the store takes the weapon of an
        // empty weapon position off and puts the armour model and options of an empty
        // armour position back to none.
        preview.wear = 0;
        items->UpdateEquippedModels(&preview, 1);
    };
}

// Fuzz entry of the held-item code: one input is a run of operations on one item store
// over a small cache, each [operation byte][length byte][that many bytes]: store lists
// through the store-list handler, window-position, enchant and rare-fix bodies, whole
// enchant blocks, count changes and the window item list; and the server timer messages
// with clock ticks; and the formation messages. After each operation every held item has
// its own window position and every timer kept has an interval that can be counted; a
// tick reports each timer at most once.
#include "gamedata/FormationManager.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoCacheHost.h"
#include "gamedata/InfoLock.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemStore.h"
#include "gamedata/ServerTimerList.h"
#include "gamedata/StoreListReceiver.h"
#include "tests/gamedata/ItemStoreTestSupport.h"
#include "tests/gamedata/QuietFormationHost.h"
#include "tests/support/InfoCacheHostDefaults.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class CFuzzLock : public CInfoLock {
public:
    void Enter() override {}
    void Leave() override {}
};

class CFuzzCacheHost : public CInfoCacheHostDefaults {
public:
    void WriteFieldMessage(uint16_t, const void*, size_t) override {}
    void WriteImMessage(uint16_t, const void*, size_t) override {}
    bool IsFatalClosing() const override { return true; }  // never touch files
    void FatalClose(const char*) override {}
};

class CFuzzFormationHost : public CQuietFormationHostBase {
public:
    FormationUnit units[4];
    uint32_t OwnNumber() override { return 500; }
    const char* OwnName() override { return "Me"; }
    uint16_t OwnMapIndex() override { return 1; }
    FormationUnit* FindUnit(uint32_t number) override { return number < 4 ? &units[number] : nullptr; }
    FormationUnit* FindUnitByClientIndex(uint16_t index) override { return index < 4 ? &units[index] : nullptr; }
    bool IsOnRejectList(const char* name) override { return name[0] == 'R'; }
    int32_t OwnEnemyFlag() override { return 2; }
    const char* ItemName(uint32_t number, uint8_t& kind) override
    {
        kind = uint8_t(number);
        return "item";
    }
};

void FormationMessage(CFormationManager& formation, uint8_t which, const std::vector<uint8_t>& body)
{
    const uint8_t* b = body.data();
    const size_t n = body.size();
    switch (which % 16) {
    case 0: formation.OnCreateOk(b, n); break;
    case 1: formation.OnRequestInviteQuestion(b, n); break;
    case 2: formation.OnAcceptInviteOk(b, n); break;
    case 3: formation.OnPutAllMember(b, n); break;
    case 4: formation.OnBanMemberOk(b, n); break;
    case 5: formation.OnLeaveOk(b, n); break;
    case 6: formation.OnTransferMasterOk(b, n); break;
    case 7: formation.OnMemberRejoined(b, n); break;
    case 8: formation.OnAllFlightPosition(b, n); break;
    case 9: formation.OnGetFlightPosition(b, n); break;
    case 10: formation.OnBattleStart(b, n); break;
    case 11: formation.OnBattleEnd(b, n); break;
    case 12: formation.OnPutItemOther(b, n); break;
    case 13: formation.OnMemberStatus(uint16_t(0x3C0A + (n % 11)), b, n); break;
    case 14: formation.OnPutMemberIm(b, n); break;
    default:
        formation.UpdateFlightReference();
        formation.ComputeOwnFlightTarget();
        formation.UpdateMemberFlightTargets();
        formation.SendAllFlightPosition();
        break;
    }
}

void Seed(CInfoCache& cache)
{
    ItemInfo gun{};
    gun.itemNumber = 7000010;
    gun.kind = ITEMKIND_VULCAN;
    gun.minValue = 10.0f;
    gun.overheatTime = 4000;
    gun.stackUnit = 1;
    cache.StoreItemInfo(&gun, ItemInfo::kWireSize);
    ItemInfo energy{};
    energy.itemNumber = 7040010;
    energy.kind = ITEMKIND_ENERGY;
    energy.stackUnit = 0;
    cache.StoreItemInfo(&energy, ItemInfo::kWireSize);
    ItemInfo card{};
    card.itemNumber = 7060010;
    card.kind = ITEMKIND_ENCHANT;
    card.options[0].code = 18;
    card.options[0].value = 0.5f;
    card.options[1].code = 166;
    card.options[1].value = 1.0f;
    cache.StoreItemInfo(&card, ItemInfo::kWireSize);
    RareItemInfo rare{};
    rare.rareCode = 101;
    rare.optionCodes[0] = 20;
    rare.optionValues[0] = 3.0e9f;
    cache.StoreRareItemInfo(&rare, sizeof rare);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzLock lock;
    CFuzzCacheHost cacheHost;
    std::vector<uint32_t> a, b, c, d;
    InfoRequestQueues queues{&a, &b, &c, &d};
    CInfoCache cache(lock, queues, cacheHost, "./no-such-folder/");
    Seed(cache);
    CRecordingStoreHost host;
    CItemStore store(host);
    uint8_t target = 0;
    size_t timeouts = 0;
    CServerTimerList timers([&](uint16_t, const void*, size_t length) { timeouts += length; });
    CFuzzFormationHost formationHost;
    CFormationManager formation(formationHost);

    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t operation = data[at];
        size_t length = data[at + 1];
        at += 2;
        // Store lists may be long: a length byte of 255 takes the rest of the input.
        if (length == 255 || at + length > size)
            length = size - at;
        std::vector<uint8_t> body(data + at, data + at + length);
        at += length;
        if (operation >= 0xC0) {
            FormationMessage(formation, operation, body);
            continue;
        }
        switch (operation % 15) {
        case 0: OnStorePutItemHeader(target, body.data(), body.size()); break;
        case 1: OnStorePutItem(target, body.data(), body.size(), &store, host); break;
        case 2: OnStorePutItemDone(target, body.data(), body.size(), &store, host); break;
        case 3: store.ChangeWindowPosition(body.data(), body.size()); break;
        case 4: store.PutEnchant(body.data(), body.size()); break;
        case 5: store.UpdateRareFix(body.data(), body.size()); break;
        case 6: {
            body.resize(sizeof(ParamFactor) + 8, 0);
            ParamFactor block;
            std::memcpy(&block, body.data(), sizeof block);
            uint64_t unique = 0;
            std::memcpy(&unique, body.data() + sizeof block, sizeof unique);
            if (CItemInstance* item = store.FindByUniqueNumber(unique))
                item->SetEnchantParams(&block, 1);
            else if (!store.Items().empty())
                store.Items().begin()->second->SetEnchantParams(&block, 2);
            break;
        }
        case 7: {
            body.resize(12, 0);
            uint64_t unique = 0;
            int32_t count = 0;
            std::memcpy(&unique, body.data(), 8);
            std::memcpy(&count, body.data() + 8, 4);
            store.SetCount(unique, count);
            break;
        }
        case 9: timers.StartTimer(body.data(), body.size()); break;
        case 10: timers.StopTimer(body.data(), body.size()); break;
        case 11: timers.UpdateTimer(body.data(), body.size()); break;
        case 12: timers.PauseTimer(body.data(), body.size()); break;
        case 13: timers.ContinueTimer(body.data(), body.size()); break;
        case 14: {
            // One report at most per timer and tick: no timer may fall due again in the
            // tick that reported it, whatever interval its message carried.
            const size_t listed = timers.Timers().size();
            const size_t before = timeouts;
            timers.Tick(body.empty() ? 1.0f : float(body[0]) * 0.25f);
            if (timeouts - before > listed * sizeof(ServerTimerMessage))
                std::abort();
            break;
        }
        default:
            store.CompactGridPositions();
            store.RequestWindowItemList();
            store.TotalWeight();
            store.FindBestOptionItem();
            break;
        }
        // Every timer kept can be counted: none with an interval that would report its
        // timeout on every frame.
        for (const ServerTimer& timer : timers.Timers())
            if (!CServerTimerList::AcceptsInterval(timer.message.intervalMs))
                std::abort();
        // Every held item keeps a place of its own: no operation may leave one off the
        // window positions.
        if (store.Positions().size() != store.ItemCount())
            std::abort();
        for (const auto& placed : store.Positions())
            if (placed.second->windowPosition != placed.first)
                std::abort();
        if (host.calls.size() > 4096)
            host.calls.clear();
        host.rawWrites.clear();
    }
    return 0;
}

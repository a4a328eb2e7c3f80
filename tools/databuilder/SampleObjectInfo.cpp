// The sample body-condition lists, Res-Eff/objectInfo.inf: one entry ("%08d") for every
// unit model the sample uses — the gears' models by GetUnitModelNumber (variants 0 and
// 2, bare and with each sample armour) and the monsters' models — each with the
// conditions of data/sample/objinfo.csv. The bodies, weapons and parts of the select
// screen's previews and its backdrop effect (data/sample/objprev.csv) also show a
// mesh effect under each preview animation mask.
#include "tools/databuilder/SampleRegistry.h"

#include "core/GameRules.h"
#include "world/ObjectInfoFormat.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace {

using Row = std::vector<std::string>;

// The animation masks the previews use: 2 << (10 x gear index).
const uint64_t kPreviewKeys[4] = {0x2, 0x800, 0x200000, 0x80000000ull};

bool IsPreviewKey(uint64_t key)
{
    for (uint64_t k : kPreviewKeys)
        if (k == key)
            return true;
    return false;
}

// `previewEffect` (empty for none) is added to every preview key's condition.
bool BuildEntry(const SampleContext& ctx, const std::vector<Row>& conditions, std::vector<uint8_t>* out,
                const std::string& previewEffect = std::string())
{
    CObjectInfoEntryWriter writer;
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    std::set<uint64_t> previewDone;
    for (const Row& c : conditions) {
        const uint64_t key = std::strtoull(c[0].c_str(), nullptr, 16);
        if (key == 0)
            return ctx.Fail("objinfo.csv: bad key " + c[0]);
        writer.AddCondition(key, std::strtof(c[1].c_str(), nullptr), std::strtof(c[2].c_str(), nullptr),
                            c[3] == "1", c[4] == "1", std::strtof(c[5].c_str(), nullptr), c[6].c_str());
        std::istringstream effects(c[7]);
        std::string name;
        int i = 0;
        while (std::getline(effects, name, '|')) {
            // Attachment points spread around the model so that muzzles differ.
            const float position[3] = {i % 2 ? 4.0f : -4.0f, 0.0f, 6.0f + float(i)};
            const float ahead[3] = {position[0], position[1], position[2] + 10.0f};
            writer.AddEffect(0, name.c_str(), name.compare(0, 7, "0000000") == 0 ? position : zero,
                             name.compare(0, 7, "0000000") == 0 ? ahead : zero);
            ++i;
        }
        if (!previewEffect.empty() && IsPreviewKey(key)) {
            writer.AddEffect(0, previewEffect.c_str(), zero, zero);
            previewDone.insert(key);
        }
    }
    if (!previewEffect.empty())
        for (uint64_t key : kPreviewKeys)
            if (!previewDone.count(key)) {
                writer.AddCondition(key, 0.0f, 0.0f, false, false, 1.0f, "");
                writer.AddEffect(0, previewEffect.c_str(), zero, zero);
            }
    *out = writer.Build();
    return true;
}

bool WriteObjectInfo(const SampleContext& ctx)
{
    std::vector<Row> conditions, items, monsters;
    if (!ctx.ReadRows("data/sample/objinfo.csv", 8, &conditions) ||
        !ctx.ReadRows("data/sample/gamedata/items.csv", 3, &items) ||
        !ctx.ReadRows("data/sample/gamedata/monsters.csv", 9, &monsters))
        return false;

    std::set<uint32_t> models;
    std::vector<uint32_t> armours = {0};
    for (const Row& item : items)
        if (std::atoi(item[1].c_str()) == 16)
            armours.push_back(uint32_t(std::strtoul(item[0].c_str(), nullptr, 10)));
    for (uint16_t kind : {uint16_t(1), uint16_t(16), uint16_t(256), uint16_t(4096)})
        for (int variant : {0, 2})
            for (uint32_t armour : armours)
                if (uint32_t model = GetUnitModelNumber(variant, armour, kind, 0))
                    models.insert(model);
    for (const Row& monster : monsters)
        models.insert(uint32_t(std::strtoul(monster[8].c_str(), nullptr, 10)));

    std::vector<Row> previews;
    if (!ctx.ReadRows("data/sample/objprev.csv", 3, &previews))
        return false;
    std::map<uint32_t, Row> previewOf;
    for (const Row& p : previews) {
        const uint32_t model = uint32_t(std::strtoul(p[0].c_str(), nullptr, 10));
        previewOf[model] = p;
        models.insert(model);
    }

    std::vector<uint8_t> entry;
    if (!BuildEntry(ctx, conditions, &entry))
        return false;
    CArchiveWriter archive;
    for (uint32_t model : models) {
        char name[16];
        std::snprintf(name, sizeof(name), "%08u", model);
        auto preview = previewOf.find(model);
        if (preview == previewOf.end()) {
            if (!archive.AddEntry(name, entry.data(), entry.size()))
                return ctx.Fail(archive.error());
            continue;
        }
        // Units keep their own conditions; weapons, parts and effects have only the mesh.
        std::vector<uint8_t> own;
        const std::vector<Row> none;
        if (!BuildEntry(ctx, preview->second[2] == "unit" ? conditions : none, &own, preview->second[1]))
            return false;
        if (!archive.AddEntry(name, own.data(), own.size()))
            return ctx.Fail(archive.error());
    }
    return ctx.WriteArchive(archive, "Res-Eff/objectInfo.inf");
}

} // namespace

YVEX_SAMPLE_WRITER(ObjectInfo, 450, WriteObjectInfo);

// The sample body-condition lists, Res-Eff/objectInfo.inf: one entry ("%08d") for every
// unit model the sample uses — the gears' models by GetUnitModelNumber (variants 0 and
// 2, bare and with each sample armour) and the monsters' models — each with the
// conditions of data/sample/objinfo.csv.
#include "tools/databuilder/SampleRegistry.h"

#include "core/GameRules.h"
#include "world/ObjectInfoFormat.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

namespace {

using Row = std::vector<std::string>;

bool BuildEntry(const SampleContext& ctx, const std::vector<Row>& conditions, std::vector<uint8_t>* out)
{
    CObjectInfoEntryWriter writer;
    const float zero[3] = {0.0f, 0.0f, 0.0f};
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

    std::vector<uint8_t> entry;
    if (!BuildEntry(ctx, conditions, &entry))
        return false;
    CArchiveWriter archive;
    for (uint32_t model : models) {
        char name[16];
        std::snprintf(name, sizeof(name), "%08u", model);
        if (!archive.AddEntry(name, entry.data(), entry.size()))
            return ctx.Fail(archive.error());
    }
    return ctx.WriteArchive(archive, "Res-Eff/objectInfo.inf");
}

} // namespace

YVEX_SAMPLE_WRITER(ObjectInfo, 450, WriteObjectInfo);

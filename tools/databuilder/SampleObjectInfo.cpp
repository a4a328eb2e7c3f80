// The sample body-condition lists, Res-Eff/objectInfo.inf: one entry ("%08d") for every
// unit model the sample uses — the gears' models by GetUnitModelNumber (variants 0 and
// 2, bare and with each sample armour) and the monsters' models — each with the
// conditions of data/sample/objinfo.csv — plus the effects of
// data/sample/effects/objinfo-effects.csv (the monsters' burst, the engines' flames and
// exhaust ribbons, the free effect objects and the mounted weapons, whose entries hold only
// those), and the walking avatars' models with the poses of data/sample/models/avatar-poses.csv.
// Every effect name a set selects must have its definition in
// data/sample/effects/effectInfo.txt: a set that names an effect without one would show
// nothing for it, so the builder refuses it.
#include "tools/databuilder/SampleRegistry.h"

#include "core/services/GameRules.h"
#include "world/ObjectInfoFormat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

namespace {

using Row = std::vector<std::string>;

// One added effect of objinfo-effects.csv.
struct ExtraEffect {
    uint64_t key = 0;
    int32_t kind = 0;
    std::string name;
    float position[3] = {};
    int32_t follow = 0;
};

void AddExtras(CObjectInfoEntryWriter& writer, const std::vector<ExtraEffect>& extras, uint64_t key)
{
    const float ahead[3] = {0.0f, 0.0f, 0.0f};
    for (const ExtraEffect& e : extras)
        if (e.key == key) {
            writer.AddEffect(e.kind, e.name.c_str(), e.position, ahead);
            writer.SetLastEffectFollow(e.follow);
        }
}

// The names of the effect definitions (each "[NNNNNNNN]" section); an effect name picks
// its definition by its first eight characters.
bool ReadDefinedEffects(const SampleContext& ctx, std::set<std::string>* out)
{
    std::string source;
    if (!ctx.ReadSource("data/sample/effects/effectInfo.txt", &source))
        return false;
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t close = line.find(']');
        if (line.size() > 2 && line[0] == '[' && close != std::string::npos)
            out->insert(line.substr(1, close - 1));
    }
    return true;
}

// Fails with the set and the first name it selects that nothing defines.
bool CheckSelectedEffects(const SampleContext& ctx, uint32_t model, const std::vector<uint8_t>& entry,
                          const std::set<std::string>& defined)
{
    ObjectInfoEntry read;
    char set[16];
    std::snprintf(set, sizeof(set), "%08u", model);
    if (!ReadObjectInfoEntry(entry.data(), entry.size(), &read))
        return ctx.Fail(std::string("objectInfo.inf: set ") + set + " cannot be read back");
    for (const ObjectInfoCondition& condition : read.conditions)
        for (const auto& effect : condition.effects) {
            const std::string name(effect.name, strnlen(effect.name, sizeof effect.name));
            if (defined.count(name.substr(0, 8)) == 0)
                return ctx.Fail(std::string("objectInfo.inf: set ") + set + " selects \"" + name +
                                "\", which effectInfo.txt does not define");
        }
    return true;
}

bool BuildEntry(const SampleContext& ctx, const std::vector<Row>& conditions, const std::vector<ExtraEffect>& extras,
                std::vector<uint8_t>* out)
{
    CObjectInfoEntryWriter writer;
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    std::set<uint64_t> keys;
    for (const Row& c : conditions) {
        const uint64_t key = std::strtoull(c[0].c_str(), nullptr, 16);
        if (key == 0)
            return ctx.Fail("objinfo.csv: bad key " + c[0]);
        keys.insert(key);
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
        AddExtras(writer, extras, key);
    }
    for (const ExtraEffect& e : extras)
        if (keys.insert(e.key).second) {
            writer.AddCondition(e.key);
            AddExtras(writer, extras, e.key);
        }
    *out = writer.Build();
    return true;
}

// The added effects by entry ("monsters" or a model number).
bool ReadExtras(const SampleContext& ctx, std::map<std::string, std::vector<ExtraEffect>>* out)
{
    std::vector<Row> rows;
    if (!ctx.ReadRows("data/sample/effects/objinfo-effects.csv", 7, &rows))
        return false;
    for (const Row& r : rows) {
        ExtraEffect e;
        e.key = std::strtoull(r[1].c_str(), nullptr, 16);
        e.kind = std::atoi(r[2].c_str());
        e.name = r[3];
        for (int i = 0; i < 3; ++i)
            e.position[i] = std::strtof(r[4 + i].c_str(), nullptr);
        if (r.size() > 7)
            e.follow = std::atoi(r[7].c_str());
        if (e.key == 0 || e.kind < 0 || e.kind > 3 || e.name.empty() || e.name.size() >= 20)
            return ctx.Fail("objinfo-effects.csv: bad row for " + r[0]);
        (*out)[r[0]].push_back(e);
    }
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

    std::map<std::string, std::vector<ExtraEffect>> extras;
    std::set<std::string> defined;
    if (!ReadExtras(ctx, &extras) || !ReadDefinedEffects(ctx, &defined))
        return false;
    std::set<uint32_t> monsterModels;
    for (const Row& monster : monsters)
        monsterModels.insert(uint32_t(std::strtoul(monster[8].c_str(), nullptr, 10)));
    // Entries named only by the added effects (the engines) hold just those.
    std::map<uint32_t, bool> entries;
    for (uint32_t model : models)
        entries[model] = true;
    for (const auto& e : extras)
        if (e.first != "monsters")
            entries.emplace(uint32_t(std::strtoul(e.first.c_str(), nullptr, 10)), false);

    // The walking avatars' models ("%08d" of 20000000 + 100 x kind): their idle and
    // running poses (data/sample/models/avatar-poses.csv).
    std::vector<Row> avatarConditions;
    if (!ctx.ReadRows("data/sample/models/avatar-poses.csv", 8, &avatarConditions))
        return false;
    std::set<uint32_t> avatarModels;
    for (uint16_t kind : {0, 1, 2, 3, 4, 100, 101, 102, 103, 104})
        avatarModels.insert(GetUnitModelNumber(0, 0, kind, 1));
    for (uint32_t model : avatarModels)
        entries[model] = true;

    CArchiveWriter archive;
    for (const auto& entryModel : entries) {
        const uint32_t model = entryModel.first;
        std::vector<ExtraEffect> added;
        if (monsterModels.count(model) != 0)
            added = extras["monsters"];
        const auto own = extras.find(std::to_string(model));
        if (own != extras.end())
            added.insert(added.end(), own->second.begin(), own->second.end());
        std::vector<uint8_t> entry;
        const std::vector<Row>& poses = avatarModels.count(model) != 0 ? avatarConditions : conditions;
        if (!BuildEntry(ctx, entryModel.second ? poses : std::vector<Row>(), added, &entry) ||
            !CheckSelectedEffects(ctx, model, entry, defined))
            return false;
        char name[16];
        std::snprintf(name, sizeof(name), "%08u", model);
        if (!archive.AddEntry(name, entry.data(), entry.size()))
            return ctx.Fail(archive.error());
    }
    return ctx.WriteArchive(archive, "Res-Eff/objectInfo.inf");
}

} // namespace

YVEX_SAMPLE_WRITER(ObjectInfo, 450, WriteObjectInfo);

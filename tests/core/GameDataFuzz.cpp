// libFuzzer target: random bytes as a resource archive (plain and keyed, whole and one
// entry at a time), as banned-word list and chat text, and as a frame animation's "info"
// entry (raw, and every entry of a fuzzed archive), and as the two settings files. Built with clang only
// (-fsanitize=fuzzer); see core/CMakeLists.txt, option YVEX_FUZZ. The same bytes (and
// every entry of the fuzzed archive) are also decoded as effect definitions of each kind
// and read as the loading screen's background count.
#include "core/services/BannedWordFilter.h"
#include "core/services/GameData.h"
#include "frontend/LoadCount.h"
#include "interface/FrameAnimationInfo.h"
#include "interface/MessageBoxAnswer.h"
#include "interface/SettingsFiles.h"
#include "world/EffectDefinition.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

void FuzzAnimationInfo(const uint8_t* data, size_t size)
{
    FrameAnimationHeader header;
    std::vector<FrameAnimationFrame> frames;
    const bool ok = DecodeFrameAnimationInfo(data, size, &header, &frames);
    // Never more frames than whole records present, every name zero-ended.
    if (!ok && !frames.empty())
        __builtin_trap();
    if (ok && (frames.size() > (size - sizeof header) / sizeof(FrameAnimationFrame) ||
               strlen(header.firstSound) > 15 || strlen(header.secondSound) > 15))
        __builtin_trap();
    for (const FrameAnimationFrame& frame : frames)
        if (strlen(frame.picture) > 15)
            __builtin_trap();
}

bool NameEnded(const char* field)
{
    return memchr(field, 0, EFFECT_NAME_SIZE) != nullptr;
}

void FuzzEffectDefinition(const uint8_t* data, size_t size)
{
    for (int kind = -1; kind <= 4; ++kind) {
        ParticleEffectDefinition largest;   // the largest block
        const int stored = DecodeEffectDefinition(data, size, kind, &largest);
        const size_t block = EffectBlockSize(kind);
        // A block is taken only when the entry holds all of it behind the header.
        if (stored != EFFECT_KIND_NONE && (block == 0 || size < 12 + block))
            __builtin_trap();
        if (stored == EFFECT_KIND_NONE)
            continue;
        bool ok = true;
        if (kind == EFFECT_KIND_MESH) {
            const MeshEffectDefinition* mesh = reinterpret_cast<const MeshEffectDefinition*>(&largest);
            ok = NameEnded(mesh->name) && NameEnded(mesh->meshName) &&
                 IsEffectMeshNameSafe(mesh->meshName);
        } else if (kind == EFFECT_KIND_SPRITE) {
            const SpriteEffectDefinition* sprite = reinterpret_cast<const SpriteEffectDefinition*>(&largest);
            ok = NameEnded(sprite->texture1) && NameEnded(sprite->texture2);
        } else if (kind == EFFECT_KIND_PARTICLES) {
            for (int i = 0; i < EFFECT_MAX_CHILDREN; ++i)
                ok = ok && NameEnded(largest.childNames[i]);
        } else {
            const TrailEffectDefinition* trail = reinterpret_cast<const TrailEffectDefinition*>(&largest);
            for (int i = 0; i < EFFECT_MAX_TRAIL_TEXTURES; ++i)
                ok = ok && NameEnded(trail->textures[i]);
        }
        if (!ok)
            __builtin_trap();
    }
}

// The two settings readers: any bytes load or leave the record alone; loaded options
// always have their clamped words in range; the quick-slot body built from fuzzed
// settings has flags 0 or 1.
void FuzzSettings(const uint8_t* data, size_t size)
{
    GameOptions options{};
    if (DecodeGameOptions(data, size, options)) {
        if (size != sizeof options || options.words[kOptionEffectVolume] < -10000 ||
            options.words[kOptionEffectVolume] > 0 || options.words[kOptionMusicLevel] < 0 ||
            options.words[kOptionMusicLevel] > 100)
            __builtin_trap();
    } else {
        for (int32_t w : options.words)
            if (w != 0)
                __builtin_trap();
    }
    int32_t help = 0;
    if (DecodeCharacterEnvFile(data, size, &help) != (size == 4))
        __builtin_trap();
    if (size >= sizeof(CharacterEnv) + 24 * sizeof(int32_t)) {
        CharacterEnv env;
        std::memcpy(&env, data, sizeof env);
        int32_t held[24];
        std::memcpy(held, data + sizeof env, sizeof held);
        uint8_t body[kQuickSlotSaveBodySize];
        BuildQuickSlotSaveBody(env, held, body);
        for (int r = 0; r < 3; ++r)
            if (body[36 * r] > 1 || body[36 * r + 1] || body[36 * r + 2] || body[36 * r + 3])
                __builtin_trap();
    }
}

// A memory-backed file: rewriting a disk file on every run would wait on the disk.
struct ScratchFile
{
    std::string path = "/dev/shm/yvex-gamedata-fuzz-" + std::to_string(getpid()) + ".tex";
    ~ScratchFile() { unlink(path.c_str()); }
};

const std::string& ScratchPath()
{
    static const ScratchFile file;
    return file.path;
}

// The loading screen's background count: read from an exact-size copy, so a read past the
// entry's bytes is caught; never negative.
void FuzzLoadCount(const uint8_t* data, size_t size)
{
    std::vector<char> bytes(data, data + size);
    if (ParseLoadCount(bytes.data(), bytes.size()) < 0)
        __builtin_trap();
}

void FuzzArchive(const uint8_t* data, size_t size)
{
    FILE* f = fopen(ScratchPath().c_str(), "wb");
    if (!f)
        return;
    if (size)
        fwrite(data, 1, size, f);
    fclose(f);

    for (int keyed = 0; keyed < 2; ++keyed) {
        CGameData archive;
        archive.SetFile(ScratchPath().c_str(), keyed, "fz3", 3, 1);
        std::string firstName;
        for (CGameDataEntry* e = archive.GetFirstEntry(); e; e = archive.GetNextEntry()) {
            if (firstName.empty())
                firstName = e->name;
            // Every entry's data is readable with its zero byte behind it.
            if (e->data[e->size] != '\0')
                __builtin_trap();
            FuzzAnimationInfo(reinterpret_cast<const uint8_t*>(e->data), e->size);
            FuzzEffectDefinition(reinterpret_cast<const uint8_t*>(e->data), e->size);
            FuzzLoadCount(reinterpret_cast<const uint8_t*>(e->data), e->size);
        }
        ParticleEffectDefinition found;
        GetEffectDefinitionFrom(&archive, firstName.c_str(), EFFECT_KIND_PARTICLES, &found);
        CGameDataEntry* one = archive.ReadEntry(firstName.empty() ? "x" : firstName.c_str());
        delete one;
        // The loading screen reads its count entry on its own.
        if (CGameDataEntry* count = archive.ReadEntry("loadcount")) {
            FuzzLoadCount(reinterpret_cast<const uint8_t*>(count->data), count->size);
            delete count;
        }
        if (archive.GetEntryCount() < 0)
            __builtin_trap();
    }
}

void FuzzFilter(const uint8_t* data, size_t size)
{
    CBannedWordFilter filter;
    filter.AddWord("foo");
    filter.AddWord("\xB0\xA1z");
    filter.AddWordList(reinterpret_cast<const char*>(data), size);
    char text[200] = {};
    memcpy(text, data, size < sizeof(text) - 1 ? size : sizeof(text) - 1);
    size_t before = strlen(text);
    int matches = 0, masked = 0;
    filter.Filter(text, &matches, &masked);
    // Masking never moves the end of the text.
    if (strlen(text) != before || (size_t)masked > before)
        __builtin_trap();
}


// Box answers from random typed text and values: fixed body sizes, text fields terminated.
void FuzzBoxAnswer(const uint8_t* data, size_t size)
{
    if (size < 8)
        return;
    AnswerFacts facts;
    facts.kind = data[0] % 98;
    facts.cancel = data[1] & 1;
    facts.selectedChoice = int8_t(data[2]);
    facts.numberValue = int32_t(uint32_t(data[3]) << 24 | uint32_t(data[4]) << 8 | data[5]);
    facts.param1 = data[6] * 0x01010101u;
    facts.param3 = data[7];
    facts.itemKnown = data[1] >> 1 & 1;
    facts.itemCount = data[2];
    facts.openBuildingKind = data[3] % 20 - 1;
    facts.laboratoryOpen = 1;
    facts.laboratoryPendingCount = data[4];
    facts.ownSpi = data[5] * 100u;
    facts.ownName = "own";
    const int earliest[5] = {2005, 12, 31, 22, 30};
    for (int i = 0; i < 5; ++i)
        facts.warEarliest[i] = earliest[i];
    facts.input.assign(reinterpret_cast<const char*>(data + 8), size - 8);
    facts.input += "_";
    facts.findCharacter = [&](const std::string& name) {
        FoundCharacter found;
        found.found = !name.empty();
        found.sameInfluence = data[1] >> 2 & 1;
        found.matchingByte = data[1] >> 3 & 1;
        return found;
    };
    facts.isValidName = [](const std::string& name) { return name.empty() ? 0 : 1; };
    const AnswerPlan plan = BuildBoxAnswer(facts);
    struct Layout { uint16_t type; size_t size; size_t textEnd; };
    static const Layout kLayouts[] = {
        {0x8200, 30, 30}, {0x8206, 20, 20}, {0x8114, 20, 20}, {0x811B, 20, 20},
        {0xD000, 20, 20}, {0x3924, 32, 32}, {0x3922, 32, 32}, {0x392A, 32, 32},
        {0x4909, 100, 100}, {0x390D, 24, 0}, {0x3F02, 24, 0}, {0x3F04, 24, 0},
        {0x4204, 16, 0}, {0x4907, 8, 0},
    };
    for (const AnswerMessage& message : plan.messages)
        for (const Layout& layout : kLayouts)
            if (message.socket != AnswerSocket::Voice && message.type == layout.type &&
                (message.body.size() != layout.size ||
                 (layout.textEnd != 0 && message.body[layout.textEnd - 1] != 0)))
                __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzArchive(data, size);
    FuzzFilter(data, size);
    FuzzAnimationInfo(data, size);
    FuzzEffectDefinition(data, size);
    FuzzSettings(data, size);
    FuzzBoxAnswer(data, size);
    FuzzLoadCount(data, size);
    return 0;
}

/*
 * Turns the text source into binary archive entries, one section at a time. The reading loop keeps
 * a single pending entry: a section line finishes the previous entry and starts a zeroed one, the
 * kind line decides which rows of the field table apply, and each further line is looked up in
 * that table and written straight into the entry's bytes at the row's offset. The kind must
 * therefore come before the fields. The last entry has no section line after it, so it is finished
 * when the text ends.
 */
#include "tools/databuilder/EffectInfoWriter.h"

#include "world/EffectDefinition.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// Decides both the parser and the width of one value: integers and floats take 4 bytes, a name
// takes a slot of EFFECT_NAME_SIZE bytes.
enum FieldType { FIELD_INT, FIELD_FLOAT, FIELD_NAME };

// One row of the table that ties a text key to a place in a definition struct. The same key may
// occur under several kinds, as "depthTest" does, so a row is identified by kind and name
// together.
struct FieldInfo
{
    int kind;
    const char* name;
    // Counted from the start of the block, not of the entry; the caller adds the header's size.
    size_t offset;
    FieldType type;
    int count;          // values in the field
};

// The macros take the key text and the offset from the same member name, so the two can't drift
// apart. Renaming a struct member also renames the key that the text source has to use.
#define MESH(f, t, n) {EFFECT_KIND_MESH, #f, offsetof(MeshEffectDefinition, f), t, n}
#define SPRITE(f, t, n) {EFFECT_KIND_SPRITE, #f, offsetof(SpriteEffectDefinition, f), t, n}
#define PART(f, t, n) {EFFECT_KIND_PARTICLES, #f, offsetof(ParticleEffectDefinition, f), t, n}
#define TRAIL(f, t, n) {EFFECT_KIND_TRAIL, #f, offsetof(TrailEffectDefinition, f), t, n}

// A definition member without a row here can't be set from the text and stays 0. The type and
// count must match the member's declaration, because SetField copies raw bytes and has nothing
// else to check them against.
const FieldInfo kFields[] = {
    MESH(name, FIELD_NAME, 1), MESH(meshName, FIELD_NAME, 1), MESH(scale, FIELD_FLOAT, 1),
    MESH(animationMode, FIELD_INT, 1), MESH(frameSeconds, FIELD_FLOAT, 1),
    MESH(animationSpeed, FIELD_FLOAT, 1), MESH(depthTest, FIELD_INT, 1),
    MESH(colour, FIELD_FLOAT, 4), MESH(colourRates, FIELD_FLOAT, 4),
    MESH(colourDelay, FIELD_FLOAT, 1), MESH(alphaBlend, FIELD_INT, 1),
    MESH(sourceBlend, FIELD_INT, 1), MESH(destBlend, FIELD_INT, 1), MESH(colourOp0, FIELD_INT, 1),
    MESH(secondStage, FIELD_INT, 1), MESH(colourOp1, FIELD_INT, 1), MESH(framesLoop, FIELD_INT, 1),
    MESH(animationMin, FIELD_FLOAT, 1), MESH(animationMax, FIELD_FLOAT, 1),
    MESH(holdAtMax, FIELD_INT, 1), MESH(bounceCount, FIELD_INT, 1),
    MESH(noCameraLight, FIELD_INT, 1), MESH(alphaTest, FIELD_INT, 1), MESH(alphaRef, FIELD_INT, 1),
    MESH(depthWrite, FIELD_INT, 1),

    SPRITE(layout, FIELD_INT, 1), SPRITE(size, FIELD_FLOAT, 1), SPRITE(frameSeconds, FIELD_FLOAT, 1),
    SPRITE(depthTest, FIELD_INT, 1), SPRITE(colour, FIELD_FLOAT, 4),
    SPRITE(colourRates, FIELD_FLOAT, 4), SPRITE(colourDelay, FIELD_FLOAT, 1),
    SPRITE(alphaBlend1, FIELD_INT, 1), SPRITE(texture1, FIELD_NAME, 1),
    SPRITE(sourceBlend1, FIELD_INT, 1), SPRITE(destBlend1, FIELD_INT, 1),
    SPRITE(colourOp1, FIELD_INT, 1), SPRITE(alphaBlend2, FIELD_INT, 1),
    SPRITE(texture2, FIELD_NAME, 1), SPRITE(sourceBlend2, FIELD_INT, 1),
    SPRITE(destBlend2, FIELD_INT, 1), SPRITE(colourOp2, FIELD_INT, 1),
    SPRITE(bounceCount, FIELD_INT, 1), SPRITE(depthWrite, FIELD_INT, 1),

    PART(repeating, FIELD_INT, 1), PART(repeatInterval, FIELD_FLOAT, 1),
    PART(repeatCountdown, FIELD_FLOAT, 1), PART(destBlend, FIELD_INT, 1),
    PART(sourceBlend, FIELD_INT, 1), PART(perEmission, FIELD_INT, 1),
    PART(emissionSeconds, FIELD_FLOAT, 1), PART(gravity, FIELD_FLOAT, 1),
    PART(emissionPeriod, FIELD_FLOAT, 1), PART(life, FIELD_FLOAT, 1),
    PART(colour, FIELD_FLOAT, 4), PART(colourRates, FIELD_FLOAT, 4),
    PART(emitterOffset, FIELD_FLOAT, 3), PART(velocity, FIELD_FLOAT, 3),
    PART(sizeStep, FIELD_FLOAT, 1), PART(fixedSize, FIELD_FLOAT, 1),
    PART(randomSizeMin, FIELD_FLOAT, 1), PART(randomSizeMax, FIELD_FLOAT, 1),
    PART(updateSeconds, FIELD_FLOAT, 1), PART(sizeMode, FIELD_INT, 1),
    PART(drift, FIELD_FLOAT, 3), PART(emitterAxis, FIELD_FLOAT, 3), PART(shapeFlag, FIELD_INT, 1),
    PART(radialSpeed, FIELD_FLOAT, 1), PART(driftJitter, FIELD_FLOAT, 1),
    PART(emitterRadius, FIELD_FLOAT, 1), PART(spinAngle, FIELD_FLOAT, 1),
    PART(childSeconds, FIELD_FLOAT, 1), PART(shape, FIELD_INT, 1), PART(childChoice, FIELD_INT, 1),
    PART(particleKind, FIELD_INT, 1), PART(ringStep, FIELD_FLOAT, 1),
    PART(childCount, FIELD_INT, 1), PART(childNames, FIELD_NAME, EFFECT_MAX_CHILDREN),
    PART(afterImages, FIELD_INT, 1), PART(depthTest, FIELD_INT, 1),
    PART(colourDelay, FIELD_FLOAT, 1), PART(bounceCount, FIELD_INT, 1),
    PART(initialFacing, FIELD_INT, 1), PART(drawFacing, FIELD_INT, 1),
    PART(depthWrite, FIELD_INT, 1),

    TRAIL(segmentCount, FIELD_INT, 1), TRAIL(segmentSeconds, FIELD_FLOAT, 1),
    TRAIL(halfWidth, FIELD_FLOAT, 1), TRAIL(textureFrames, FIELD_INT, 1),
    TRAIL(textureFrameSeconds, FIELD_FLOAT, 1),
    TRAIL(textures, FIELD_NAME, EFFECT_MAX_TRAIL_TEXTURES), TRAIL(alphaBlend, FIELD_INT, 1),
    TRAIL(sourceBlend, FIELD_INT, 1), TRAIL(destBlend, FIELD_INT, 1), TRAIL(colourOp, FIELD_INT, 1),
    TRAIL(depthTest, FIELD_INT, 1), TRAIL(depthWrite, FIELD_INT, 1),
};

#undef MESH
#undef SPRITE
#undef PART
#undef TRAIL

// The device's values of the blend factors and texture operations the definitions use.
struct NamedValue { const char* name; int value; };
// Blend factors and texture operations share one list although their numbers overlap: D3DBLEND_ONE
// and D3DTOP_SELECTARG1 both give 2. ParseInt accepts either for an integer field and doesn't
// check that the name suits it.
const NamedValue kDeviceNames[] = {
    {"D3DBLEND_ZERO", 1}, {"D3DBLEND_ONE", 2}, {"D3DBLEND_SRCCOLOR", 3},
    {"D3DBLEND_INVSRCCOLOR", 4}, {"D3DBLEND_SRCALPHA", 5}, {"D3DBLEND_INVSRCALPHA", 6},
    {"D3DBLEND_DESTALPHA", 7}, {"D3DBLEND_INVDESTALPHA", 8}, {"D3DBLEND_DESTCOLOR", 9},
    {"D3DBLEND_INVDESTCOLOR", 10}, {"D3DBLEND_SRCALPHASAT", 11},
    {"D3DTOP_DISABLE", 1}, {"D3DTOP_SELECTARG1", 2}, {"D3DTOP_SELECTARG2", 3},
    {"D3DTOP_MODULATE", 4}, {"D3DTOP_MODULATE2X", 5}, {"D3DTOP_MODULATE4X", 6},
    {"D3DTOP_ADD", 7}, {"D3DTOP_ADDSIGNED", 8}, {"D3DTOP_ADDSIGNED2X", 9},
    {"D3DTOP_SUBTRACT", 10}, {"D3DTOP_ADDSMOOTH", 11},
};

// The match is exact and case-sensitive. EFFECT_KIND_NONE stands for an unknown word, which the
// caller reports as an error.
int KindOf(const std::string& word)
{
    if (word == "mesh") return EFFECT_KIND_MESH;
    if (word == "sprite") return EFFECT_KIND_SPRITE;
    if (word == "particles") return EFFECT_KIND_PARTICLES;
    if (word == "trail") return EFFECT_KIND_TRAIL;
    return EFFECT_KIND_NONE;
}

// With kind EFFECT_KIND_NONE no row matches, so a field line placed before the "kind" line ends as
// an unknown field.
const FieldInfo* FindField(int kind, const std::string& name)
{
    for (const FieldInfo& f : kFields)
        if (f.kind == kind && name == f.name)
            return &f;
    return nullptr;
}

// Device names are tried first, then a decimal number. The whole word must be used up: "12" and
// "-1" pass, while "12a" and "0x10" fail because strtol stops at the letter. On failure `value` is
// left alone.
bool ParseInt(const std::string& word, int32_t* value)
{
    for (const NamedValue& n : kDeviceNames)
        if (word == n.name) {
            *value = n.value;
            return true;
        }
    char* end = nullptr;
    const long v = strtol(word.c_str(), &end, 10);
    // For an empty word strtol stops at the terminator at once, which would look like a complete
    // parse; hence the separate test.
    if (word.empty() || *end != '\0')
        return false;
    *value = (int32_t)v;
    return true;
}

// Accepts a word only if strtof consumes all of it. `value` is written even on failure, so callers
// must look at the result first.
bool ParseFloat(const std::string& word, float* value)
{
    char* end = nullptr;
    *value = strtof(word.c_str(), &end);
    return !word.empty() && *end == '\0';
}

// The carriage return is in the set so that sources with CRLF line ends read the same as those
// with LF. For "  a b " the first kept index is 2 and the last 4, giving the 3 characters "a b".
std::string Trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// Splits the value at white space and writes the words one after another from the field's offset.
// On failure the words before the bad one may already be in the block, so the caller has to drop
// the entry.
bool SetField(const FieldInfo& field, const std::string& value, uint8_t* block, std::string* why)
{
    std::istringstream in(value);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    // This limit holds for all types and keeps the writes inside the field. A list of names may be
    // shorter than the field, in which case the remaining slots keep their zeros.
    if (words.empty() || (int)words.size() > field.count) {
        *why = "wrong number of values";
        return false;
    }
    if (field.type == FIELD_NAME) {
        for (size_t i = 0; i < words.size(); ++i) {
            // A name must be shorter than its slot, so that at least one zero byte of the cleared
            // block remains behind it as terminator.
            if (words[i].size() >= (size_t)EFFECT_NAME_SIZE) {
                *why = "name longer than 19 characters";
                return false;
            }
            memcpy(block + field.offset + i * EFFECT_NAME_SIZE, words[i].data(), words[i].size());
        }
        return true;
    }
    // Numeric fields must be complete: a "colour" with three values is refused, as it needs four.
    if ((int)words.size() != field.count) {
        *why = "wrong number of values";
        return false;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        // Integers and floats are both 4 bytes wide, so the third value of "colour" lands 8 bytes
        // after the field's offset.
        uint8_t* at = block + field.offset + i * 4;
        if (field.type == FIELD_INT) {
            int32_t v;
            if (!ParseInt(words[i], &v)) {
                *why = "not a number or device name: " + words[i];
                return false;
            }
            memcpy(at, &v, 4);
        } else {
            float v;
            if (!ParseFloat(words[i], &v)) {
                *why = "not a number: " + words[i];
                return false;
            }
            memcpy(at, &v, 4);
        }
    }
    return true;
}

// The entry being collected between two section lines. An empty name means that no section has
// been opened yet.
struct PendingEntry
{
    std::string name;
    int kind = EFFECT_KIND_NONE;
    std::vector<uint8_t> bytes;   // header and the largest block, cut to the kind at the end
};

// Completes the collected entry and hands it to the archive. Called at every section line and once
// after the last line.
bool Finish(PendingEntry* entry, CArchiveWriter* archive, std::string* error)
{
    // Before the first section there is nothing to write, which is not an error; a source of blank
    // lines and comments succeeds without adding an entry.
    if (entry->name.empty())
        return true;
    if (entry->kind == EFFECT_KIND_NONE) {
        *error = "effect " + entry->name + " has no kind";
        return false;
    }
    EffectDefinitionHeader header = {0, 0, entry->kind};
    memcpy(entry->bytes.data(), &header, sizeof header);
    // The buffer was made large enough for a particle block, as the kind wasn't known then. Only
    // the block of the actual kind is kept.
    entry->bytes.resize(sizeof header + EffectBlockSize(entry->kind));
    if (!archive->AddEntry(entry->name, entry->bytes.data(), entry->bytes.size())) {
        *error = archive->error();
        return false;
    }
    return true;
}

} // namespace

// Stops at the first error. Entries finished before it have already been added to the archive, so
// after a failure the caller shouldn't use the archive as a complete one.
bool WriteEffectInfoEntries(const std::string& source, CArchiveWriter* archive, std::string* error)
{
    std::istringstream lines(source);
    PendingEntry entry;
    int lineNo = 0;
    for (std::string raw; std::getline(lines, raw);) {
        ++lineNo;
        const std::string line = Trim(raw);
        const std::string where = "effectInfo line " + std::to_string(lineNo) + ": ";
        // A '#' starts a comment only at the beginning of a line. In "scale = 1 # big" the extra
        // words count as values and the line is refused.
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            if (!Finish(&entry, archive, error))
                return false;
            // The shortest valid section is 3 characters, such as "[a]"; "[]" would give an empty
            // name, which means "no section" elsewhere.
            if (line.back() != ']' || line.size() < 3) {
                *error = where + "bad section";
                return false;
            }
            // Replacing the whole entry resets the kind too, and the zero fill supplies the value
            // of each field the section doesn't mention.
            entry = PendingEntry();
            entry.name = line.substr(1, line.size() - 2);
            entry.bytes.assign(sizeof(EffectDefinitionHeader) + sizeof(ParticleEffectDefinition), 0);
            continue;
        }
        // Splits at the first '='; a later one stays part of the value.
        const size_t eq = line.find('=');
        if (entry.name.empty() || eq == std::string::npos) {
            *error = where + "expected [name] or field = value";
            return false;
        }
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        if (key == "kind") {
            // A second kind would reinterpret bytes already written through the first kind's
            // offsets.
            if (entry.kind != EFFECT_KIND_NONE) {
                *error = where + "second kind";
                return false;
            }
            entry.kind = KindOf(value);
            if (entry.kind == EFFECT_KIND_NONE) {
                *error = where + "unknown kind " + value;
                return false;
            }
            continue;
        }
        const FieldInfo* field = FindField(entry.kind, key);
        if (!field) {
            *error = where + "unknown field " + key;
            return false;
        }
        std::string why;
        if (!SetField(*field, value, entry.bytes.data() + sizeof(EffectDefinitionHeader), &why)) {
            *error = where + key + ": " + why;
            return false;
        }
    }
    return Finish(&entry, archive, error);
}

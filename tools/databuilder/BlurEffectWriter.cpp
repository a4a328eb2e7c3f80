#include "tools/databuilder/BlurEffectWriter.h"

#include <cstring>
#include <initializer_list>

namespace blureffectwriter {

namespace {

// ---------------------------------------------------------------------------------------
// Shader tokens.

enum RegisterType : uint32_t {
    kTemp = 0,
    kInput = 1,
    kConst = 2,
    kTexture = 3,     // ps_1_x texture register / ps_2_0 texture coordinate input
    kRastOut = 4,     // oPos
    kAttrOut = 5,     // oD#
    kTexCrdOut = 6,   // oT#
    kColorOut = 8,    // oC#
    kSampler = 10,
};

enum Opcode : uint32_t {
    kMov = 1,
    kMad = 4,
    kMul = 5,
    kRcp = 6,
    kDcl = 0x1F,
    kTexld = 0x42,   // "tex" in ps_1_x
    kDef = 0x51,
    kComment = 0xFFFE,
    kEnd = 0xFFFF,
};

constexpr uint32_t kFullMask = 0xF;
constexpr uint32_t kMaskX = 0x1, kMaskY = 0x2, kMaskXY = 0x3, kMaskXYZ = 0x7, kMaskW = 0x8;
constexpr uint32_t kIdentity = 0xE4;   // .xyzw

// A swizzle repeating one component (0 = x .. 3 = w).
constexpr uint32_t Replicate(uint32_t component) { return component * 0x55; }

uint32_t Register(uint32_t type, uint32_t number)
{
    return 0x80000000u | ((type & 7u) << 28) | ((type & 0x18u) << 8) | (number & 0x7FFu);
}
uint32_t Dst(uint32_t type, uint32_t number, uint32_t mask = kFullMask)
{
    return Register(type, number) | (mask << 16);
}
uint32_t Src(uint32_t type, uint32_t number, uint32_t swizzle = kIdentity)
{
    return Register(type, number) | (swizzle << 16);
}
uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// One program under construction. Versions 2.0 and later carry the parameter count in the
// instruction token; 1.x programs leave it zero (the reader knows each opcode's size).
class Program {
public:
    Program(bool pixel, uint32_t major, uint32_t minor) : major_(major)
    {
        tokens_.push_back((pixel ? 0xFFFF0000u : 0xFFFE0000u) | (major << 8) | minor);
    }
    void Op(uint32_t opcode, std::initializer_list<uint32_t> parameters)
    {
        uint32_t token = opcode;
        if (major_ >= 2)
            token |= uint32_t(parameters.size()) << 24;
        tokens_.push_back(token);
        tokens_.insert(tokens_.end(), parameters.begin(), parameters.end());
    }
    void Def(uint32_t reg, float x, float y, float z, float w)
    {
        Op(kDef, {Dst(kConst, reg), FloatBits(x), FloatBits(y), FloatBits(z), FloatBits(w)});
    }
    void Comment(const std::vector<uint32_t>& words)
    {
        tokens_.push_back(kComment | (uint32_t(words.size()) << 16));
        tokens_.insert(tokens_.end(), words.begin(), words.end());
    }
    std::vector<uint32_t> Finish()
    {
        tokens_.push_back(kEnd);
        return tokens_;
    }

private:
    uint32_t major_;
    std::vector<uint32_t> tokens_;
};

// ---------------------------------------------------------------------------------------
// The constant table comment ("CTAB"): which effect parameter lives in which registers.

enum ParameterClass : uint32_t { kScalar = 0, kObject = 4 };
enum ParameterType : uint32_t { kInt = 2, kFloat = 3, kTexture2 = 5, kPixelShader = 15, kVertexShader = 16 };
constexpr uint16_t kRegisterSetFloat4 = 2;

struct TableConstant {
    const char* name;
    uint16_t registerIndex;
    uint16_t elements;   // 1 = a single float, else an array of floats (one register each)
};

class ByteBlob {
public:
    uint32_t Size() const { return uint32_t(bytes.size()); }
    void Word(uint16_t value) { Raw(&value, sizeof value); }
    void Dword(uint32_t value) { Raw(&value, sizeof value); }
    void Raw(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    void Align() { bytes.resize((bytes.size() + 3) & ~size_t(3), 0); }
    void PutDword(uint32_t at, uint32_t value) { std::memcpy(&bytes[at], &value, sizeof value); }
    std::vector<uint8_t> bytes;
};

std::vector<uint32_t> ConstantTable(const char* target, uint32_t version, std::initializer_list<TableConstant> constants)
{
    const uint32_t count = uint32_t(constants.size());
    const uint32_t infoAt = 28, typeAt = infoAt + 20 * count, stringsAt = typeAt + 16 * count;
    ByteBlob strings;
    auto addString = [&](const char* text) {
        const uint32_t at = stringsAt + strings.Size();
        strings.Raw(text, std::strlen(text) + 1);
        return at;
    };
    const uint32_t creator = addString("yvex-databuilder");
    const uint32_t targetAt = addString(target);
    ByteBlob table;
    for (uint32_t v : {28u, creator, version, count, infoAt, 0u, targetAt})
        table.Dword(v);
    uint32_t i = 0;
    for (const TableConstant& c : constants) {
        table.Dword(addString(c.name));
        table.Word(kRegisterSetFloat4);
        table.Word(c.registerIndex);
        table.Word(c.elements);   // one register per float
        table.Word(0);
        table.Dword(typeAt + 16 * i++);
        table.Dword(0);           // no default value
    }
    for (const TableConstant& c : constants) {
        table.Word(kScalar);
        table.Word(kFloat);
        table.Word(1);   // rows
        table.Word(1);   // columns
        table.Word(c.elements == 1 ? 0 : c.elements);
        table.Word(0);   // struct members
        table.Dword(0);
    }
    table.Raw(strings.bytes.data(), strings.bytes.size());
    table.Align();
    std::vector<uint32_t> words(1 + table.Size() / 4);
    words[0] = 0x42415443u;   // "CTAB"
    std::memcpy(&words[1], table.bytes.data(), table.Size());
    return words;
}

}  // namespace

// vs_1_1: passes the clip-space position through and writes one texture coordinate per tap,
// (k - (taps - 1) / 2) texels along the pass's direction from the pixel's texel centre. The four-tap program also hands
// the pixel program its weights in the two colours (weights 0 and 2 in rgb, 1 and 3 in
// alpha), since ps_1_1 cannot pick single components of a constant.
std::vector<uint32_t> BlurVertexShader(int taps, bool across)
{
    Program vs(false, 1, 1);
    const uint32_t version = 0xFFFE0101u;
    const bool four = taps == 4;
    if (four)
        vs.Comment(ConstantTable("vs_1_1", version, {{"MAP_WIDTH", 0, 1}, {"MAP_HEIGHT", 1, 1}, {"weight", 2, 8}}));
    else
        vs.Comment(ConstantTable("vs_1_1", version, {{"MAP_WIDTH", 0, 1}, {"MAP_HEIGHT", 1, 1}}));
    vs.Op(kDcl, {0x80000000u, Dst(kInput, 0)});   // dcl_position v0
    vs.Op(kDcl, {0x80000005u, Dst(kInput, 1)});   // dcl_texcoord v1
    const uint32_t offsets = 12, direction = 14;
    if (four) {
        vs.Def(offsets, -1.5f, -0.5f, 0.5f, 1.5f);
    } else {
        vs.Def(offsets, -3.5f, -2.5f, -1.5f, -0.5f);
        vs.Def(offsets + 1, 0.5f, 1.5f, 2.5f, 3.5f);
    }
    vs.Def(direction, across ? 1.0f : 0.0f, across ? 0.0f : 1.0f, 0.5f, 0.0f);
    vs.Op(kMov, {Dst(kRastOut, 0), Src(kInput, 0)});
    vs.Op(kRcp, {Dst(kTemp, 1, kMaskX), Src(kConst, 0, Replicate(0))});   // 1 / MAP_WIDTH
    vs.Op(kRcp, {Dst(kTemp, 1, kMaskY), Src(kConst, 1, Replicate(0))});   // 1 / MAP_HEIGHT
    vs.Op(kMul, {Dst(kTemp, 0, kMaskXY), Src(kTemp, 1), Src(kConst, direction)});
    // A pixel's centre lies half a texel before the texel's centre on both axes: without
    // this the picture would creep right and down by half a texel each pass.
    vs.Op(kMad, {Dst(kTemp, 1, kMaskXY), Src(kTemp, 1), Src(kConst, direction, Replicate(2)), Src(kInput, 1)});
    for (uint32_t k = 0; k < uint32_t(taps); ++k)
        vs.Op(kMad, {Dst(kTexCrdOut, k, kMaskXY), Src(kTemp, 0), Src(kConst, offsets + k / 4, Replicate(k % 4)),
                     Src(kTemp, 1)});
    if (four) {
        for (uint32_t colour = 0; colour < 2; ++colour) {
            vs.Op(kMov, {Dst(kAttrOut, colour, kMaskXYZ), Src(kConst, 2 + 2 * colour, Replicate(0))});
            vs.Op(kMov, {Dst(kAttrOut, colour, kMaskW), Src(kConst, 3 + 2 * colour, Replicate(0))});
        }
    }
    return vs.Finish();
}

// Four taps: ps_1_1 reads stages 0..3 and weighs them by the colours. Eight taps: ps_2_0
// reads stage 0 eight times and weighs tap k by weight[k].
std::vector<uint32_t> BlurPixelShader(int taps)
{
    if (taps == 4) {
        Program ps(true, 1, 1);
        for (uint32_t k = 0; k < 4; ++k)
            ps.Op(kTexld, {Dst(kTexture, k)});
        ps.Op(kMul, {Dst(kTemp, 0), Src(kTexture, 0), Src(kInput, 0)});
        ps.Op(kMad, {Dst(kTemp, 0), Src(kTexture, 1), Src(kInput, 0, Replicate(3)), Src(kTemp, 0)});
        ps.Op(kMad, {Dst(kTemp, 0), Src(kTexture, 2), Src(kInput, 1), Src(kTemp, 0)});
        ps.Op(kMad, {Dst(kTemp, 0), Src(kTexture, 3), Src(kInput, 1, Replicate(3)), Src(kTemp, 0)});
        return ps.Finish();
    }
    Program ps(true, 2, 0);
    ps.Comment(ConstantTable("ps_2_0", 0xFFFF0200u, {{"weight", 0, 8}}));
    for (uint32_t k = 0; k < 8; ++k)
        ps.Op(kDcl, {0x80000000u, Dst(kTexture, k, kMaskXY)});
    ps.Op(kDcl, {0x90000000u, Dst(kSampler, 0)});   // dcl_2d s0
    for (uint32_t k = 0; k < 8; ++k)
        ps.Op(kTexld, {Dst(kTemp, k), Src(kTexture, k), Src(kSampler, 0)});
    const uint32_t sum = 8;
    ps.Op(kMul, {Dst(kTemp, sum), Src(kTemp, 0), Src(kConst, 0, Replicate(0))});
    for (uint32_t k = 1; k < 8; ++k)
        ps.Op(kMad, {Dst(kTemp, sum), Src(kTemp, k), Src(kConst, k, Replicate(0)), Src(kTemp, sum)});
    ps.Op(kMov, {Dst(kColorOut, 0), Src(kTemp, sum)});
    return ps.Finish();
}

namespace {

// ---------------------------------------------------------------------------------------
// The effect container. After the tag comes the offset of the structure section; every
// other offset counts from the byte after that word. The data part (names, type
// descriptions, initial values) comes first, then the structures: parameters, the
// technique with its passes and states, and the resources (shader programs and the names of
// parameters that states refer to).

// Operations of pass states (the loader's state numbering).
enum StateOperation : uint32_t {
    kZEnable = 0x00,
    kCullMode = 0x08,
    kAlphaBlendEnable = 0x0D,
    kVertexShaderState = 0x92,
    kPixelShaderState = 0x93,
    kTextureState = 0xA4,
    kAddressU = 0xA5,
    kAddressV = 0xA6,
    kMagFilter = 0xA9,
    kMinFilter = 0xAA,
};
constexpr uint32_t kCullNone = 1, kAddressClamp = 3, kFilterLinear = 2;

struct State {
    uint32_t operation, index, typedefAt, valueAt;
};
struct Resource {
    uint32_t pass, state, usage;   // usage 0: program bytes, 1: name of a parameter
    std::vector<uint8_t> bytes;
};

class EffectBuilder {
public:
    EffectBuilder() { data_.Dword(0); }   // offset 0: the empty name

    uint32_t Name(const char* text)
    {
        const uint32_t at = data_.Size();
        data_.Dword(uint32_t(std::strlen(text) + 1));
        data_.Raw(text, std::strlen(text) + 1);
        data_.Align();
        return at;
    }
    uint32_t ScalarType(uint32_t type, uint32_t nameAt, uint32_t elements)
    {
        return Words({type, kScalar, nameAt, 0, elements, 1, 1});
    }
    uint32_t ObjectType(uint32_t type, uint32_t nameAt) { return Words({type, kObject, nameAt, 0, 0}); }
    uint32_t Words(std::initializer_list<uint32_t> words)
    {
        const uint32_t at = data_.Size();
        for (uint32_t w : words)
            data_.Dword(w);
        return at;
    }
    uint32_t NewObject() { return objectCount_++; }

    ByteBlob data_;
    uint32_t objectCount_ = 1;   // object 0 stays unused
};

std::vector<uint8_t> ProgramBytes(const std::vector<uint32_t>& tokens)
{
    std::vector<uint8_t> bytes(tokens.size() * 4);
    std::memcpy(bytes.data(), tokens.data(), bytes.size());
    return bytes;
}

}  // namespace

std::vector<uint8_t> EncodeBlurEffect()
{
    EffectBuilder fx;
    const float eightTaps[8] = {0.025f, 0.0895f, 0.19325f, 0.25f, 0.25f, 0.19325f, 0.0895f, 0.025f};

    struct Parameter { uint32_t typedefAt, valueAt; };
    std::vector<Parameter> parameters;
    {
        const uint32_t type = fx.ScalarType(kFloat, fx.Name("weight"), 8);
        const uint32_t value = fx.data_.Size();
        for (float w : eightTaps)
            fx.data_.Dword(FloatBits(w));
        parameters.push_back({type, value});
    }
    for (const char* name : {"MAP_WIDTH", "MAP_HEIGHT"})
        parameters.push_back({fx.ScalarType(kFloat, fx.Name(name), 0), fx.Words({FloatBits(256.0f)})});
    parameters.push_back({fx.ObjectType(kTexture2, fx.Name("SrcMap")), fx.Words({fx.NewObject()})});

    const uint32_t intType = fx.ScalarType(kInt, 0, 0);
    const uint32_t vsType = fx.ObjectType(kVertexShader, 0);
    const uint32_t psType = fx.ObjectType(kPixelShader, 0);
    const uint32_t textureType = fx.ObjectType(kTexture2, 0);

    std::vector<std::vector<State>> passes(4);
    std::vector<Resource> resources;
    static const char* const kPassNames[4] = {"P0", "P1", "P2", "P3"};
    for (uint32_t p = 0; p < 4; ++p) {
        const int taps = p < 2 ? 4 : 8;
        const bool across = p % 2 == 0;
        std::vector<State>& states = passes[p];
        auto program = [&](uint32_t operation, uint32_t type, const std::vector<uint32_t>& tokens) {
            resources.push_back({p, uint32_t(states.size()), 0, ProgramBytes(tokens)});
            states.push_back({operation, 0, type, fx.Words({fx.NewObject()})});
        };
        auto value = [&](uint32_t operation, uint32_t index, uint32_t v) {
            states.push_back({operation, index, intType, fx.Words({v})});
        };
        program(kVertexShaderState, vsType, BlurVertexShader(taps, across));
        program(kPixelShaderState, psType, BlurPixelShader(taps));
        const uint32_t stages = taps == 4 ? 4 : 1;
        for (uint32_t s = 0; s < stages; ++s) {
            static const char kSource[] = "SrcMap";
            resources.push_back({p, uint32_t(states.size()), 1,
                                 std::vector<uint8_t>(kSource, kSource + sizeof kSource)});
            states.push_back({kTextureState, s, textureType, fx.Words({fx.NewObject()})});
            value(kAddressU, s, kAddressClamp);
            value(kAddressV, s, kAddressClamp);
            value(kMagFilter, s, kFilterLinear);
            value(kMinFilter, s, kFilterLinear);
        }
        value(kZEnable, 0, 0);
        value(kCullMode, 0, kCullNone);
        value(kAlphaBlendEnable, 0, 0);
    }
    std::vector<uint32_t> passNames;
    for (const char* name : kPassNames)
        passNames.push_back(fx.Name(name));
    const uint32_t techniqueName = fx.Name("TShader");

    ByteBlob out;
    out.Dword(0xFEFF0901u);
    out.Dword(fx.data_.Size());
    out.Raw(fx.data_.bytes.data(), fx.data_.bytes.size());
    out.Dword(uint32_t(parameters.size()));
    out.Dword(1);   // techniques
    out.Dword(0);
    out.Dword(fx.objectCount_);
    for (const Parameter& parameter : parameters)
        for (uint32_t v : {parameter.typedefAt, parameter.valueAt, 0u, 0u})   // flags, annotations
            out.Dword(v);
    out.Dword(techniqueName);
    out.Dword(0);   // annotations
    out.Dword(uint32_t(passes.size()));
    for (uint32_t p = 0; p < passes.size(); ++p) {
        out.Dword(passNames[p]);
        out.Dword(0);
        out.Dword(uint32_t(passes[p].size()));
        for (const State& s : passes[p])
            for (uint32_t v : {s.operation, s.index, s.typedefAt, s.valueAt})
                out.Dword(v);
    }
    out.Dword(0);   // strings
    out.Dword(uint32_t(resources.size()));
    for (const Resource& r : resources) {
        for (uint32_t v : {0u, r.pass, 0xFFFFFFFFu, r.state, r.usage, uint32_t(r.bytes.size())})
            out.Dword(v);
        out.Raw(r.bytes.data(), r.bytes.size());
        out.Align();
    }
    return out.bytes;
}

}  // namespace blureffectwriter

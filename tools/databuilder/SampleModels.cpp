// The sample models: one archive "Res-Obj/%08d.obj" per model row of
// data/sample/models/models.csv (map objects, monsters, crafts, avatars), the four sky
// layers of every map ("Res-Map/%s.sky", "%sn.sky", "%s.cld", "%sn.cld"), the flare
// images "Res-Tex/lens" and the map model list "Res-Map/omd.tex" (per map: the objects
// placed on it by "NNNN-objects.csv" and every monster of gamedata/monsters.csv).
#include "tools/databuilder/ModelWriter.h"
#include "tools/databuilder/Painter.h"
#include "tools/databuilder/SampleRegistry.h"
#include "world/MapModelList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mw = modelwriter;

namespace {

// Turns the rows of models.csv into model archives, then writes the flare images and a per-map
// list of model numbers. ParseRow fills a ModelRow, and WriteModels sends it to WriteSkyLayer or
// WriteModel by its shape. Both build a frame tree with its meshes, add the animation the row asks
// for and pair the model with textures painted in memory. Materials refer to textures by name, so
// the name in a material must match one in the texture list. The first failure ends the run with
// false.
typedef std::vector<std::string> Row;
typedef std::vector<std::pair<std::string, std::vector<uint8_t>>> Textures;

const float kPi = 3.14159265f;

float F(const std::string& s) { return std::strtof(s.c_str(), nullptr); }
long N(const std::string& s) { return std::strtol(s.c_str(), nullptr, 0); }
// Masking to 24 bits drops any alpha in the cell, because the texture functions put in their own.
uint32_t Colour(const std::string& s) { return uint32_t(std::strtoul(s.c_str(), nullptr, 0)) & 0xFFFFFFu; }

// For blocks, size holds half extents (a y of 2 gives a block 4 high), while a sky layer uses only
// size.x, for its dome. colour2 is the horizon colour of a sky and the number of clear columns of
// a cutout; box, chain and cloud rows do not use it.
struct ModelRow {
    long number = 0;
    std::string shape;
    mw::Vec3 size{0, 0, 0};
    uint32_t colour = 0, colour2 = 0;
    std::string animation;
    int animationTicks = 0;
    bool quad = false;
};

bool ParseRow(const SampleContext& ctx, const Row& r, ModelRow* out)
{
    out->number = N(r[0]);
    out->shape = r[1];
    out->size = {F(r[2]), F(r[3]), F(r[4])};
    out->colour = Colour(r[5]);
    out->colour2 = Colour(r[6]);
    std::istringstream animation(r[7]);
    // The cell holds a name and a key time, such as "spin 4000". With a name alone the second read
    // fails and the ticks stay 0, which the checks below accept only for "none". An empty cell
    // leaves the name empty and is refused.
    animation >> out->animation >> out->animationTicks;
    out->quad = N(r[8]) != 0;
    if (out->animation != "none" && out->animation != "spin" && out->animation != "swing")
        return ctx.Fail("models.csv: unknown animation " + r[7]);
    if (out->animation != "none" && out->animationTicks <= 0)
        return ctx.Fail("models.csv: animation without a key time: " + r[7]);
    return true;
}

std::vector<uint8_t> FlatTexture(uint32_t rgb)
{
    CPainter canvas(8, 8, 0xFF000000u | rgb);
    return WriteBmp32(canvas);
}

// Opaque `rgb` with fully transparent vertical bars: `cut` transparent columns out of 32.
std::vector<uint8_t> CutoutTexture(uint32_t rgb, int cut)
{
    // The cut is shared by two bars, one every 16 columns: a cut of 8 clears columns 0 to 3 and 16
    // to 19. An odd cut loses one column, and from 32 up nothing opaque is left.
    CPainter canvas(32, 32, 0xFF000000u | rgb);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (x % 16 < cut / 2)
                canvas.Put(x, y, rgb);   // alpha 0
    return WriteBmp32(canvas);
}

// The upper half `top`, then a fade to `horizon` at the bottom row (texture v 1 lies on
// the horizon).
std::vector<uint8_t> SkyTexture(uint32_t top, uint32_t horizon)
{
    CPainter canvas(32, 64, 0xFF000000u | top);
    canvas.VerticalGradient(0, 32, 32, 32, 0xFF000000u | top, 0xFF000000u | horizon);
    return WriteBmp32(canvas);
}

// Transparent, with a few patches of `rgb` at alpha 160.
std::vector<uint8_t> CloudTexture(uint32_t rgb)
{
    // The clear texels carry the patch colour too, so only alpha changes at a patch's edge.
    CPainter canvas(64, 64, rgb);
    const struct { int x, y, w, h; } patches[] = {
        {4, 4, 20, 10}, {34, 8, 24, 12}, {10, 26, 18, 8}, {40, 30, 16, 10}, {6, 46, 26, 12}, {38, 50, 20, 8},
    };
    for (const auto& p : patches)
        canvas.FillRect(p.x, p.y, p.w, p.h, 0xA0000000u | rgb);
    return WriteBmp32(canvas);
}

// The unit's quad image, its ground shadow: a dark round spot of the unit's colour at a
// fifth of its brightness, alpha 176 inside, fading to clear at the rim.
std::vector<uint8_t> QuadTexture(uint32_t rgb)
{
    // Each channel is divided on its own so that none spills into the next: 0xFF8000 becomes
    // 0x331900.
    const uint32_t dark = ((rgb >> 16 & 0xFF) / 5) << 16 | ((rgb >> 8 & 0xFF) / 5) << 8 | (rgb & 0xFF) / 5;
    CPainter canvas(32, 32, dark);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = (x + 0.5f - 16.0f) / 16.0f, dy = (y + 0.5f - 16.0f) / 16.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Full strength reaches three quarters of the radius, then falls linearly: at d 0.875,
            // k is 0.5 and the alpha 88.
            const float k = d <= 0.75f ? 1.0f : d >= 1.0f ? 0.0f : (1.0f - d) / 0.25f;
            canvas.Put(x, y, uint32_t(176.0f * k) << 24 | dark);
        }
    return WriteBmp32(canvas);
}

// A flare image: a soft round spot (additive light; black adds nothing).
std::vector<uint8_t> FlareTexture(uint32_t rgb, float hardness)
{
    CPainter canvas(32, 32, 0xFF000000u);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = (x + 0.5f - 16.0f) / 16.0f, dy = (y + 0.5f - 16.0f) / 16.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // In the corners d passes 1, where 1 - d is negative and a fractional power such as
            // 0.6 would give NaN, hence the cutoff. A higher hardness makes a tighter spot:
            // halfway out, 2 leaves 0.25 and 4 about 0.06.
            const float k = d >= 1.0f ? 0.0f : std::pow(1.0f - d, hardness);
            canvas.Put(x, y, MixArgb(0xFF000000u, 0xFF000000u | rgb, k));
        }
    return WriteBmp32(canvas);
}

mw::Material TexturedMaterial(const std::string& texture)
{
    mw::Material material;
    material.texture = texture;
    return material;
}

// Rotation keys (w, x, y, z) about an axis through `steps` + 1 angles.
mw::KeyBlock RotationKeys(int ticks, const float axis[3], const std::vector<float>& degrees)
{
    // The axis must have unit length, and at least two angles are needed, since the key times are
    // spread over size() - 1 intervals. Five angles over 4000 ticks fall at 0, 1000, 2000, 3000
    // and 4000.
    mw::KeyBlock block;
    block.type = 0;
    for (size_t i = 0; i < degrees.size(); ++i) {
        // A quaternion is built from half the angle, hence the division by 360 instead of 180.
        const float half = degrees[i] * kPi / 360.0f;
        const float s = std::sin(half);
        const uint32_t time = uint32_t(ticks * double(i) / double(degrees.size() - 1));
        block.keys.push_back({time, {std::cos(half), axis[0] * s, axis[1] * s, axis[2] * s}});
    }
    return block;
}

void AddSpin(mw::Model* model, const std::string& target, int ticks)
{
    const float up[3] = {0, 1, 0};
    mw::Animation spin;
    spin.target = target;
    // 0 and 360 degrees are the same orientation, so those two keys alone would describe no turn.
    // The quarter steps between them fix the direction and the path.
    spin.blocks.push_back(RotationKeys(ticks, up, {0, 90, 180, 270, 360}));
    model->animations.push_back(spin);
}

// A block standing on its base in the frame "Root".
mw::Model BlockModel(const ModelRow& row)
{
    mw::Model model;
    mw::Frame root;
    root.name = "Root";
    // Raising the centre by the half height puts the base at y 0.
    root.meshes.push_back(
        mw::MakeBox("Body", {0, row.size.y, 0}, row.size, TexturedMaterial("skin.bmp")));
    model.frames.push_back(root);
    return model;
}

// Two bones: the lower half of the block follows Bone0, the upper half Bone1, which rests
// at half the height and rocks about z.
mw::Model ChainModel(const ModelRow& row)
{
    mw::Model model;
    mw::Frame bone0;
    bone0.name = "Bone0";
    mw::Frame bone1;
    bone1.name = "Bone1";
    bone1.matrix = mw::Translation(0, row.size.y, 0);
    bone0.children.push_back(bone1);
    mw::Frame body;
    body.name = "Body";
    mw::Mesh mesh = mw::MakeBox("BodyMesh", {0, row.size.y, 0}, row.size, TexturedMaterial("skin.bmp"));
    mw::SkinWeights lower, upper;
    lower.bone = "Bone0";
    upper.bone = "Bone1";
    // Undoes the rest position of Bone1: a vertex at height size.y lands at 0 in the bone's space,
    // so the upper half turns about the middle of the block.
    upper.offset = mw::Translation(0, -row.size.y, 0);
    for (uint32_t v = 0; v < mesh.positions.size(); ++v) {
        // Each vertex follows one bone at full weight; one exactly at half height counts as lower.
        mw::SkinWeights& s = mesh.positions[v].y > row.size.y ? upper : lower;
        s.vertices.push_back(v);
        s.weights.push_back(1.0f);
    }
    mesh.skin = {lower, upper};
    body.meshes.push_back(mesh);
    model.frames = {bone0, body};
    return model;
}

bool WriteModel(const SampleContext& ctx, const ModelRow& row)
{
    mw::Model model;
    Textures textures;
    if (row.shape == "box") {
        model = BlockModel(row);
        textures.push_back({"skin.bmp", FlatTexture(row.colour)});
    } else if (row.shape == "cutout") {
        model = BlockModel(row);
        textures.push_back({"skin.bmp", CutoutTexture(row.colour, int(row.colour2))});
    } else if (row.shape == "chain") {
        model = ChainModel(row);
        textures.push_back({"skin.bmp", FlatTexture(row.colour)});
    } else {
        return ctx.Fail("models.csv: unknown shape " + row.shape);
    }
    // An animation names the frame it moves: box and cutout models have "Root", while "Bone1"
    // exists only in a chain, so a row's animation has to suit its shape.
    if (row.animation == "spin")
        AddSpin(&model, "Root", row.animationTicks);
    if (row.animation == "swing") {
        const float z[3] = {0, 0, 1};
        mw::Animation swing;
        swing.target = "Bone1";
        // The last angle repeats the first, so the swing ends in the pose it began with; 1000
        // ticks put the keys at 0, 500 and 1000.
        swing.blocks.push_back(RotationKeys(row.animationTicks, z, {0, 30, 0}));
        model.animations.push_back(swing);
    }
    if (row.quad)
        textures.push_back({"zquad.bmp", QuadTexture(row.colour)});
    CArchiveWriter archive;
    if (!mw::AddModel(&archive, model, textures))
        return ctx.Fail(archive.error());
    char name[32];
    std::snprintf(name, sizeof name, "Res-Obj/%08ld.obj", row.number);
    return ctx.WriteArchive(archive, name);
}

bool WriteSkyLayer(const SampleContext& ctx, const ModelRow& row)
{
    static const struct { const char* shape; const char* pattern; bool cloud; } kLayers[] = {
        {"sky", "Res-Map/%04ld.sky", false},
        {"nightsky", "Res-Map/%04ldn.sky", false},
        {"cloud", "Res-Map/%04ld.cld", true},
        {"nightcloud", "Res-Map/%04ldn.cld", true},
    };
    for (const auto& layer : kLayers) {
        if (row.shape != layer.shape)
            continue;
        mw::Model model;
        mw::Frame root;
        root.name = "Root";
        root.meshes.push_back(mw::MakeDome("Dome", row.size.x, 8, 16, TexturedMaterial("skin.bmp")));
        model.frames.push_back(root);
        if (row.animation == "spin")
            AddSpin(&model, "Root", row.animationTicks);
        Textures textures;
        textures.push_back({"skin.bmp", layer.cloud ? CloudTexture(row.colour) : SkyTexture(row.colour, row.colour2)});
        CArchiveWriter archive;
        if (!mw::AddModel(&archive, model, textures))
            return ctx.Fail(archive.error());
        char name[48];
        std::snprintf(name, sizeof name, layer.pattern, row.number);
        return ctx.WriteArchive(archive, name);
    }
    // Reached only when no layer matches, which IsSkyShape rules out for calls from WriteModels.
    return false;
}

// Must name the same shapes as kLayers. A shape listed only there would go to WriteModel and be
// refused as unknown; one listed only here would match no layer and fail.
bool IsSkyShape(const std::string& shape)
{
    return shape == "sky" || shape == "nightsky" || shape == "cloud" || shape == "nightcloud";
}

bool WriteLens(const SampleContext& ctx)
{
    const struct { uint32_t rgb; float hardness; } flares[5] = {
        {0xFFF0C0, 2.0f}, {0xC0D0FF, 1.0f}, {0xFFC080, 3.0f}, {0x80FFA0, 0.6f}, {0xFFFFFF, 4.0f},
    };
    CArchiveWriter archive;
    for (int i = 0; i < 5; ++i) {
        const std::vector<uint8_t> image = FlareTexture(flares[i].rgb, flares[i].hardness);
        if (!archive.AddEntry("flare" + std::to_string(i) + ".bmp", image.data(), image.size()))
            return ctx.Fail(archive.error());
    }
    return ctx.WriteArchive(archive, "Res-Tex/lens");
}

bool WriteMapModelList(const SampleContext& ctx)
{
    std::vector<Row> maps, monsters;
    if (!ctx.ReadRows("data/sample/gamedata/maps.csv", 1, &maps) ||
        !ctx.ReadRows("data/sample/gamedata/monsters.csv", 1, &monsters))
        return false;
    CArchiveWriter archive;
    for (const Row& m : maps) {
        const long map = N(m[0]);
        MapModelList list;
        char placements[64];
        std::snprintf(placements, sizeof placements, "data/sample/maps/%04ld-objects.csv", map);
        std::vector<Row> objects;
        // The file is opened first as a test: a map without one gets an empty object list, but a
        // failed read of an existing file ends the run.
        if (std::ifstream(ctx.SourcePath(placements)) && !ctx.ReadRows(placements, 1, &objects))
            return false;
        for (const Row& o : objects) {
            const uint32_t number = uint32_t(N(o[0]));
            // Keeps the order of first use and drops repeats, so objects 7, 7, 3 are listed as 7,
            // 3.
            if (std::find(list.mapObjects.begin(), list.mapObjects.end(), number) == list.mapObjects.end())
                list.mapObjects.push_back(number);
        }
        for (const Row& monster : monsters)
            list.monsters.push_back(uint32_t(N(monster[0])));
        char key[16];
        std::snprintf(key, sizeof key, "%04ld", map);
        const std::vector<uint8_t> entry = EncodeMapModelList(list);
        if (!archive.AddEntry(key, entry.data(), entry.size()))
            return ctx.Fail(archive.error());
    }
    return ctx.WriteArchive(archive, "Res-Map/omd.tex");
}

bool WriteModels(const SampleContext& ctx)
{
    std::vector<Row> rows;
    if (!ctx.ReadRows("data/sample/models/models.csv", 9, &rows))
        return false;
    for (const Row& r : rows) {
        ModelRow row;
        if (!ParseRow(ctx, r, &row))
            return false;
        // Each archive is written as its row is handled, so a bad row stops the run after the rows
        // before it have been written.
        const bool written = IsSkyShape(row.shape) ? WriteSkyLayer(ctx, row) : WriteModel(ctx, row);
        if (!written)
            return false;
    }
    return WriteLens(ctx) && WriteMapModelList(ctx);
}

}  // namespace

YVEX_SAMPLE_WRITER(Models, 510, WriteModels);

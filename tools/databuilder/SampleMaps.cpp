// The sample maps: Res-Map/ms.wok with one record per map of gamedata/maps.csv, and for
// each map its "%04d.dat", "%04d.map" and "%d.tex", plus the water frames "water.tex".
// Sources: data/sample/maps/maplist.csv (recipes), bands.csv (ground colours) and the
// per-map "NNNN-lights.csv", "NNNN-effects.csv", "NNNN-objects.csv", "NNNN-landing.csv" and
// "NNNN-walk.csv" (optional).
#include "tools/databuilder/MapWriter.h"
#include "tools/databuilder/SampleRegistry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Row;

bool ReadRows(const SampleContext& ctx, const std::string& relative, size_t columns, std::vector<Row>* rows,
              bool optional = false)
{
    if (optional) {
        std::ifstream probe(ctx.SourcePath(relative));
        if (!probe)
            return true;
    }
    return ctx.ReadRows(relative, columns, rows);
}

float F(const std::string& s) { return std::strtof(s.c_str(), nullptr); }
long N(const std::string& s) { return std::strtol(s.c_str(), nullptr, 0); }

// The map objects of a map: each stands on the ground at (x, z), raised by its lift, and
// faces its heading (degrees from +z towards +x).
bool ReadObjects(const SampleContext& ctx, const MapRecipe& recipe, MapExtras* extras)
{
    char name[64];
    std::snprintf(name, sizeof name, "data/sample/maps/%04d-objects.csv", recipe.mapNumber);
    std::vector<Row> rows;
    if (!ReadRows(ctx, name, 6, &rows, true))
        return false;
    for (const Row& r : rows) {
        MapObjectRecord object{};
        object.objectNumber = int32_t(N(r[0]));
        const float x = F(r[1]), z = F(r[2]);
        const float heading = F(r[4]) * 3.14159265f / 180.0f;
        object.position[0] = x;
        object.position[1] = mapwriter::HeightAt(recipe, x, z) + F(r[3]);
        object.position[2] = z;
        object.forward[0] = std::sin(heading);
        object.forward[2] = std::cos(heading);
        object.up[1] = 1.0f;
        std::strncpy(object.name, r[5].c_str(), sizeof object.name - 1);
        // Event objects: type, own index, linked index, path number (word 68) and
        // building index (word 70); an event type marks the object as an event object.
        if (r.size() >= 11 && !r[6].empty()) {
            object.eventType = uint8_t(N(r[6]));
            object.eventFlag = object.eventType != 0 ? 1 : 0;
            object.eventIndex = int16_t(N(r[7]));
            object.targetEventIndex = int32_t(N(r[8]));
            object.word68 = int16_t(N(r[9]));
            object.word70 = int16_t(N(r[10]));
        }
        extras->objects.push_back(object);
    }
    return true;
}

bool ReadExtras(const SampleContext& ctx, int map, MapExtras* extras)
{
    char name[64];
    std::snprintf(name, sizeof name, "data/sample/maps/%04d-lights.csv", map);
    std::vector<Row> rows;
    if (!ReadRows(ctx, name, 12, &rows, true))
        return false;
    for (const Row& r : rows) {
        MapLightRecord light{};
        light.type = int32_t(N(r[0]));
        light.diffuse[0] = F(r[1]);
        light.diffuse[1] = F(r[2]);
        light.diffuse[2] = F(r[3]);
        light.diffuse[3] = 1.0f;
        light.position[0] = F(r[4]);
        light.position[1] = F(r[5]);
        light.position[2] = F(r[6]);
        light.direction[0] = F(r[7]);
        light.direction[1] = F(r[8]);
        light.direction[2] = F(r[9]);
        light.range = F(r[10]);
        light.attenuation0 = F(r[11]);
        extras->lights.push_back(light);
    }
    std::snprintf(name, sizeof name, "data/sample/maps/%04d-effects.csv", map);
    rows.clear();
    if (!ReadRows(ctx, name, 4, &rows, true))
        return false;
    for (const Row& r : rows) {
        MapEffectPlacement placement{};
        placement.mapWide = int32_t(N(r[0]));
        placement.x = F(r[1]);
        placement.z = F(r[2]);
        placement.word0 = int32_t(N(r[3]));
        extras->effects.push_back(placement);
    }
    return true;
}

// The landing cells of a map: rectangles under its landing pads ("NNNN-landing.csv",
// optional: x0, z0, x1, z1).
bool ReadLandingAreas(const SampleContext& ctx, MapRecipe* recipe)
{
    char name[64];
    std::snprintf(name, sizeof name, "data/sample/maps/%04d-landing.csv", recipe->mapNumber);
    std::vector<Row> rows;
    if (!ReadRows(ctx, name, 4, &rows, true))
        return false;
    for (const Row& r : rows)
        recipe->landingAreas.push_back(LandingArea{F(r[0]), F(r[1]), F(r[2]), F(r[3])});
    return true;
}

// The walk kinds of a map's tiles ("NNNN-walk.csv", optional: x0, z0, x1, z1, kind).
bool ReadWalkAreas(const SampleContext& ctx, MapRecipe* recipe)
{
    char name[64];
    std::snprintf(name, sizeof name, "data/sample/maps/%04d-walk.csv", recipe->mapNumber);
    std::vector<Row> rows;
    if (!ReadRows(ctx, name, 5, &rows, true))
        return false;
    for (const Row& r : rows)
        recipe->walkAreas.push_back(WalkArea{F(r[0]), F(r[1]), F(r[2]), F(r[3]), uint8_t(N(r[4]))});
    return true;
}

// A craft flies at most the map's height value over its water level (maps.csv), and the
// client presses it down to that ceiling: a ceiling below the ground would hold every
// craft of the map under the terrain, out of view.
bool CheckCeiling(const SampleContext& ctx, const Row& gameMap, const MapRecipe& recipe)
{
    const float ceiling = F(gameMap[6]) + recipe.waterLevel;
    const float ground = mapwriter::HighestGround(recipe);
    if (ceiling > ground)
        return true;
    char text[200];
    std::snprintf(text, sizeof text,
                  "maps.csv: map %d has height value %g, so its ceiling (%g over the water at %g) "
                  "lies below its highest ground (%g)",
                  recipe.mapNumber, double(F(gameMap[6])), double(ceiling), double(recipe.waterLevel),
                  double(ground));
    return ctx.Fail(text);
}

bool WriteMaps(const SampleContext& ctx)
{
    std::vector<Row> gameMaps;
    std::vector<MapRecipe> recipes;
    std::vector<HeightBand> bands;
    std::string error;
    if (!ReadRows(ctx, "data/sample/gamedata/maps.csv", 7, &gameMaps))
        return false;
    if (!mapwriter::ReadRecipes(ctx.SourcePath("data/sample/maps"), &recipes, &bands, &error))
        return ctx.Fail(error);
    std::vector<MapRecipe> ordered;
    std::vector<MapExtras> extras;
    for (const Row& g : gameMaps) {
        const int map = int(N(g[0]));
        const MapRecipe* recipe = mapwriter::FindRecipe(recipes, map);
        if (recipe == nullptr)
            return ctx.Fail("maplist.csv has no recipe for map " + std::to_string(map));
        if (!CheckCeiling(ctx, g, *recipe))
            return false;
        ordered.push_back(*recipe);
        if (!ReadLandingAreas(ctx, &ordered.back()) || !ReadWalkAreas(ctx, &ordered.back()))
            return false;
        extras.emplace_back();
        if (!ReadExtras(ctx, map, &extras.back()) || !ReadObjects(ctx, *recipe, &extras.back()))
            return false;
    }
    const std::string list = ctx.OutPath("Res-Map/ms.wok");   // also makes the folder
    if (!mapwriter::WriteMapFolder(list.substr(0, list.size() - 7), ordered, bands, extras, &error))
        return ctx.Fail(error);
    return true;
}

}  // namespace

YVEX_SAMPLE_WRITER(Maps, 500, WriteMaps);

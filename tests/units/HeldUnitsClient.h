// The units' client tests' application object: the sample set with a cyan pilot craft and a
// magenta monster, the stand-in playing a units file, and the own craft held in place so
// the camera behind it looks at the same stretch of the world every frame. Included by one
// test source per program.
#pragma once

#include "tests/support/HeldCraftClient.h"
#include "tests/core/FrameworkTestSupport.h"
#include "tests/core/GameAppTestSupport.h"

#include "core/app/GameApp.h"
#include "tools/databuilder/ModelWriter.h"
#include "tools/databuilder/Painter.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "world/Scene.h"

#include <cstdio>
#include "core/services/GameRules.h"

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace units_client {

namespace mw = modelwriter;

constexpr int kWidth = 800, kHeight = 600;
constexpr int32_t kPilotModel = 10000100;    // a B-Gear pilot's craft model
constexpr int32_t kMonsterModel = 14000100;  // the scout drone's model
constexpr uint16_t kPilot = 60, kMonster = 10001;

inline std::string Unix(const std::string& relative) { return TestEnv("YVEX_BINARY_DIR") + "/units/" + relative; }

using Images = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// A box model of half size `half` in one flat colour, its archive also holding `extra`
// images after the skin, written over the sample's archive of that number.
inline bool WriteBoxModel(const std::string& folderWindows, int32_t number, uint32_t argb, float half = 9.0f,
                          const Images& extra = {})
{
    mw::Material skin;
    skin.texture = "skin.bmp";
    mw::Model model;
    mw::Frame frame;
    frame.name = "Body";
    frame.meshes.push_back(mw::MakeBox("BodyMesh", {0, 0, 0}, {half, half, half}, skin));
    model.frames.push_back(frame);
    Images images = {{"skin.bmp", WriteBmp32(CPainter(8, 8, argb))}};
    images.insert(images.end(), extra.begin(), extra.end());
    CArchiveWriter archive;
    if (!mw::AddModel(&archive, model, images))
        return false;
    char name[32];
    std::snprintf(name, sizeof name, "\\Res-Obj\\%08d.obj", number);
    return archive.WriteFile(folderWindows + name);
}

// The own craft (the sample pilot's B-Gear in Light Plating) draws nothing in these tests:
// its model's archive is taken out of the set, so the units ahead of it are seen whole.
inline bool RemoveOwnCraftModel(const std::string& folderWindows)
{
    char name[32];
    std::snprintf(name, sizeof name, "\\Res-Obj\\%08u.obj", GetUnitModelNumber(0, 7010010, 0x0001, 0));
    const std::string path = folderWindows + name;
    return DeleteFileA(path.c_str()) != 0 || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// Writes a test's models into the sample folder (its Windows path).
using ModelsWriter = std::function<bool(const std::string& folderWindows)>;

// A cyan pilot craft and a magenta monster: colours nothing else in the sample world has.
inline bool WriteColouredBoxes(const std::string& folderWindows)
{
    return WriteBoxModel(folderWindows, kPilotModel, 0xFF00FFFF) && WriteBoxModel(folderWindows, kMonsterModel, 0xFFFF00FF);
}

// The running application with the stand-in of its folder; once held, the own craft is
// put back where it entered, facing +z, every frame, so the camera behind it looks at the
// same stretch of the world.
class Client : public HeldCraftClient {
public:
    Client() : HeldCraftClient("units") {}

    // The sample set with the models `models` writes (by default a cyan pilot craft and a
    // magenta monster; none when null) and without the own craft's model, so it draws
    // nothing, the stand-in playing the units file, the script (if any) and the other play
    // files `plays` names (stand-in variables and their files).
    bool Start(const std::string& name, const std::string& unitsFile, std::string* why,
               ModelsWriter models = WriteColouredBoxes, const std::string& script = std::string(),
               const std::vector<std::pair<std::string, std::string>>& plays = {})
    {
        ClientRunSetup setup;
        setup.standin.environment = {{"YVEX_STANDIN_UNITS", unitsFile}};
        setup.standin.environment.insert(setup.standin.environment.end(), plays.begin(), plays.end());
        setup.standin.script = script;
        setup.standin.prepare = [models](const std::string&, const std::string& folder, std::string* why) {
            if ((!models || models(folder)) && RemoveOwnCraftModel(folder))
                return true;
            *why = "the sample folder could not be made";
            return false;
        };
        return ClientTestHarness::Start(name, setup, why);
    }

    // Login, the record, the map load and the game start; the craft is held from the game
    // start on, clear of the ground (the record's point may lie below it), so no collision
    // moves it.
    bool EnterGame(std::string* why, bool hold = true) { return EnterAndHold(why, 60.0f, hold); }

    // The units file's pilot and monster in the scene, or null while they are not there.
    COtherCharacter* Pilot()
    {
        auto found = app.scene->characters.find(kPilot);
        return found != app.scene->characters.end() ? found->second : nullptr;
    }
    CMonsterUnit* Monster()
    {
        auto found = app.scene->monsters.find(kMonster);
        return found != app.scene->monsters.end() ? found->second : nullptr;
    }
};

}  // namespace units_client

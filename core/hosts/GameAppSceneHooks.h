#pragma once
// The scene's hooks for the objects the application makes for it: the weather's drops and
// effects, and the glow's darkening of the fog colours.
class CScene;

namespace gameapp {
void BindSceneWorldHooks(CScene* scene);
}

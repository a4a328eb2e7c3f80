#pragma once
// A sky-dome layer archive for the sky tests: one dome mesh whose single texture is a flat
// colour (alpha in the top byte), so a drawn layer's pixels show exactly what it blends.
#include "tools/databuilder/ModelWriter.h"
#include "tools/databuilder/Painter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace domelayer {

inline void WriteDomeLayer(const std::string& path, uint32_t argb)
{
    namespace mw = modelwriter;
    mw::Model model;
    mw::Frame f;
    f.name = "Dome";
    mw::Material m;
    m.texture = "sky.bmp";
    f.meshes.push_back(mw::MakeDome("DomeMesh", 30.0f, 6, 12, m));
    model.frames.push_back(f);
    CPainter p(8, 8, argb);
    CArchiveWriter w;
    ASSERT_TRUE(mw::AddModel(&w, model, {{"sky.bmp", WriteBmp32(p)}}));
    ASSERT_TRUE(w.WriteFile(path));
}

}  // namespace domelayer

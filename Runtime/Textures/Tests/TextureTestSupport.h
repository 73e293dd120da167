// Helpers of the texture tests: making textures, capability overrides, drawing a device
// texture point-filtered over a pixel-aligned square and reading it back.
#pragma once

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/TexEnv.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"
#include "Runtime/Textures/Texture2D.h"

#include <GLES2/gl2ext.h>
#include <vector>

namespace texturetest
{
using gfxtest::RGBA;

class CapsOverride
{
public:
    CapsOverride() : m_Saved(gGraphicsCaps) {}
    ~CapsOverride() { gGraphicsCaps = m_Saved; }

private:
    GraphicsCaps m_Saved;
};

template <typename T>
T* Make(const char* name = "tex")
{
    T* t = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    t->SetName(name);
    return t;
}

struct Destroyer
{
    Object* object;
    ~Destroyer() { DestroySingleObject(object); }
};

// Draws device texture `tex` point-filtered over the w x h pixel square at the origin and
// answers the pixels, row 0 first.
inline std::vector<RGBA> DrawDeviceTexture(TextureID tex, int w, int h)
{
    GfxDeviceGLES20& d = gfxtest::Device();
    gfxtest::ResetForDrawing();
    gfxtest::ClearTo(0, 0, 0, 0);
    d.SetTextureParams(tex, kTexDim2D, 0, 1, 1, false);
    Chromaton::PropertySheet sheet;
    Chromaton::FastPropertyName name;
    name.Init("_MainTex");
    sheet.SetTexture(name.index, tex, kTexDim2D);
    FixedFunctionTextureStage stage;
    stage.textureName = name.index;
    TextureCombinersHandle* handle = d.CreateTextureCombiners(1, &stage);
    d.SetTextureCombiners(handle, &sheet);
    const float white[4] = {1, 1, 1, 1};
    gfxtest::ImmediateRect(0, 0, float(w), float(h), 0, white);
    d.DeleteTextureCombiners(handle);
    std::vector<RGBA> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(gfxtest::ReadPixel(x, y));
    return out;
}
} // namespace texturetest

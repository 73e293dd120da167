// Grab passes against a stand-in for the render loop's current camera: the screen goes into a
// temporary render texture that the next pass samples, and the camera's end returns it.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/Materials/GrabPass.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/Textures/TempRenderTexturePool.h"

#include <gtest/gtest.h>

using namespace gfxtest;

namespace
{
bool g_CameraRendering = false;

bool StandInCamera(Chromaton::GrabPassCamera& out)
{
    if (!g_CameraRendering)
        return false;
    out.screenViewport[0] = out.screenViewport[1] = 0;
    out.screenViewport[2] = float(kWidth);
    out.screenViewport[3] = float(kHeight);
    for (int i = 0; i < 4; ++i)
        out.renderPixels[i] = int(out.screenViewport[i]);
    Ortho(out.projection, float(kWidth), float(kHeight));
    out.hdr = false;
    return true;
}

struct CameraScope
{
    CameraScope()
    {
        Chromaton::SetGrabPassCameraSource(&StandInCamera);
        g_CameraRendering = true;
    }
    ~CameraScope()
    {
        Chromaton::ReleaseGrabTextures();
        g_CameraRendering = false;
        Chromaton::SetGrabPassCameraSource(nullptr);
    }
};

// Grab, then draw the screen mirrored left to right from the grab texture.
const char kGrabShader[] =
    "Shader \"Tests/Grab\" { SubShader { GrabPass { } Pass { Cull Off Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n"
    "#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
    "#ifdef FRAGMENT\nuniform sampler2D _GrabTexture;\n"
    "void main() { gl_FragColor = texture2D(_GrabTexture, vec2(1.0 - gl_FragCoord.x / 64.0, gl_FragCoord.y / 64.0)); }\n#endif\n"
    "\" } } } } }";

void DrawHalves()
{
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    ImmediateRect(0, 0, 32, 64, 0, red);
    ImmediateRect(32, 0, 64, 64, 0, green);
}
} // namespace

TEST(GrabPass, TheNextPassSamplesTheGrabbedScreen)
{
    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    ASSERT_TRUE(shader->SetScript(kGrabShader));
    Material* m = Material::CreateMaterial(*shader, 0);
    ASSERT_EQ(m->GetPassCount(), 2);
    TempRenderTexturePool& pool = GetTempRenderTexturePool();
    const size_t takenBefore = pool.GetTakenCount();
    {
        CameraScope camera;
        DrawHalves();
        EXPECT_EQ(m->SetPass(0, 0), nullptr); // a grab pass draws nothing itself
        EXPECT_EQ(pool.GetTakenCount(), takenBefore + 1);
        ASSERT_NE(m->SetPass(1, 0), nullptr);
        const float white[4] = {1, 1, 1, 1};
        ImmediateRect(0, 0, 64, 64, 0, white);
        EXPECT_EQ(ReadPixel(8, 8), (RGBA{0, 255, 0, 255}));
        EXPECT_EQ(ReadPixel(56, 8), (RGBA{255, 0, 0, 255}));

        // The unnamed grab texture is grabbed every time and only the last one is kept.
        DrawHalves();
        m->SetPass(0, 0);
        EXPECT_EQ(pool.GetTakenCount(), takenBefore + 1);
    }
    // The camera's end returns it to the pool.
    EXPECT_EQ(pool.GetTakenCount(), takenBefore);
    DestroySingleObject(m);
    DestroySingleObject(shader);
}

TEST(GrabPass, ANamedTextureIsGrabbedOncePerCamera)
{
    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    ASSERT_TRUE(shader->SetScript("Shader \"Tests/NamedGrab\" { SubShader { GrabPass { \"_Behind\" } GrabPass { \"_Behind\" } Pass { } } }"));
    Material* m = Material::CreateMaterial(*shader, 0);
    TempRenderTexturePool& pool = GetTempRenderTexturePool();
    const size_t takenBefore = pool.GetTakenCount();
    {
        CameraScope camera;
        DrawHalves();
        m->SetPass(0, 0);
        m->SetPass(1, 0);
        EXPECT_EQ(pool.GetTakenCount(), takenBefore + 1);
        const Chromaton::TexEnv* env = Chromaton::GetGlobalProperties().FindTexEnv(Chromaton::GetPropertyID("_Behind"));
        ASSERT_NE(env, nullptr);
        EXPECT_NE(env->textureID, 0u);
        EXPECT_EQ(env->texGenMode, 3); // eye linear
        EXPECT_FALSE(env->identityMatrix);
        // M × P of a pixel-aligned orthographic projection: x maps 0..64 to 0..1.
        EXPECT_FLOAT_EQ(env->matrix[0], 0.5f * 2.0f / 64.0f);
        EXPECT_FLOAT_EQ(env->matrix[12], 0.0f);
    }
    EXPECT_EQ(pool.GetTakenCount(), takenBefore);

    // With no camera rendering a grab pass does nothing.
    g_CameraRendering = false;
    Chromaton::SetGrabPassCameraSource(&StandInCamera);
    EXPECT_EQ(m->SetPass(0, 0), nullptr);
    EXPECT_EQ(pool.GetTakenCount(), takenBefore);
    Chromaton::SetGrabPassCameraSource(nullptr);
    DestroySingleObject(m);
    DestroySingleObject(shader);
}

// Full-target blits through materials, and the plain copy through the bundled
// "Hidden/BlitCopy" shader as the shell's lower-resolution blit uses it.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GfxDevice/Tests/BundledShaders.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"
#include "Runtime/Materials/GraphicsBlit.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Textures/LowerResBlit.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace gfxtest;

namespace
{
// The caller owns the shader and must destroy it. SetScript's result is dropped here, so a test
// that depends on the text having loaded checks the shader itself, as the copy test does with
// IsSupported.
Shader* NewBlitShader(const std::string& text)
{
    Shader* s = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    s->SetScript(text);
    return s;
}

// Looks up the registered mapper first and creates one just when there is none. The new one is
// registered as the global manager, so a later lookup finds the same object; no test here destroys
// it.
ScriptMapper& BlitMapper()
{
    ScriptMapper* m = GetScriptMapperPointer();
    if (!m)
    {
        m = static_cast<ScriptMapper*>(Object::CreateByClassID(ScriptMapper::kClassID, 0, kMemDefault, kCreateObjectDefault));
        SetGlobalManager(kScriptMapper, m);
    }
    return *m;
}

// A GL texture of four solid quadrants (bottom left, bottom right, top left, top right).
GLuint QuadrantTexture(int side, const uint8_t colours[4][4])
{
    std::vector<uint8_t> px(size_t(side) * size_t(side) * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            // Row 0 is the bottom row in GL, so q counts from the bottom left. With side 32, the
            // texel x = 20, y = 5 gives 0 + 1 = 1, the bottom right colour.
            const int q = (y < side / 2 ? 0 : 2) + (x < side / 2 ? 0 : 1);
            std::memcpy(px.data() + (size_t(y) * size_t(side) + size_t(x)) * 4, colours[q], 4);
        }
    GLuint name = 0;
    glGenTextures(1, &name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // The bind and upload above went straight to GL, so whatever the device remembers about bound
    // textures no longer holds.
    Device().InvalidateState();
    return name;
}
} // namespace

TEST(GraphicsBlit, AllPassesOrOneOrAnErrorForAnotherNumber)
{
    // Pass 0 writes red, pass 1 adds green.
    Shader* shader = NewBlitShader("Shader \"Tests/TwoPass\" { SubShader { ZTest Always Cull Off "
                               "Pass { SetTexture [_X] { constantColor (1,0,0,1) combine constant } } "
                               "Pass { Blend One One SetTexture [_X] { constantColor (0,1,0,1) combine constant } } } }");
    Material* m = Material::CreateMaterial(*shader, 0);
    ASSERT_EQ(m->GetPassCount(), 2);
    // Each call clears to black first, so one blit's result can't leak into the next reading.
    auto blit = [&](int pass) {
        ResetForDrawing();
        ClearTo(0, 0, 0, 1);
        BlitWithMaterial(nullptr, nullptr, *m, pass, true);
        return ReadPixel(32, 32);
    };
    // -1 runs both passes in order: red is written, then Blend One One adds green, giving yellow.
    // Alpha is 1 + 1, clamped to 255.
    EXPECT_EQ(blit(-1), (RGBA{255, 255, 0, 255}));
    EXPECT_EQ(blit(1), (RGBA{0, 255, 0, 255}));
    LogCapture log;
    // With two passes the valid numbers are 0 and 1. Pass 2 draws nothing, so the cleared black is
    // read back, and the error is logged once.
    EXPECT_EQ(blit(2), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(log.Count("Invalid pass number for Graphics.Blit"), 1u);
    DestroySingleObject(m);
    DestroySingleObject(shader);
}

TEST(GraphicsBlit, TheShellsLowerResolutionBlitCopiesThroughTheBlitCopyMaterial)
{
    Shader* copyShader = NewBlitShader(BundledShaderText("Hidden/BlitCopy"));
    ASSERT_TRUE(copyShader->IsSupported());
    // The shader has to be in the mapper before the blit asks for its copy material.
    BlitMapper().AddShader(*copyShader);

    const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    const GLuint half = QuadrantTexture(kWidth / 2, colours);
    ResetForDrawing();
    // Grey matches none of the four quadrant colours, so a pixel the blit missed would fail the
    // checks below.
    ClearTo(0.5f, 0.5f, 0.5f, 1);
    BlitLowerResTargetToBackbuffer(half, kWidth / 2, kHeight / 2, kWidth, kHeight);
    // The blit made the copy material from the copy shader.
    std::vector<Object*> materials;
    // The blit hands back no material, so it is searched for by type and picked out by its shader,
    // as other materials may be alive too.
    Object::FindObjectsOfType(Material::kClassID, &materials, false);
    Material* copy = nullptr;
    for (Object* o : materials)
        if (static_cast<Material*>(o)->GetShaderPPtr() == PPtr<Shader>(copyShader))
            copy = static_cast<Material*>(o);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetBlitCopyMaterial(), copy);
    EXPECT_EQ(copy->GetShader(), copyShader);
    EXPECT_EQ(copy->GetHideFlags(), 13);
    EXPECT_EQ(GetBlitCopyMaterial(), copy); // kept
    // Each quadrant shows its colour the right way up, away from the filtered edges.
    const int lo = 8, hi = kWidth - 9;
    // Both sample positions lie eight pixels in from their edge. A vertical flip would swap red
    // with blue and green with yellow, a horizontal one red with green and blue with yellow.
    EXPECT_EQ(ReadPixel(lo, lo), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(ReadPixel(hi, lo), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(ReadPixel(lo, hi), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(ReadPixel(hi, hi), (RGBA{255, 255, 0, 255}));
    // The source is not left bound to the material.
    EXPECT_EQ(copy->GetTexture(Chromaton::FastPropertyName(Chromaton::GetPropertyID("_MainTex"))), nullptr);

    glDeleteTextures(1, &half);
    Device().InvalidateState();
    DestroySingleObject(copy);
    DestroySingleObject(copyShader);
}

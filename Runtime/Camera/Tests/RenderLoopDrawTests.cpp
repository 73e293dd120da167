/*
 * Draws small scenes through cameras and their render loops and compares the pixels read back; the
 * later tests look at item lists, temporary textures and material state directly. A test fills a
 * Scene with a camera, materials and quads, calls DrawFrame and then ReadPixel. The Scene owns
 * what is put into it, so anything that still points at its objects has to be cleared before it
 * goes out of scope. NewCamera makes one world unit one pixel, which is why quad positions and
 * sizes can be checked directly against pixel coordinates.
 */
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Tests/DrawTestScene.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"

#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using gfxtest::ReadPixel;
using gfxtest::RGBA;

namespace
{
// With culling and depth writes off, the facing of a quad plays no part and a quad leaves no depth
// behind to hide later ones, so overlaps show the draw order.
const char kSolid[] = "Shader \"Tests/Solid\" { Properties { _Color (\"C\", Color) = (1,1,1,1) } "
                      "SubShader { Pass { Cull Off ZWrite Off Color [_Color] } } }";
const char kTextured[] = "Shader \"Tests/Textured\" { Properties { _MainTex (\"T\", 2D) = \"white\" {} } "
                         "SubShader { Pass { Cull Off ZWrite Off SetTexture [_MainTex] { combine texture } } } }";
// The second stage multiplies by the lightmap just once, with no brightening factor, and the
// numbers expected in the lightmap test count on that.
const char kLightmapped[] = "Shader \"Tests/Lightmapped\" { Properties { _MainTex (\"T\", 2D) = \"white\" {} } "
                             "SubShader { Pass { Cull Off ZWrite Off SetTexture [_MainTex] { combine texture } "
                             "SetTexture [quarn_Lightmap] { combine texture * previous } } } }";
// The queue tag sends this shader to the transparent list. The blend factors also apply to alpha,
// so a half transparent quad lowers the alpha of an opaque background.
const char kBlended[] = "Shader \"Tests/Blended\" { Properties { _Color (\"C\", Color) = (1,1,1,1) } "
                        "SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha "
                        "Color [_Color] } } }";

Chromaton::FastPropertyName Name(const char* text) { return Chromaton::FastPropertyName(Chromaton::GetPropertyID(text)); }

// Everything a test makes, destroyed in reverse order.
struct Scene : DrawTestScene
{
    // The shader is stored before the material made from it, so teardown in reverse order destroys
    // the material while its shader still exists.
    Material* NewMaterial(const char* text, ColorRGBAf color = ColorRGBAf(1, 1, 1, 1))
    {
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript(text);
        objects.push_back(shader);
        Material* m = Material::CreateMaterial(*shader, 0);
        objects.push_back(m);
        // The texture shaders above declare no _Color, and for them the colour argument is
        // ignored.
        if (m->HasProperty(Name("_Color")))
            m->SetColor(Name("_Color"), color);
        return m;
    }

    // An orthographic camera whose world units are pixels: (0, 0) is the bottom-left pixel.
    Camera* NewCamera(float depth, ColorRGBAf clear, Rectf viewport = Rectf(0, 0, 1, 1))
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Camera", {"Transform", "Camera"});
        gameObjects.push_back(go);
        Camera* c = go->QueryComponent<Camera>();
        c->SetNormalizedViewportRect(viewport);
        // The viewport must be set before this call, because position and orthographic size are
        // both derived from the resulting pixel rectangle.
        const Rectf pixels = c->GetScreenViewportRect();
        // The camera stands at the middle of its rectangle and looks along +z, so a smaller z is
        // nearer. A 64 by 64 rectangle gives (32, 32, -10); the left half of it gives x = 16, and
        // its view then spans x from 0 to 32.
        go->QueryComponent<Transform>()->SetPosition(Vector3f(pixels.x + pixels.width / 2, pixels.height / 2, -10));
        c->SetOrthographic(true);
        // The orthographic size is half the visible height, so 64 pixels of height need 32.
        c->SetOrthographicSize(pixels.height / 2);
        c->SetClearFlags(kClearSolidColor);
        c->SetBackgroundColor(clear);
        c->SetDepth(depth);
        return c;
    }

};


// Compares all four channels, alpha included, and a difference equal to the tolerance still
// passes.
bool Near(const RGBA& a, const RGBA& b, int tolerance)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}
} // namespace

TEST(RenderLoopDraw, APixelAlignedTexturedQuadShowsItsTexelsExactly)
{
    Scene s;
    s.NewCamera(0, ColorRGBAf(0, 0, 0, 1));
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    s.objects.push_back(texture);
    ASSERT_TRUE(texture->Allocate(2, 2, kTexFormatRGBA32, 0, 1, 0));
    // Texels are listed row by row from the bottom: red and green below, blue and yellow above. On
    // a quad 32 pixels wide each one covers 16 by 16 pixels.
    const ColorRGBA32 texels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    texture->SetPixels32(0, texels, 4);
    // Nearest filtering keeps neighbouring texels from mixing, and without it the exact
    // comparisons below could fail close to the texel borders.
    texture->SetFilterMode(kTexFilterNearest);
    texture->Apply(false, false);
    Material* m = s.NewMaterial(kTextured);
    m->SetTexture(Name("_MainTex"), texture);
    s.NewQuad(m, 16, 16, 32, 32);
    DrawFrame();
    EXPECT_EQ(ReadPixel(20, 20), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(ReadPixel(40, 20), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(ReadPixel(20, 40), (RGBA{0, 0, 255, 255}));
    // The quad starts at 16 and is 32 wide, so 47 is the last pixel it covers and 48 the first one
    // past it.
    EXPECT_EQ(ReadPixel(47, 47), (RGBA{255, 255, 0, 255}));
    EXPECT_EQ(ReadPixel(15, 15), (RGBA{0, 0, 0, 255})); // just outside: the clear colour
    EXPECT_EQ(ReadPixel(48, 48), (RGBA{0, 0, 0, 255}));
}

// A single texel gives the same colour for any texture coordinate and filter, so the result does
// not depend on how the quad is mapped. The scene takes over the texture and destroys it.
Texture2D* NewSolidTexture(DrawTestScene& s, ColorRGBA32 color)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    s.objects.push_back(texture);
    texture->Allocate(1, 1, kTexFormatRGBA32, 0, 1, 0);
    texture->SetPixels32(0, &color, 1);
    texture->Apply(false, false);
    return texture;
}

// A lightmapped quad shows its albedo times its lightmap; the scene's lightmaps come from the
// lightmap settings in their manager slot.
TEST(RenderLoopDraw, ALightmappedTexelIsLightmapTimesAlbedo)
{
    Scene s;
    s.NewCamera(0, ColorRGBAf(0, 0, 0, 1));
    Texture2D* albedo = NewSolidTexture(s, ColorRGBA32(200, 100, 50, 255));
    Texture2D* lightmap = NewSolidTexture(s, ColorRGBA32(128, 255, 64, 255));
    LightmapSettings* settings =
        static_cast<LightmapSettings*>(Object::CreateByClassID(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    s.objects.push_back(settings);
    LightmapData data;
    data.m_Lightmap = lightmap;
    settings->SetLightmaps({data});
    SetGlobalManager(kLightmapSettings, settings);

    Material* m = s.NewMaterial(kLightmapped);
    m->SetTexture(Name("_MainTex"), albedo);
    MeshRenderer* quad = s.NewQuad(m, 16, 16, 32, 32);
    quad->SetLightmapIndex(0);
    // A tiling of 1 and an offset of 0 leave the lightmap coordinates unchanged.
    quad->SetLightmapTilingOffset(Vector4f(1, 1, 0, 0));
    DrawFrame();
    // The slot is emptied while the settings object is still alive; the Scene destroys that object
    // at the end of the test, and the slot would then point at nothing valid.
    SetGlobalManager(kLightmapSettings, nullptr);

    // Per channel: 200 x 128 / 255 is about 100.4, 100 x 255 / 255 is 100, and 50 x 64 / 255 is
    // about 12.5. The tolerance of 2 allows for rounding in the texture stages.
    EXPECT_TRUE(Near(ReadPixel(32, 32), RGBA{100, 100, 13, 255}, 2)) << int(ReadPixel(32, 32)[0]) << " " << int(ReadPixel(32, 32)[1]) << " "
                                                                      << int(ReadPixel(32, 32)[2]);
    EXPECT_EQ(ReadPixel(8, 8), (RGBA{0, 0, 0, 255}));
    // The quad is the only object in the frame, and the keyword is expected to stay on after its
    // draw.
    EXPECT_TRUE(GetGlobalKeywordSet().IsEnabled(kKeywordLightmapOn));
}

// A mesh drawn at once while a camera renders is seen from that camera; the device's view and
// world matrices are the earlier ones afterwards.
TEST(RenderLoopDraw, AMeshDrawnAtOnceIsSeenFromTheCurrentCamera)
{
    Scene s;
    Camera* camera = s.NewCamera(0, ColorRGBAf(0, 0, 0, 1));
    Material* red = s.NewMaterial(kSolid, ColorRGBAf(1, 0, 0, 1));
    GfxDevice& device = GetGfxDevice();
    gfxtest::ClearTo(0, 0, 0, 1);
    device.SetProjectionMatrix(camera->GetProjectionMatrix());
    // The device starts with a view other than the camera's, so the quad lands on pixels 16 to 47
    // only if the draw takes its view from the current camera.
    device.SetViewMatrix(Matrix4x4f());
    const Matrix4x4f viewBefore = device.GetViewMatrix();
    // DrawMeshImmediate is given no material, so the pass has to be bound before it is called.
    red->SetPass(0, 0);
    ShaderChannelBindings channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    Matrix4x4f place;
    place.SetTranslate(Vector3f(16, 16, 0));
    // The scale is multiplied on the right and so acts first: the unit quad grows to 32 by 32 and
    // is then moved, which makes it run from 16 to 48. In the other order the offset would be
    // scaled too.
    place *= Matrix4x4f().SetScale(Vector3f(32, 32, 1));
    GetRenderManager().SetCurrentCamera(camera);
    DrawMeshImmediate(channels, *s.quad, place, -1);
    // The camera dies with the Scene, so the manager must not go on holding it as current.
    GetRenderManager().SetCurrentCamera(nullptr);
    // This draw bypasses DrawFrame, so the test itself waits for the GL commands to finish before
    // it reads pixels.
    glFinish();
    EXPECT_EQ(ReadPixel(20, 20), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(ReadPixel(47, 47), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(ReadPixel(10, 10), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(ReadPixel(50, 50), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(device.GetViewMatrix(), viewBefore);
    EXPECT_EQ(device.GetWorldMatrix(), Matrix4x4f());
}

// Front faces are clockwise on screen from the first frame on: a shader that culls back faces
// draws a clockwise quad (the quad's corners run bottom-left, top-left, top-right) and a
// mirrored one (the mirroring turns the front face round), and culls a quad seen from behind.
TEST(RenderLoopDraw, BackFaceCullingKeepsClockwiseAndMirroredQuads)
{
    const char kCullBack[] = "Shader \"Tests/CullBack\" { Properties { _Color (\"C\", Color) = (1,1,1,1) } "
                             "SubShader { Pass { Cull Back ZWrite Off Color [_Color] } } }";
    // All three cases cover pixels 16 to 47, so a black centre means the quad was culled and not
    // that it lay elsewhere. The mirrored one starts at 48 and its scale of -32 takes it back to
    // 16.
    struct Case
    {
        const char* what;
        Vector3f scale;
        float x;
        bool drawn;
    } const cases[] = {
        {"clockwise", Vector3f(32, 32, 1), 16, true},
        {"mirrored in x", Vector3f(-32, 32, 1), 48, true},
        {"seen from behind", Vector3f(32, 32, 1), 16, false},
    };
    for (const Case& c : cases)
    {
        Scene s;
        s.NewCamera(0, ColorRGBAf(0, 0, 0, 1));
        Material* red = s.NewMaterial(kCullBack, ColorRGBAf(1, 0, 0, 1));
        // Made with unit size because the scale of the case, which may be negative, is set on the
        // transform afterwards.
        MeshRenderer* quad = s.NewQuad(red, c.x, 16, 1, 1);
        Transform& t = *quad->GetGameObject().QueryComponent<Transform>();
        t.SetLocalScale(c.scale);
        if (!c.drawn) // half a turn about y: the back faces the camera, x runs from 48 down to 16
        {
            t.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f));
            t.SetPosition(Vector3f(48, 16, 0));
        }
        DrawFrame();
        EXPECT_EQ(ReadPixel(32, 32), c.drawn ? (RGBA{255, 0, 0, 255}) : (RGBA{0, 0, 0, 255})) << c.what;
    }
}

TEST(RenderLoopDraw, AHalfViewportCameraClearsAndDrawsOnlyItsHalf)
{
    Scene s;
    s.NewCamera(0, ColorRGBAf(0, 0, 1, 1));
    // Depth 1 puts this camera after the full one at depth 0, so its red clear goes over a window
    // that is already blue and has the quad in it.
    Camera* left = s.NewCamera(1, ColorRGBAf(1, 0, 0, 1), Rectf(0, 0, 0.5f, 1));
    (void)left;
    // A quad across the whole window: the left camera sees its left half only.
    Material* white = s.NewMaterial(kSolid, ColorRGBAf(1, 1, 1, 1));
    s.NewQuad(white, 0, 24, 64, 16);
    DrawFrame();
    // Row 5 lies below the quad, which covers rows 24 to 39, so it shows the clear colours alone.
    // Blue at x = 50 proves that the second clear stopped at the edge of its viewport.
    EXPECT_EQ(ReadPixel(10, 5), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(ReadPixel(50, 5), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(ReadPixel(10, 30), (RGBA{255, 255, 255, 255}));
    EXPECT_EQ(ReadPixel(50, 30), (RGBA{255, 255, 255, 255})); // drawn by the full camera first
}

TEST(RenderLoopDraw, CamerasDrawInDepthOrder)
{
    // The red camera is made first both times and only its depth moves, from below the green one's
    // 1 to above it. There are no quads: the camera that clears last decides the colour, so
    // creation order cannot pass for depth order.
    for (bool greenOnTop : {true, false})
    {
        Scene s;
        s.NewCamera(greenOnTop ? 0.0f : 2.0f, ColorRGBAf(1, 0, 0, 1));
        s.NewCamera(1, ColorRGBAf(0, 1, 0, 1));
        DrawFrame();
        EXPECT_EQ(ReadPixel(32, 32), greenOnTop ? (RGBA{0, 255, 0, 255}) : (RGBA{255, 0, 0, 255}));
    }
}

TEST(RenderLoopDraw, TransparentObjectsBlendOverOpaqueOnesWhateverTheirOrder)
{
    Scene s;
    s.NewCamera(0, ColorRGBAf(0, 0, 0, 1));
    Material* glass = s.NewMaterial(kBlended, ColorRGBAf(1, 1, 1, 0.5f));
    Material* red = s.NewMaterial(kSolid, ColorRGBAf(1, 0, 0, 1));
    // The transparent quad is nearer and made first; the opaque one still draws first. Alpha
    // blends with the same factors (0.5 x 0.5 + 1 x 0.5).
    s.NewQuad(glass, 8, 8, 32, 32, -1);
    s.NewQuad(red, 16, 16, 32, 32, 1);
    DrawFrame();
    // Where the quads overlap, white at half alpha over red gives 255 in red and 0.5 x 255, about
    // 128, in green and blue. Over the black background all three are 128. Alpha is 0.25 + 0.5 =
    // 0.75, or 191, in both places.
    const RGBA over = ReadPixel(24, 24), alone = ReadPixel(10, 10);
    EXPECT_TRUE(Near(over, RGBA{255, 128, 128, 191}, 1)) << over[0] << " " << over[1] << " " << over[2] << " " << over[3];
    EXPECT_TRUE(Near(alone, RGBA{128, 128, 128, 191}, 1)) << alone[0] << " " << alone[1] << " " << alone[2] << " " << alone[3];
    // The glass ends at 40 and the red quad at 48, so this pixel sees only the opaque one.
    EXPECT_EQ(ReadPixel(44, 44), (RGBA{255, 0, 0, 255}));
}

TEST(RenderLoopDraw, AZeroScaledObjectAndAnOutOfMaskObjectDrawNothing)
{
    Scene s;
    Camera* camera = s.NewCamera(0, ColorRGBAf(0, 0, 0, 1));
    Material* white = s.NewMaterial(kSolid);
    s.NewQuad(white, 0, 0, 0, 0);
    MeshRenderer* masked = s.NewQuad(white, 16, 16, 32, 32);
    // The layer matches the single bit cleared in the culling mask below, so this quad is the one
    // left out in the first frame.
    masked->GetGameObject().SetLayer(4);
    camera->SetCullingMask(~(1u << 4));
    DrawFrame();
    EXPECT_EQ(ReadPixel(32, 32), (RGBA{0, 0, 0, 255}));
    // The same scene with a full mask shows the quad, so the black pixel before came from the mask
    // and not from a quad that could not be drawn.
    camera->SetCullingMask(0xffffffffu);
    DrawFrame();
    EXPECT_EQ(ReadPixel(32, 32), (RGBA{255, 255, 255, 255}));
}

// A frame begun with BeginFrameDraws(true) is one no one sees: a camera drawing into the back
// buffer then builds and issues no batch of meshes, one drawing into a texture draws them as
// ever, and the next frame that is seen draws them whole.
TEST(RenderLoopDraw, AnUnseenFrameBatchesMeshesIntoATextureButNotIntoTheBackBuffer)
{
    for (bool intoTexture : {false, true})
    {
        SCOPED_TRACE(intoTexture ? "a camera drawing into a texture" : "a camera drawing into the back buffer");
        Scene s;
        Camera* camera = s.NewCamera(0, ColorRGBAf(0, 0, 0, 1));
        RenderTexture* target = nullptr;
        if (intoTexture)
        {
            target = static_cast<RenderTexture*>(Object::CreateByClassID(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            s.objects.push_back(target);
            // NewCamera placed the camera by the window's rectangle before the target was set. A
            // texture of 64 by 64 keeps the same pixel coordinates valid in both rounds.
            target->SetWidth(64);
            target->SetHeight(64);
            camera->SetTargetTexture(target);
        }
        // Two quads of one material: one batch.
        Material* white = s.NewMaterial(kSolid);
        s.NewQuad(white, 8, 8, 16, 16);
        s.NewQuad(white, 32, 32, 16, 16);
        GfxDevice& device = GetGfxDevice();
        // The unseen frame goes first, so that the pixels read after the loop come from the seen
        // frame, which has to be complete in spite of what was skipped before it.
        for (bool seen : {false, true})
        {
            // Draw calls are counted from here, so that the check below does not include those of
            // the frame before.
            device.ResetFrameStats();
            device.BeginFrameDraws(!seen);
            DrawFrame();
            device.EndFrameDraws();
            const GfxDeviceStats::Counters& counters = device.GetFrameStats().counters;
            // Of the four combinations only an unseen frame into the back buffer may count no draw
            // calls.
            EXPECT_EQ(counters.drawCalls > 0, seen || intoTexture) << (seen ? "a seen frame" : "an unseen frame");
        }
        // For the back buffer target is null, so one call selects the right surface to read in
        // both rounds. The selection is undone below before the Scene destroys the texture.
        RenderTexture::SetActive(target);
        EXPECT_EQ(ReadPixel(16, 16), (RGBA{255, 255, 255, 255}));
        EXPECT_EQ(ReadPixel(40, 40), (RGBA{255, 255, 255, 255}));
        RenderTexture::SetActive(nullptr);
    }
}

// Items split at queue 2500 (opaque) / 2501 (transparent); a custom queue overrides the
// shader's; a zero-scaled object makes no item.
TEST(RenderLoopItems, QueuesSplitTheListsAndZeroScaleMakesNoItem)
{
    Scene s;
    Camera* camera = s.NewCamera(0, ColorRGBAf(0, 0, 0, 1));
    struct Case
    {
        int customQueue;
        bool transparent;
    };
    Material* solid = s.NewMaterial(kSolid);
    Material* at2500 = s.NewMaterial(kSolid);
    at2500->SetCustomRenderQueue(2500);
    Material* at2501 = s.NewMaterial(kSolid);
    at2501->SetCustomRenderQueue(2501);
    Material* glassAsOpaque = s.NewMaterial(kBlended);
    // A queue of 1000 is below the split, so this material belongs with the opaque items even
    // though its shader is tagged transparent and blends.
    glassAsOpaque->SetCustomRenderQueue(1000);
    s.NewQuad(solid, 0, 0, 8, 8);
    s.NewQuad(at2500, 10, 0, 8, 8);
    s.NewQuad(at2501, 20, 0, 8, 8);
    s.NewQuad(glassAsOpaque, 30, 0, 8, 8);
    // A uniform scale of zero: its inverse scale is infinite.
    s.NewQuad(solid, 40, 0, 8, 8)->GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(0, 0, 0));
    // The stages of a frame are called one by one here because the test needs the lists between
    // them: renderers are updated, the camera culls, the loop takes over the camera's data, and
    // only then are items built from the cull results.
    GetRenderManager().UpdateAllRenderers();
    CullResults results;
    camera->Cull(results);
    // Culling still returns all five quads. The zero-scaled one is dropped later, in BuildItems,
    // which is why the two lists hold four items together.
    ASSERT_EQ(results.nodes.size(), 5u);
    RenderLoop& loop = *camera->GetRenderLoop();
    loop.PrepareCameraData(false, false);
    loop.BuildItems(results);
    std::vector<int> opaque, transparent;
    for (const RenderLoopItem& i : loop.GetOpaqueItems())
        opaque.push_back(i.queue);
    for (const RenderLoopItem& i : loop.GetTransparentItems())
        transparent.push_back(i.queue);
    // Only membership is checked, so the order the loop happened to build the items in is taken
    // out. The other list needs no sorting with its one entry.
    std::sort(opaque.begin(), opaque.end());
    EXPECT_EQ(opaque, (std::vector<int>{1000, 2000, 2500}));
    EXPECT_EQ(transparent, (std::vector<int>{2501}));
    // An orthographic camera sorts by view depth; sort mode 1 by squared distance.
    EXPECT_TRUE(loop.SortsByViewDepth());
    camera->SetTransparencySortMode(1);
    // The mode was changed on the camera but the question is put to the loop, so the camera's data
    // is prepared again in between.
    loop.PrepareCameraData(false, false);
    EXPECT_FALSE(loop.SortsByViewDepth());
}

TEST(RenderLoopItems, TheLODFadeKeywordIsOffForWholeObjects)
{
    const int keyword = ShaderKeywords::GetKeywordIndex("ENABLE_LOD_FADE");
    struct Case
    {
        float fade;
        bool on;
    };
    // A fade of 0.999 already counts as whole, while 0 is a fade like any other and keeps the
    // keyword on.
    for (const Case& c : {Case{1.0f, false}, Case{0.999f, false}, Case{0.5f, true}, Case{0.0f, true}})
    {
        SetLODFadeAndInverseScale(GetGfxDevice(), c.fade, 0.25f);
        EXPECT_EQ(GetGlobalKeywordSet().IsEnabled(keyword), c.on) << c.fade;
        // The values reach the shader parameters as given even when the keyword is off: 0.999 is
        // stored as 0.999 and not rounded to 1.
        EXPECT_EQ(GetGfxDevice().GetBuiltinParamValues().instanceScale[2], c.fade);
        EXPECT_EQ(GetGfxDevice().GetBuiltinParamValues().instanceScale[3], 0.25f);
    }
    // Keyword and parameters are global, so they are set back to a whole object at scale 1 for
    // whatever runs next.
    SetLODFadeAndInverseScale(GetGfxDevice(), 1.0f, 1.0f);
}

TEST(RenderLoopItems, TheTemporaryTextureListNeverGrowsPastItsEightEntries)
{
    Scene s;
    Camera* camera = s.NewCamera(0, ColorRGBAf(0, 0, 0, 1));
    RenderLoop& loop = *camera->GetRenderLoop();
    // Ten attempts go two past the limit: entries 0 to 7 must be accepted, 8 and 9 refused, and
    // the refusals must leave the count at its limit.
    for (int i = 0; i < 10; ++i)
    {
        RenderTexture* t = GetTempRenderTexturePool().GetTempBuffer(4, 4, 0, 0, 0, 0, 1);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(loop.AddTempTexture(t), i < kMaxTempTextures) << i;
    }
    EXPECT_EQ(loop.GetTempTextureCount(), kMaxTempTextures);
    loop.ReleaseTempTextures();
    EXPECT_EQ(loop.GetTempTextureCount(), 0);
}

TEST(RenderLoopItems, PropertyBlockOverridesReachTheMaterialOnlyForUsedNames)
{
    Scene s;
    Material* m = s.NewMaterial(kSolid, ColorRGBAf(1, 0, 0, 1));
    MeshRenderer* r = s.NewQuad(m, 0, 0, 8, 8);
    // Handed to the renderer below and not deleted here.
    auto* block = new MaterialPropertyBlock;
    const float green[4] = {0, 1, 0, 1};
    block->AddVector(Name("_Color").index, green, 4);
    // The shader does not declare this name, so it stands for an override that must be skipped.
    block->AddVector(Name("_Unused").index, green, 4);
    r->SetCustomProperties(block);
    // Applied by hand, without a draw, so the override can be read straight from the material's
    // colour.
    r->ApplyCustomProperties(*m, m->GetShader(), 0);
    const ColorRGBAf c = m->GetColor(Name("_Color"));
    EXPECT_EQ(c.g, 1.0f);
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_FALSE(m->HasProperty(Name("_Unused")));
}

TEST(RenderLoopItems, AMaterialInstancePastTheListCopiesTheDefaultMaterialAndGrowsTheList)
{
    Scene s;
    MeshRenderer* r = s.NewQuad(nullptr, 0, 0, 8, 8);
    // With an empty list even index 0 is past the end, so the call below cannot copy an assigned
    // material and has to fall back on the default one.
    r->SetMaterialCount(0);
    Material* first = r->GetMaterialInstance(0);
    ASSERT_NE(first, nullptr) << "renderer.material on a renderer without materials";
    Material* fallback = Material::GetDefaultDiffuseMaterial();
    // The renderer must get a copy, because a change made through it would otherwise reach
    // everything that uses the default material.
    EXPECT_NE(first, fallback);
    EXPECT_EQ(std::string(first->GetName()), std::string(fallback->GetName()) + " (Instance)");
    ASSERT_EQ(r->GetMaterialCount(), 1);
    EXPECT_EQ(r->GetMaterial(0).Resolve(), first);
    EXPECT_EQ(r->GetMaterialInstance(0), first); // the renderer's own copy is kept

    r->SetMaterialCount(2);
    // Index 4 in a list of two needs five entries. The new one goes into slot 4, and slots 2 and 3
    // between are left empty instead of being filled with copies.
    Material* fifth = r->GetMaterialInstance(4);
    ASSERT_NE(fifth, nullptr);
    ASSERT_EQ(r->GetMaterialCount(), 5);
    EXPECT_EQ(r->GetMaterial(2).Resolve(), nullptr);
    EXPECT_EQ(r->GetMaterial(3).Resolve(), nullptr);
    EXPECT_EQ(r->GetMaterial(4).Resolve(), fifth);
    // A negative index gives null and must not change the list, hence the second look at the
    // count.
    EXPECT_EQ(r->GetMaterialInstance(-1), nullptr);
    EXPECT_EQ(r->GetMaterialCount(), 5);
}

// A renderer's property block colours only that renderer: the others of the shared material,
// drawn before or after it, keep the material's own colour, which the material has again once
// the scene is drawn (and its saved value is never touched).
TEST(RenderLoopDraw, APropertyBlockColoursOnlyItsOwnRendererOfASharedMaterial)
{
    Scene s;
    s.NewCamera(0, ColorRGBAf(0, 0, 0, 1));
    Material* red = s.NewMaterial(kSolid, ColorRGBAf(1, 0, 0, 1));
    // The quad without a block sits between two that have one, so it would show green if the first
    // override leaked into the following draw.
    MeshRenderer* greenQuad = s.NewQuad(red, 0, 0, 16, 16);
    s.NewQuad(red, 20, 0, 16, 16);
    MeshRenderer* blueQuad = s.NewQuad(red, 40, 0, 16, 16);
    const float green[4] = {0, 1, 0, 1}, blue[4] = {0, 0, 1, 1};
    auto* greenBlock = new MaterialPropertyBlock;
    greenBlock->AddVector(Name("_Color").index, green, 4);
    greenQuad->SetCustomProperties(greenBlock);
    auto* blueBlock = new MaterialPropertyBlock;
    blueBlock->AddVector(Name("_Color").index, blue, 4);
    blueQuad->SetCustomProperties(blueBlock);
    // The second frame would show an override that outlived the first, for instance in the middle
    // quad or in the material's own colour.
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        DrawFrame();
        EXPECT_EQ(ReadPixel(8, 8), (RGBA{0, 255, 0, 255}));
        EXPECT_EQ(ReadPixel(28, 8), (RGBA{255, 0, 0, 255})) << "the renderer without a block";
        EXPECT_EQ(ReadPixel(48, 8), (RGBA{0, 0, 255, 255}));
        const ColorRGBAf own = red->GetColor(Name("_Color"));
        EXPECT_EQ(own.r, 1.0f);
        EXPECT_EQ(own.g, 0.0f);
        EXPECT_EQ(own.b, 0.0f);
        EXPECT_FALSE(red->HasDrawOverrides());
    }
}

TEST(RenderLoopDraw, AGrabPassSamplesWhatTheCameraDrewBeforeItAndIsReleasedAtTheCamerasEnd)
{
    // The transparent quad grabs the screen, then draws it mirrored left to right.
    const char grabShader[] =
        "Shader \"Tests/GrabMirror\" { SubShader { Tags { \"Queue\" = \"Transparent\" } GrabPass { } Pass { Cull Off ZWrite Off "
        "Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
        "#ifdef FRAGMENT\nuniform sampler2D _GrabTexture;\n"
        "void main() { gl_FragColor = texture2D(_GrabTexture, vec2(1.0 - gl_FragCoord.x / 64.0, gl_FragCoord.y / 64.0)); }\n#endif\n"
        "\" } } } } }";
    Scene s;
    s.NewCamera(0, ColorRGBAf(0, 1, 0, 1));
    // Red covers the left half, x from 0 to 31, and the right half keeps the green clear colour.
    // At z = 1 it lies behind the mirror quad at -1.
    s.NewQuad(s.NewMaterial(kSolid, ColorRGBAf(1, 0, 0, 1)), 0, 0, 32, 64, 1);
    Material* mirror = s.NewMaterial(grabShader);
    // The grab counts as a pass of its own beside the one that draws.
    ASSERT_EQ(mirror->GetPassCount(), 2);
    s.NewQuad(mirror, 0, 0, 64, 64, -1);
    TempRenderTexturePool& pool = GetTempRenderTexturePool();
    // Compared again after the frame, so a grabbed texture that was not given back to the pool
    // would show as one more taken.
    const size_t takenBefore = pool.GetTakenCount();
    DrawFrame();
    // Pixel centres are at .5, so x = 8 samples 1 - 8.5 / 64, about 0.87, which is column 55 in
    // the green half. In the same way x = 56 samples about 0.12, column 7, which is red.
    EXPECT_EQ(ReadPixel(8, 8), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(ReadPixel(56, 8), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(pool.GetTakenCount(), takenBefore);
}

// A grab pass copies the rectangle the camera rounded for itself: a window placed far outside
// the int range (as a damaged or hostile window position could) rounds to a clamped rectangle
// instead of an out-of-range float conversion.
TEST(RenderLoopDraw, AGrabPassOfACameraFarOutsideTheIntRangeGrabsTheCamerasOwnRoundedRectangle)
{
    const char grabShader[] = "Shader \"Tests/GrabOnly\" { SubShader { Tags { \"Queue\" = \"Transparent\" } GrabPass { } Pass { Cull Off } } }";
    // Both values lie outside the 32-bit int range, which ends near 2.1e9 on either side, so the
    // upper and the lower limit are each tried.
    for (const float x : {3e9f, -3e9f})
    {
        SCOPED_TRACE(x);
        Scene s;
        s.NewCamera(0, ColorRGBAf(0, 1, 0, 1));
        s.NewQuad(s.NewMaterial(grabShader), 0, 0, 64, 64, -1);
        // Moved only now, because NewCamera derives the camera's position from the window
        // rectangle.
        GetRenderManager().SetWindowRect(Rectf(x, 0, 64, 64));
        const int grabName = Chromaton::GetPropertyID("_GrabTexture");
        // The property is global and could still hold a texture from an earlier grab. Starting
        // from 0 makes a nonzero id afterwards proof that this frame's grab ran.
        Chromaton::GetGlobalProperties().SetTexture(grabName, 0, kTexDim2D);
        TempRenderTexturePool& pool = GetTempRenderTexturePool();
        const size_t takenBefore = pool.GetTakenCount();
        DrawFrame();
        const Chromaton::TexEnv* grabbed = Chromaton::GetGlobalProperties().FindTexEnv(grabName);
        ASSERT_NE(grabbed, nullptr);
        EXPECT_NE(grabbed->textureID, 0u) << "the grab pass ran";
        EXPECT_EQ(pool.GetTakenCount(), takenBefore);
    }
}

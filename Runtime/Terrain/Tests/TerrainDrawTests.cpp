// Terrains drawn by a camera looking straight down on a headless device: the splat passes and
// the base map give exactly the texel colours lit by the fixed light of the terrain shaders.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Terrain/TreeBillboardAtlas.h"
#include "Runtime/Terrain/TreeDrawer.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

using namespace terraintest;
using gfxtest::ReadPixel;
using gfxtest::RGBA;

namespace
{
// The terrain shaders as the test bundle describes them.
std::string DescribedShader(const std::string& local)
{
    // A file that is missing or is not JSON makes parse throw. An object name that is not in the
    // description gives an empty string instead, and NewShader reports that as a test failure with
    // the name it looked for.
    std::ifstream in(QUARN_TERRAIN_DESCRIPTION);
    const nlohmann::json description = nlohmann::json::parse(in);
    for (const nlohmann::json& object : description["objects"])
        if (object["name"] == local)
            return object["fields"]["m_Script"].get<std::string>();
    return "";
}

// The light the terrain shaders give a surface facing up: ambient 0.35 plus 0.65 of the fixed
// direction's cosine.
constexpr float kUpLight = 0.35f + 0.65f * 0.8480f;

// One test's world: the shaders, a template material made from the first-pass shader, a camera
// and, once FlatTerrain has run, a registered terrain. The destructor tears all of it down, so
// declare the Stage before any local that uses its objects.
struct Stage
{
    // Destroyed from back to front, so an asset is pushed after those it refers to: the add and
    // base shaders, then the first-pass shader, then its material.
    std::vector<Object*> assets;
    std::vector<Quarn::GameObject*> objects;
    Material* templateMaterial = nullptr;
    // Null until FlatTerrain runs. The manager is handed the raw pointer, so the terrain is
    // removed there before this is reset.
    std::unique_ptr<ActiveTerrain> terrain;
    TerrainData* data = nullptr;

    Stage()
    {
        // A new scene keeps renderers left by an earlier test out of the frames drawn here.
        DestroyRendererScene();
        CreateRendererScene();
        GetRenderManager().SetWindowRect(Rectf(0, 0, gfxtest::kWidth, gfxtest::kHeight));
        Shader* add = NewShader("TerrainAddPass");
        Shader* base = NewShader("TerrainBaseMap");
        auto* first = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        first->GetDependencies() = {PPtr<Shader>(add), PPtr<Shader>(base)};
        first->SetBaked(true);
        first->SetScript(DescribedShader("TerrainFirstPass"));
        assets.push_back(first);
        templateMaterial = Material::CreateMaterial(*first, 0);
        assets.push_back(templateMaterial);

        Quarn::GameObject* camera = CreateGameObjectWithComponents("Camera", {"Transform", "Camera"});
        objects.push_back(camera);
        Transform* t = camera->QueryTransform();
        t->SetPosition(Vector3f(32, 50, 32));
        // A quarter turn about x tips the view straight down. The orthographic size of 32 is half
        // the view's height, so 64 units centred on z = 32 are visible and a 64-unit terrain at
        // the origin spans the picture from bottom to top.
        t->SetRotation(AxisAngleToQuaternion(Vector3f::xAxis, 1.5707964f));
        auto* c = camera->QueryComponent<Camera>();
        c->SetOrthographic(true);
        c->SetOrthographicSize(32);
        c->SetClearFlags(kClearSolidColor);
        c->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    }
    ~Stage()
    {
        // The order follows who refers to whom: the manager lets go of the terrain, the terrain
        // goes before its game object and data, and the data goes before the textures in assets. A
        // test that never called FlatTerrain skips the terrain and data steps.
        if (terrain)
            GetTerrainManagerPtr()->RemoveActiveTerrain(terrain.get());
        terrain.reset();
        for (Quarn::GameObject* go : objects)
            DestroyGameObjectHierarchy(*go);
        if (data)
            DestroySingleObject(data);
        for (auto it = assets.rbegin(); it != assets.rend(); ++it)
            DestroySingleObject(*it);
    }
    Shader* NewShader(const char* local)
    {
        auto* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        const std::string text = DescribedShader(local);
        EXPECT_FALSE(text.empty()) << local;
        shader->SetScript(text);
        assets.push_back(shader);
        return shader;
    }
    Texture2D* Solid(int size, ColorRGBA32 color)
    {
        // Every texel has the same colour, so neither tiling nor filtering can change the value a
        // test reads back. The stage keeps the texture in assets and destroys it.
        auto* t = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        t->Reset();
        t->Allocate(size, size, kTexFormatRGBA32, 0, 1, 0);
        std::vector<ColorRGBA32> pixels(size_t(size) * size_t(size), color);
        t->SetPixels32(0, pixels.data(), int(pixels.size()));
        t->Apply(false, false);
        assets.push_back(t);
        return t;
    }
    // A flat 64 x 64 terrain of one splat of the colour, fully weighted.
    void FlatTerrain(ColorRGBA32 color)
    {
        // Equal samples make every normal point up, which the expected light relies on. A sample
        // of 32766 is full height, so 1000 puts the ground at about 0.31 of the 10 units. Call
        // this once per stage, since a second call would overwrite the only pointer to the first
        // data.
        data = NewTerrainData(2, Vector3f(1, 10, 1), [](int, int) { return int16_t(1000); });
        SplatPrototype splat;
        splat.texture = PPtr<Texture2D>(Solid(4, color));
        splat.tileSize = Vector2f(8, 8);
        data->GetSplatDatabase().GetSplatPrototypes().push_back(splat);
        // Each channel of an alpha texture weighs one splat. Red at 255 and the rest at 0 give the
        // first splat the whole weight.
        data->GetSplatDatabase().GetAlphaTextures().push_back(PPtr<Texture2D>(Solid(16, ColorRGBA32(255, 0, 0, 0))));
        data->GetSplatDatabase().SetAlphamapResolution(16);
        data->GetSplatDatabase().SetBaseMapResolution(16);
        Quarn::GameObject* go = CreateGameObjectWithTransform("Terrain");
        objects.push_back(go);
        terrain = std::make_unique<ActiveTerrain>(go, data);
        terrain->templateMaterial = PPtr<Material>(templateMaterial);
        GetTerrainManagerPtr()->AddActiveTerrain(terrain.get());
    }
    void Frame()
    {
        RenderManager& manager = GetRenderManager();
        // Renderers are brought up to date before the cameras draw them. glFinish returns when GL
        // has completed the frame, so a ReadPixel that follows sees its result.
        manager.UpdateAllRenderers();
        manager.RenderCameras();
        glFinish();
    }
};

// Scales each texel channel by kUpLight, about 0.901, and allows one step for rounding: (200, 100,
// 50) is expected as (180, 90, 45). Alpha is not compared.
void ExpectLit(const RGBA& seen, ColorRGBA32 texel, const char* what)
{
    const int expected[3] = {texel.r, texel.g, texel.b};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(seen[k], std::lround(float(expected[k]) * kUpLight), 1) << what << " channel " << k;
}
} // namespace

TEST(TerrainDraw, AFlatOneSplatTerrainShowsItsSplatLitFromAbove)
{
    Stage stage;
    const ColorRGBA32 texel(200, 100, 50, 255);
    stage.FlatTerrain(texel);
    // The camera hangs 50 units up, so at 1000 the whole terrain lies within the base map distance
    // and the splat passes draw it.
    stage.terrain->baseMapDistance = 1000;
    stage.Frame();
    stage.Frame();
    for (auto [x, y] : {std::pair{32, 32}, {5, 60}, {60, 3}})
        ExpectLit(ReadPixel(x, y), texel, "splat pass");
}

TEST(TerrainDraw, BeyondTheBaseMapDistanceTheBaseMapIsDrawn)
{
    Stage stage;
    const ColorRGBA32 texel(200, 100, 50, 255);
    stage.FlatTerrain(texel);
    // The trees flag is here for its effect on the ground: with the heightmap flag alone, the base
    // map distance is ignored and the splat passes draw every patch.
    stage.terrain->drawFlags = kTerrainDrawHeightmap | kTerrainDrawTrees;
    stage.terrain->baseMapDistance = 0;
    stage.Frame();
    // The base map holds (255 x texel) >> 8 per channel.
    const ColorRGBA32 base((255 * 200) >> 8, (255 * 100) >> 8, (255 * 50) >> 8, 0);
    // The shift rounds down, so the base map holds (199, 99, 49), which the light turns into (179,
    // 89, 44).
    for (auto [x, y] : {std::pair{32, 32}, {10, 50}})
        ExpectLit(ReadPixel(x, y), base, "base map");
}

TEST(TerrainDraw, FiveSplatsTakeTwoPassesAndAShaderWithoutFourSplatsOne)
{
    Stage stage;
    stage.FlatTerrain(ColorRGBA32(10, 20, 30, 255));
    SplatDatabase& splats = stage.data->GetSplatDatabase();
    for (int i = 0; i < 4; ++i)
        splats.GetSplatPrototypes().push_back(splats.GetSplatPrototypes()[0]);
    // One alpha texture has room for four weights. The fifth splat needs a second texture, and
    // with it a second pass.
    splats.GrowAlphaTexturesToSplatCount();
    SplatMaterialSet set(stage.data);
    int passes = 0;
    Material** materials = set.GetSplatMaterials(stage.templateMaterial, passes);
    ASSERT_EQ(passes, 2);
    EXPECT_EQ(materials[0]->GetShader(), stage.templateMaterial->GetShader());
    EXPECT_STREQ(materials[1]->GetShader()->GetShaderName().c_str(), "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
    // The first pass sits at 1900 and the add pass at 1902. The lower queue draws first, so the
    // add pass finds the first four splats already drawn.
    EXPECT_EQ(materials[0]->GetRenderQueue(), 2000 - 100);
    EXPECT_EQ(materials[1]->GetRenderQueue(), 2000 - 99 + 1) << "the add pass's queue plus the pass";
    EXPECT_STREQ(set.GetBaseMapMaterial(stage.templateMaterial)->GetShader()->GetShaderName().c_str(),
                 "Hidden/TerrainEngine/Splatmap/Lightmap-BaseMap");

    // A template whose shader is not a four-splat shader draws the base map in one pass.
    Material* plain = Material::CreateMaterial(*set.GetBaseMapShader(), 0);
    // Pushed last, so the stage destroys this material before the shaders.
    stage.assets.push_back(plain);
    SplatMaterialSet other(stage.data);
    Material** one = other.GetSplatMaterials(plain, passes);
    EXPECT_EQ(passes, 1);
    // The single material carries no splat textures, although the data still has five splats.
    EXPECT_EQ(one[0]->GetTexture(Chromaton::FastPropertyName(Chromaton::GetPropertyID("_Splat0"))), nullptr);
}

TEST(TreeBillboardAtlas, TheWidthIsThePowerOfTwoNearestThePrototypesSummedWidths)
{
    // Each prototype adds 256 times its aspect, capped at 1, plus one: three of aspect 1 make 3 x
    // 257 = 771. The nearest power of two may be below the sum, as 256 is for 257.
    const struct
    {
        std::vector<float> aspects;
        int width;
    } cases[] = {
        {{1, 1, 1}, 1024}, // 771: 771 - 512 is not less than 1024 - 771
        {{2}, 256},        // an aspect above 1 counts as 1: 257
        {{0.5f}, 128},     // 129
        {{}, 0},           // no prototypes: no width
    };
    for (const auto& c : cases)
        EXPECT_EQ(TreeBillboardAtlas::ComputeWidth(c.aspects.data(), int(c.aspects.size())), c.width) << c.aspects.size();
}

TEST(TreeBillboardAtlas, ThreePrototypesShareTheTextureAndTurnsBelowATenthOfADegreeKeepIt)
{
    // Three prototypes whose prefabs are missing: their records keep the aspect 1.
    TerrainData* data = NewTerrainData(0, Vector3f(1, 1, 1), [](int, int) { return int16_t(0); });
    {
        LogRecorder quiet;
        for (int i = 0; i < 3; ++i)
            data->GetTreeDatabase().GetPrototypes().push_back(TreePrototype());
        data->GetTreeDatabase().RebuildPrototypeData();
    }
    Quarn::GameObject* viewer = CreateGameObjectWithComponents("Viewer", {"Transform", "Camera"});
    {
        // The inner scope ends the atlas before the tree database it points to is destroyed with
        // the data.
        TreeBillboardAtlas atlas(&data->GetTreeDatabase());
        ASSERT_TRUE(atlas.IsEnabled());
        ASSERT_NE(atlas.GetTexture(), nullptr);
        EXPECT_EQ(atlas.GetTexture()->GetPixelWidth(), 1024);
        EXPECT_EQ(atlas.GetTexture()->GetPixelHeight(), 256);
        ASSERT_EQ(atlas.GetAreas().size(), 3u);
        // A prototype gets 256 of the 771 units as its share of the width, less one texel of
        // 1/1024 on either side. The second area therefore starts at about 0.3330 and is about
        // 0.3301 wide.
        EXPECT_NEAR(atlas.GetAreas()[1].width, 256.0f / 771.0f - 2.0f / 1024.0f, 1e-6f);
        EXPECT_NEAR(atlas.GetAreas()[1].x, 1.0f / 1024.0f + 256.0f / 771.0f, 1e-6f);

        Transform* t = viewer->QueryTransform();
        // Pitches the viewer to the given angle, converted to radians, and lets the atlas decide
        // whether to render again. The last rendered angle shows which it did.
        auto turnTo = [&](float degrees) {
            t->SetRotation(AxisAngleToQuaternion(Vector3f::xAxis, degrees * 0.017453292f));
            atlas.Update(*viewer->QueryComponent<Camera>());
        };
        turnTo(20.0f);
        const float rendered = atlas.GetLastAngleX();
        EXPECT_NEAR(rendered, 20.0f * 0.017453292f, 1e-5f);
        turnTo(20.05f);
        EXPECT_EQ(atlas.GetLastAngleX(), rendered) << "a turn of 0.05 degree keeps the picture";
        turnTo(20.2f);
        EXPECT_NE(atlas.GetLastAngleX(), rendered) << "0.2 degree renders it again";

        float vertical = 0, fade = 0;
        // Looking up by 10 degrees reads as 350 in a range of 0 to 360. Only the fade is checked
        // for this angle.
        turnTo(-10.0f); // 350 degrees
        atlas.GetBillboardFactors(vertical, fade);
        EXPECT_FLOAT_EQ(fade, 0.1f);
        turnTo(60.0f);
        atlas.GetBillboardFactors(vertical, fade);
        EXPECT_NEAR(vertical, 0.5f, 1e-5f);
        EXPECT_NEAR(fade, 0.352f, 1e-5f);
    }
    DestroyGameObjectHierarchy(*viewer);
    DestroySingleObject(data);
}

TEST(TreeDrawer, TreesInTheCrossFadeBandSquashAndCastNoShadow)
{
    // A tree 90 units from the camera with billboards from 80, trees to 100 and a cross-fade of
    // 30 (cut to 20): halfway through the band.
    Forest forest({Vector2f(90.0f / 64.0f / 2.0f, 0.5f)});
    // The terrain is 64 units wide, so the tree stands at x = 45, z = 32. From x = -45 that is 90
    // units away, and the quarter turn about y points the camera at it.
    forest.eye->QueryTransform()->SetPosition(Vector3f(-45.0f, 5, 32));
    forest.eye->QueryTransform()->SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, 1.5707964f));
    TreeDrawer drawer(&forest.data->GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    ASSERT_TRUE(drawer.GetAtlas() && drawer.GetAtlas()->IsEnabled());
    // The fade length is cut to the 20 units between 80 and 100, so the band ends at 100.
    // Distances are kept squared, hence 6400 and 10000 below.
    drawer.Render(forest.GetCamera(), {}, 80.0f, 100.0f, 30.0f, 0);
    EXPECT_EQ(drawer.GetBillboardDistanceSquared(), 6400.0f);
    EXPECT_EQ(drawer.GetCrossFadeEndSquared(), 10000.0f);
    // The squash falls from 1 at the billboard distance to 0 at the band's end: (100 - 90) / 20 =
    // 0.5. The argument is a squared distance.
    EXPECT_NEAR(drawer.GetSquash(90.0f * 90.0f), 0.5f, 1e-5f);
    ASSERT_EQ(drawer.GetMeshTrees(), (std::vector<int>{0}));
    TreeMeshIntermediateRenderer* renderer = drawer.GetInstanceRenderer(0, 0);
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->GetCastShadows());
    // A negative cross-fade length acts as none: meshes end at the billboard distance.
    drawer.Render(forest.GetCamera(), {}, 80.0f, 100.0f, -5.0f, 0);
    EXPECT_EQ(drawer.GetCrossFadeEndSquared(), 6400.0f);
    // At 70 the tree would be nearer than the billboard distance of 80, so it keeps its full
    // shape.
    EXPECT_EQ(drawer.GetSquash(70.0f * 70.0f), 1.0f);
    EXPECT_TRUE(drawer.GetMeshTrees().empty()) << "at 90 the tree is a billboard now";
    EXPECT_FALSE(drawer.GetLeavesInUse().empty());
}

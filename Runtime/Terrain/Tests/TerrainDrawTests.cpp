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

struct Stage
{
    std::vector<Object*> assets;
    std::vector<Quarn::GameObject*> objects;
    Material* templateMaterial = nullptr;
    std::unique_ptr<ActiveTerrain> terrain;
    TerrainData* data = nullptr;

    Stage()
    {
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
        t->SetRotation(AxisAngleToQuaternion(Vector3f::xAxis, 1.5707964f));
        auto* c = camera->QueryComponent<Camera>();
        c->SetOrthographic(true);
        c->SetOrthographicSize(32);
        c->SetClearFlags(kClearSolidColor);
        c->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    }
    ~Stage()
    {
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
        data = NewTerrainData(2, Vector3f(1, 10, 1), [](int, int) { return int16_t(1000); });
        SplatPrototype splat;
        splat.texture = PPtr<Texture2D>(Solid(4, color));
        splat.tileSize = Vector2f(8, 8);
        data->GetSplatDatabase().GetSplatPrototypes().push_back(splat);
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
        manager.UpdateAllRenderers();
        manager.RenderCameras();
        glFinish();
    }
};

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
    stage.terrain->drawFlags = kTerrainDrawHeightmap | kTerrainDrawTrees;
    stage.terrain->baseMapDistance = 0;
    stage.Frame();
    // The base map holds (255 x texel) >> 8 per channel.
    const ColorRGBA32 base((255 * 200) >> 8, (255 * 100) >> 8, (255 * 50) >> 8, 0);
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
    splats.GrowAlphaTexturesToSplatCount();
    SplatMaterialSet set(stage.data);
    int passes = 0;
    Material** materials = set.GetSplatMaterials(stage.templateMaterial, passes);
    ASSERT_EQ(passes, 2);
    EXPECT_EQ(materials[0]->GetShader(), stage.templateMaterial->GetShader());
    EXPECT_STREQ(materials[1]->GetShader()->GetShaderName().c_str(), "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
    EXPECT_EQ(materials[0]->GetRenderQueue(), 2000 - 100);
    EXPECT_EQ(materials[1]->GetRenderQueue(), 2000 - 99 + 1) << "the add pass's queue plus the pass";
    EXPECT_STREQ(set.GetBaseMapMaterial(stage.templateMaterial)->GetShader()->GetShaderName().c_str(),
                 "Hidden/TerrainEngine/Splatmap/Lightmap-BaseMap");

    // A template whose shader is not a four-splat shader draws the base map in one pass.
    Material* plain = Material::CreateMaterial(*set.GetBaseMapShader(), 0);
    stage.assets.push_back(plain);
    SplatMaterialSet other(stage.data);
    Material** one = other.GetSplatMaterials(plain, passes);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(one[0]->GetTexture(Chromaton::FastPropertyName(Chromaton::GetPropertyID("_Splat0"))), nullptr);
}

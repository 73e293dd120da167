// Reads the bundle the build wrote (QUARN_DATA) through the engine's own reader and persistent
// manager, against the descriptions it was written from (Data/Bundle): every described field
// reads back with its described value, the settings managers are found by class and load, and
// the first level's game objects come back with their transforms.
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tools/BundleBuilder/BundleClasses.h"
#include "Tools/BundleBuilder/Tests/BundleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace
{
class ObjectModel : public testing::Environment
{
public:
    void SetUp() override { StartBundleObjectModel(); }
    void TearDown() override { StopBundleObjectModel(); }
};
[[maybe_unused]] testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ObjectModel);

class SampleBundle : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* data = std::getenv("QUARN_DATA");
        ASSERT_NE(data, nullptr);
        m_Folder = data;
        // File names relative to the data folder, as the player reads them, so that references
        // between files find their targets.
        SetCurrentDirectoryString(m_Folder);
        m_MainData = "mainData";
        new PathNamePersistentManager();
    }
    void TearDown() override
    {
        for (int id : m_Loaded)
            if (Object* object = LookupInstanceID(id))
                DestroyObjectWithLock(object);
        DestroyPersistentManager();
        SetCurrentDirectoryString("");
    }
    Object* Load(const std::string& file, int pathID)
    {
        const int id = GetPersistentManager().GetInstanceIDFromPathAndLocalID(file, pathID);
        Object* object = LoadObjectForInstanceID(id);
        if (object)
            m_Loaded.push_back(id);
        return object;
    }
    template <typename T>
    T* LoadNamed(const std::string& name)
    {
        const ObjectDescription* d = SampleBundleFile("mainData").FindObject(name);
        EXPECT_NE(d, nullptr) << name;
        return d ? dynamic_cast<T*>(Load("mainData", d->pathID)) : nullptr;
    }
    std::string m_Folder, m_MainData;
    std::vector<int> m_Loaded;
};

// The sample scene of the test bundle (the game bundle's first scene of an earlier day), read
// from the test bundle's files: "mainData" for its managers, the scene's level file for its
// objects.
class SampleScene : public SampleBundle
{
protected:
    void SetUp() override
    {
        const char* data = std::getenv("QUARN_TEST_DATA");
        ASSERT_NE(data, nullptr);
        m_Folder = data;
        SetCurrentDirectoryString(m_Folder);
        m_MainData = "mainData";
        new PathNamePersistentManager();
        for (const FileDescription& file : TestBundleDescriptions())
            if (file.sceneName == "Sample")
                m_Scene = &file;
        ASSERT_NE(m_Scene, nullptr) << "the test bundle describes the Sample scene";
    }
    template <typename T>
    T* LoadNamed(const std::string& name)
    {
        const FileDescription* file = m_Scene;
        const ObjectDescription* d = file->FindObject(name);
        if (!d)
            for (const FileDescription& f : TestBundleDescriptions())
                if (f.bundlePath == "mainData" && (d = f.FindObject(name)))
                    file = &f;
        EXPECT_NE(d, nullptr) << name;
        return d ? dynamic_cast<T*>(Load(file->bundlePath, d->pathID)) : nullptr;
    }
    const FileDescription* m_Scene = nullptr;
};

// The objects that a dynamic font of the same file names as its glyph texture ("@name").
std::set<Json> DynamicFontTextures(const FileDescription& file)
{
    std::set<Json> textures;
    for (const ObjectDescription& other : file.objects)
        if (other.className == "Font" && other.fields.value("m_ConvertCase", 0) == Font::kDynamicFont)
            textures.insert(other.fields.value("m_Texture", Json()));
    return textures;
}

// The round trip of every described object of every class: description, builder, reader.
TEST_F(SampleBundle, EveryDescribedFieldReadsBackAsDescribed)
{
    const std::vector<FileDescription>& files = SampleBundleDescriptions();
    int checked = 0;
    for (const FileDescription& file : files)
    {
        const std::set<Json> fontTextures = DynamicFontTextures(file);
        for (const ObjectDescription& d : file.objects)
        {
            // Script components need the runtime: the script tests read them.
            if (!d.script.empty())
                continue;
            Object* object = Load(file.bundlePath, d.pathID);
            ASSERT_NE(object, nullptr) << file.bundlePath << " " << d.name;
            EXPECT_EQ(object->GetClassID(), d.classID) << d.name;
            const Json loaded = LoadedObjectValues(*object, files);
            const Json described = DescribedObjectValues(d, file);
            Json compared = d.fields;
            if (auto* clip = dynamic_cast<AudioClip*>(object); clip && clip->GetLoadType() == AudioClip::kStreamFromDisc)
            {
                // A streamed clip's bytes stay in the streamed resource image: compare them there.
                compared.erase("m_AudioData");
                const StreamedResource& source = clip->GetStreamSource();
                const std::vector<uint8_t>& bytes = described["m_AudioData"].get_binary();
                ASSERT_EQ(source.size, bytes.size()) << d.name;
                std::ifstream image(source.path, std::ios::binary);
                std::vector<uint8_t> stored(bytes.size());
                image.seekg(source.offset);
                image.read(reinterpret_cast<char*>(stored.data()), std::streamsize(stored.size()));
                EXPECT_TRUE(std::equal(stored.begin(), stored.end(), bytes.begin())) << d.name;
            }
            // A dynamic font's glyph texture is the font's cache: the font makes it anew (Alpha8,
            // at its packing size) when it awakes, so only its name is as described.
            if (fontTextures.count(Json("@" + d.name)))
                compared = Json{{"m_Name", d.fields["m_Name"]}};
            EXPECT_EQ(FirstDifferenceWithin(compared, described, loaded), "") << file.bundlePath << " " << d.name << "\n"
                                                                              << loaded.dump(1);
            ++checked;
        }
    }
    EXPECT_GE(checked, 15);
}

TEST_F(SampleBundle, EverySettingsManagerIsFoundByClassAndLoads)
{
    const ManagerList list = CollectGlobalManagersInFile(m_MainData);
    const char* managers[] = {"PlayerSettings", "InputManager", "BuildSettings", "GraphicsSettings", "QualitySettings",
                              "TimeManager",    "TagManager",   "MonoManager",   "DelayedCallManager", "ScriptMapper", "AudioManager",
                              "ResourceManager", "MasterServerInterface", "NavMeshLayers", "PhysicsManager", "Physics2DSettings"};
    ASSERT_EQ(list.size(), std::size(managers));
    for (const char* name : managers)
    {
        const ObjectDescription* d = SampleBundleFile("mainData").FindObject(name);
        ASSERT_NE(d, nullptr) << name;
        Object* manager = FindLoadedManagerOfClass(list, d->classID);
        ASSERT_NE(manager, nullptr) << name;
        m_Loaded.push_back(manager->GetInstanceID());
        EXPECT_EQ(manager->GetInstanceID(), GetPersistentManager().GetInstanceIDFromPathAndLocalID(m_MainData, d->pathID));
    }
    // The managers carry their defaults: the default axes, the quality levels; and the
    // described values: the game's seven scenes, the start-up scene first; automatic rotation.
    const auto* input = static_cast<InputManager*>(FindLoadedManagerOfClass(list, 13));
    ASSERT_FALSE(input->GetAxes().empty());
    EXPECT_EQ(input->GetAxes()[0].m_Name, "Horizontal");
    const auto* build = static_cast<BuildSettings*>(FindLoadedManagerOfClass(list, 141));
    ASSERT_EQ(build->GetLevelCount(), 7);
    const char* scenes[] = {"Startup", "Intro", "Loading", "Menu", "Game", "Title", "MenuLarge"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(build->GetLevelName(i), scenes[i]);
    const auto* player = static_cast<PlayerSettings*>(FindLoadedManagerOfClass(list, 129));
    EXPECT_EQ(player->defaultScreenOrientation, 4);
    const auto* layers = static_cast<NavMeshLayers*>(FindLoadedManagerOfClass(list, 126));
    EXPECT_EQ(layers->GetLayer(2).name, "Jump");
    EXPECT_EQ(layers->GetLayerCost(2), 2.0f);
    const auto* quality = static_cast<QualitySettings*>(FindLoadedManagerOfClass(list, 47));
    EXPECT_FALSE(quality->m_QualitySettings.empty());
}

// The Mono manager names the engine module at entry 0, leaves entry 1 empty and lists the
// game's script modules after it, and lists the script assets of the game's script components.
// Read without a runtime, it loads nothing.
TEST_F(SampleBundle, MonoManagerNamesTheManagedAssemblies)
{
    const ManagerList list = CollectGlobalManagersInFile(m_MainData);
    auto* manager = dynamic_cast<MonoManager*>(FindLoadedManagerOfClass(list, MonoManager::kClassID));
    ASSERT_NE(manager, nullptr);
    m_Loaded.push_back(manager->GetInstanceID());
    EXPECT_EQ(manager->GetAssemblyNames(),
              (std::vector<std::string>{"QuarnEngine.dll", "", "Assembly-CSharp-firstpass.dll", "Assembly-CSharp.dll", "PexlaCore.dll",
                                        "PexlaIAP.dll"}));
    EXPECT_FALSE(manager->GetScripts().empty()) << "the game's script components name their script assets";
    EXPECT_EQ(manager->GetEngineImage(), nullptr);
    EXPECT_EQ(&GetMonoManager(), manager) << "the manager takes global manager slot 5";
}

TEST_F(SampleScene, ObjectsLoadWithTheirTransforms)
{
    struct Case
    {
        const char* name;
        uint16_t tag;
        Vector3f position;
        const char* parent;
    } cases[] = {
        {"Main Camera", kMainCameraTag, Vector3f(0.0f, 1.0f, -10.0f), nullptr},
        {"Board", 0, Vector3f(0.0f, 0.0f, 0.0f), nullptr},
        {"Tile", 0, Vector3f(1.0f, 2.0f, 0.0f), "Board/Transform"},
        // The board's 9 x 9 tiles, 0.6875 apart, around (0, 1); the background behind them.
        {"Tile 0 0", 0, Vector3f(-2.75f, -1.75f, 0.0f), "Board/Transform"},
        {"Tile 8 4", 0, Vector3f(0.0f, 3.75f, 0.0f), "Board/Transform"},
        {"Tile 4 8", 0, Vector3f(2.75f, 1.0f, 0.0f), "Board/Transform"},
        {"Background", 0, Vector3f(0.0f, 1.0f, 1.0f), nullptr},
        {"Glyph 1 9", 0, Vector3f(2.8125f, -3.0f, -1.0f), nullptr},
    };
    for (const Case& c : cases)
    {
        auto* go = LoadNamed<Quarn::GameObject>(c.name);
        ASSERT_NE(go, nullptr) << c.name;
        auto* transform = LoadNamed<Transform>(std::string(c.name) + "/Transform");
        ASSERT_NE(transform, nullptr) << c.name;
        EXPECT_STREQ(go->GetName(), c.name);
        EXPECT_EQ(go->GetTag(), c.tag);
        EXPECT_EQ(go->QueryTransform(), transform) << c.name;
        EXPECT_EQ(&transform->GetGameObject(), go) << c.name;
        EXPECT_EQ(transform->GetLocalPosition(), c.position) << c.name;
        EXPECT_EQ(transform->GetParent(), c.parent ? LoadNamed<Transform>(c.parent) : nullptr) << c.name;
    }
    EXPECT_EQ(LoadNamed<Transform>("Board/Transform")->GetChildrenCount(), 1 + 81);
}

// The sample scene is drawn: the main camera is orthographic with a solid clear colour, the
// tiles share one material on the built-in unlit shader, the text-like quads another on the
// alpha-blended sprite shader, all on the bundle's quad; dynamic batching is on.
TEST_F(SampleScene, RenderersShareTheirMaterials)
{
    auto* camera = LoadNamed<Camera>("Main Camera/Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->GetOrthographic());
    EXPECT_EQ(camera->GetClearFlags(), kClearSolidColor);
    EXPECT_EQ(camera->GetOrthographicSize(), 5.0f);
    auto* build = LoadNamed<BuildSettings>("BuildSettings");
    ASSERT_NE(build, nullptr);
    EXPECT_TRUE(build->enableDynamicBatching);

    struct Case
    {
        const char* renderer;
        const char* material;
        const char* shader;
        const char* texture;
    } const cases[] = {
        {"Tile 0 0/MeshRenderer", "TileMaterial", "Unlit/Texture", "TileAtlas"},
        {"Tile 8 8/MeshRenderer", "TileMaterial", "Unlit/Texture", "TileAtlas"},
        {"Background/MeshRenderer", "BackgroundMaterial", "Unlit/Texture", "Background"},
        {"Glyph 0 0/MeshRenderer", "TextMaterial", "Sprites/Default", "TextSheet"},
        {"Glyph 1 9/MeshRenderer", "TextMaterial", "Sprites/Default", "TextSheet"},
    };
    for (const Case& c : cases)
    {
        auto* renderer = LoadNamed<MeshRenderer>(c.renderer);
        ASSERT_NE(renderer, nullptr) << c.renderer;
        ASSERT_EQ(renderer->GetMaterialCount(), 1) << c.renderer;
        Material* material = renderer->GetMaterial(0);
        ASSERT_NE(material, nullptr) << c.renderer;
        m_Loaded.push_back(material->GetInstanceID());
        EXPECT_STREQ(material->GetName(), c.material) << c.renderer;
        Shader* shader = material->GetShader();
        ASSERT_NE(shader, nullptr) << c.renderer;
        m_Loaded.push_back(shader->GetInstanceID());
        EXPECT_EQ(shader->GetShaderName(), c.shader) << c.renderer;
        Texture* texture = material->GetTexture(Chromaton::FastPropertyName(Chromaton::GetPropertyID("_MainTex")));
        ASSERT_NE(texture, nullptr) << c.renderer;
        m_Loaded.push_back(texture->GetInstanceID());
        EXPECT_STREQ(texture->GetName(), c.texture) << c.renderer;
        const std::string gameObject = std::string(c.renderer).substr(0, std::string(c.renderer).find('/'));
        auto* filter = LoadNamed<MeshFilter>(gameObject + "/MeshFilter");
        ASSERT_NE(filter, nullptr) << c.renderer;
        Mesh* mesh = filter->GetSharedMesh();
        ASSERT_NE(mesh, nullptr) << c.renderer;
        EXPECT_EQ(mesh->GetInstanceID(), GetPersistentManager().GetInstanceIDFromPathAndLocalID("sharedassets0.assets", 2));
        m_Loaded.push_back(mesh->GetInstanceID());
    }
}

// The reader opens every described file; the global managers are in "mainData" alone.
TEST_F(SampleBundle, EveryDescribedFileOpens)
{
    for (const FileDescription& file : SampleBundleDescriptions())
    {
        EXPECT_NE(GetPersistentManager().GetSerializedFile(file.bundlePath), nullptr) << file.bundlePath;
        if (file.bundlePath != "mainData")
        {
            EXPECT_TRUE(CollectGlobalManagersInFile(file.bundlePath).empty()) << file.bundlePath;
        }
    }
}
} // namespace

// The sample quad: four vertices of position, colour and uv, two triangles, accepted by the
// mesh reader's checks; path ID 1 holds the file's preload list, which names the quad.
TEST_F(SampleBundle, TheQuadLoadsAsAMesh)
{
    auto* quad = dynamic_cast<Mesh*>(Load("sharedassets0.assets", 2));
    ASSERT_NE(quad, nullptr);
    EXPECT_STREQ(quad->GetName(), "Quad");
    EXPECT_EQ(quad->GetVertexCount(), 4u);
    EXPECT_EQ(quad->GetAvailableChannels(), 0xDu);
    EXPECT_EQ(quad->GetTotalIndexCount(), 6u);
    EXPECT_EQ(quad->GetVertexData().GetPositionCursor()[2], Vector3f(0.5f, 0.5f, 0));
    EXPECT_EQ(quad->GetVertexData().GetUvCursor(0)[2], Vector2f(1, 1));
    EXPECT_EQ(quad->GetVertexData().GetColorCursor()[0].GetUInt32(), 0xFFFFFFFFu);
    std::vector<uint32_t> triangles;
    quad->GetTriangles(triangles);
    EXPECT_EQ(triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    auto* preload = dynamic_cast<PreloadData*>(Load("sharedassets0.assets", 1));
    ASSERT_NE(preload, nullptr);
    EXPECT_EQ(preload->GetAssetInstanceIDs(), (std::vector<int>{quad->GetInstanceID()}));
}

// The resource index names each built-in level; the text asset it leads to holds the bytes the
// level builder wrote.
TEST_F(SampleBundle, TheResourceIndexLeadsToEachBuiltInLevelsBytes)
{
    auto* index = LoadNamed<ResourceManager>("ResourceManager");
    ASSERT_NE(index, nullptr);
    for (const char* level : {"goalpieces", "obstacles", "plain6", "specials", "timed"})
    {
        const ResourceManager::range entries = index->GetPathRange(level);
        ASSERT_EQ(std::distance(entries.first, entries.second), 1) << level;
        auto* text = dynamic_cast<TextAsset*>(entries.first->second.Resolve());
        ASSERT_NE(text, nullptr) << level;
        m_Loaded.push_back(text->GetInstanceID());
        EXPECT_STREQ(text->GetName(), level);
        std::ifstream file(m_Folder + "/Levels/" + level + ".bytes", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << level;
        EXPECT_EQ(text->GetScript(), bytes) << level;
    }
}

// The first scene's textures, made at build time: a point-filtered tile atlas of 16-pixel
// cells, a banded background, and a sheet whose top and bottom rows are transparent.
TEST_F(SampleBundle, TheSceneTexturesLoadWithTheirGeneratedPixels)
{
    struct Case
    {
        int pathID;
        const char* name;
        int width, height, filter;
        // (x, y) → RGBA of two pixels
        int x0, y0;
        uint8_t first[4];
        int x1, y1;
        uint8_t second[4];
    } const cases[] = {
        {6, "TileAtlas", 64, 64, kTexFilterNearest, 15, 15, {230, 70, 60, 255}, 16, 15, {70, 140, 230, 255}},
        {7, "Background", 32, 64, kTexFilterBilinear, 0, 0, {20, 30, 60, 255}, 31, 63, {60, 100, 150, 255}},
        {8, "TextSheet", 32, 32, kTexFilterNearest, 5, 3, {255, 255, 255, 0}, 5, 4, {255, 255, 255, 255}},
    };
    for (const Case& c : cases)
    {
        auto* texture = dynamic_cast<Texture2D*>(Load("sharedassets0.assets", c.pathID));
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_STREQ(texture->GetName(), c.name);
        EXPECT_EQ(texture->GetPixelWidth(), c.width) << c.name;
        EXPECT_EQ(texture->GetPixelHeight(), c.height) << c.name;
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32) << c.name;
        EXPECT_EQ(texture->GetFilterMode(), c.filter) << c.name;
        EXPECT_EQ(texture->GetWrapMode(), int(kTexWrapClamp)) << c.name;
        const uint8_t* pixels = texture->GetRawImageData();
        ASSERT_NE(pixels, nullptr) << c.name;
        EXPECT_EQ(0, std::memcmp(pixels + (c.y0 * c.width + c.x0) * 4, c.first, 4)) << c.name;
        EXPECT_EQ(0, std::memcmp(pixels + (c.y1 * c.width + c.x1) * 4, c.second, 4)) << c.name;
    }
}

// The default resources' font "Arial.ttf" is a dynamic font over Debian's DejaVu Sans: it
// loads with its texture and material and draws letters from its own bytes.
TEST_F(SampleBundle, TheBuiltInFontIsDejaVuSansAndDrawsLetters)
{
    GetPersistentManager().SetPathRemap(BuiltinResourceManager::GetResourcePath(), m_Folder + "/quarn default resources");
    BuiltinResourceManager builtin;
    builtin.InitializeResources();
    auto* font = dynamic_cast<Font*>(builtin.GetResource(Font::kClassID, "Arial.ttf"));
    ASSERT_NE(font, nullptr);
    m_Loaded.push_back(font->GetInstanceID());
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_EQ(font->GetFontSize(), 16);
    ASSERT_FALSE(font->GetFontNames().empty());
    EXPECT_EQ(font->GetFontNames().front(), "DejaVu Sans");
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary | std::ios::ate);
    EXPECT_EQ(font->GetFontData().size(), size_t(file.tellg()));
    Material* material = font->GetMaterial();
    Texture* texture = font->GetTexture();
    ASSERT_NE(material, nullptr);
    ASSERT_NE(texture, nullptr);
    m_Loaded.push_back(material->GetInstanceID());
    m_Loaded.push_back(texture->GetInstanceID());
    EXPECT_NE(material->GetShader(), nullptr);
    int width = 0, rows = 0, pitch = 0;
    Rectf quad;
    float advance = 0;
    EXPECT_NE(font->RasterizeGlyph('A', 16, 0, width, rows, pitch, quad, advance), nullptr);
    EXPECT_GT(width, 4);
    EXPECT_GT(advance, 4.0f);
}

// A GUI text missing its font, or a material for it, draws with the built-in font and the
// built-in font's material together; a font with its own default material keeps both.
TEST_F(SampleBundle, AGUITextWithoutAFontAndMaterialPairTakesTheBuiltInFontsPair)
{
    GetPersistentManager().SetPathRemap(BuiltinResourceManager::GetResourcePath(), m_Folder + "/quarn default resources");
    GetBuiltinResourceManager().InitializeResources();
    Font* builtin = GetBuiltinFont();
    ASSERT_NE(builtin, nullptr);
    Material* builtinMaterial = builtin->GetMaterial();
    ASSERT_NE(builtinMaterial, nullptr);
    m_Loaded.push_back(builtin->GetInstanceID());
    m_Loaded.push_back(builtinMaterial->GetInstanceID());
    if (Texture* texture = builtin->GetTexture())
        m_Loaded.push_back(texture->GetInstanceID());

    Material* own = Material::CreateMaterial(*Shader::GetDefault(), 0);
    auto* bare = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* dressed = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    dressed->SetMaterial(PPtr<Material>(own));
    auto* text = static_cast<GUIText*>(Object::CreateByClassID(GUIText::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const struct
    {
        const char* name;
        Font* font;
        Material* material;
        Font* wantFont;
        Material* wantMaterial;
    } cases[] = {
        {"a material without a font", nullptr, own, builtin, builtinMaterial},
        {"a font without any material", bare, nullptr, builtin, builtinMaterial},
        {"a font with its default material", dressed, nullptr, dressed, own},
        {"a font and a material of its own", bare, own, bare, own},
        {"neither", nullptr, nullptr, builtin, builtinMaterial},
    };
    for (const auto& c : cases)
    {
        text->SetFont(PPtr<Font>(c.font));
        text->SetMaterial(PPtr<Material>(c.material));
        Font* font = nullptr;
        Material* material = nullptr;
        EXPECT_TRUE(text->GetFontAndMaterial(font, material)) << c.name;
        EXPECT_EQ(font, c.wantFont) << c.name;
        EXPECT_EQ(material, c.wantMaterial) << c.name;
    }
    DestroySingleObject(text);
    DestroySingleObject(dressed);
    DestroySingleObject(bare);
    DestroySingleObject(own);
}

// The play screen's score and moves digits stand at least 24 pixels high at the reference
// 640 x 1136 screen (UI scale 1): each label's scale times the height of its atlas's digit
// images (the labels draw an image's pixels one to one before their scale).
TEST(HudDigits, TheScoreAndMovesDigitsAreAtLeast24PixelsHigh)
{
    const FileDescription* game = nullptr;
    for (const FileDescription& file : SampleBundleDescriptions())
        if (file.sceneName == "Game")
            game = &file;
    ASSERT_NE(game, nullptr);
    const ObjectDescription* atlas = SampleBundleFile("resources.assets").FindObject("hud_characters");
    ASSERT_NE(atlas, nullptr);
    const Json& images = atlas->fields.at("m_Script").at("images");
    for (const char* label : {"Score Label", "Moves Label", "Score Label Wide", "Moves Label Wide"})
    {
        const ObjectDescription* sprite = game->FindObject(std::string(label) + "/AtlasSprite");
        ASSERT_NE(sprite, nullptr) << label;
        EXPECT_EQ(sprite->fields.at("atlas"), Json("@Characters/PackedImage")) << label;
        const double scale = sprite->fields.at("scale").get<double>();
        const int size = sprite->fields.at("size").get<int>();
        for (int digit = 0; digit <= 9; ++digit)
        {
            const std::string name = std::to_string(digit) + "_" + std::to_string(size) + ".png";
            const auto image = std::find_if(images.begin(), images.end(), [&](const Json& i) { return i.at("name") == name; });
            ASSERT_NE(image, images.end()) << name;
            EXPECT_GE(scale * image->at("height").get<double>(), 24.0) << label << ", " << name;
        }
    }
}

// A camera's GUI layer answers which GUI text lies under the pointer: the nearest in local z,
// the lowest instance ID on ties, never one on layer 2 or outside the culling mask, nothing
// for a pointer outside the camera's viewport, and a centred text over the whole of its drawn
// glyphs (its lines are laid out around the anchor and drawn shifted back by half a width).
TEST_F(SampleBundle, AGUILayerHitsTheNearestTextUnderThePointer)
{
    GetPersistentManager().SetPathRemap(BuiltinResourceManager::GetResourcePath(), m_Folder + "/quarn default resources");
    GetBuiltinResourceManager().InitializeResources();
    Font* builtin = GetBuiltinFont();
    ASSERT_NE(builtin, nullptr);
    m_Loaded.push_back(builtin->GetInstanceID());
    if (Material* material = builtin->GetMaterial())
        m_Loaded.push_back(material->GetInstanceID());
    if (Texture* texture = builtin->GetTexture())
        m_Loaded.push_back(texture->GetInstanceID());
    const bool ownManager = GetRenderManagerPtr() == nullptr;
    if (ownManager)
        CreateRenderManager();
    GetRenderManager().SetWindowRect(Rectf(0, 0, 400, 200));

    Quarn::GameObject* viewer = CreateGameObjectWithComponents("Viewer", {"Transform", "Camera", "GUILayer"});
    Camera* camera = viewer->QueryComponent<Camera>();
    GUILayer* layer = viewer->QueryComponent<GUILayer>();
    ASSERT_TRUE(camera && layer);
    std::vector<Quarn::GameObject*> made{viewer};
    auto text = [&](const char* name, Vector2f at, float z, int alignment = 0, int goLayer = 0) {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, {"Transform", "GUIText"});
        go->SetLayer(goLayer);
        go->QueryComponent<Transform>()->SetLocalPosition(Vector3f(at.x, at.y, z));
        auto* t = go->QueryComponent<GUIText>();
        t->SetText("Wide wide text");
        t->SetAlignment(alignment);
        made.push_back(go);
        return t;
    };
    GUIText* low = text("Low", {0.25f, 0.5f}, 0.0f);
    GUIText* high = text("High", {0.25f, 0.5f}, 1.0f);
    GUIText* tieA = text("TieA", {0.25f, 0.2f}, 2.0f);
    GUIText* tieB = text("TieB", {0.25f, 0.2f}, 2.0f);
    const char* lowerID = tieA->GetInstanceID() < tieB->GetInstanceID() ? "TieA" : "TieB";
    GUIText* ignored = text("Ignored", {0.25f, 0.8f}, 0.0f, 0, 2);
    GUIText* culled = text("Culled", {0.25f, 0.95f}, 0.0f, 0, 3);
    GUIText* left = text("Left", {0.6f, 0.5f}, 0.0f);
    GUIText* centred = text("Centred", {0.6f, 0.2f}, 0.0f, 1);
    GUIText* right = text("Right", {0.8f, 0.8f}, 0.0f);
    camera->SetCullingMask(~(1u << 3));
    layer->RenderGUIElements(); // applies the registrations (no device: draws nothing)

    const Rectf screen(0, 0, 400, 200);
    auto inside = [&](GUIText* t, float fx = 0.5f) {
        const Rectf r = t->GetScreenRect(screen);
        return Vector2f(r.x + r.width * fx, r.y + r.height * 0.5f);
    };
    const Rectf leftRect = left->GetScreenRect(screen), centredRect = centred->GetScreenRect(screen);
    ASSERT_GT(leftRect.width, 40.0f);
    EXPECT_EQ(centredRect.width, leftRect.width);
    EXPECT_EQ(centredRect.x, leftRect.x);
    const struct
    {
        const char* name;
        Vector2f point;
        const char* want;
    } cases[] = {
        {"the higher z of two", inside(low), "High"},
        {"the lower instance ID of two at one z", inside(tieA), lowerID},
        {"layer 2 is never hit", inside(ignored), nullptr},
        {"a layer outside the culling mask", inside(culled), nullptr},
        {"a centred text's right end", inside(centred, 0.95f), "Centred"},
        {"a centred text's left end", inside(centred, 0.05f), "Centred"},
        {"beside every text", Vector2f(390, 100), nullptr},
        {"left of the window", Vector2f(-5, inside(low).y), nullptr},
    };
    for (const auto& c : cases)
    {
        GUIElement* hit = layer->HitTest(c.point);
        EXPECT_EQ(hit ? hit->GetGameObject().GetName() : std::string("none"), c.want ? c.want : "none") << c.name;
    }
    EXPECT_EQ(layer->HitTest(inside(right)), right);
    // The camera now covers the window's left half: the right text lies outside its viewport.
    camera->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    EXPECT_EQ(layer->HitTest(inside(right)), nullptr) << "a pointer outside the viewport";
    // Texts are drawn in the camera's viewport, so the higher text now lies at half its x.
    EXPECT_EQ(layer->HitTest(Vector2f(inside(high).x * 0.5f, inside(high).y)), high);
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        DestroyGameObjectHierarchy(**it);
    layer = nullptr;
    if (ownManager)
        DestroyRenderManager();
}

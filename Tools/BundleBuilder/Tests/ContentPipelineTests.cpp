// The content pipeline on small descriptions written by the tests: each described class round
// trips (description, builder, the engine's reader and persistent manager, the same values),
// references cross files, path IDs are assigned, generators make their content, and every
// kind of bad description is refused with its message and writes nothing.
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/Kinesto/HumanSkeleton.h"
#include "Runtime/Animator/Kinesto/ClipEvaluation.h"
#include "Runtime/Animator/Kinesto/ClipMotion.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/NavMesh/NavTileMesh.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/BundleBuilder/ContentGenerators.h"
#include "Tools/BundleBuilder/Tests/BundleTestSupport.h"
#include "Tools/NavTileSetWriter/NavTileSetWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using Descriptions = std::map<std::string, std::string>;

// Gives each test an input folder for descriptions and an output folder for what is built from
// them. Build writes, loads and builds, then opens the persistent manager; Load needs both that
// manager and the descriptions in m_Files. Tests that only run generators use neither, so the
// cleanup must cope with a manager that was never made.
class Pipeline : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process ID keeps test processes running side by side out of each other's folders.
        // Tests in one process share the name, which works because the folder is wiped both before
        // and after each of them.
        m_Root = fs::temp_directory_path() / ("quarn-content-" + std::to_string(::getpid()));
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "in");
        fs::create_directories(m_Root / "out");
    }
    void TearDown() override
    {
        // Objects are destroyed while the persistent manager still exists. An object loaded twice
        // has its ID in the list twice; the second lookup finds nothing and is skipped, so it is
        // not destroyed again.
        for (int id : m_Loaded)
            if (Object* object = LookupInstanceID(id))
                DestroyObjectWithLock(object);
        if (GetPersistentManagerPtr())
            DestroyPersistentManager();
        // The current directory points into the output folder after a build, so it is cleared
        // before that folder is deleted, and the next test starts without a stale path.
        SetCurrentDirectoryString("");
        fs::remove_all(m_Root);
    }
    // Adds to the input folder without emptying it. A second call in one test therefore builds on
    // the descriptions written earlier, which the removal test relies on when it passes an empty
    // map.
    void Write(const Descriptions& descriptions)
    {
        for (const auto& [name, text] : descriptions)
        {
            // A name can hold folders, as "Scenes/Board.json" does, so its parent folders are made
            // first.
            fs::create_directories((m_Root / "in" / name).parent_path());
            ASSERT_TRUE(WriteBytesToFile(text.data(), text.size(), (m_Root / "in" / name).string()));
        }
    }
    // Builds, then opens a persistent manager to read what was built, from the output folder
    // as the player reads its data folder (file names relative to it).
    void Build(const Descriptions& descriptions)
    {
        Write(descriptions);
        // The loaded descriptions are kept because the build needs them now and Load later needs
        // the path IDs they were assigned.
        m_Files = LoadDescriptionFolder((m_Root / "in").string());
        BuildDescribedFiles(m_Files, (m_Root / "out").string(), nullptr);
        // The pointer is not stored: the new manager is reached through GetPersistentManager and
        // destroyed in TearDown. A test that builds twice must destroy the first manager before
        // the second build.
        new PathNamePersistentManager();
        SetCurrentDirectoryString((m_Root / "out").string());
    }
    // Returns the message of a refused description, or an empty string when the build went
    // through. Loading sits inside the try block as well, because syntax, names and keys are
    // refused there while field values may be refused later. No persistent manager is opened, so
    // Load cannot be used afterwards.
    std::string BuildError(const Descriptions& descriptions)
    {
        Write(descriptions);
        try
        {
            BuildDescribedFiles(LoadDescriptionFolder((m_Root / "in").string()), (m_Root / "out").string(), nullptr);
        }
        catch (const ContentError& error)
        {
            return error.what();
        }
        return "";
    }
    // Finds an object by its described name: the description gives the path ID, the persistent
    // manager turns file and path ID into an instance ID, and that ID is loaded. The result is
    // null when the name is not described, when loading fails or when the object is not a T, so
    // callers check it before use.
    template <typename T = Object>
    T* Load(const std::string& file, const std::string& name)
    {
        for (const FileDescription& f : m_Files)
            if (f.bundlePath == file)
                if (const ObjectDescription* d = f.FindObject(name))
                {
                    const int id = GetPersistentManager().GetInstanceIDFromPathAndLocalID(file, d->pathID);
                    Object* object = LoadObjectForInstanceID(id);
                    // Recorded before the cast, so an object of an unexpected class is still
                    // destroyed in TearDown.
                    if (object)
                        m_Loaded.push_back(id);
                    return dynamic_cast<T*>(object);
                }
        return nullptr;
    }
    fs::path m_Root;
    // The descriptions of the latest build. Tests keep references into this vector, which stay
    // valid until it is assigned again.
    std::vector<FileDescription> m_Files;
    // Instance IDs rather than pointers, so TearDown can tell whether an object still exists.
    std::vector<int> m_Loaded;
};

// One object of each kind, with values that differ from zero or from the default so a dropped
// field shows. "@Gem/Transform" is a single name with a slash in it, and
// "sharedassets0.assets:@GemScript" crosses into the other file. Gem fixes path ID 100, so its
// transform follows with 101. The rotation (0, 0, 0.6, 0.8) has length one, as 0.36 + 0.64 = 1.
const char* const kEveryClass = R"({"objects": [
  {"class": "PlayerSettings", "name": "Player",
   "fields": {"defaultScreenOrientation": 4, "companyName": "Quarn", "allowedAutorotateToPortrait": false, "defaultScreenWidth": 640}},
  {"class": "InputManager", "name": "Input",
   "fields": {"m_Axes": [{"m_Name": "Swap", "positiveButton": "space", "gravity": 2.5, "snap": true, "type": 1}]}},
  {"class": "BuildSettings", "name": "Build", "fields": {"levels": ["Menu", "Board"]}},
  {"class": "GraphicsSettings", "name": "Graphics", "fields": {}},
  {"class": "QualitySettings", "name": "Quality",
   "fields": {"m_CurrentQuality": 0, "m_QualitySettings": [{"name": "Only", "antiAliasing": 4, "vSyncCount": 1}]}},
  {"class": "TimeManager", "name": "Time", "fields": {"Fixed Timestep": 0.05, "m_TimeScale": 0.5}},
  {"class": "TagManager", "name": "Tags", "fields": {"tags": ["Gem", ""], "User Layer 8": "Board"}},
  {"class": "MonoManager", "name": "Mono",
   "fields": {"m_AssemblyNames": ["QuarnEngine.dll", "Game.dll"], "m_Scripts": ["sharedassets0.assets:@GemScript"]}},
  {"class": "DelayedCallManager", "name": "Delayed"},
  {"class": "GameObject", "name": "Gem", "pathID": 100,
   "fields": {"m_Component": [{"first": 4, "second": "@Gem/Transform"}], "m_Name": "Gem", "m_Layer": 8, "m_Tag": 20000, "m_IsActive": true}},
  {"class": "Transform", "name": "Gem/Transform",
   "fields": {"m_GameObject": "@Gem", "m_LocalRotation": {"x": 0, "y": 0, "z": 0.6, "w": 0.8},
              "m_LocalPosition": {"x": -1.5, "y": 2.25, "z": 3}, "m_LocalScale": {"x": 2, "y": 2, "z": 2}}}
]})";

// The target of the script reference in mainData, and a text with a line break and an escaped
// accented letter, which must come back as the two UTF-8 bytes C3 A9.
const char* const kAssets = R"({"objects": [
  {"class": "MonoScript", "name": "GemScript",
   "fields": {"m_Name": "Gem", "m_ClassName": "Gem", "m_Namespace": "Board", "m_AssemblyName": "Game.dll", "m_ExecutionOrder": -5}},
  {"class": "TextAsset", "name": "Levels", "pathID": 7, "fields": {"m_Name": "levels", "m_Script": "line 1\nline 2 \u00e9"}}
]})";

TEST_F(Pipeline, EveryDescribedClassReadsBackItsValues)
{
    // Both files go into one build, since the MonoManager in the first refers to a script in the
    // second. A thrown error ends the test here, before Load is called without a manager.
    ASSERT_NO_THROW(Build({{"mainData.json", kEveryClass}, {"sharedassets0.assets.json", kAssets}}));

    auto* player = Load<PlayerSettings>("mainData", "Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->defaultScreenOrientation, 4);
    EXPECT_FALSE(player->allowedAutorotateToPortrait);
    EXPECT_TRUE(player->allowedAutorotateToLandscapeLeft) << "a field not given keeps its default";

    auto* input = Load<InputManager>("mainData", "Input");
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(input->GetAxes().size(), 1u);
    const InputAxis& axis = input->GetAxes()[0];
    EXPECT_EQ(axis.m_Name, "Swap");
    EXPECT_EQ(axis.gravity, 2.5f);
    EXPECT_EQ(axis.type, 1);
    // Contrast this with the player settings above: a field left out of a whole object keeps the
    // class default, while one left out of a list element is zero.
    EXPECT_EQ(axis.sensitivity, 0.0f) << "a described element starts from zero values";

    auto* build = Load<BuildSettings>("mainData", "Build");
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->levels, (std::vector<std::string>{"Menu", "Board"}));

    auto* quality = Load<QualitySettings>("mainData", "Quality");
    ASSERT_NE(quality, nullptr);
    ASSERT_EQ(quality->m_QualitySettings.size(), 1u);
    EXPECT_EQ(quality->GetCurrent().antiAliasing, 4);
    EXPECT_EQ(quality->GetCurrent().vSyncCount, 1);

    auto* time = Load<TimeManager>("mainData", "Time");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetFixedDeltaTime(), 0.05f);

    auto* tags = Load<TagManager>("mainData", "Tags");
    ASSERT_NE(tags, nullptr);
    // These lookups take no manager argument and read the tag manager in use, so they hold only
    // after the load above. The tag list begins with "Gem", which gets 20000, the number the game
    // object's m_Tag carries.
    EXPECT_EQ(StringToTag("Gem"), 20000);
    EXPECT_EQ(LayerToString(8), "Board");

    auto* go = Load<Quarn::GameObject>("mainData", "Gem");
    ASSERT_NE(go, nullptr);
    EXPECT_STREQ(go->GetName(), "Gem");
    EXPECT_EQ(go->GetLayer(), 8u);
    EXPECT_EQ(go->GetTag(), 20000);
    auto* transform = Load<Transform>("mainData", "Gem/Transform");
    ASSERT_NE(transform, nullptr);
    // The component list and the separate load must lead to one and the same object. A second copy
    // would have equal values but another address.
    EXPECT_EQ(go->QueryTransform(), transform);
    EXPECT_EQ(transform->GetLocalPosition(), Vector3f(-1.5f, 2.25f, 3.0f));
    EXPECT_EQ(transform->GetLocalScale(), Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(transform->GetLocalRotation().z, 0.6f);

    // A reference into another file goes through the file's external references.
    auto* mono = Load<MonoManager>("mainData", "Mono");
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->GetAssemblyNames(), (std::vector<std::string>{"QuarnEngine.dll", "Game.dll"}));
    // The list holds instance IDs, not pointers. The script is therefore loaded by its own file
    // and name, and the two IDs are compared.
    ASSERT_EQ(mono->GetScripts().size(), 1u);
    auto* script = Load<MonoScript>("sharedassets0.assets", "GemScript");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(*mono->GetScripts().begin(), script->GetInstanceID());
    EXPECT_EQ(script->GetScriptClassName(), "Gem");
    EXPECT_EQ(script->GetNameSpace(), "Board");
    EXPECT_EQ(script->GetExecutionOrder(), -5);

    auto* text = Load<TextAsset>("sharedassets0.assets", "Levels");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetScript(), "line 1\nline 2 \xC3\xA9");

    // And generically: every described field of every object.
    for (const FileDescription& file : m_Files)
        for (const ObjectDescription& d : file.objects)
        {
            // Most of these objects are loaded already, so this finds them again by their IDs and
            // checks them through the generic path. It also covers the classes without checks of
            // their own above, such as GraphicsSettings and DelayedCallManager.
            Object* object = Load(file.bundlePath, d.name);
            ASSERT_NE(object, nullptr) << d.name;
            // Comparison is limited to the fields the description gives. The expected side is a
            // fresh object filled from the same description, so both sides have gone through the
            // same conversions, such as 0.05 becoming a float. An empty string means no
            // difference.
            EXPECT_EQ(FirstDifferenceWithin(d.fields, DescribedObjectValues(d, file), LoadedObjectValues(*object, m_Files)), "") << d.name;
        }
}

TEST_F(Pipeline, PathIDsAreFixedOrFollowThePreviousObject)
{
    // A mix of fixed and free path IDs: "b" fixes the ID it would have got anyway, "d" leaves a
    // gap, and "f" steps back to a number inside that gap.
    ASSERT_NO_THROW(Build({{"level1.json", R"({"objects": [
        {"class": "TextAsset", "name": "a"},
        {"class": "TextAsset", "name": "b", "pathID": 2},
        {"class": "TextAsset", "name": "c"},
        {"class": "TextAsset", "name": "d", "pathID": 10},
        {"class": "TextAsset", "name": "e"},
        {"class": "TextAsset", "name": "f", "pathID": 4}]})"}}));
    std::map<std::string, int> ids;
    for (const ObjectDescription& d : m_Files[0].objects)
        ids[d.name] = d.pathID;
    // The first object starts at 1 and a free one takes the previous ID plus one: "c" follows 2
    // with 3 and "e" follows 10 with 11. A fixed ID is taken as given, so "f" may have 4 after 11
    // because no other object has it.
    EXPECT_EQ(ids, (std::map<std::string, int>{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 10}, {"e", 11}, {"f", 4}}));
    for (const auto& [name, id] : ids)
        EXPECT_NE(Load<TextAsset>("level1", name), nullptr) << name;
}

// A repeat describes alike objects once: nested repeats expand outermost first, names and
// references take the indices, "$index" computes numbers, and a list field repeats as well.
TEST_F(Pipeline, RepeatsExpandIntoObjectsAndListItems)
{
    // Describes a row with two by three cells, first as references in the row's child list and
    // then as the cells' own objects. The two nested repeats must run in the same order for child
    // n to be cell n.
    ASSERT_NO_THROW(Build({{"level1.json", R"({"objects": [
        {"class": "GameObject", "name": "Row", "fields": {"m_Component": [{"first": 4, "second": "@Row/Transform"}]}},
        {"class": "Transform", "name": "Row/Transform", "fields": {"m_GameObject": "@Row",
            "m_Children": [{"$for": "y", "count": 2, "each": {"$for": "x", "count": 3, "each": "@Cell {y} {x}/Transform"}}]}},
        {"$for": "y", "count": 2, "each": {"$for": "x", "count": 3, "each": [
            {"class": "GameObject", "name": "Cell {y} {x}", "fields": {"m_Name": "Cell {y} {x}", "m_Component": [{"first": 4, "second": "@Cell {y} {x}/Transform"}]}},
            {"class": "Transform", "name": "Cell {y} {x}/Transform", "fields": {"m_GameObject": "@Cell {y} {x}", "m_Father": "@Row/Transform",
                "m_LocalPosition": {"x": {"$index": "x", "times": 0.5, "plus": -1}, "y": {"$index": "y", "times": 2}, "z": 7}}}]}},
        {"class": "TextAsset", "name": "Text", "fields": {"m_Script": "Shader { {y} }"}},
        {"$for": "n", "from": 224, "count": 2, "each": {"class": "TextAsset", "name": "level{n}", "fields": {"m_Script": "{n}"}}}]})"}}));
    std::vector<std::string> names;
    for (const ObjectDescription& d : m_Files[0].objects)
        names.push_back(d.name);
    // The inner index moves fastest, and the two objects in the repeated list stay together for
    // each step: game object, then transform. Objects outside the repeats keep their place before
    // or after them.
    EXPECT_EQ(names, (std::vector<std::string>{"Row", "Row/Transform", "Cell 0 0", "Cell 0 0/Transform", "Cell 0 1", "Cell 0 1/Transform",
                                               "Cell 0 2", "Cell 0 2/Transform", "Cell 1 0", "Cell 1 0/Transform", "Cell 1 1",
                                               "Cell 1 1/Transform", "Cell 1 2", "Cell 1 2/Transform", "Text", "level224", "level225"}));
    // The row takes 1 and 2, and the cells take two IDs each from 3 on. Cell (1, 2) is the sixth,
    // so its game object has 13 and its transform 14.
    EXPECT_EQ(m_Files[0].FindObject("Cell 1 2/Transform")->pathID, 14) << "expanded objects take the following path IDs";
    auto* row = Load<Transform>("level1", "Row/Transform");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->GetChildrenCount(), 6);
    auto* cell = Load<Transform>("level1", "Cell 1 2/Transform");
    ASSERT_NE(cell, nullptr);
    // Child 5 is y 1, x 2, since 1 x 3 + 2 = 5.
    EXPECT_EQ(&row->GetChild(5), cell);
    // "$index" multiplies first and then adds: x is 2 x 0.5 - 1 = 0 and y is 1 x 2 = 2. For cell
    // (0, 1) in the next check x is 1 x 0.5 - 1 = -0.5.
    EXPECT_EQ(cell->GetLocalPosition(), Vector3f(0, 2, 7));
    EXPECT_EQ(Load<Transform>("level1", "Cell 0 1/Transform")->GetLocalPosition(), Vector3f(-0.5f, 0, 7));
    EXPECT_STREQ(Load<Quarn::GameObject>("level1", "Cell 1 2")->GetName(), "Cell 1 2");
    EXPECT_EQ(Load<TextAsset>("level1", "Text")->GetScript(), "Shader { {y} }") << "braces outside a repeat stay";
    EXPECT_EQ(Load<TextAsset>("level1", "level225")->GetScript(), "225") << "a repeat with \"from\" counts from there";
}

TEST_F(Pipeline, AtlasGeneratorsPackImagesAndDescribeThemAlike)
{
    // Shared by the image and the description request, so both pack the same input. With a padding
    // of 1 the first image goes to (1, 1) and the next to x 4, which is 1 + 2 + 1.
    const char* parameters = R"("width": 8, "height": 4, "padding": 1,
        "images": [{"name": "ab", "width": 2, "height": 2, "colour": [9, 8, 7, 6]}, {"name": "c", "width": 3, "height": 1, "colour": [1, 2, 3, 4]}])";
    const Json image = RunContentGenerator(Json::parse(std::string(R"({"$generate": "atlasImage", )") + parameters + "}"));
    const Json description = RunContentGenerator(Json::parse(std::string(R"({"$generate": "atlasDescription", )") + parameters + "}"));
    // Three bytes come first: the format and a two-byte count of images. An entry is a two-byte
    // name length, the name, then x, y, width and height in two bytes each. The eight bytes after
    // them are zero for these images. "c" therefore reads 4, 1, 3, 1.
    const std::vector<uint8_t> expected = {2, 0, 2,
                                           0, 2, 'a', 'b', 0, 1, 0, 1, 0, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0, 1, 'c', 0, 4, 0, 1, 0, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(static_cast<const std::vector<uint8_t>&>(description.get_binary()), expected) << "format 2, big-endian, y from the top";
    const auto& pixels = image.get_binary();
    // Pixels are stored from the bottom row up while the table counts y from the top. In this
    // image of height 4, row r from the top is stored as row 3 - r.
    ASSERT_EQ(pixels.size(), 8u * 4 * 4);
    // "ab" covers x 1-2 of the rows 1-2 from the top, rows 2-1 from the bottom.
    EXPECT_EQ(pixels[(2 * 8 + 1) * 4], 9);
    // Row 1 from the bottom is row 2 from the top, and x 2 is the right column: the bottom-right
    // pixel of "ab". The added 3 picks its alpha.
    EXPECT_EQ(pixels[(1 * 8 + 2) * 4 + 3], 6);
    EXPECT_EQ(pixels[(0 * 8 + 1) * 4 + 3], 0) << "the padding row stays clear";
    EXPECT_EQ(pixels[(2 * 8 + 4) * 4], 1) << "\"c\" beside it on the top row";
    // An image 5 wide cannot fit an atlas 4 wide, even without padding.
    EXPECT_THROW(RunContentGenerator(Json::parse(R"({"$generate": "atlasImage", "width": 4, "height": 4, "padding": 0,
        "images": [{"name": "big", "width": 5, "height": 1, "colour": [0, 0, 0, 0]}]})")), ContentError);
    // Both images would fit, so the repeated name "x" is what gets this refused: entries are found
    // by name.
    EXPECT_THROW(RunContentGenerator(Json::parse(R"({"$generate": "atlasDescription", "width": 8, "height": 8, "padding": 0,
        "images": [{"name": "x", "digit": 1, "scale": 1, "colour": [0, 0, 0, 0]}, {"name": "x", "digit": 2, "scale": 1, "colour": [0, 0, 0, 0]}]})")), ContentError);

    // A slash grown by one pixel: 3 + 2 + 2 wide, 5 + 2 + 2 high; its top stroke (right column,
    // drawn at x 4, y 2 from the top-left) covers x 3-5 and y 1-3, the border row stays clear.
    const Json outlined = RunContentGenerator(Json::parse(R"({"$generate": "atlasImage", "width": 8, "height": 9, "padding": 0,
        "images": [{"name": "/", "character": "/", "scale": 1, "outline": 1, "colour": [5, 5, 5, 255]}]})"));
    const auto& grown = outlined.get_binary();
    // Turns a row counted from the top into the stored bottom-up order of the image 9 high and 8
    // wide, and reads the alpha byte.
    const auto alphaAt = [&](int x, int yFromTop) { return grown[size_t(((8 - yFromTop) * 8 + x) * 4 + 3)]; };
    EXPECT_EQ(alphaAt(4, 2), 255) << "the stroke";
    EXPECT_EQ(alphaAt(5, 1), 255) << "the outline beside it";
    EXPECT_EQ(alphaAt(1, 1), 0) << "away from every stroke";
    EXPECT_EQ(alphaAt(4, 0), 0) << "the border row";
    // The slash was accepted as a character above; a letter has no drawing and is refused.
    EXPECT_THROW(RunContentGenerator(Json::parse(R"({"$generate": "atlasImage", "width": 8, "height": 9, "padding": 0,
        "images": [{"name": "a", "character": "a", "scale": 1, "colour": [0, 0, 0, 0]}]})")), ContentError);

    // A numbered icon: "17" in ink over a 9 x 7 ground, 7 wide (two digits and a gap) and 5
    // high, centred one pixel in; the "1" draws its middle column, the "7" its top row.
    const Json numbered = RunContentGenerator(Json::parse(R"({"$generate": "atlasImage", "width": 9, "height": 7, "padding": 0,
        "images": [{"name": "goal17", "width": 9, "height": 7, "colour": [10, 20, 30, 255], "number": "17", "ink": [250, 250, 250, 255], "scale": 1}]})"));
    const auto& icon = numbered.get_binary();
    // The same flip for an image 7 high and 9 wide, reading the red byte. Red alone tells ink
    // (250) from ground (10).
    const auto redAt = [&](int x, int yFromTop) { return icon[size_t(((6 - yFromTop) * 9 + x) * 4)]; };
    EXPECT_EQ(redAt(0, 0), 10) << "the ground";
    // The digits are 3 wide with a gap of 1, so they start at x (9 - 7) / 2 = 1. The "1" has
    // columns 1 to 3 with its stroke in column 2, column 4 is the gap, and the "7" has columns 5
    // to 7.
    EXPECT_EQ(redAt(2, 1), 250) << "the 1's stroke";
    EXPECT_EQ(redAt(1, 3), 10) << "beside the 1's stroke";
    EXPECT_EQ(redAt(5, 1), 250) << "the 7's top row";
    EXPECT_EQ(redAt(4, 1), 10) << "the gap between the digits";
    // Two digits need 7 pixels and the image has 3.
    EXPECT_THROW(RunContentGenerator(Json::parse(R"({"$generate": "atlasImage", "width": 9, "height": 7, "padding": 0,
        "images": [{"name": "x", "width": 3, "height": 7, "colour": [0, 0, 0, 0], "number": "17", "ink": [0, 0, 0, 0], "scale": 1}]})")), ContentError)
        << "a number wider than its image";
    EXPECT_THROW(RunContentGenerator(Json::parse(R"({"$generate": "atlasImage", "width": 9, "height": 7, "padding": 0,
        "images": [{"name": "x", "width": 9, "height": 7, "colour": [0, 0, 0, 0], "number": "1a", "ink": [0, 0, 0, 0], "scale": 1}]})")), ContentError)
        << "a number with a letter";
}

// A flat look placed in an atlas is the "shape" generator's image of the same figure, pixel
// for pixel, at the place the entry gives; overlapping places are refused.
TEST_F(Pipeline, AtlasImagesCarryPlacedFiguresAsTheShapeGeneratorDrawsThem)
{
    // One description of the figure is used for the stand-alone image and for the atlas entry, so
    // a differing pixel can only come from the placing or the drawing.
    const char* figure = R"("shape": "star", "colour": [200, 40, 40, 255], "background": [10, 20, 30, 255], "mark": "frame", "markColour": [255, 255, 255, 255])";
    const Json shape = RunContentGenerator(Json::parse(std::string(R"({"$generate": "shape", "size": 16, )") + figure + "}"));
    // "look" is placed by its x and y, while "after" has no place and is packed around it.
    const std::string images = std::string(R"("width": 40, "height": 20, "padding": 1, "images": [{"name": "look", "width": 16, "height": 16, "x": 20, "y": 3, )") +
                               figure + R"(}, {"name": "after", "width": 2, "height": 2, "colour": [1, 1, 1, 1]}])";
    const Json atlas = RunContentGenerator(Json::parse(std::string(R"({"$generate": "atlasImage", )") + images + "}"));
    const auto& a = atlas.get_binary();
    const auto& f = shape.get_binary();
    int differing = 0;
    for (int y = 0; y < 16; ++y)      // from the image's bottom
        for (int x = 0; x < 16; ++x)
        {
            // Maps a row of the figure, counted from its bottom, to a stored row of the atlas. The
            // figure's top is at 3, so its bottom row lies 18 from the top: y 0 gives 19 - 18 = 1
            // and y 15 gives 19 - 3 = 16.
            const int row = 20 - 1 - (3 + 15 - y);
            for (int c = 0; c < 4; ++c)
                differing += a[size_t((row * 40 + 20 + x) * 4 + c)] != f[size_t((y * 16 + x) * 4 + c)];
        }
    // Bytes are counted in the loop and checked once, so a misplaced figure gives one failure
    // instead of up to 1024.
    EXPECT_EQ(differing, 0);
    const Json description = RunContentGenerator(Json::parse(std::string(R"({"$generate": "atlasDescription", )") + images + "}"));
    const auto& d = description.get_binary();
    // The first entry: 2 + "look" then x 20, y 3; the packed one goes to the top-left corner.
    EXPECT_EQ((std::vector<uint8_t>(d.begin() + 9, d.begin() + 13)), (std::vector<uint8_t>{0, 20, 0, 3}));
    EXPECT_EQ((std::vector<uint8_t>(d.begin() + 32, d.begin() + 36)), (std::vector<uint8_t>{0, 1, 0, 1}));
    // The images share the single pixel (3, 3), which is enough to be refused.
    EXPECT_THROW(RunContentGenerator(Json::parse(R"({"$generate": "atlasImage", "width": 8, "height": 8, "padding": 0,
        "images": [{"name": "a", "width": 4, "height": 4, "x": 0, "y": 0, "colour": [0, 0, 0, 0]},
                   {"name": "b", "width": 4, "height": 4, "x": 3, "y": 3, "colour": [0, 0, 0, 0]}]})")), ContentError);
    // Here 5 + 4 = 9 passes the right edge at 8.
    EXPECT_THROW(RunContentGenerator(Json::parse(R"({"$generate": "atlasImage", "width": 8, "height": 8, "padding": 0,
        "images": [{"name": "a", "width": 4, "height": 4, "x": 5, "y": 0, "colour": [0, 0, 0, 0]}]})")), ContentError);
}

// The message of the error a generator request throws, or "" when it makes its value.
std::string GeneratorError(const std::string& request)
{
    // Content errors alone are turned into text. Another exception, such as one for malformed JSON
    // in the request, passes through and fails the calling test.
    try
    {
        RunContentGenerator(Json::parse(request));
    }
    catch (const ContentError& error)
    {
        return error.what();
    }
    return "";
}

// Art sources in an atlas: each SVG drawn into its image's box (clear parts in the background's
// colour, their alpha kept), packed and described as every other image; a rasterised image is
// kept in the cache and drawn again only when its source changes; a missing, broken or
// escaping source and a sprite larger than its atlas are refused with the file's name or both
// sizes.
TEST_F(Pipeline, AtlasImagesDrawArtSourcesOnceAndRefuseBadOnes)
{
    // Both folders lie under the test's root, so the cache starts empty and the first run has to
    // draw.
    const fs::path art = m_Root / "art", cache = m_Root / "cache";
    fs::create_directories(art);
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(art / name, std::ios::binary) << text;
    };
    write("red.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2" viewBox="0 0 4 2"><rect width="4" height="2" fill="#ff0000"/></svg>)");
    write("half.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2" viewBox="0 0 2 2"><rect x="1" width="1" height="2" fill="#0000ff"/></svg>)");
    write("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
    SetArtFolders(art.string(), cache.string());
    // The art folders are shared by the whole process. A destructor puts them back even when a
    // failed ASSERT leaves the test early; otherwise later tests would look for their art in a
    // deleted folder.
    struct Reset
    {
        ~Reset() { UseSourceArtFolders(); }
    } reset;

    const std::string images = R"("width": 12, "height": 6, "padding": 1, "images": [{"name": "red", "svg": "red.svg", "width": 4, "height": 2},
        {"name": "half", "svg": "half.svg", "width": 2, "height": 2, "background": [10, 20, 30, 0]}])";
    // The counter covers the whole process and earlier tests may have raised it, so the checks
    // compare differences.
    const int64_t before = RasterisedArtCount();
    const Json atlas = RunContentGenerator(Json::parse(R"({"$generate": "atlasImage", )" + images + "}"));
    EXPECT_EQ(RasterisedArtCount() - before, 2);
    const auto& pixels = atlas.get_binary();
    ASSERT_EQ(pixels.size(), 12u * 6 * 4);
    // Gives the four bytes of a pixel with y counted from the top; 5 - y turns it into the stored
    // row of this image 6 high.
    const auto at = [&](int x, int yFromTop) { return std::vector<uint8_t>(&pixels[size_t(((5 - yFromTop) * 12 + x) * 4)], &pixels[size_t(((5 - yFromTop) * 12 + x) * 4) + 4]); };
    EXPECT_EQ(at(1, 1), (std::vector<uint8_t>{255, 0, 0, 255})) << "the red source's top-left pixel";
    EXPECT_EQ(at(4, 2), (std::vector<uint8_t>{255, 0, 0, 255})) << "its bottom-right pixel";
    EXPECT_EQ(at(5, 1), (std::vector<uint8_t>{0, 0, 0, 0})) << "the padding after it";
    // With padding 1, "red" takes x 1 to 4 and "half" x 6 and 7, both in rows 1 and 2. The left
    // column of "half" is not drawn, so it shows the background's colour with the background's
    // alpha of 0.
    EXPECT_EQ(at(6, 1), (std::vector<uint8_t>{10, 20, 30, 0})) << "the clear half takes the background's colour";
    EXPECT_EQ(at(7, 2), (std::vector<uint8_t>{0, 0, 255, 255})) << "the drawn half";
    const Json description = RunContentGenerator(Json::parse(R"({"$generate": "atlasDescription", )" + images + "}"));
    const std::vector<uint8_t> expected = {2, 0, 2,
                                           0, 3, 'r', 'e', 'd', 0, 1, 0, 1, 0, 4, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0, 4, 'h', 'a', 'l', 'f', 0, 6, 0, 1, 0, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(static_cast<const std::vector<uint8_t>&>(description.get_binary()), expected);

    // The cache was filled by the first image request, so repeating it must raise the counter by
    // nothing and still give equal bytes.
    const int64_t warm = RasterisedArtCount();
    EXPECT_EQ(RunContentGenerator(Json::parse(R"({"$generate": "atlasImage", )" + images + "}")), atlas);
    EXPECT_EQ(RasterisedArtCount(), warm) << "nothing changed: both come from the cache";
    // The file keeps its name and size but has other content: the left half is now green. The
    // cache must notice the content, and "red" must still come from it.
    write("half.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2" viewBox="0 0 2 2"><rect width="1" height="2" fill="#00ff00"/></svg>)");
    const Json changed = RunContentGenerator(Json::parse(R"({"$generate": "atlasImage", )" + images + "}"));
    EXPECT_EQ(RasterisedArtCount(), warm + 1) << "only the changed source is drawn again";
    // Pixel (6, 1) is the top-left of "half", clear before and green now. The offset 1 reads the
    // green byte.
    EXPECT_EQ(changed.get_binary()[size_t(((5 - 1) * 12 + 6) * 4 + 1)], 255);

    // Builds a request for one image, by default in a 12 x 6 atlas with padding 1. The refusals
    // below quote that size.
    const auto single = [](const std::string& image, int width = 12, int height = 6) {
        return R"({"$generate": "atlasImage", "width": )" + std::to_string(width) + R"(, "height": )" + std::to_string(height) +
               R"(, "padding": 1, "images": [)" + image + "]}";
    };
    const std::string missing = GeneratorError(single(R"({"name": "m", "svg": "nothere.svg", "width": 2, "height": 2})"));
    EXPECT_NE(missing.find("\"nothere.svg\""), std::string::npos) << missing;
    const std::string broken = GeneratorError(single(R"({"name": "b", "svg": "broken.svg", "width": 2, "height": 2})"));
    EXPECT_NE(broken.find("\"broken.svg\""), std::string::npos) << broken;
    // The text after the file name has to go on for more than four characters past the colon, so a
    // message that merely ends with the name fails.
    EXPECT_GT(broken.size(), broken.find(": ", broken.find("broken.svg")) + 6) << "librsvg's message follows: " << broken;
    // The file "../red.svg" does not exist here, and the check accepts any message: what matters
    // is that the request is refused.
    EXPECT_NE(GeneratorError(single(R"({"name": "e", "svg": "../red.svg", "width": 2, "height": 2})")), "") << "outside the art folder";
    const std::string big = GeneratorError(single(R"({"name": "big", "svg": "red.svg", "width": 13, "height": 2})"));
    EXPECT_NE(big.find("13 x 2"), std::string::npos) << big;
    EXPECT_NE(big.find("12 x 6 atlas"), std::string::npos) << big;

    // An image larger than its atlas, or one placed past its edge, is refused by its name, its
    // size (and place) and the atlas's size, also when it is larger than any atlas may be.
    struct Refusal
    {
        const char* image;
        // A part of the message that must appear: the image's name, its size, its place if it has
        // one, and the atlas's size.
        const char* size;
    };
    // Padding counts against the atlas: "edge" needs 1 + 11 + 1 = 13 columns of 12, and "past"
    // ends at 8 + 4 = 12 with no column left. The digit has no size of its own in the request: at
    // scale 2 its 3 x 5 blocks become 6 x 10, and a border of one pixel on each side makes it 8 x
    // 12.
    const Refusal refusals[] = {
        {R"({"name": "tall", "svg": "red.svg", "width": 2, "height": 7})", "(\"tall\", 2 x 7) does not fit into the 12 x 6 atlas"},
        {R"({"name": "edge", "svg": "red.svg", "width": 11, "height": 2})", "(\"edge\", 11 x 2) does not fit into the 12 x 6 atlas"},
        {R"({"name": "huge", "svg": "red.svg", "width": 5000, "height": 2})", "(\"huge\", 5000 x 2) does not fit into the 12 x 6 atlas"},
        {R"({"name": "past", "svg": "red.svg", "width": 4, "height": 2, "x": 8, "y": 0})", "(\"past\", 4 x 2 at 8, 0) does not fit into the 12 x 6 atlas"},
        {R"({"name": "far", "svg": "red.svg", "width": 1, "height": 1, "x": 0, "y": 9000})", "(\"far\", 1 x 1 at 0, 9000) does not fit into the 12 x 6 atlas"},
        {R"({"name": "digit", "digit": 3, "scale": 2, "colour": [0, 0, 0, 255]})", "(\"digit\", 8 x 12) does not fit into the 12 x 6 atlas"},
    };
    for (const Refusal& r : refusals)
    {
        const std::string error = GeneratorError(single(r.image));
        EXPECT_NE(error.find(r.size), std::string::npos) << r.image << ": " << error;
    }
    // Taken just before the request, so the check shows that the size is compared with the atlas
    // before the source is drawn. Drawing first would cost 4096 x 4096 pixels for nothing.
    const int64_t drawnBefore = RasterisedArtCount();
    EXPECT_NE(GeneratorError(single(R"({"name": "huge", "svg": "red.svg", "width": 4096, "height": 4096})")), "");
    EXPECT_EQ(RasterisedArtCount(), drawnBefore) << "an image refused is never drawn";
}

// An atlas at density 2 is the same packing with every length doubled: the texture is twice as
// wide and high, each art source is rasterised at twice its box (a one-unit square of a
// four-unit drawing fills whole pixels, where density 1 would blend it), solid images, digit
// blocks and the padding double, and the description is the same table as at density 1. A warm
// run draws nothing again; a density other than 1 or 2, or a texture over the largest side, is
// refused.
TEST_F(Pipeline, AnAtlasAtDensityTwoDoublesItsPixelsAndKeepsItsTable)
{
    // A fresh cache again, so the counts below are those of this test's single art source.
    const fs::path art = m_Root / "art", cache = m_Root / "cache";
    fs::create_directories(art);
    std::ofstream(art / "corner.svg", std::ios::binary)
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" viewBox="0 0 4 4"><rect width="1" height="1" fill="#ff0000"/></svg>)";
    SetArtFolders(art.string(), cache.string());
    // Restores the process-wide art folders on each way out of the test, as in the test before.
    struct Reset
    {
        ~Reset() { UseSourceArtFolders(); }
    } reset;

    // The density text is inserted as it stands, either empty or with its leading comma. Leaving
    // the parameter out gives the image of density 1, which lets the checks compare the two.
    const auto request = [](const std::string& generator, const std::string& density) {
        return Json::parse(R"({"$generate": ")" + generator + R"(", "width": 16, "height": 10, "padding": 1)" + density +
                           R"(, "images": [{"name": "corner", "svg": "corner.svg", "width": 2, "height": 2},
                               {"name": "solid", "width": 3, "height": 1, "colour": [1, 2, 3, 4]},
                               {"name": "one", "digit": 1, "scale": 1, "colour": [9, 9, 9, 255]}]})");
    };
    const int64_t before = RasterisedArtCount();
    const Json doubled = RunContentGenerator(request("atlasImage", R"(, "density": 2)"));
    // One of the three images comes from an art source; the solid one and the digit do not count
    // as rasterised.
    EXPECT_EQ(RasterisedArtCount() - before, 1);
    const auto& pixels = doubled.get_binary();
    ASSERT_EQ(pixels.size(), 32u * 20 * 4) << "twice as wide and high";
    // The flip and the row length use the doubled size, 20 rows of 32 pixels. The coordinates in
    // the checks below are therefore pixels, twice the units of the request.
    const auto at = [&](int x, int yFromTop) { return std::vector<uint8_t>(&pixels[size_t(((19 - yFromTop) * 32 + x) * 4)], &pixels[size_t(((19 - yFromTop) * 32 + x) * 4) + 4]); };
    const std::vector<uint8_t> clear = {0, 0, 0, 0}, red = {255, 0, 0, 255}, solid = {1, 2, 3, 4}, ink = {9, 9, 9, 255};
    // "corner" at units (1, 1): pixels 2-5; its source's one-unit square is the pixel (2, 2).
    EXPECT_EQ(at(2, 2), red) << "drawn at twice the size, not blown up";
    EXPECT_EQ(at(3, 2), clear);
    EXPECT_EQ(at(1, 2), clear) << "the padding is two pixels";
    // "solid" at units (4, 1), 3 x 1: pixels x 8-13, y 2-3.
    EXPECT_EQ(at(8, 2), solid);
    EXPECT_EQ(at(13, 3), solid);
    EXPECT_EQ(at(14, 2), clear);
    EXPECT_EQ(at(8, 4), clear);
    // "one" at units (8, 1), 5 x 7 with a clear border: the digit's middle column is unit
    // (9 + 1, 2), a 2 x 2 block at pixels (20-21, 4-5); its left column is clear there.
    EXPECT_EQ(at(20, 4), ink);
    EXPECT_EQ(at(21, 5), ink);
    EXPECT_EQ(at(18, 4), clear);
    EXPECT_EQ(at(16, 2), clear) << "the digit's border";

    // The table is compared with the one made without a density, so whoever reads positions from
    // it needs no knowledge of the texture's real size.
    EXPECT_EQ(RunContentGenerator(request("atlasDescription", R"(, "density": 2)")), RunContentGenerator(request("atlasDescription", "")))
        << "the table stays in the units of density 1";
    const int64_t warm = RasterisedArtCount();
    EXPECT_EQ(RunContentGenerator(request("atlasImage", R"(, "density": 2)")), doubled);
    EXPECT_EQ(RasterisedArtCount(), warm) << "a warm run takes the doubled image from the cache";
    const Json single = RunContentGenerator(request("atlasImage", ""));
    EXPECT_EQ(single.get_binary().size(), 16u * 10 * 4);
    // The same source in the same box now needs 2 x 2 pixels instead of 4 x 4. Taking the cached
    // larger image would give wrong pixels, so one more drawing is expected.
    EXPECT_EQ(RasterisedArtCount(), warm + 1) << "the two densities are kept apart";

    EXPECT_NE(GeneratorError(request("atlasImage", R"(, "density": 3)").dump()), "");
    // The width is 4096 units, which becomes 8192 pixels at density 2. The message names the size
    // in units together with the density, as the description's writer knows it.
    const std::string large = GeneratorError(R"({"$generate": "atlasImage", "width": 4096, "height": 8, "padding": 0, "density": 2,
        "images": [{"name": "a", "width": 1, "height": 1, "colour": [0, 0, 0, 0]}]})");
    EXPECT_NE(large.find("4096 x 8 atlas at density 2"), std::string::npos) << large;
}

// The six plain pieces' sprites, drawn in grey (their silhouettes alone), differ pairwise:
// no two overlap by 0.8 or more of their union, so a player who cannot tell their colours
// apart tells them by their outlines. Every special of every colour has its art.
TEST_F(Pipeline, ThePiecesSilhouettesDifferWithoutTheirColours)
{
    // This test checks the project's real art, so it sets the source folders itself instead of
    // depending on what ran before.
    UseSourceArtFolders();
    const char* colours[] = {"red", "orange", "yellow", "green", "blue", "purple"};
    // The side in pixels at which the art is drawn. The comparison is a ratio of areas, so another
    // side would change the result slightly through rounding at the edges.
    constexpr int kSide = 62;
    std::vector<std::vector<bool>> silhouettes;
    for (const char* colour : colours)
    {
        const std::vector<uint8_t> pixels = RasteriseArt(std::string("Pieces/") + colour + ".svg", kSide, kSide);
        std::vector<bool> covered(kSide * kSide);
        // A pixel belongs to the silhouette when its alpha is at least half; the colour bytes are
        // ignored. Faint shadows and soft edges below 128 do not count.
        for (int i = 0; i < kSide * kSide; ++i)
            covered[size_t(i)] = pixels[size_t(i * 4 + 3)] >= 128;
        silhouettes.push_back(covered);
        // The variants are drawn for their errors alone: a missing or broken file throws and is
        // reported with its name. Their outlines are not compared.
        for (const char* special : {"-rows", "-columns", "-bomb", "-colourbomb", "-cycling", "-goal"})
            EXPECT_NO_THROW(RasteriseArt(std::string("Pieces/") + colour + special + ".svg", kSide, kSide)) << colour << special;
    }
    // Starting at a + 1 compares each pair once and no piece with itself: 15 pairs for six pieces.
    for (size_t a = 0; a < silhouettes.size(); ++a)
        for (size_t b = a + 1; b < silhouettes.size(); ++b)
        {
            int both = 0, either = 0;
            for (size_t i = 0; i < silhouettes[a].size(); ++i)
            {
                both += silhouettes[a][i] && silhouettes[b][i];
                either += silhouettes[a][i] || silhouettes[b][i];
            }
            // Shared pixels over pixels covered by either piece. With 800 shared of 1000 covered
            // the ratio is exactly 0.8 and fails. Two blank images would give 0 / 0, which is not
            // less than 0.8, so they fail too.
            EXPECT_LT(double(both) / either, 0.8) << colours[a] << " and " << colours[b];
        }
}

TEST_F(Pipeline, GeneratorsMakeImagesAndSounds)
{
    // Weights 2 and 3 share out five rows, so the first band gets two rows and the second three.
    const Json bands = RunContentGenerator(Json::parse(R"({"$generate": "bands", "width": 2, "height": 5,
        "bands": [{"weight": 2, "colour": [1, 2, 3, 4]}, {"weight": 3, "colour": [5, 6, 7, 8]}]})"));
    ASSERT_TRUE(bands.is_binary());
    // The bytes are built from the rule itself: rows 0 and 1 hold 1, 2, 3, 4 and the other rows 5,
    // 6, 7, 8, the same in both columns.
    std::vector<uint8_t> expected;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 4; ++c)
                expected.push_back(uint8_t((y < 2 ? 1 : 5) + c));
    // Compared as the byte vector it is (C++20 finds two equally good == for the binary type).
    EXPECT_EQ(static_cast<const std::vector<uint8_t>&>(bands.get_binary()), expected);

    const Json checker = RunContentGenerator(Json::parse(
        R"({"$generate": "checker", "width": 4, "height": 2, "cell": 2, "colours": [[0, 0, 0, 255], [255, 255, 255, 255]]})"));
    // 4 x 2 pixels of four bytes each make 32.
    ASSERT_EQ(checker.get_binary().size(), 32u);
    EXPECT_EQ(checker.get_binary()[0], 0);
    EXPECT_EQ(checker.get_binary()[2 * 4], 255) << "the third pixel of the bottom row is in the second cell";
    // The pixel above the last one. A cell is 2 high, so both rows lie in the same row of cells
    // and have the same colour at x 2.
    EXPECT_EQ(checker.get_binary()[(4 + 2) * 4], 255);

    const Json tone = RunContentGenerator(
        Json::parse(R"({"$generate": "tone", "sampleRate": 8000, "frequency": 2000, "seconds": 0.001, "amplitude": 0.5})"));
    const auto& samples = tone.get_binary();
    // 8000 samples a second for 0.001 seconds are 8 samples. At 2000 Hz a period has four of them,
    // so a sine gives zero, peak, zero and trough.
    ASSERT_EQ(samples.size(), 16u); // 8 samples of 16 bits
    // Puts the low byte first and the high byte second. The cast to a signed 16-bit value turns
    // the upper half of the range into negative samples.
    auto sample = [&](size_t n) { return int16_t(uint16_t(samples[n * 2] | (samples[n * 2 + 1] << 8))); };
    EXPECT_EQ(sample(0), 0);
    EXPECT_EQ(sample(1), 16384); // a quarter period: round(0.5 × 32767)
    EXPECT_EQ(sample(3), -16384);

    // Waveforms, a sweep and an envelope: (request, sample index, expected sample).
    struct ToneCase
    {
        const char* request;
        size_t n;
        int expected;
    };
    // Square at 2000 Hz is up at a quarter period and down from the half. Triangle at 1000 Hz has
    // eight samples a period, so sample 2 is its peak. An attack of 0.0005 s spans four samples,
    // so sample 1 has a quarter of 16384, which is 4096. In the last case sample 7 would be at the
    // trough, -16384, without the release that ends there at zero.
    const ToneCase toneCases[] = {
        {R"("waveform": "square", "frequency": 2000)", 1, 16384},
        {R"("waveform": "square", "frequency": 2000)", 2, -16384},
        {R"("waveform": "triangle", "frequency": 1000)", 2, 16384},
        {R"("waveform": "saw", "frequency": 2000)", 2, 0},
        // A sweep from 0 Hz: the phase moves by the frequency of the sample before, so sample 1 is still at 0.
        {R"("frequency": 0, "endFrequency": 4000)", 1, 0},
        {R"("frequency": 2000, "attack": 0.0005)", 1, 4096},
        {R"("frequency": 2000, "release": 0.000875)", 7, 0},
    };
    for (const ToneCase& c : toneCases)
    {
        // The shared part fixes the rate, length and amplitude, so the expected peak is 16384
        // throughout.
        const Json wave = RunContentGenerator(Json::parse(std::string(R"({"$generate": "tone", "sampleRate": 8000, "seconds": 0.001, "amplitude": 0.5, )") +
                                                          c.request + "}"));
        const auto& bytes = wave.get_binary();
        ASSERT_EQ(bytes.size(), 16u) << c.request;
        EXPECT_EQ(int16_t(uint16_t(bytes[c.n * 2] | (bytes[c.n * 2 + 1] << 8))), c.expected) << c.request << " sample " << c.n;
    }
    const Json noise = RunContentGenerator(Json::parse(
        R"({"$generate": "tone", "sampleRate": 8000, "frequency": 0, "seconds": 0.01, "amplitude": 1, "waveform": "noise"})"));
    int distinct = 0;
    // Compares the high byte of a sample with that of the one before it, at n * 2 + 1 and n * 2 -
    // 1. There are 80 samples and so 79 pairs; a few may agree by chance, which the limit of 60
    // leaves room for. A constant or slow wave stays far below it.
    for (size_t n = 1; n < 80; ++n)
        distinct += noise.get_binary()[n * 2 + 1] != noise.get_binary()[n * 2 - 1];
    EXPECT_GT(distinct, 60) << "noise changes from sample to sample";
    EXPECT_THROW(RunContentGenerator(Json::parse(
                     R"({"$generate": "tone", "sampleRate": 8000, "frequency": 0, "seconds": 0.01, "amplitude": 1, "waveform": "hum"})")),
                 ContentError);

    // A generated value fills a field like a described one: the bytes of a text.
    ASSERT_NO_THROW(Build({{"level1.json", R"({"objects": [{"class": "TextAsset", "name": "Picture",
        "fields": {"m_Script": {"$generate": "checker", "width": 1, "height": 1, "cell": 1, "colours": [[65, 66, 67, 68], [0, 0, 0, 0]]}}}]})"}}));
    auto* text = Load<TextAsset>("level1", "Picture");
    ASSERT_NE(text, nullptr);
    // The checker's single pixel has the first colour, 65, 66, 67, 68, which as text is "ABCD".
    EXPECT_EQ(text->GetScript(), "ABCD");
}

// A mesh request with the counts and bounds its result must have.
struct MeshCase
{
    // The part after the generator's and the mesh's name; the test adds those in front.
    const char* request;
    uint32_t vertices;
    uint32_t indices;
    Vector3f extent;
    // A flat mesh goes through its own centre, so "away from the centre" says nothing about its
    // side and a fixed direction is used instead.
    bool flat; // every face looks along +y
    Vector3f centre = Vector3f(0, 0, 0); // of the bounds, and the point every face looks away from
};

// Each primitive reads back as a mesh of its size whose every triangle faces out of the
// shape (clockwise front faces) and whose normals agree with the triangles.
TEST_F(Pipeline, MeshPrimitivesReadBackFacingOut)
{
    // The counts follow from the grids. The sphere has (8 + 1) x (4 + 1) = 45 vertices, as the
    // seam is doubled, and 8 x (2 x 4 - 2) = 48 triangles, as the rows at the poles have one per
    // segment. The plane has 3 x 4 vertices and 6 cells of six indices. Shapes with flat faces
    // share no vertices between triangles: 20 triangles give 60, and one subdivision gives four
    // times as many.
    const MeshCase cases[] = {
        {R"("shape": "box", "size": [1, 2, 3])", 24, 36, Vector3f(0.5f, 1, 1.5f), false},
        {R"("shape": "sphere", "radius": 0.5, "segments": 8, "rings": 4)", 45, 144, Vector3f(0.5f, 0.5f, 0.5f), false},
        {R"("shape": "plane", "size": [10, 4], "cells": [2, 3])", 12, 36, Vector3f(5, 0, 2), true},
        {R"("shape": "plane", "size": [2, 2], "cells": [1, 1], "uv": [0.25, 0.5, 0.75, 1])", 4, 6, Vector3f(1, 0, 1), true},
        {R"("shape": "capsule", "radius": 0.5, "height": 2, "segments": 8, "rings": 2)", 54, 192, Vector3f(0.5f, 1, 0.5f), false},
        // Light volumes: flat faces holding the unit sphere (the nearest face plane at 1).
        {R"("shape": "icosahedron")", 60, 60, Vector3f(1.0704663f, 1.0704663f, 1.0704663f), false},
        {R"("shape": "icosphere", "subdivisions": 1)", 240, 240, Vector3f(1.0704663f, 1.0704663f, 1.0704663f), false},
        {R"("shape": "pyramid")", 18, 18, Vector3f(1, 1, 0.5f), false, Vector3f(0, 0, 0.5f)},
    };
    std::string objects;
    // Names the objects M0, M1 and so on after their place in the table and puts them into a
    // single file, so one build serves the whole table.
    for (size_t i = 0; i < std::size(cases); ++i)
        objects += std::string(i ? "," : "") + R"({"class": "Mesh", "name": "M)" + std::to_string(i) +
                   R"(", "fields": {"$generate": "mesh", "name": "Shape", )" + cases[i].request + "}}";
    ASSERT_NO_THROW(Build({{"sharedassets0.assets.json", "{\"objects\": [" + objects + "]}"}}));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].request);
        Mesh* mesh = Load<Mesh>("sharedassets0.assets", "M" + std::to_string(i));
        ASSERT_NE(mesh, nullptr);
        // The name inside the mesh is the generator's, the same for each case. The description's
        // name, such as M0, serves to find the object.
        EXPECT_EQ(mesh->GetName(), std::string("Shape"));
        ASSERT_EQ(mesh->GetVertexCount(), cases[i].vertices);
        EXPECT_EQ(mesh->GetTotalIndexCount(), cases[i].indices);
        EXPECT_LT(Magnitude(mesh->GetBounds().GetExtent() - cases[i].extent), 1e-5f);
        EXPECT_LT(Magnitude(mesh->GetBounds().GetCenter() - cases[i].centre), 1e-5f);
        std::vector<Vector3f> p(mesh->GetVertexCount());
        mesh->CopyVertices(p.data());
        const VertexData& data = mesh->GetVertexData();
        const uint8_t* bytes = data.GetDataPtr();
        // Distance in bytes from one vertex to the next in the first stream, needed to read the
        // normals below.
        const int stride = data.GetStreams()[0].stride;
        std::vector<uint32_t> triangles;
        mesh->GetTriangles(triangles);
        ASSERT_EQ(triangles.size(), cases[i].indices);
        for (size_t t = 0; t < triangles.size(); t += 3)
        {
            const Vector3f a = p[triangles[t]], b = p[triangles[t + 1]], c = p[triangles[t + 2]];
            // This cross product points out of the side from which the triangle is a front face.
            // Its length is twice the area, so a triangle without area gives zero and fails the
            // strict comparison.
            const Vector3f face = Cross(b - a, c - a);
            // For a closed shape the direction runs from the shape's centre to the middle of the
            // triangle. The pyramid's centre is at z 0.5, which is why the case carries it.
            const Vector3f out = cases[i].flat ? Vector3f(0, 1, 0) : (a + b + c) / 3.0f - cases[i].centre;
            ASSERT_GT(Dot(face, out), 0.0f) << "triangle " << t / 3;
            for (int k = 0; k < 3; ++k)
            {
                Vector3f n;
                // The normal follows the position's three floats, hence 12 bytes in. Copying the
                // bytes avoids reading a Vector3f through a byte pointer.
                std::memcpy(&n, bytes + size_t(triangles[t + k]) * size_t(stride) + 12, sizeof(n));
                EXPECT_NEAR(Magnitude(n), 1.0f, 1e-5f);
                // A vertex normal may lean away from the face on a round shape, so it has to share
                // the face's side and need not be equal to it.
                EXPECT_GT(Dot(n, face), 0.0f) << "triangle " << t / 3;
            }
        }
    }
    // The plane given a texture rectangle spans it, u along x and v along z as the whole one.
    Mesh* cut = Load<Mesh>("sharedassets0.assets", "M3");
    // M3 is the fourth entry of the table, so the table's order matters here.
    ASSERT_NE(cut, nullptr);
    std::vector<Vector3f> p(cut->GetVertexCount());
    cut->CopyVertices(p.data());
    StrideIterator<Vector2f> uv = cut->GetVertexData().GetUvCursor(0);
    for (size_t i = 0; i < p.size(); ++i, ++uv)
    {
        // One cell has just the four corners, so the sign of x picks 0.25 or 0.75 and the sign of
        // z picks 0.5 or 1. A larger grid would have values in between.
        EXPECT_FLOAT_EQ((*uv).x, p[i].x < 0 ? 0.25f : 0.75f) << "vertex " << i;
        EXPECT_FLOAT_EQ((*uv).y, p[i].z < 0 ? 0.5f : 1.0f) << "vertex " << i;
    }
}

// A vertex resource holds a zero, the count of its records and four records a quad (x, y, z, u,
// v as little-endian floats): bottom-left, top-left, bottom-right, top-right, each corner with
// its corner of the texture's rectangle (a mirrored quad's u running right to left).
TEST_F(Pipeline, VertexResourcesHoldFourRecordsAQuadInThePoolsWinding)
{
    // The nine numbers are centre x and y, width, height, z, and the texture corners u, v and u,
    // v. The first quad has its centre at (1, 2) and is 4 x 2, so it spans x -1 to 3 and y 1 to 3.
    // The second gives u from 0.5 to 0 and is mirrored.
    const Json made = RunContentGenerator(Json::parse(R"({"$generate": "vertexResource", "quads": [
        [1, 2, 4, 2, 0.5, 0.25, 0.5, 0.75, 1], [0, 0, 2, 2, -1, 0.5, 0, 0, 0.25]]})"));
    ASSERT_TRUE(made.is_binary());
    const auto& bytes = made.get_binary();
    ASSERT_EQ(bytes.size(), 8u + 8 * 20) << "two quads of four records";
    // Reads one of the two leading integers at a byte offset. Copying avoids depending on the
    // alignment of the byte array.
    auto word = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    // A record is 20 bytes, five floats, after 8 leading bytes. Field 4 of record 1 is at 8 + 20 +
    // 16 = 44.
    auto value = [&](size_t record, size_t field) {
        float v;
        std::memcpy(&v, &bytes[8 + record * 20 + field * 4], 4);
        return v;
    };
    EXPECT_EQ(word(0), 0);
    EXPECT_EQ(word(4), 8);
    // record; x, y, z, u, v
    const float expected[8][5] = {{-1, 1, 0.5f, 0.25f, 0.5f}, {-1, 3, 0.5f, 0.25f, 1}, {3, 1, 0.5f, 0.75f, 0.5f}, {3, 3, 0.5f, 0.75f, 1},
                                  {-1, -1, -1, 0.5f, 0}, {-1, 1, -1, 0.5f, 0.25f}, {1, -1, -1, 0, 0}, {1, 1, -1, 0, 0.25f}};
    // Exact comparison works because the inputs and results are halves, quarters and whole
    // numbers, which a float holds without rounding.
    for (size_t r = 0; r < 8; ++r)
        for (size_t f = 0; f < 5; ++f)
            EXPECT_EQ(value(r, f), expected[r][f]) << "record " << r << " field " << f;
    // The pool draws a quad's records as the triangles (0, 1, 2) and (3, 2, 1): both clockwise.
    for (size_t q = 0; q < 2; ++q)
        for (const auto& t : {std::array<size_t, 3>{0, 1, 2}, std::array<size_t, 3>{3, 2, 1}})
        {
            const size_t a = 4 * q + t[0], b = 4 * q + t[1], c = 4 * q + t[2];
            // The z part of the cross product, negative for a clockwise turn. In the first
            // triangle of quad 0, from (-1, 1) to (-1, 3) and (3, 1), it is 0 x 0 - 2 x 4 = -8.
            const float cross = (value(b, 0) - value(a, 0)) * (value(c, 1) - value(a, 1)) - (value(b, 1) - value(a, 1)) * (value(c, 0) - value(a, 0));
            EXPECT_LT(cross, 0.0f) << "quad " << q << " winds clockwise";
        }
    // A quad with too few numbers, one with a negative width, and an object where the list should
    // be.
    for (const char* bad : {R"([[1, 2, 3]])", R"([[0, 0, -1, 1, 0, 0, 0, 1, 1]])", R"({"a": 1})"})
        EXPECT_THROW(RunContentGenerator(Json::parse(std::string(R"({"$generate": "vertexResource", "quads": )") + bad + "}")), ContentError) << bad;
}

// A skinned bar reads back skinned: positions and normals alone in the first stream, three
// bind poses, every vertex on the two bones around it with weights adding to one (blended at
// the joints), and the blend shape "Bulge", found by the name hash curves use, lifting the
// top edge most at the middle.
TEST_F(Pipeline, SkinnedBarsReadBackWithBonesAndABulge)
{
    ASSERT_NO_THROW(Build({{"sharedassets0.assets.json",
                            R"({"objects": [{"class": "Mesh", "name": "Bar", "fields": {"$generate": "mesh", "name": "Bar",
                                "shape": "bar", "size": [4, 0.5], "cells": 8, "bulge": 0.75}}]})"}}));
    Mesh* mesh = Load<Mesh>("sharedassets0.assets", "Bar");
    ASSERT_NE(mesh, nullptr);
    // Eight cells have nine columns, each with a bottom and a top vertex: 18.
    ASSERT_EQ(mesh->GetVertexCount(), 18u);
    EXPECT_EQ(mesh->GetVertexData().GetStream(0).channelMask, 0x3u);
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelTexCoord0));
    ASSERT_EQ(mesh->GetBindposes().size(), 3u);
    // Entry (0, 3) is the x translation. The bones stand at x 0, 2 and 4 along the bar of length
    // 4, and a bind pose undoes its bone's place, so the third holds -4.
    EXPECT_FLOAT_EQ(mesh->GetBindposes()[2].Get(0, 3), -4.0f);
    ASSERT_EQ(mesh->GetSkin().size(), 18u);
    std::vector<Vector3f> p(18);
    mesh->CopyVertices(p.data());
    // Set when some vertex has weight on both bones. Without it, a bar bound rigidly to the
    // nearest bone at each joint could go unnoticed.
    bool blended = false;
    for (size_t v = 0; v < p.size(); ++v)
    {
        const BoneInfluence& b = mesh->GetSkin()[v];
        EXPECT_NEAR(b.weight[0] + b.weight[1], 1.0f, 1e-6f) << v;
        // The vertex lies between its two bones, nearer the heavier one.
        const float placed = b.weight[0] * 2.0f * float(b.boneIndex[0]) + b.weight[1] * 2.0f * float(b.boneIndex[1]);
        // Bone i stands at x 2i, so the weighted mean of the two bone places must be the vertex's
        // own x. At x 0.5 between bones 0 and 1 the weights are 0.75 and 0.25, and 0.25 x 2 = 0.5.
        EXPECT_NEAR(placed, p[v].x, 1e-5f) << v;
        blended |= b.weight[0] > 0.0f && b.weight[1] > 0.0f;
    }
    EXPECT_TRUE(blended);
    // Looked up by the hash of the name, the key a curve would carry. The single blend shape is
    // channel 0.
    const int bulge = mesh->GetBlendShapeChannelIndexByHash(ComputeCRC32("Bulge"));
    ASSERT_EQ(bulge, 0);
    const BlendShapeData& shapes = mesh->GetBlendShapeData();
    EXPECT_EQ(shapes.fullWeights[0], 100.0f);
    // The start values differ from the expected 0.75 and 0, so the checks after the loop fail when
    // no entry for the middle or the end is found.
    float middle = 0.0f, end = 1.0f;
    for (const BlendShapeVertex& d : shapes.vertices)
    {
        // The bar lies around y 0, so its top edge is the one with positive y.
        EXPECT_GT(p[d.index].y, 0.0f) << "only the top edge moves";
        if (std::fabs(p[d.index].x - 2.0f) < 1e-5f)
            middle = d.vertex.y;
        if (std::fabs(p[d.index].x) < 1e-5f)
            end = d.vertex.y;
    }
    // The bulge is 0.75 high at x 2, the middle of the bar, and nothing at x 0.
    EXPECT_FLOAT_EQ(middle, 0.75f);
    EXPECT_FLOAT_EQ(end, 0.0f);
}

// A bar lying flat faces up, its height along z, and carries the name hashes of the bones an
// Animator's skeleton skins it with and of its root bone.
TEST_F(Pipeline, AFlatBarFacesUpAndNamesItsSkeletonBones)
{
    ASSERT_NO_THROW(Build({{"sharedassets0.assets.json",
                            R"({"objects": [{"class": "Mesh", "name": "Strip", "fields": {"$generate": "mesh", "name": "Strip", "shape": "bar",
                                "size": [2, 0.5], "cells": 2, "facing": "up", "bones": ["A", "A/B", "A/B/C"], "rootBone": "A"}}]})"}}));
    Mesh* mesh = Load<Mesh>("sharedassets0.assets", "Strip");
    ASSERT_NE(mesh, nullptr);
    const dynamic_array<uint32_t>& hashes = mesh->GetBoneNameHashes();
    // Hashes are made from full bone paths and not from the last name: the second is that of
    // "A/B". Their order is that of the bones in the request, which is also the order of the bind
    // poses.
    EXPECT_EQ(std::vector<uint32_t>(hashes.begin(), hashes.end()), (std::vector<uint32_t>{ComputeCRC32("A"), ComputeCRC32("A/B"), ComputeCRC32("A/B/C")}));
    EXPECT_EQ(mesh->GetRootBoneNameHash(), ComputeCRC32("A"));
    ASSERT_EQ(mesh->GetBindposes().size(), 3u);
    std::vector<Vector3f> p(mesh->GetVertexCount());
    mesh->CopyVertices(p.data());
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    // Without triangles the winding loop below would pass with nothing checked.
    ASSERT_FALSE(triangles.empty());
    // Lying flat moves the bar's height of 0.5 from y to z, so its edges are at z -0.25 and 0.25
    // and y is zero throughout.
    for (const Vector3f& v : p)
    {
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_NEAR(std::fabs(v.z), 0.25f, 1e-6f);
    }
    // Front faces wind so that (p1 - p0) x (p2 - p0) points out of the surface: up.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        EXPECT_GT(Cross(p[triangles[t + 1]] - p[triangles[t]], p[triangles[t + 2]] - p[triangles[t]]).y, 0.0f) << "triangle " << t / 3;
}

// Every combination of the axes becomes one sub-program naming and defining its keywords,
// in order (first axis slowest); an empty alternative adds none.
TEST_F(Pipeline, ShaderVariantsExpandEveryKeywordCombination)
{
    // Two axes with two alternatives each give four sub-programs. "B C" is one alternative that
    // sets two keywords together, and the empty one stands for "D" being off. The lines of "text"
    // are joined by line breaks, and "{{p}}" is where the sub-programs go.
    const Json text = RunContentGenerator(Json::parse(R"({"$generate": "shaderVariants",
        "text": ["Shader \"S\" {", "Program \"vp\" {", "{{p}}", "}", "}"],
        "programs": {"p": {"keywords": [["A", "B C"], ["", "D"]], "source": ["void main() {}"]}}})"));
    ASSERT_TRUE(text.is_string());
    // The order is A, then A D, then B C, then B C D. Each block lists its keywords and repeats
    // them as defines ahead of the source, so the text is compared whole: a missing line break or
    // define changes it.
    const std::string expected = "Shader \"S\" {\nProgram \"vp\" {\n"
                                 "SubProgram \"gles \" {\nKeywords { \"A\" }\n\"!!GLES\n#define A 1\nvoid main() {}\n\"\n}\n"
                                 "SubProgram \"gles \" {\nKeywords { \"A\" \"D\" }\n\"!!GLES\n#define A 1\n#define D 1\nvoid main() {}\n\"\n}\n"
                                 "SubProgram \"gles \" {\nKeywords { \"B\" \"C\" }\n\"!!GLES\n#define B 1\n#define C 1\nvoid main() {}\n\"\n}\n"
                                 "SubProgram \"gles \" {\nKeywords { \"B\" \"C\" \"D\" }\n\"!!GLES\n#define B 1\n#define C 1\n#define D 1\n"
                                 "void main() {}\n\"\n}\n\n}\n}\n";
    EXPECT_EQ(text.get<std::string>(), expected);
}

// A soft dot: full colour at the centre, (1 - d)^falloff of it at distance d (a fraction of
// the radius), nothing from the rim out; a sheet shrinks the dot frame by frame, read from the
// top-left row by row.
TEST_F(Pipeline, SoftDotsFadeToTheirRimAndSheetsShrinkThemFrameByFrame)
{
    // Reads a channel of a square image by its stored row, so y 0 is the bottom. The cast to int
    // makes failures print numbers instead of characters.
    auto pixel = [](const Json& image, int size, int x, int y, int channel) {
        return int(image.get_binary()[size_t((y * size + x) * 4 + channel)]);
    };
    // 4 x 4, radius 2: the inner pixels lie at d = sqrt(0.5) / 2, the corners beyond the rim.
    const Json linear = RunContentGenerator(
        Json::parse(R"({"$generate": "softDot", "size": 4, "falloff": 1, "tiles": 1, "colour": [255, 128, 0, 200]})"));
    ASSERT_EQ(linear.get_binary().size(), 64u);
    // The centre is at (2, 2) and the centre of pixel 1 at 1.5, so the distance is the square root
    // of 0.5, or 0.7071. Over the radius 2 that is 0.35355, and 255 x 0.64645 rounds to 165.
    EXPECT_EQ(pixel(linear, 4, 1, 1, 0), 165); // 255 x (1 - 0.35355)
    EXPECT_EQ(pixel(linear, 4, 2, 2, 1), 83);  // 128 x 0.64645
    EXPECT_EQ(pixel(linear, 4, 1, 2, 3), 129); // the alpha fades with the colour
    // A corner pixel's centre is 2.12 from the middle, beyond the radius of 2, so colour and alpha
    // are both zero.
    EXPECT_EQ(pixel(linear, 4, 0, 0, 0), 0);
    EXPECT_EQ(pixel(linear, 4, 3, 3, 3), 0);
    const Json squared = RunContentGenerator(
        Json::parse(R"({"$generate": "softDot", "size": 4, "falloff": 2, "tiles": 1, "colour": [255, 255, 255, 255]})"));
    EXPECT_EQ(pixel(squared, 4, 1, 1, 0), 107); // 255 x 0.64645^2
    const Json hard = RunContentGenerator(
        Json::parse(R"({"$generate": "softDot", "size": 4, "falloff": 0, "tiles": 1, "colour": [255, 255, 255, 255]})"));
    EXPECT_EQ(pixel(hard, 4, 1, 1, 0), 255);
    // With a falloff of 0 the power is one at each distance, so a pixel inside the rim has the
    // full colour however near the rim it lies. The corner in the next check is outside and stays
    // clear.
    EXPECT_EQ(pixel(hard, 4, 0, 1, 0), 255); // d = 0.79
    EXPECT_EQ(pixel(hard, 4, 0, 0, 0), 0);

    // 8 x 8 in 2 x 2 frames of 4 x 4: frames 0..3 have radii 2, 1.5, 1 and 0.5; rows are stored
    // bottom-up, so frame 0 is the top-left tile (x 0..3, y 4..7).
    const Json sheet = RunContentGenerator(
        Json::parse(R"({"$generate": "softDot", "size": 8, "falloff": 1, "tiles": 2, "colour": [255, 255, 255, 255]})"));
    ASSERT_EQ(sheet.get_binary().size(), 256u);
    EXPECT_EQ(pixel(sheet, 8, 1, 5, 0), 165); // frame 0, as the single dot above
    // The same offset within its tile as the pixel before, so the distance is again 0.7071, but
    // the radius is 1.5: 1 - 0.4714 leaves 0.5286, and 255 times that rounds to 135.
    EXPECT_EQ(pixel(sheet, 8, 5, 5, 0), 135); // frame 1: 255 x (1 - 0.70711 / 1.5)
    EXPECT_EQ(pixel(sheet, 8, 1, 1, 0), 75);  // frame 2: 255 x (1 - 0.70711)
    EXPECT_EQ(pixel(sheet, 8, 5, 1, 0), 0);   // frame 3: the pixel centres lie outside radius 0.5
    // The corner of frame 1 nearest the middle of the sheet. It shows that a dot does not spill
    // into the neighbouring tiles.
    EXPECT_EQ(pixel(sheet, 8, 4, 4, 0), 0);

    try
    {
        // 6 pixels do not divide into 4 tiles. A request that returns reaches the failure on the
        // next line.
        RunContentGenerator(Json::parse(R"({"$generate": "softDot", "size": 6, "falloff": 1, "tiles": 4, "colour": [0, 0, 0, 0]})"));
        ADD_FAILURE() << "a size that does not split into whole tiles is refused";
    }
    catch (const ContentError& error)
    {
        // The whole message is compared, as the writer needs the parameter, the rule and both
        // numbers from it.
        EXPECT_STREQ(error.what(), "generator \"softDot\": parameter \"size\" must be a multiple of \"tiles\" (4), got 6");
    }
}

// A GUI frame: the edge colour on its outer pixels, the fill inside, a title bar below the top
// edge; a check box keeps the frame to a square at the left, its mark at the square's centre.
// Rows are stored bottom-up.
TEST_F(Pipeline, GUIFramesDrawTheirEdgeFillBarAndCheckBox)
{
    // The row is counted from the top and turned into the stored order with the image's height, so
    // the checks read like the picture.
    auto pixel = [](const Json& image, int width, int x, int rowFromTop, int height) {
        const size_t at = size_t(((height - 1 - rowFromTop) * width + x) * 4);
        const auto& bytes = image.get_binary();
        return std::vector<int>{bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
    };
    const std::vector<int> edge{10, 20, 30, 255}, fill{100, 110, 120, 200}, bar{1, 2, 3, 4}, mark{250, 250, 250, 255}, clear{0, 0, 0, 0};
    const Json window = RunContentGenerator(Json::parse(
        R"({"$generate": "guiFrame", "width": 6, "height": 8, "edge": 1, "edgeColour": [10, 20, 30, 255], "fillColour": [100, 110, 120, 200],
            "bar": 2, "barColour": [1, 2, 3, 4]})"));
    ASSERT_EQ(window.get_binary().size(), 6u * 8u * 4u);
    EXPECT_EQ(pixel(window, 6, 0, 0, 8), edge);
    EXPECT_EQ(pixel(window, 6, 5, 7, 8), edge);
    // The edge takes row 0 and the bar the next two rows, 1 and 2. Row 3 is the first with the
    // fill.
    EXPECT_EQ(pixel(window, 6, 2, 1, 8), bar);
    EXPECT_EQ(pixel(window, 6, 2, 2, 8), bar);
    EXPECT_EQ(pixel(window, 6, 2, 3, 8), fill);
    const Json toggle = RunContentGenerator(Json::parse(
        R"({"$generate": "guiFrame", "width": 8, "height": 6, "edge": 1, "edgeColour": [10, 20, 30, 255], "fillColour": [100, 110, 120, 200],
            "box": 4, "mark": 2, "markColour": [250, 250, 250, 255]})"));
    // The box is 4 high in an image 6 high and is centred, so it covers rows 1 to 4, and columns 0
    // to 3 at the left. The mark of 2 starts one pixel in, at columns 1 and 2 and rows 2 and 3,
    // which is the whole inside of the frame. Everything outside the box stays clear.
    EXPECT_EQ(pixel(toggle, 8, 0, 0, 6), clear);  // above the centred box
    EXPECT_EQ(pixel(toggle, 8, 0, 1, 6), edge);
    EXPECT_EQ(pixel(toggle, 8, 1, 2, 6), mark);
    EXPECT_EQ(pixel(toggle, 8, 2, 3, 6), mark);
    EXPECT_EQ(pixel(toggle, 8, 3, 4, 6), edge);
    EXPECT_EQ(pixel(toggle, 8, 4, 2, 6), clear); // right of the box
    try
    {
        // A box of 5 would reach past an image of 4 x 4.
        RunContentGenerator(Json::parse(R"({"$generate": "guiFrame", "width": 4, "height": 4, "edge": 1, "edgeColour": [0, 0, 0, 0],
            "fillColour": [0, 0, 0, 0], "box": 5})"));
        ADD_FAILURE() << "a box larger than the image is refused";
    }
    catch (const ContentError& error)
    {
        EXPECT_STREQ(error.what(), "generator \"guiFrame\": parameter \"box\" (5) must fit the image");
    }
}

TEST_F(Pipeline, NavTileSetsAreTheWritersBytesOfTheLayout)
{
    // Needs QUARN_SOURCE to be set, as the layout is read from the source tree and not written by
    // the test.
    std::ifstream in(std::string(std::getenv("QUARN_SOURCE")) + "/Data/Navigation/TestLayout.json");
    ASSERT_TRUE(in);
    const Json layout = Json::parse(in);
    // The layout file is itself a complete generator request, so it is passed on unchanged.
    const Json bytes = RunContentGenerator(layout);
    ASSERT_TRUE(bytes.is_binary());
    // The expected bytes come from calling the writer directly with the same layout. This ties the
    // generator to the writer, and the mesh below shows that the bytes can be read.
    EXPECT_EQ(static_cast<const std::vector<uint8_t>&>(bytes.get_binary()), WriteNavTileSet(NavWriterSetFromJson(layout)));
    // Words instead of bytes give the data four-byte alignment. The count is rounded up, so 5
    // bytes would take two words. Declared before the mesh, the buffer outlives it.
    std::vector<uint32_t> aligned((bytes.get_binary().size() + 3) / 4);
    std::memcpy(aligned.data(), bytes.get_binary().data(), bytes.get_binary().size());
    NavTileMesh mesh;
    // The size passed is that of the real data, without the bytes added by rounding up.
    ASSERT_EQ(mesh.InitFromTileSet(reinterpret_cast<const unsigned char*>(aligned.data()), static_cast<int>(bytes.get_binary().size())),
              NAV_SUCCESS);
    EXPECT_EQ(mesh.GetTileCount(), 4);
}

TEST_F(Pipeline, ImagesAreWrittenAsPng)
{
    ASSERT_NO_THROW(Build({{"Images/Flag.png.json", R"({"width": 3, "height": 2, "pixels":
        {"$generate": "bands", "width": 3, "height": 2, "bands": [{"weight": 1, "colour": [255, 0, 0, 255]}]}})"}}));
    // The description's name without ".json" is the file that is built, in the same subfolder.
    const fs::path png = m_Root / "out" / "Images" / "Flag.png";
    ASSERT_TRUE(fs::exists(png));
    std::string bytes;
    ASSERT_TRUE(ReadStringFromFile(&bytes, png.string()));
    // A PNG file begins with a byte that is not text, followed by these three letters, so the
    // check starts at 1.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

// Read-back values hold byte arrays (pixels, samples) as binary values, compared byte for byte:
// one changed byte of a loaded texture's pixels is found and named by its offset, and a byte
// array one byte longer than the other differs as a whole.
TEST_F(Pipeline, ReadBackValuesNameTheFirstDifferingByteOfAnArray)
{
    ASSERT_NO_THROW(Build({{"sharedassets0.assets.json", R"({"objects": [{"class": "Texture2D", "name": "Flag", "fields": {
        "m_Name": "Flag", "m_IsReadable": true, "m_Width": 3, "m_Height": 2, "m_CompleteImageSize": 24, "m_TextureFormat": 4,
        "m_ImageCount": 1, "m_TextureDimension": 2,
        "image data": {"$generate": "bands", "width": 3, "height": 2, "bands": [{"weight": 1, "colour": [255, 0, 0, 255]}]}}}]})"}}));
    // A reference into m_Files, valid because the test does not build again.
    const ObjectDescription& d = m_Files[0].objects[0];
    auto* texture = Load<Texture2D>("sharedassets0.assets", "Flag");
    ASSERT_NE(texture, nullptr);
    // Shows that the pixels arrive as a binary value. As a list of numbers they would not be
    // compared the way this test is about.
    ASSERT_TRUE(LoadedObjectValues(*texture, m_Files)["image data"].is_binary());
    EXPECT_EQ(FirstDifferenceWithin(d.fields, DescribedObjectValues(d, m_Files[0]), LoadedObjectValues(*texture, m_Files)), "");
    // The first byte, one in the middle and the last of the 3 x 2 x 4 = 24 bytes, so both ends of
    // the comparison are covered.
    for (size_t offset : {size_t(0), size_t(13), size_t(23)})
    {
        // Flips the lowest bit, the smallest change a byte can have. The same operation after the
        // check restores it, so just one byte differs in each round.
        texture->GetRawImageData()[offset] ^= 1;
        EXPECT_EQ(FirstDifferenceWithin(d.fields, DescribedObjectValues(d, m_Files[0]), LoadedObjectValues(*texture, m_Files)),
                  "image data[" + std::to_string(offset) + "]");
        texture->GetRawImageData()[offset] ^= 1;
    }
    const Json shorter = {{"m_AudioData", Json::binary({1, 2, 3})}};
    const Json longer = {{"m_AudioData", Json::binary({1, 2, 3, 4})}};
    // The first three bytes agree, so no offset is named and the field as a whole is reported. The
    // order of the two sides makes no difference.
    EXPECT_EQ(FirstDifference(shorter, longer), "m_AudioData");
    EXPECT_EQ(FirstDifference(longer, shorter), "m_AudioData");
    EXPECT_EQ(FirstDifference(longer, longer), "");
}

// Wraps object descriptions, separated by commas, into a whole file. An empty argument gives a
// valid file without objects.
std::string Main(const std::string& objects) { return "{\"objects\": [" + objects + "]}"; }

// A removed description takes its file with it at the next build into the same folder; files
// the builder did not write stay.
TEST_F(Pipeline, FilesNoLongerDescribedAreRemoved)
{
    ASSERT_NO_THROW(Build({{"level0.json", Main(R"({"class": "TextAsset", "name": "A"})")}, {"level1.json", Main(R"({"class": "TextAsset", "name": "B"})")}}));
    // Stands for something that was put in the output folder by hand.
    ASSERT_TRUE(WriteBytesToFile("kept", 4, (m_Root / "out" / "notes.txt").string()));
    // The first build opened a manager and the next one opens another, so this one has to go
    // first.
    DestroyPersistentManager();
    fs::remove(m_Root / "in" / "level1.json");
    // Writes no new description; the second build sees what is left in the input folder, which is
    // level0.
    ASSERT_NO_THROW(Build({}));
    EXPECT_TRUE(fs::exists(m_Root / "out" / "level0"));
    EXPECT_FALSE(fs::exists(m_Root / "out" / "level1")) << "a stale level never reaches the player";
    EXPECT_TRUE(fs::exists(m_Root / "out" / "notes.txt"));
}

// "Scenes/<Name>.json" is the scene of that name in mainData's scene list: entry i >= 1 is the
// file "level<i - 1>".
TEST_F(Pipeline, ScenesDescribedByNameTakeTheirPlaceInTheSceneList)
{
    // The list's order decides, not the order of the files: "Menu" is entry 1 and becomes level0,
    // "Levels/Board.unity" is entry 2 and becomes level1. "Start" is entry 0, which mainData
    // itself holds. The file is named "menu" in small letters on purpose.
    ASSERT_NO_THROW(Build({{"mainData.json", Main(R"({"class": "BuildSettings", "name": "B", "fields": {"levels": ["Start", "Menu", "Levels/Board.unity"]}})")},
                           {"Scenes/Board.json", Main(R"({"class": "TextAsset", "name": "Board", "fields": {"m_Script": "board"}})")},
                           {"Scenes/menu.json", Main(R"({"class": "TextAsset", "name": "Menu", "fields": {"m_Script": "menu"}})")}}));
    EXPECT_EQ(Load<TextAsset>("level0", "Menu")->GetScript(), "menu") << "names are compared without case";
    // The folder and the ending are dropped from "Levels/Board.unity" before it is compared with
    // the file name "Board".
    EXPECT_EQ(Load<TextAsset>("level1", "Board")->GetScript(), "board") << "an entry's name is its last path component";
    // The scene descriptions are built under their level names, so no folder of their own appears
    // in the output.
    EXPECT_FALSE(fs::exists(m_Root / "out" / "Scenes"));
}

// A bundle built over another takes the base's files it does not describe and, in its own
// mainData, the base's global managers of the classes it does not describe; the base's first
// scene and its unlisted scenes stay behind. References reach the base's files.
TEST_F(Pipeline, ALayeredBundleSharesTheBasesFilesAndManagers)
{
    // The base has a time manager the upper bundle lacks, player and build settings that the upper
    // one replaces, an object that is no manager, a shared file and a scene. The upper bundle
    // refers to the shared file as if it were its own.
    Write({{"base/mainData.json", Main(R"({"class": "TimeManager", "name": "Time", "fields": {"Fixed Timestep": 0.05}},
                                        {"class": "PlayerSettings", "name": "Player", "fields": {"companyName": "Base"}},
                                        {"class": "BuildSettings", "name": "Build", "fields": {"levels": ["Game", "Map"]}},
                                        {"class": "TextAsset", "name": "Game scene"})")},
           {"base/sharedassets0.assets.json", Main(R"({"class": "TextAsset", "name": "Shared", "fields": {"m_Script": "shared"}})")},
           {"base/Scenes/Map.json", Main(R"({"class": "TextAsset", "name": "Map"})")},
           {"mainData.json", Main(R"({"class": "PlayerSettings", "name": "OwnPlayer", "fields": {"companyName": "Test"}},
                                      {"class": "BuildSettings", "name": "Build", "fields": {"levels": ["Start", "Fixture"]}},
                                      {"class": "PreloadData", "name": "Uses", "fields": {"m_Assets": ["sharedassets0.assets:@Shared"]}})")},
           {"Scenes/Fixture.json", Main(R"({"class": "TextAsset", "name": "Fixture", "fields": {"m_Script": "fixture"}})")}});
    // The helper writes below the input folder, so the base is moved out of it. Left inside, its
    // files would be loaded as descriptions of the upper bundle too.
    fs::rename(m_Root / "in" / "base", m_Root / "base");
    m_Files = LoadLayeredDescriptions((m_Root / "base").string(), (m_Root / "in").string());
    std::vector<std::string> paths, mainObjects;
    for (const FileDescription& file : m_Files)
    {
        paths.push_back(file.bundlePath);
        if (file.bundlePath == "mainData")
            for (const ObjectDescription& d : file.objects)
                mainObjects.push_back(d.name + " " + std::to_string(d.pathID));
    }
    // There is one level: entry 1 of the upper bundle's scene list is "Fixture". The base's "Map"
    // is not in that list and is left out.
    EXPECT_EQ(paths, (std::vector<std::string>{"level0", "mainData", "sharedassets0.assets"}));
    // The inherited manager comes first and the bundle's own objects follow, numbered from 1
    // without gaps. The base's player and build settings give way to those of the same class,
    // whatever their names, and "Game scene" stays behind.
    EXPECT_EQ(mainObjects, (std::vector<std::string>{"Time 1", "OwnPlayer 2", "Build 3", "Uses 4"}));
    // The steps of Build are written out because Build loads a single folder and would replace the
    // layered descriptions.
    ASSERT_NO_THROW(BuildDescribedFiles(m_Files, (m_Root / "out").string(), nullptr));
    new PathNamePersistentManager();
    SetCurrentDirectoryString((m_Root / "out").string());
    EXPECT_EQ(Load<TimeManager>("mainData", "Time")->GetFixedDeltaTime(), 0.05f);
    EXPECT_EQ(Load<PlayerSettings>("mainData", "OwnPlayer")->companyName, "Test");
    EXPECT_EQ(Load<TextAsset>("level0", "Fixture")->GetScript(), "fixture");
    auto* uses = Load<PreloadData>("mainData", "Uses");
    ASSERT_NE(uses, nullptr);
    ASSERT_EQ(uses->GetAssetInstanceIDs().size(), 1u);
    // The reference was resolved to an object of a file that came from the base, so its ID must be
    // that of the object loaded by name.
    EXPECT_EQ(uses->GetAssetInstanceIDs()[0], Load<TextAsset>("sharedassets0.assets", "Shared")->GetInstanceID());
    for (const FileDescription& file : m_Files)
        if (file.bundlePath == "sharedassets0.assets")
            EXPECT_EQ(file.source, "base/sharedassets0.assets.json") << "messages name the base's descriptions";
}

// A set of descriptions with one mistake and what the builder must say about it.
struct BadCase
{
    // Also the source of the test's name, so it must stay unique after other characters are turned
    // into underscores.
    const char* what;
    Descriptions descriptions;
    // A part of the message is enough, so a case can leave out the file or object in front when
    // that is not its point.
    const char* message;
};
// Found by the test framework through the argument's type. It prints the case's short text when a
// test fails instead of the bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* out) { *out << c.what; }

const BadCase kBadCases[] = {
    {"syntax", {{"mainData.json", "{\n  \"objects\": [\n    {\"class\": \"TimeManager\" \"name\": \"T\"}\n  ]\n}"}},
     "mainData.json: line 3, column 34: syntax error"},
    {"repeated key", {{"mainData.json", Main(R"({"class": "TimeManager", "name": "T", "name": "U"})")}},
     "mainData.json: key \"name\" is given twice in one object"},
    {"unknown top key", {{"mainData.json", R"({"object": []})"}}, "mainData.json: unknown key \"object\" (expected \"objects\")"},
    {"unknown object key", {{"mainData.json", Main(R"({"class": "TimeManager", "name": "T", "feilds": {}})")}},
     "mainData.json: object 0: unknown key \"feilds\""},
    {"unknown class", {{"mainData.json", Main(R"({"class": "TimeManagr", "name": "T"})")}},
     "mainData.json: object \"T\": unknown class \"TimeManagr\""},
    {"abstract class", {{"mainData.json", Main(R"({"class": "GameManager", "name": "G"})")}}, "class GameManager is abstract"},
    {"no name", {{"mainData.json", Main(R"({"class": "TimeManager"})")}}, "mainData.json: object 0: \"name\" must be a non-empty string"},
    {"ambiguous name", {{"mainData.json", Main(R"({"class": "TimeManager", "name": "a:@b"})")}},
     "mainData.json: object 0: name \"a:@b\" contains \":@\", which would make references to it ambiguous"},
    {"repeated name", {{"mainData.json", Main(R"({"class": "TimeManager", "name": "T"}, {"class": "TagManager", "name": "T"})")}},
     "mainData.json: two objects are named \"T\""},
    {"repeated path ID",
     {{"mainData.json", Main(R"({"class": "TimeManager", "name": "T", "pathID": 3}, {"class": "TagManager", "name": "U", "pathID": 3})")}},
     "mainData.json: objects \"T\" and \"U\" both have path ID 3"},
    {"path ID zero", {{"mainData.json", Main(R"({"class": "TimeManager", "name": "T", "pathID": 0})")}},
     "\"pathID\" must be an integer from 1 to 2147483647, got 0"},
    {"same file twice", {{"mainData.json", Main(""), }, {"MainData.json", Main("")}}, "describe the same file"},
    {"unknown field", {{"mainData.json", Main(R"({"class": "TimeManager", "name": "T", "fields": {"Fixed Timestepp": 1}})")}},
     "mainData.json: object \"T\" (TimeManager): field \"Fixed Timestepp\": no such field in TimeManager"},
    {"unknown nested field", {{"mainData.json", Main(R"({"class": "InputManager", "name": "I", "fields": {"m_Axes": [{"m_Nam": "x"}]}})")}},
     "object \"I\" (InputManager): field \"m_Axes[0].m_Nam\": no such field in InputAxis"},
    {"text for a number", {{"mainData.json", Main(R"({"class": "TimeManager", "name": "T", "fields": {"Fixed Timestep": "fast"}})")}},
     "field \"Fixed Timestep\": expects a number (float), got string \"fast\""},
    {"float out of range", {{"mainData.json", Main(R"({"class": "TimeManager", "name": "T", "fields": {"m_TimeScale": 1e39}})")}},
     "field \"m_TimeScale\": is out of the range of a float"},
    {"integer out of range", {{"mainData.json", Main(R"({"class": "GameObject", "name": "G", "fields": {"m_Tag": 70000}})")}},
     "field \"m_Tag\": expects an integer from 0 to 65535 (UInt16), got 70000"},
    {"negative unsigned", {{"mainData.json", Main(R"({"class": "GameObject", "name": "G", "fields": {"m_Layer": -1}})")}},
     "field \"m_Layer\": expects an integer from 0 to 4294967295 (unsigned int), got -1"},
    {"fraction for an integer",
     {{"mainData.json", Main(R"({"class": "PlayerSettings", "name": "P", "fields": {"defaultScreenOrientation": 1.5}})")}},
     "field \"defaultScreenOrientation\": expects an integer (int), got number 1.5"},
    {"number for a truth value", {{"mainData.json", Main(R"({"class": "GameObject", "name": "G", "fields": {"m_IsActive": 1}})")}},
     "field \"m_IsActive\": expects true or false, got number 1"},
    {"text for an array", {{"mainData.json", Main(R"({"class": "BuildSettings", "name": "B", "fields": {"levels": "Level0"}})")}},
     "field \"levels\": expects an array of records, got string"},
    {"text for a record", {{"mainData.json", Main(R"({"class": "Transform", "name": "T", "fields": {"m_LocalPosition": "1,2,3"}})")}},
     "field \"m_LocalPosition\": expects an object of the fields of Vector3f, got string"},
    {"dangling reference", {{"mainData.json", Main(R"({"class": "Transform", "name": "T", "fields": {"m_Father": "@Nobody"}})")}},
     "object \"T\" (Transform): field \"m_Father\": \"@Nobody\" names no object of mainData"},
    {"reference of the wrong class",
     {{"mainData.json", Main(R"({"class": "GameObject", "name": "G"}, {"class": "Transform", "name": "T", "fields": {"m_Father": "@G"}})")}},
     "field \"m_Father\": \"@G\" is a GameObject, not a Transform"},
    {"reference to an undescribed file",
     {{"mainData.json", Main(R"({"class": "Transform", "name": "T", "fields": {"m_Father": "level9:@X"}})")}},
     "field \"m_Father\": \"level9:@X\" names file \"level9\", which no description describes"},
    {"malformed reference", {{"mainData.json", Main(R"({"class": "Transform", "name": "T", "fields": {"m_Father": "Board"}})")}},
     "field \"m_Father\": a reference is \"@name\" or \"file:@name\", not \"Board\""},
    {"number for a reference", {{"mainData.json", Main(R"({"class": "Transform", "name": "T", "fields": {"m_Father": 12}})")}},
     "field \"m_Father\": expects a reference (\"@name\", \"file:@name\" or null), got number 12"},
    {"unknown generator", {{"mainData.json", Main(R"({"class": "TextAsset", "name": "A", "fields": {"m_Script": {"$generate": "noise"}}})")}},
     "field \"m_Script\": no generator named \"noise\" (there are atlasDescription, atlasImage, avatar, bands, blob, builtFile, builtValue, checker, detailPatches, guiFrame, heightmap, mesh, muscleclip, navTileSet, oggTone, proceduralPackage, shaderVariants, shape, softDot, splatWeights, tone, treeInstances, vertexResource, wavTone)"},
    {"unknown generator parameter",
     {{"mainData.json", Main(R"({"class": "TextAsset", "name": "A", "fields": {"m_Script": {"$generate": "tone", "sampleRate": 8000,
        "frequency": 100, "seconds": 1, "amplitude": 1, "phase": 0}}})")}},
     "field \"m_Script\": generator \"tone\": unknown parameter \"phase\""},
    {"generator parameter out of range",
     {{"mainData.json", Main(R"({"class": "TextAsset", "name": "A", "fields": {"m_Script": {"$generate": "checker", "width": 0, "height": 1,
        "cell": 1, "colours": [[0, 0, 0, 0], [0, 0, 0, 0]]}}})")}},
     "generator \"checker\": parameter \"width\" expects an integer from 1 to 4096, got 0"},
    {"generated bytes for a record array",
     {{"mainData.json", Main(R"({"class": "BuildSettings", "name": "B", "fields": {"levels": {"$generate": "tone", "sampleRate": 8000,
        "frequency": 100, "seconds": 0.001, "amplitude": 1}}})")}},
     "field \"levels\": expects an array of records, got generated bytes"},
    {"navigation description with an unknown key",
     {{"mainData.json", Main(R"({"class": "TextAsset", "name": "A", "fields": {"m_Script": {"$generate": "navTileSet", "tileSize": [2, 2],
        "cells": [{"count": [1, 1], "height": 3}]}}})")}},
     "generator \"navTileSet\": cells 0: unknown key \"height\""},
    {"built file outside the output folder",
     {{"mainData.json", Main(R"({"class": "TextAsset", "name": "A", "fields": {"m_Script": {"$generate": "builtFile", "path": "Levels/../../x"}}})")}},
     "generator \"builtFile\": parameter \"path\" must stay inside the output folder, got \"Levels/../../x\""},
    {"missing built file",
     {{"mainData.json", Main(R"({"class": "TextAsset", "name": "A", "fields": {"m_Script": {"$generate": "builtFile", "path": "Levels/none.bytes"}}})")}},
     "generator \"builtFile\": no built file \"Levels/none.bytes\""},
    {"mesh of an unknown shape", {{"mainData.json", Main(R"({"class": "Mesh", "name": "M", "fields": {"$generate": "mesh", "name": "M", "shape": "torus"}})")}},
     "generator \"mesh\": parameter \"shape\" names no shape (there are box, plane, sphere, capsule, icosahedron, icosphere, pyramid, bar), got \"torus\""},
    {"bar facing sideways",
     {{"mainData.json", Main(R"({"class": "Mesh", "name": "M", "fields": {"$generate": "mesh", "name": "M", "shape": "bar", "size": [1, 1], "cells": 1,
        "facing": "left"}})")}},
     "generator \"mesh\": parameter \"facing\" expects \"back\" or \"up\", got \"left\""},
    {"bar with two bones",
     {{"mainData.json", Main(R"({"class": "Mesh", "name": "M", "fields": {"$generate": "mesh", "name": "M", "shape": "bar", "size": [1, 1], "cells": 1,
        "bones": ["A", "A/B"]}})")}},
     "generator \"mesh\": parameter \"bones\" expects the paths of the bar's three bones, got [\"A\",\"A/B\"]"},
    {"box with a root bone",
     {{"mainData.json", Main(R"({"class": "Mesh", "name": "M", "fields": {"$generate": "mesh", "name": "M", "shape": "box", "size": [1, 1, 1], "rootBone": "A"}})")}},
     "generator \"mesh\": unknown parameter \"rootBone\""},
    {"mesh with a flat box", {{"mainData.json", Main(R"({"class": "Mesh", "name": "M", "fields": {"$generate": "mesh", "name": "M", "shape": "box", "size": [1, 0, 1]}})")}},
     "generator \"mesh\": parameter \"size\" expects a number above 0 and at most 1000000, got 0"},
    {"shader program without its place",
     {{"mainData.json", Main(R"({"class": "TextAsset", "name": "A", "fields": {"m_Script": {"$generate": "shaderVariants", "text": "x",
        "programs": {"p": {"keywords": [], "source": ""}}}}})")}},
     "generator \"shaderVariants\": the text has no place \"{{p}}\" for program \"p\""},
    {"shader keyword that is no name",
     {{"mainData.json", Main(R"({"class": "TextAsset", "name": "A", "fields": {"m_Script": {"$generate": "shaderVariants", "text": "{{p}}",
        "programs": {"p": {"keywords": [["LIGHT-ON"]], "source": ""}}}}})")}},
     "program \"p\": \"LIGHT-ON\" is not a keyword name"},
    {"image of the wrong size",
     {{"Flag.png.json", R"({"width": 4, "height": 4, "pixels": {"$generate": "bands", "width": 2, "height": 2,
        "bands": [{"weight": 1, "colour": [0, 0, 0, 255]}]}})"}},
     "Flag.png.json: \"pixels\" must be generated 4 x 4 RGBA pixels"},
    {"repeat outside a list", {{"mainData.json", Main(R"({"class": "Transform", "name": "T", "fields": {"m_LocalPosition": {"$for": "i", "count": 2, "each": 1}}})")}},
     "mainData.json: \"$for\" repeats items of a list and stands only in a list"},
    {"repeat count out of range", {{"mainData.json", Main(R"({"$for": "i", "count": -1, "each": []})")}},
     "\"$for\" \"i\": \"count\" must be an integer from 0 to 100000, got -1"},
    {"repeat without items", {{"mainData.json", Main(R"({"$for": "i", "count": 2})")}}, "\"$for\" \"i\": \"each\" is missing"},
    {"repeat start out of range", {{"mainData.json", Main(R"({"$for": "i", "from": -3, "count": 2, "each": []})")}},
     "\"$for\" \"i\": \"from\" must be an integer from 0 to 100000, got -3"},
    {"index of no repeat",
     {{"mainData.json", Main(R"({"$for": "i", "count": 1, "each": {"class": "Transform", "name": "T{i}", "fields": {"m_LocalPosition": {"x": {"$index": "j"}, "y": 0, "z": 0}}}})")}},
     "\"$index\" \"j\" names no index of an enclosing \"$for\""},
    {"repeated names from a repeat", {{"mainData.json", Main(R"({"$for": "i", "count": 2, "each": {"class": "TimeManager", "name": "T"}})")}},
     "mainData.json: two objects are named \"T\""},
    {"component listed as another class",
     {{"mainData.json", Main(R"({"class": "GameObject", "name": "G", "fields": {"m_Component": [{"first": 4, "second": "@G/T"}, {"first": 82, "second": "@G/T2"}]}},
                                {"class": "Transform", "name": "G/T"}, {"class": "Transform", "name": "G/T2"})")}},
     "object \"G\" (GameObject): field \"m_Component[1]\": \"@G/T2\" is a Transform (class 4), but the list names class 82 (AudioSource)"},
    {"script of a class that is not a script component", {{"mainData.json", Main(R"({"class": "Transform", "name": "T", "script": "Game.Board"})")}},
     "mainData.json: object \"T\" (Transform): \"script\" names the script of a MonoBehaviour; a Transform has none"},
    {"script that names no class", {{"mainData.json", Main(R"({"class": "MonoBehaviour", "name": "M", "script": "Game."})")}},
     "object \"M\" (MonoBehaviour): \"script\" must name a script class (\"Namespace.Class\"), got \"Game.\""},
    {"script component without a Mono manager", {{"level0.json", Main(R"({"class": "MonoBehaviour", "name": "M", "script": "Game.Board"})")}},
     "level0.json: object \"M\" (MonoBehaviour Game.Board): a script component needs a MonoManager described in mainData"},
    {"scene the scene list does not name",
     {{"mainData.json", Main(R"({"class": "BuildSettings", "name": "B", "fields": {"levels": ["Start", "Menu"]}})")},
      {"Scenes/Map.json", Main("")}},
     "Scenes/Map.json: scene \"Map\" is not in the scene list of mainData.json (BuildSettings \"levels\": \"Start\", \"Menu\")"},
    {"scene that is mainData's",
     {{"mainData.json", Main(R"({"class": "BuildSettings", "name": "B", "fields": {"levels": ["Start", "Menu"]}})")},
      {"Scenes/Start.json", Main("")}},
     "Scenes/Start.json: scene \"Start\" is the first entry of the scene list, which mainData holds"},
    {"scene and level file of one level",
     {{"mainData.json", Main(R"({"class": "BuildSettings", "name": "B", "fields": {"levels": ["Start", "Menu"]}})")},
      {"Scenes/Menu.json", Main("")}, {"level0.json", Main("")}},
     "describe the same file \"level0\""},
    {"value the class does not keep", {{"mainData.json", Main(R"({"class": "TagManager", "name": "T", "fields": {"Builtin Layer 0": "Floor"}})")}},
     "object \"T\" (TagManager): field \"Builtin Layer 0\": the class keeps another value than the description gives"},
};

// Adds the table's entry to the fixture, so each bad description starts with fresh folders and is
// reported as a test of its own.
class BadDescription : public Pipeline, public testing::WithParamInterface<BadCase>
{
};

TEST_P(BadDescription, IsRefusedWithItsMessageAndWritesNothing)
{
    const BadCase& c = GetParam();
    // An empty string comes back when the descriptions were accepted. No message in the table is
    // found in it, so acceptance fails the next check.
    const std::string error = BuildError(c.descriptions);
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    // A refusal must come before the first file is written, so that a failed build does not leave
    // half a bundle behind.
    EXPECT_TRUE(fs::is_empty(m_Root / "out"));
    EXPECT_EQ(GetPersistentManagerPtr(), nullptr);
}

// The framework allows letters, digits and underscores in a test's name, so "path ID zero" becomes
// "path_ID_zero".
INSTANTIATE_TEST_SUITE_P(Table, BadDescription, testing::ValuesIn(kBadCases), [](const testing::TestParamInfo<BadCase>& info) {
    std::string name;
    // The cast keeps isalnum within its valid range: a plain char can be negative, which the
    // function does not accept.
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});
} // namespace

TEST_F(Pipeline, TerrainGeneratorsMakeAHeightmapWithItsNodeDataAndMatchingWeights)
{
    // Shared by the height map and the weights, so both describe the same ground. The same seed
    // must be given to each request, as they are made independently.
    const char* params = R"("seed": 7, "levels": 1, "scale": [2, 40, 2])";
    const Json heightmap = RunContentGenerator(Json::parse(std::string(R"({"$generate": "heightmap", )") + params + "}"));
    // One level of subdivision has 33 samples a side, for 32 steps and the closing edge.
    ASSERT_EQ(heightmap["m_Width"], 33);
    ASSERT_EQ(heightmap["m_Heights"].size(), 33u * 33u);
    const Json& errors = heightmap["m_PrecomputedError"];
    const Json& minMax = heightmap["m_MinMaxPatchHeights"];
    // Four nodes of the finer level and one root make five errors, with the root last. The heights
    // hold two numbers for each node, hence ten.
    ASSERT_EQ(errors.size(), 5u);
    ASSERT_EQ(minMax.size(), 10u);
    for (int node = 0; node < 4; ++node)
    {
        EXPECT_EQ(errors[size_t(node)].get<float>(), 0.0f) << "finest nodes draw every sample";
        EXPECT_LE(errors[size_t(node)].get<float>(), errors[4].get<float>());
        // A node's pair is stored as minimum and then maximum, at 2n and 2n + 1.
        EXPECT_LE(minMax[size_t(2 * node)].get<float>(), minMax[size_t(2 * node + 1)].get<float>());
    }
    EXPECT_GT(errors[4].get<float>(), 0.0f) << "the root skips every second sample of hills";
    // Asking again with the same seed must give the same values, or a rebuild would change the
    // terrain without a change in its description.
    EXPECT_EQ(RunContentGenerator(Json::parse(std::string(R"({"$generate": "heightmap", )") + params + "}")), heightmap) << "seeded";

    const Json weights =
        RunContentGenerator(Json::parse(std::string(R"({"$generate": "splatWeights", "resolution": 16, )") + params + "}"));
    ASSERT_TRUE(weights.is_binary());
    const std::vector<uint8_t>& bytes = weights.get_binary();
    ASSERT_EQ(bytes.size(), 16u * 16u * 4u);
    for (size_t p = 0; p < bytes.size(); p += 4)
    {
        // The bytes are added as int, so the sum does not wrap at 256. The weights are rounded to
        // bytes one by one, yet must still make exactly 255.
        EXPECT_EQ(bytes[p] + bytes[p + 1] + bytes[p + 2], 255) << "the three weights add up, pixel " << p / 4;
        EXPECT_EQ(bytes[p + 3], 0);
    }
    // The request is complete apart from its level count, so 9 levels are the reason it is
    // refused.
    EXPECT_THROW(RunContentGenerator(Json::parse(R"({"$generate": "heightmap", "seed": 1, "levels": 9, "scale": [1, 1, 1]})")), ContentError);
}

// A clip of built-in values: a curve names the value it carries, the clip's index of values and
// its reference frames follow, and its settings are stored as given.
TEST_F(Pipeline, MuscleClipsCarryBuiltInValuesAndSettings)
{
    // Four curves for the three ways of storing: one asks for dense, two with changing values are
    // streamed by default, and the one with a single key is constant.
    ASSERT_NO_THROW(Build({{"humanoid.assets.json", R"({"objects": [
        {"class": "AnimationClip", "name": "Walk", "fields": {"$generate": "muscleclip", "name": "Walk", "stop": 1, "loop": true,
            "mirror": true, "loopBlendPositionY": true, "keepOriginalPositionY": false, "level": 0.25, "orientationOffsetY": 90,
            "curves": [
              {"value": "Left Arm Down-Up", "store": "dense", "keys": [{"time": 0, "value": -1}, {"time": 1, "value": 1}]},
              {"value": "RootT.z", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
              {"value": "RootT.y", "keys": [{"time": 0, "value": 1}]},
              {"value": "MotionT.z", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]}]}}]})"}}));
    auto* clip = Load<AnimationClip>("humanoid.assets", "Walk");
    ASSERT_NE(clip, nullptr);
    const kinesto::ClipMuscleConstant* muscle = clip->GetMuscleClip();
    ASSERT_NE(muscle, nullptr) << "it passed the check on reading";
    // The index array maps a built-in value to its curve. The stores are numbered one after
    // another, streamed 0 and 1, dense 2, constant 3, so the order in the request counts only
    // within a store. Added to a slot, 0, 1 and 2 stand for x, y and z.
    EXPECT_EQ(muscle->m_IndexArray[kinesto::kRootValueSlot + 2], 0) << "streamed curves come first, in the given order";
    EXPECT_EQ(muscle->m_IndexArray[kinesto::kMotionValueSlot + 2], 1);
    EXPECT_EQ(muscle->m_IndexArray[kinesto::kMuscleValueSlot + 36], 2) << "then the dense one";
    EXPECT_EQ(muscle->m_IndexArray[kinesto::kRootValueSlot + 1], 3) << "then the constant one";
    // No curve was given for the root's x, which is marked with -1 and not with 0, a valid curve.
    EXPECT_EQ(muscle->m_IndexArray[kinesto::kRootValueSlot], -1);
    // The motion curve's value at the clip's stop time, taken from its last key. The next check
    // reads the root's height at the start from its single key.
    EXPECT_EQ(muscle->m_MotionStopX.t.z, 2.0f);
    EXPECT_EQ(muscle->m_StartX.t.y, 1.0f);
    EXPECT_TRUE(muscle->m_Mirror);
    EXPECT_TRUE(muscle->m_LoopBlendPositionY);
    EXPECT_FALSE(muscle->m_KeepOriginalPositionY);
    EXPECT_EQ(muscle->m_Level, 0.25f);
    EXPECT_EQ(muscle->m_OrientationOffsetY, 90.0f);
    // The end-to-start offset: the root steps back by the distance walked, the arm muscle by its
    // swing, so that the end root is the start root after the inverse offset.
    EXPECT_NEAR(muscle->m_DeltaPose.m_RootX.t.z, -1.0f, 1e-6f);
    EXPECT_NEAR(muscle->m_DeltaPose.m_RootX.t.y, 0.0f, 1e-6f);
    EXPECT_NEAR(muscle->m_DeltaPose.m_DoFArray[36], -2.0f, 1e-6f);
    EXPECT_EQ(muscle->m_DeltaPose.m_DoFArray[0], 0.0f);
    // Undoing the offset of -1 from the start at z 0 arrives at z 1, where the clip ends.
    EXPECT_NEAR(kinesto::XformMulInv(muscle->m_StartX, muscle->m_DeltaPose.m_RootX).t.z, 1.0f, 1e-6f);
    // "Tail Wag" is not the name of a built-in value.
    EXPECT_THROW(RunContentGenerator(Json::parse(R"({"$generate": "muscleclip", "name": "X", "stop": 1, "curves": [{"value": "Tail Wag", "keys": [{"time": 0, "value": 1}]}]})")),
                 ContentError);
}

// Avatars from a bone table: a human figure with a finger and a generic one with a root-motion
// bone, each read back through the avatar's check.
TEST_F(Pipeline, AvatarsAreGeneratedFromABoneTable)
{
    // Bones get their index from their order in the table: Root 0, Hips 1, LeftLeg 2, RightLeg 3,
    // Spine 4, LeftArm 5, RightArm 6 and Thumb 7. Parents are given by name and stand before their
    // children. The checks below use these numbers.
    ASSERT_NO_THROW(Build({{"avatar.assets.json", R"({"objects": [
        {"class": "Avatar", "name": "Figure", "fields": {"$generate": "avatar", "name": "Figure", "scale": 2, "bones": [
            {"name": "Root"},
            {"name": "Hips", "parent": "Root", "t": [0, 1, 0], "human": "Hips"},
            {"name": "LeftLeg", "parent": "Hips", "t": [-0.1, 0, 0], "human": "LeftUpperLeg", "axes": {"min": [-1, -1, -1], "max": [1, 1, 1], "type": 1, "length": 0.45}},
            {"name": "RightLeg", "parent": "Hips", "t": [0.1, 0, 0], "human": "RightUpperLeg"},
            {"name": "Spine", "parent": "Hips", "t": [0, 0.1, 0], "human": "Spine"},
            {"name": "LeftArm", "parent": "Spine", "t": [-0.2, 0.4, 0], "human": "LeftUpperArm"},
            {"name": "RightArm", "parent": "Spine", "t": [0.2, 0.4, 0], "human": "RightUpperArm"},
            {"name": "Thumb", "parent": "LeftArm", "t": [-0.5, 0, 0], "finger": {"hand": "left", "index": 0}}]}},
        {"class": "Avatar", "name": "Mover", "fields": {"$generate": "avatar", "name": "Mover", "rootMotionBone": "Motion", "bones": [
            {"name": "Root"}, {"name": "Body", "parent": "Root"}, {"name": "Motion", "parent": "Body", "t": [0, 0, 2]}]}}]})"}}));
    auto* figure = Load<Avatar>("avatar.assets", "Figure");
    ASSERT_NE(figure, nullptr);
    const kinesto::AvatarConstant* c = figure->GetAvatarConstant();
    ASSERT_NE(c, nullptr) << "it passed the check on reading";
    EXPECT_TRUE(figure->IsHuman());
    const kinesto::Skeleton& skeleton = *c->m_AvatarSkeleton;
    ASSERT_EQ(skeleton.m_Count, 8u);
    // The root's ID is 0. The paths of the other bones leave the root out, so the left arm's
    // begins with "Hips".
    EXPECT_EQ(skeleton.m_ID[0], 0u);
    EXPECT_EQ(skeleton.m_ID[5], ComputeCRC32("Hips/Spine/LeftArm")) << "a node's ID is its path's hash";
    EXPECT_EQ(skeleton.m_Node[5].m_ParentId, 4);
    // A second array holds the hash of the bare name, so a bone can be found with or without its
    // path.
    EXPECT_EQ(c->m_SkeletonNameIDArray[5], ComputeCRC32("LeftArm"));
    // Of the eight bones one was given axes. It is therefore entry 0 of the axes array, and node 2
    // points to it.
    ASSERT_EQ(skeleton.m_AxesCount, 1u);
    EXPECT_EQ(skeleton.m_AxesArray[0].m_Length, 0.45f);
    EXPECT_EQ(skeleton.m_Node[2].m_AxesId, 0);
    const kinesto::Human& human = *c->m_Human;
    EXPECT_EQ(human.m_HumanBoneIndex[kinesto::kLeftUpperArm], 5);
    // A human bone the table does not assign is -1, since 0 would mean the root.
    EXPECT_EQ(human.m_HumanBoneIndex[kinesto::kHead], -1);
    EXPECT_EQ(human.m_LeftHand->m_HandBoneIndex[0], 7);
    // A hand exists when a finger was assigned to it. The thumb belongs to the left, so the right
    // hand is absent.
    EXPECT_TRUE(human.m_HasLeftHand);
    EXPECT_FALSE(human.m_HasRightHand);
    EXPECT_EQ(human.m_Scale, 2.0f);
    EXPECT_EQ(c->m_HumanSkeletonIndexArray[6], 6);
    // The reference pose's body frame: facing forward, at the mass centre.
    EXPECT_NEAR(human.m_RootX.q.w, 1.0f, 1e-6f);
    // The hips are at height 1, the legs level with them, and the spine and arms higher, at 1.1
    // and 1.5. The mass centre must therefore lie above 1.
    EXPECT_GT(human.m_RootX.t.y, 1.0f);
    EXPECT_EQ(figure->GetNames().at(ComputeCRC32("Hips/Spine")), "Hips/Spine");

    auto* mover = Load<Avatar>("avatar.assets", "Mover");
    ASSERT_NE(mover, nullptr);
    const kinesto::AvatarConstant* m = mover->GetAvatarConstant();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(mover->IsHuman());
    // A generic avatar has no human part and moves by the bone named in the request instead.
    EXPECT_TRUE(mover->HasRootMotionBone());
    EXPECT_EQ(m->m_RootMotionBoneIndex, 2);
    EXPECT_EQ(m->m_RootMotionBoneX.t.z, 2.0f);
    // The chain from the root down to the motion bone: Root, Body and Motion, with the motion
    // bone's own index 2 last.
    ASSERT_EQ(m->m_RootMotionSkeletonIndexCount, 3u);
    EXPECT_EQ(m->m_RootMotionSkeletonIndexArray[2], 2);

    // The parent "B" is not in the table.
    EXPECT_THROW(RunContentGenerator(Json::parse(R"({"$generate": "avatar", "name": "X", "bones": [{"name": "Root"}, {"name": "A", "parent": "B"}]})")),
                 ContentError);
    EXPECT_THROW(RunContentGenerator(Json::parse(R"({"$generate": "avatar", "name": "X", "bones": [{"name": "Root"}, {"name": "A", "parent": "Root", "human": "Spine"}]})")),
                 ContentError) << "a human needs its hips";
}

// An Animator clip from keyed curves: a streamed position, a dense one, a constant float; and a
// controller described field by field with its IDs as "$crc32" values and its name table.
TEST_F(Pipeline, AnimatorClipsAndControllersAreDescribedFromCurvesAndFields)
{
    // The clip has a curve for each store. The position has changing values and is streamed, the
    // scale asks for dense, and the float has two keys with the same value, which makes it
    // constant. Its events are given out of order. The controller names the clip twice over: by
    // the hash of its name and by the reference "@Walk".
    ASSERT_NO_THROW(Build({{"animator.assets.json", R"({"objects": [
        {"class": "AnimationClip", "name": "Walk", "fields": {"$generate": "muscleclip", "name": "Walk", "stop": 2, "loop": true, "sampleRate": 10,
            "curves": [
              {"path": "A", "class": 4, "attribute": "m_LocalPosition", "keys": [{"time": 0, "value": [0, 1, 0]}, {"time": 2, "value": [2, 1, 0]}]},
              {"path": "A/B", "class": 4, "attribute": "m_LocalScale", "store": "dense",
               "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [3, 1, 1]}, {"time": 2, "value": [1, 1, 1]}]},
              {"path": "C", "class": 23, "attribute": "value", "keys": [{"time": 0, "value": 4}, {"time": 2, "value": 4}]}],
            "events": [{"time": 1.5, "functionName": "Late"}, {"time": 0.5, "functionName": "Early"}]}},
        {"class": "AnimatorController", "name": "Controller", "fields": {"m_Name": "Controller", "m_ControllerSize": 4096,
            "m_Controller": {
              "m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_DefaultWeight": 1, "m_IKPass": true}}],
              "m_StateMachineArray": [{"data": {"m_DefaultState": 0, "m_MotionSetCount": 1, "m_StateConstantArray": [{"data": {
                  "m_NameID": {"$crc32": "Walk"}, "m_PathID": {"$crc32": "Base.Walk"}, "m_Speed": 1, "m_Loop": true,
                  "m_BlendTreeConstantIndexArray": [0], "m_LeafInfoArray": [{"m_IDArray": [{"$crc32": "Walk"}], "m_IndexOffset": 0}],
                  "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [{"data": {"m_BlendEventID": 4294967295, "m_BlendEventYID": 4294967295,
                      "m_ClipID": {"$crc32": "Walk"}, "m_Duration": 2}}]}}]}}]}}],
              "m_Values": {"data": {"m_ValueArray": [{"m_ID": {"$crc32": "speed"}, "m_Type": 1, "m_Index": 0}]}},
              "m_DefaultValues": {"data": {"m_FloatValues": [0.5]}}},
            "m_TOS": [{"first": {"$crc32": "Walk"}, "second": "Walk"}, {"first": {"$crc32": "speed"}, "second": "speed"}],
            "m_AnimationClips": ["@Walk"]}}]})"}}));
    auto* clip = Load<AnimationClip>("animator.assets", "Walk");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsAnimatorMotion());
    const kinesto::ClipMuscleConstant* muscle = clip->GetMuscleClip();
    ASSERT_NE(muscle, nullptr) << "it passed the check on reading";
    const kinesto::Clip& stores = *muscle->m_Clip;
    // A position has three numbers and counts as three curves, and so does the scale. With the one
    // float that makes seven, the number used for the evaluation below.
    EXPECT_EQ(stores.m_StreamedClip.curveCount, 3u);
    EXPECT_EQ(stores.m_DenseClip.m_CurveCount, 3u);
    // 2 x 10 steps need 21 frames, because the frame at the end is stored as well.
    EXPECT_EQ(stores.m_DenseClip.m_FrameCount, 21) << "2 s at 10 frames a second, both ends";
    EXPECT_EQ(stores.m_ConstantClip.curveCount, 1u);
    EXPECT_EQ(muscle->m_StopTime, 2.0f);
    EXPECT_TRUE(muscle->m_LoopTime);
    EXPECT_EQ(muscle->m_ValueArrayDeltaCount, 7u) << "one per curve";
    const std::vector<GenericBinding>& bindings = clip->GetBindingConstant().genericBindings;
    ASSERT_EQ(bindings.size(), 3u);
    // A binding holds the hash of the bone's path and a number for the attribute. Position and
    // scale have small fixed numbers, 1 and 3, while another attribute, such as "value" here, is
    // stored as the hash of its name.
    EXPECT_EQ(bindings[0].path, ComputeCRC32("A"));
    EXPECT_EQ(bindings[0].attribute, 1u);
    EXPECT_EQ(bindings[1].path, ComputeCRC32("A/B")) << "a path's hash is that of its text";
    EXPECT_EQ(bindings[1].attribute, 3u);
    EXPECT_EQ(bindings[2].attribute, ComputeCRC32("value"));
    // The clip's memory and output come from this heap and must be given back to it, so it is
    // declared before both.
    kinesto::memory::KinestoAllocator heap(kMemAnimation);
    kinesto::ClipMemory* memory = kinesto::CreateClipMemory(stores, 7, heap);
    kinesto::ClipOutput* output = kinesto::CreateClipOutput(7, heap);
    const struct
    {
        float time, x, scale;
    } samples[] = {{0, 0, 1}, {0.5f, 0.5f, 2}, {1, 1, 3}, {1.5f, 1.5f, 2}, {2, 2, 1}, {1.2f, 1.2f, 2.6f}};
    // Positions run straight from 0 to 2, so x equals the time. The scale rises to 3 at one second
    // and falls again: at 1.2 it is 3 - 0.2 x 2 = 2.6. That sample comes last, after the end, so
    // the evaluation also has to go back in time with the memory it kept.
    for (const auto& s : samples)
    {
        kinesto::ClipInput input;
        input.m_Time = s.time;
        kinesto::EvaluateClip(stores, input, *memory, *output);
        // Values are ordered by store: 0 to 2 are the streamed position, 3 to 5 the dense scale,
        // and 6 the constant.
        EXPECT_NEAR(output->m_CurveValues[0], s.x, 1e-5f) << s.time;
        EXPECT_NEAR(output->m_CurveValues[1], 1.0f, 1e-5f);
        EXPECT_NEAR(output->m_CurveValues[3], s.scale, 1e-5f) << s.time;
        EXPECT_EQ(output->m_CurveValues[6], 4.0f);
    }
    // Freed by hand. Between the creation and this point there are EXPECT checks alone, because a
    // failing ASSERT would leave the test and skip the release.
    kinesto::DestroyClipOutput(output, heap);
    kinesto::DestroyClipMemory(memory, heap);
    ASSERT_EQ(clip->GetEvents().size(), 2u);
    // The event at 0.5 s was given second and must come first.
    EXPECT_EQ(clip->GetEvents()[0].functionName, "Early") << "events in time order";

    auto* controller = Load<AnimatorController>("animator.assets", "Controller");
    ASSERT_NE(controller, nullptr);
    const kinesto::ControllerConstant* constant = controller->GetControllerConstant();
    ASSERT_NE(constant, nullptr) << "it passed the check on reading";
    // The state's name was described as a "$crc32" value and must arrive as the same hash the name
    // table uses.
    EXPECT_EQ(constant->m_StateMachineArray[0]->m_StateConstantArray[0]->m_NameID, ComputeCRC32("Walk"));
    EXPECT_EQ(constant->m_DefaultValues->m_FloatValues[0], 0.5f);
    EXPECT_EQ(controller->StringFromID(ComputeCRC32("speed")), "speed");
    ASSERT_NE(controller->GetAnimationSetBindings(), nullptr);
    // Pointers are compared: the controller must use the muscle data of the clip loaded above,
    // reached through its reference, and not data of its own.
    EXPECT_EQ(controller->GetAnimationSetBindings()->animationSet->m_ClipInfoArray[0][0].m_MuscleConstant, muscle);
}

TEST_F(Pipeline, MuscleClipCurvesAreRefusedWithTheirReason)
{
    const struct
    {
        const char* curve;
        // A part of the message that tells this refusal from the others, so a curve refused for
        // another reason fails the case.
        const char* reason;
    } cases[] = {
        {R"({"path": "A", "class": 4, "attribute": "m_Position", "keys": [{"time": 0, "value": [0, 0, 0]}]})", "m_LocalPosition"},
        {R"({"path": "A", "class": 4, "attribute": "m_LocalRotation", "keys": [{"time": 0, "value": [0, 0, 0]}]})", "4 numbers"},
        {R"({"path": "A", "class": 23, "attribute": "v", "keys": [{"time": 1, "value": 0}, {"time": 0, "value": 1}]})", "must increase"},
        {R"({"path": "A", "class": 23, "attribute": "v", "keys": []})", "one or more keys"},
        {R"({"path": "A", "class": 235, "attribute": "v", "keys": [{"time": 0, "value": 1}]})", "class ID below"},
        {R"({"path": "A", "class": 23, "attribute": "v", "store": "packed", "keys": [{"time": 0, "value": 1}]})", "\"store\""},
    };
    // The cases are an attribute the transform does not have, a rotation with three numbers
    // instead of four, times that go backwards, no keys, a class ID that is too large and a store
    // that does not exist.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.curve);
        try
        {
            // The rest of the request is valid, so what is refused is the curve.
            RunContentGenerator(Json::parse(std::string(R"({"$generate": "muscleclip", "name": "X", "stop": 1, "curves": [)") + c.curve + "]}"));
            ADD_FAILURE() << "accepted";
        }
        catch (const ContentError& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

TEST_F(Pipeline, VegetationGeneratorsMakePatchCountsAndTreesStandingOnTheHeightmap)
{
    const Json patches = RunContentGenerator(Json::parse(
        R"({"$generate": "detailPatches", "seed": 3, "patchCount": 2, "samples": 4, "layers": [{"most": 3, "chance": 1}, {"most": 1, "chance": 0}]})"));
    // Two patches along each side give four.
    ASSERT_EQ(patches.size(), 4u);
    for (const Json& patch : patches)
    {
        EXPECT_EQ(patch["layerIndices"], Json({0, 1}));
        // Each of the two layers has 4 x 4 samples, one layer after the other. Sample i of layer 0
        // is at i and that of layer 1 at 16 + i.
        ASSERT_EQ(patch["numberOfObjects"].size(), 2u * 16u);
        for (size_t i = 0; i < 16; ++i)
        {
            // A chance of 1 puts something at each sample, so the count runs from 1 to "most".
            // With a chance of 0 the second layer must be empty, although its "most" is 1.
            EXPECT_GE(patch["numberOfObjects"][i].get<int>(), 1) << "chance 1";
            EXPECT_LE(patch["numberOfObjects"][i].get<int>(), 3);
            EXPECT_EQ(patch["numberOfObjects"][16 + i].get<int>(), 0) << "chance 0";
        }
    }

    // The trees find their ground from these numbers alone and are not given the height map, so
    // both requests must carry the same ones.
    const char* hills = R"("seed": 7, "levels": 1, "scale": [2, 40, 2])";
    const Json heightmap = RunContentGenerator(Json::parse(std::string(R"({"$generate": "heightmap", )") + hills + "}"));
    const Json trees = RunContentGenerator(Json::parse(std::string(R"({"$generate": "treeInstances", "treeSeed": 5, "count": 20, "prototypes": 2,
        "width": [1, 2], "height": [0.5, 0.5], )") + hills + "}"));
    ASSERT_EQ(trees.size(), 20u);
    const Json& heights = heightmap["m_Heights"];
    for (size_t i = 0; i < trees.size(); ++i)
    {
        const Json& t = trees[i];
        // The prototypes are dealt out in turn: 0, 1, 0, 1.
        EXPECT_EQ(t["index"], int(i % 2));
        const double u = t["position"]["x"], v = t["position"]["z"], y = t["position"]["y"];
        EXPECT_TRUE(u > 0 && u < 1 && v > 0 && v < 1);
        // Between the heights of the cell's corners.
        const int ix = int(u * 32), iz = int(v * 32);
        // The start values are the wrong way round on purpose, so the first corner replaces both.
        // Since u and v are below 1, the cell is at most 31 and its far corner at most 32, inside
        // the 33 samples.
        double lo = 1, hi = 0;
        for (int dx = 0; dx < 2; ++dx)
            for (int dz = 0; dz < 2; ++dz)
            {
                // Stored heights are whole numbers, and dividing by 32766 brings them to the scale
                // of the tree's position. The first index is x: each step along it skips the 33
                // samples of a column.
                const double h = heights[size_t((ix + dx) * 33 + iz + dz)].get<double>() / 32766.0;
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
        // A height interpolated within the cell cannot leave the range of its corners. The small
        // allowance is for rounding in the division and the interpolation.
        EXPECT_GE(y, lo - 1e-9);
        EXPECT_LE(y, hi + 1e-9);
        EXPECT_GE(t["widthScale"].get<double>(), 1.0);
        // A range with equal ends gives exactly that value.
        EXPECT_EQ(t["heightScale"].get<double>(), 0.5);
    }
    EXPECT_THROW(RunContentGenerator(Json::parse(std::string(R"({"$generate": "treeInstances", "treeSeed": 5, "count": 2, "prototypes": 1,
        "width": [2, 1], "height": [1, 1], )") + hills + "}")),
                 ContentError)
        << "a range whose minimum exceeds its maximum";
}

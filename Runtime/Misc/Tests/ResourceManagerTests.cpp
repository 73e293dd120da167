/*
 * Builds a small ResourceManager index or a scratch asset file, passes it through serialization,
 * and checks what lookups and dependency loads then return. The index tests fill one manager by
 * hand, copy it into a second through ReadBack and query only the second. The tests that load
 * objects write a file, destroy the originals and restart the persistent manager, so that a later
 * load has to come from disk. The shared Journal then shows which holder objects were loaded and
 * in what order. Objects that a test makes or loads go to Track so that the fixture can destroy
 * them.
 */
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

using TestClasses::CurveHolder;
using TestClasses::Journal;

namespace
{
// Returns a raw pointer that nothing here frees; the callers hand it to Track. The name matters
// because the Journal entries and the resource lookups below are compared by it.
Object* Make(int classID, const char* name)
{
    Object* object = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    object->SetName(name);
    return object;
}

// The index as the player has it: written and read back through the binary transfers.
void ReadBack(ResourceManager& written, ResourceManager& read)
{
    // The read must consume exactly as many bytes as were written, so a field that only one
    // direction handles fails here. The assertion leaves only this helper; the calling test
    // carries on with whatever was read.
    ByteArray bytes;
    SerializeObjectToBuffer(written, bytes);
    ASSERT_EQ(DeserializeObjectFromBuffer(read, bytes), bytes.size());
}

// Walks the half-open range, so an empty range gives an empty list. Only the ids stored in the
// references are read, which lets the path test use ids such as 2 and 4 without creating objects
// for them.
std::vector<int> IDsOf(const ResourceManager::range& r)
{
    std::vector<int> ids;
    for (auto it = r.first; it != r.second; ++it)
        ids.push_back(it->second.GetInstanceID());
    return ids;
}

// The node at a path of child indices.
const TypeTree& At(const TypeTree& tree, std::initializer_list<int> path)
{
    // A pointer is used because a reference could not be moved from node to node. Each index must
    // be below the child count of the node reached so far; {1, 0, 1} means the root's second
    // child, that node's first child, then its second.
    const TypeTree* node = &tree;
    for (int i : path)
        node = &*std::next(node->m_Children.begin(), i);
    return *node;
}

PPtr<Object> Ref(int id) { return PPtr<Object>::FromInstanceID(id); }
} // namespace

TEST(ResourceManager, StoresTheContainerBeforeTheDependencyRecordsUnderTheirNames)
{
    ResourceManager index;
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &index, 0);
    index.TypeTreeTransfer(transfer);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_Name + ":" + child.m_Type);
    // The order is part of the stored layout, so swapping the two fields in the transfer function
    // fails here even though each name and type would still be right.
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Container:map", "m_DependentAssets:vector"}));
    const TypeTree& pair = At(tree, {0, 0, 1});
    EXPECT_EQ(pair.m_Type, "pair");
    EXPECT_EQ(At(pair, {0}).m_Type, "string");
    EXPECT_EQ(At(pair, {1}).m_Type, "PPtr<Object>");
    const TypeTree& record = At(tree, {1, 0, 1});
    EXPECT_EQ(record.m_Type, "ResourceManager_Dependency");
    EXPECT_EQ(At(record, {0}).m_Name, "m_Object");
    EXPECT_EQ(At(record, {1}).m_Name, "m_Dependencies");
}

// Keys are compared byte-wise after folding only the query; entries of one path keep the
// order they were stored in, wherever the stored list put them.
TEST(ResourceManager, PathRangesFoldTheQueryAndKeepTheStoredOrderOfOnePath)
{
    ResourceManager written, index;
    // The paths are deliberately unsorted and two of them occur twice, with other paths stored
    // between the duplicates.
    written.m_Container = {{"levels/b", Ref(2)}, {"levels/a", Ref(4)}, {"Upper", Ref(6)},
                           {"levels/b", Ref(8)}, {"levels/a", Ref(10)}, {"levels/\xc3\xa9", Ref(12)}};
    ReadBack(written, index);
    struct Case
    {
        const char* path;
        std::vector<int> ids;
    };
    // "LEVELS/A" folds to "levels/a" and finds 4 and 10 in stored order. "Upper" folds to "upper",
    // which differs from the stored "Upper", so neither spelling finds that entry. The last bytes
    // of the two accented paths differ only by case in UTF-8, yet do not match: folding leaves
    // non-ASCII letters alone. "levels" shows that a mere prefix is no match.
    const Case cases[] = {
        {"levels/a", {4, 10}},  {"LEVELS/A", {4, 10}}, {"Levels/B", {2, 8}}, {"upper", {}}, {"Upper", {}},
        {"levels/\xc3\xa9", {12}}, {"levels/\xc3\x89", {}}, {"levels", {}},     {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IDsOf(index.GetPathRange(c.path)), c.ids) << c.path;
}

TEST_F(PersistentFixture, DependenciesLoadDepthFirstInStoredOrderOncePerAsset)
{
    // A needs B, a missing object and C; B needs D and A (a cycle); C needs B again.
    const std::string file = Scratch("resources.assets");
    {
        SerializedFileWriter writer(file);
        const char* names[] = {"A", "B", "C", "D"};
        for (int i = 0; i < 4; ++i)
            writer.AddObject(*Track(Make(CurveHolder::kClassID, names[i])), i + 1);
        ASSERT_TRUE(writer.WriteToDisk(file));
    }
    // With the originals gone and the manager restarted, the four objects exist only in the file,
    // so each one that is needed has to be loaded.
    DestroyTracked();
    RestartManager();
    PersistentManager& manager = GetPersistentManager();
    auto id = [&](int pathID) { return manager.GetInstanceIDFromPathAndLocalID(file, pathID); };
    // Local ID 40 was never written to the file, so this id refers to an object that cannot be
    // loaded.
    const int a = id(1), b = id(2), c = id(3), d = id(4), missing = id(40);

    ResourceManager written, index;
    // The records are stored as C, B, A, so finding one cannot depend on the list being in the
    // order of the walk.
    written.m_DependentAssets = {{Ref(c), {Ref(b)}}, {Ref(b), {Ref(d), Ref(a)}}, {Ref(a), {Ref(b), Ref(missing), Ref(c)}}};
    ReadBack(written, index);
    Journal().clear();
    index.GetDependencies(a);
    for (int loaded : {a, b, c, d})
        Track(LookupInstanceID(loaded));
    // A's first dependency B is loaded, then B's own D and A, before the walk returns to A's list.
    // The missing object is passed over, and C follows. A itself appears only because B refers
    // back to it, and C's reference to B adds no second load.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"holder#B", "holder#D", "holder#A", "holder#C"}));

    // An asset without a record loads nothing.
    Journal().clear();
    index.GetDependencies(d);
    index.GetDependencies(missing);
    EXPECT_TRUE(Journal().empty());
}

// Stored records may chain far deeper than a thread's stack could recurse.
TEST_F(PersistentFixture, ALongStoredChainOfDependenciesIsWalkedToItsEnd)
{
    const std::string file = Scratch("end.assets");
    {
        SerializedFileWriter writer(file);
        writer.AddObject(*Track(Make(CurveHolder::kClassID, "End")), 1);
        ASSERT_TRUE(writer.WriteToDisk(file));
    }
    DestroyTracked();
    RestartManager();
    const int end = GetPersistentManager().GetInstanceIDFromPathAndLocalID(file, 1);
    std::vector<int> chain;
    // The links stay in memory, so only the object at the end has to come from disk.
    for (int i = 0; i < 100000; ++i)
        chain.push_back(Track(Make(TestClasses::Texture2D::kClassID, "link"))->GetInstanceID());
    ResourceManager written, index;
    // Writing the bound as i + 1 avoids subtracting from an unsigned size. The loop links each
    // object to its successor, and the record added after it ties the last link to the object in
    // the file.
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        written.m_DependentAssets.push_back({Ref(chain[i]), {Ref(chain[i + 1])}});
    written.m_DependentAssets.push_back({Ref(chain.back()), {Ref(end)}});
    ReadBack(written, index);
    Journal().clear();
    index.GetDependencies(chain.front());
    Track(LookupInstanceID(end));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"holder#End"}));
}

// Puts a two-object resource file where BuiltinResourceManager looks for its own, so the tests
// control which table entries can be loaded.
class BuiltinResourcesTest : public PersistentFixture
{
protected:
    void SetUp() override
    {
        PersistentFixture::SetUp();
        const std::string file = Scratch("quarn default resources");
        SerializedFileWriter writer(file);
        // The font's texture is a texture; "Soft.psd" is listed as a texture but holds another
        // class; "WarningSign.psd" is listed and absent.
        writer.AddObject(*Track(Make(TestClasses::Texture2D::kClassID, "Arial.ttf")), 10103);
        writer.AddObject(*Track(Make(CurveHolder::kClassID, "Soft.psd")), 10001);
        ASSERT_TRUE(writer.WriteToDisk(file));
        DestroyTracked();
        RestartManager();
        // Set after the restart, on the manager that the tests go on to use; lookups under the
        // built-in path then read the scratch file.
        GetPersistentManager().SetPathRemap(BuiltinResourceManager::GetResourcePath(), file);
    }
};

TEST_F(BuiltinResourcesTest, ResourcesAreFoundByNameAndExactClassAfterInitialization)
{
    BuiltinResourceManager builtin;
    EXPECT_EQ(builtin.GetResource(28, "Arial.ttf"), nullptr) << "nothing before the table is filled";
    builtin.InitializeResources();
    ASSERT_TRUE(builtin.IsReady());
    ASSERT_EQ(builtin.GetResources().size(), 69u);

    Object* texture = builtin.GetResource(28, "Arial.ttf");
    ASSERT_NE(texture, nullptr);
    Track(texture);
    EXPECT_STREQ(texture->GetName(), "Arial.ttf");
    // The object is registered under the built-in path, not the scratch path it was really read
    // from.
    EXPECT_EQ(texture->GetInstanceID(), GetPersistentManager().GetInstanceIDFromPathAndLocalID("Library/quarn default resources", 10103));
    EXPECT_EQ(builtin.GetResource(28, "Arial.ttf"), texture);

    LogCapture log;
    EXPECT_EQ(builtin.GetResource(27, "Arial.ttf"), nullptr) << "the class id must match an entry exactly";
    EXPECT_EQ(builtin.GetResource(28, "Arial"), nullptr);
    EXPECT_EQ(builtin.GetResource(28, "arial.ttf"), nullptr);
    // A name or class that is not in the table gives a quiet null; the message is kept for listed
    // entries that fail to load.
    EXPECT_EQ(log.Text().find("could not be loaded"), std::string::npos) << log.Text();
}

TEST_F(BuiltinResourcesTest, AListedResourceThatCannotBeLoadedAsItsClassIsReported)
{
    BuiltinResourceManager builtin;
    builtin.InitializeResources();
    for (const char* name : {"Soft.psd", "WarningSign.psd"})
    {
        // A fresh capture for each name keeps the first message from satisfying the second check.
        LogCapture log;
        EXPECT_EQ(builtin.GetResource(28, name), nullptr);
        EXPECT_TRUE(log.Contains(std::string("The resource ") + name + " could not be loaded from the resource file!")) << log.Text();
    }
    // The object of the wrong class may have been loaded before it was rejected. If so it is still
    // alive and has to be tracked for cleanup.
    if (Object* wrongClass = LookupInstanceID(GetPersistentManager().GetInstanceIDFromPathAndLocalID("Library/quarn default resources", 10001)))
        Track(wrongClass);
}

TEST(BuiltinResources, TheTableIsSortedByNameThenClassWithEveryLocalIDOnce)
{
    BuiltinResourceManager builtin;
    builtin.InitializeResources();
    const auto& table = builtin.GetResources();
    std::vector<int> fileIDs;
    for (size_t i = 0; i < table.size(); ++i)
    {
        fileIDs.push_back(table[i].fileID);
        if (i > 0)
        {
            // The class breaks ties between equal names. Equal neighbours pass this check, since
            // uniqueness is tested on the file IDs instead.
            const int byName = std::strcmp(table[i - 1].name, table[i].name);
            EXPECT_TRUE(byName < 0 || (byName == 0 && table[i - 1].classID <= table[i].classID)) << table[i].name;
        }
    }
    // Sorting brings equal IDs together, which adjacent_find needs in order to see every
    // duplicate.
    std::sort(fileIDs.begin(), fileIDs.end());
    EXPECT_EQ(std::adjacent_find(fileIDs.begin(), fileIDs.end()), fileIDs.end());
}

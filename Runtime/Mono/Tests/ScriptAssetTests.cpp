// Text assets and script assets: stored text, stored forms, script assets made for a class
// at run time and rebuilt after loading.
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Tests/ScriptObjectTestEnvironment.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Checks text and script assets by comparing exact stored bytes, field lists and getter results.
// Write turns an object into its stored bytes, Read fills another object from such bytes, and
// FieldNames lists the fields that the same transfer code describes. The two getters declared here
// are the script-side entry points; they take the managed wrapper of an asset, so a test must
// create that wrapper first. Objects come from Create and stay alive until the test destroys them.
extern "C" ScriptingStringPtr QuarnEngine_TextAsset_get_text(ScriptingObjectPtr self);
extern "C" ScriptingArrayPtr QuarnEngine_TextAsset_get_bytes(ScriptingObjectPtr self);

namespace
{
// T has to supply kClassID, and the cast relies on that id creating exactly a T. The caller must
// destroy the result with DestroySingleObject.
template <typename T>
T* Create()
{
    return static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

std::vector<uint8_t> Write(Object& object)
{
    ByteArray bytes;
    MemoryCacheWriter cacher(bytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(0).InitWrite(cacher);
    object.WriteTransfer(transfer);
    // The writer is cached, so bytes is complete only after this call and must not be copied
    // earlier.
    transfer.GetCachedWriter().CompleteWriting();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void Read(Object& object, const std::vector<uint8_t>& data)
{
    ByteArray bytes;
    for (uint8_t b : data)
        bytes.push_back(b);
    MemoryCacheReader cacher(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
    object.ReadTransfer(transfer);
    // Having consumed exactly the whole input shows that reading and writing agree on the layout.
    // A field missing on one side would leave a difference here.
    EXPECT_EQ(transfer.GetCachedReader().Finish(), bytes.size());
}

std::vector<std::string> FieldNames(Object& object)
{
    TypeTree tree;
    GenerateTypeTree(object, tree);
    std::vector<std::string> names;
    // Lists the top-level fields alone, as name:type in stored order; the parts inside a string
    // are not descended into.
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name + ":" + child.m_Type);
    return names;
}
} // namespace

TEST(TextAssets, StoreTextThatScriptsCanReadAndKeepBytesOnRequest)
{
    // A lone E9 byte is not valid UTF-8 and is dropped unless the bytes are to be kept as they
    // are. C3 A9 is a valid two-byte character and survives either way.
    const struct
    {
        std::string text;
        bool keepAsIs;
        std::string stored;
    } cases[] = {
        {"caf\xE9!", false, "caf!"},
        {"caf\xE9!", true, "caf\xE9!"},
        {"caf\xC3\xA9", false, "caf\xC3\xA9"},
    };
    TextAsset* asset = Create<TextAsset>();
    for (const auto& c : cases)
    {
        EXPECT_TRUE(asset->SetScriptText(c.text, c.keepAsIs));
        EXPECT_EQ(asset->GetScript(), c.stored);
    }
    EXPECT_EQ(asset->GetScriptClassName(), "");
    DestroySingleObject(asset);
}

TEST(TextAssets, LoadedBytesArriveUnchanged)
{
    TextAsset* asset = Create<TextAsset>();
    asset->SetName("table");
    // The literal is split because a hex escape would otherwise swallow the b. The length is given
    // since the text contains a zero byte, and the bytes are kept as is because FF is never valid
    // UTF-8.
    asset->SetScriptText(std::string("a\0\xFF" "b", 4), true);
    asset->SetPathName("Assets/table.bytes");
    const std::vector<uint8_t> bytes = Write(*asset);
    // Each string is a four-byte length, its characters and zeros up to the next multiple of four:
    // table has 5 + 3 bytes, the text 4 + 0 and the path 18 + 2.
    const std::vector<uint8_t> expected = {5, 0, 0, 0, 't', 'a', 'b', 'l', 'e', 0, 0, 0, 4, 0, 0, 0, 'a', 0, 0xFF, 'b',
                                           18, 0, 0, 0, 'A', 's', 's', 'e', 't', 's', '/', 't', 'a', 'b', 'l', 'e', '.',
                                           'b', 'y', 't', 'e', 's', 0, 0};
    EXPECT_EQ(bytes, expected);
    TextAsset* loaded = Create<TextAsset>();
    Read(*loaded, bytes);
    EXPECT_EQ(loaded->GetScript(), std::string("a\0\xFF" "b", 4));
    EXPECT_EQ(loaded->GetPathName(), "Assets/table.bytes");
    EXPECT_EQ(FieldNames(*loaded), (std::vector<std::string>{"m_Name:string", "m_Script:string", "m_PathName:string"}));
    DestroySingleObject(asset);
    DestroySingleObject(loaded);
}

// A script reads a text asset's text up to its first zero byte, and every byte as bytes.
TEST(TextAssets, ScriptsReadTheTextUpToItsFirstZeroByteAndEveryByte)
{
    const struct
    {
        std::string stored, text;
    } cases[] = {
        {std::string("level 1\0tail", 12), "level 1"},
        {std::string("\0abc", 4), ""},
        {"no zero", "no zero"},
        {"", ""},
    };
    TextAsset* asset = Create<TextAsset>();
    // One wrapper serves all rows, so the getters must read the asset's current text on each call.
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(asset);
    ASSERT_NE(wrapper, nullptr);
    for (const auto& c : cases)
    {
        asset->SetScriptText(c.stored, true);
        EXPECT_EQ(ScriptingStringToCpp(QuarnEngine_TextAsset_get_text(wrapper)), c.text) << c.text;
        ScriptingArrayPtr bytes = QuarnEngine_TextAsset_get_bytes(wrapper);
        // The length counts bytes behind a zero as well: the first row gives 12 bytes although its
        // text has 7 characters.
        ASSERT_EQ(ScriptingArrayLength(bytes), c.stored.size()) << c.text;
        // An empty array has no element 0 whose address could be taken, so the contents are
        // compared only when there are some.
        if (!c.stored.empty())
            EXPECT_EQ(std::string(static_cast<const char*>(ScriptingArrayElementAddress(bytes, 0, 1)), c.stored.size()), c.stored);
    }
    DestroySingleObject(asset);
}

TEST(ScriptAssets, StoreTheirNamesAfterTheNamedPartOnly)
{
    MonoScript* script = Create<MonoScript>();
    script->SetName("M");
    // This text must not show up in the stored form: a script asset writes its class identity and
    // leaves the text out.
    script->SetScriptText("ignored", true);
    script->SetClassNames("A", "", "B.dll");
    // The empty namespace still takes up its four length bytes, while the closing flag is a single
    // byte without padding, for 41 bytes in all.
    const std::vector<uint8_t> expected = {1, 0, 0, 0, 'M', 0, 0, 0,           // m_Name
                                           0, 0, 0, 0,                         // m_ExecutionOrder
                                           0, 0, 0, 0,                         // m_PropertiesHash
                                           1, 0, 0, 0, 'A', 0, 0, 0,           // m_ClassName
                                           0, 0, 0, 0,                         // m_Namespace
                                           5, 0, 0, 0, 'B', '.', 'd', 'l', 'l', 0, 0, 0, // m_AssemblyName
                                           0};                                 // m_IsEditorScript
    EXPECT_EQ(Write(*script), expected);
    // Neither m_Script nor m_PathName is listed, although a plain text asset stores both.
    EXPECT_EQ(FieldNames(*script),
              (std::vector<std::string>{"m_Name:string", "m_ExecutionOrder:int", "m_PropertiesHash:unsigned int",
                                        "m_ClassName:string", "m_Namespace:string", "m_AssemblyName:string",
                                        "m_IsEditorScript:bool"}));
    DestroySingleObject(script);
}

TEST(ScriptAssets, AScriptMadeForAClassFindsItAgainByItsAssemblyName)
{
    MonoClass* klass = ScriptClass("PlainStart");
    // Starts from a class and must derive names that lead back to that same class. The script also
    // has to enter the manager's list, where searches by name look for it.
    MonoScript* script = CreateMonoScriptForClass(klass);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetScriptClassName(), "PlainStart");
    EXPECT_EQ(script->GetScriptFullClassName(), "QuarnTests.Scripts.PlainStart");
    // A match at position 0 makes this a prefix test, so the version and whatever follows it are
    // left open.
    EXPECT_EQ(script->GetAssemblyName().rfind("ScriptClassFixtures, Version=", 0), 0u) << script->GetAssemblyName();
    EXPECT_EQ(script->GetScriptClass(), klass);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeMonoBehaviourDerived);
    EXPECT_EQ(GetMonoManager().GetScripts().count(script->GetInstanceID()), 1u);

    // A loaded script builds its table when it wakes, unless the loading thread did.
    MonoScript* loaded = Create<MonoScript>();
    // Here the assembly is given by file name, not by the full assembly name that a script made
    // from a class carries. Both forms must resolve.
    loaded->SetClassNames("Settings", "QuarnTests.Scripts", "ScriptClassFixtures.dll");
    EXPECT_EQ(loaded->GetScriptType(), kScriptTypeNotInitialized);
    loaded->AwakeAfterLoad(kDidLoadThreaded);
    EXPECT_EQ(loaded->GetScriptType(), kScriptTypeNotInitialized);
    loaded->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(loaded->GetScriptType(), kScriptTypeScriptableObjectDerived);
    // A cache that a component still holds outlives the script's rebuild.
    MonoScriptCache* held = loaded->GetScriptCache();
    // Takes a reference of the test's own, since Rebuild replaces the cache and the script lets go
    // of the old one.
    held->Retain();
    loaded->SetClassNames("Missing", "QuarnTests.Scripts", "ScriptClassFixtures.dll");
    // New names take effect in the class lookup with this call. The class does not exist, so the
    // script now reports it as missing.
    loaded->Rebuild();
    EXPECT_EQ(loaded->GetScriptType(), kScriptTypeClassMissing);
    // The old cache keeps its earlier result: a rebuild gives the script a new cache instead of
    // changing the one that others hold.
    EXPECT_EQ(held->scriptType, kScriptTypeScriptableObjectDerived);
    // Pairs with the Retain above. held must not be used after this.
    held->Release();
    DestroySingleObject(script);
    DestroySingleObject(loaded);
}

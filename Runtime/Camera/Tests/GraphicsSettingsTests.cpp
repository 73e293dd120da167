/*
 * Checks how the graphics settings store their list of always included shaders, how they describe
 * it in a type tree, and how their class registration drives the render manager. The stream tests
 * go through Write and Read, which turn an object into bytes and back, and IDs, which reduces the
 * list to plain numbers for comparison. The registration test runs a whole start-up and shutdown
 * of the class system, with hooks that only note the calls.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
ByteArray Write(Object& object)
{
    ByteArray bytes;
    SerializeObjectToBuffer(object, bytes);
    return bytes;
}

// Returns the number of bytes consumed. Callers compare it with the buffer size, so a read that
// stops early is noticed even when the list looks right.
size_t Read(Object& object, const ByteArray& bytes) { return DeserializeObjectFromBuffer(object, bytes); }

std::vector<int> IDs(const GraphicsSettings& settings)
{
    std::vector<int> ids;
    for (const auto& shader : settings.GetAlwaysIncludedShaders())
        ids.push_back(shader.GetInstanceID());
    return ids;
}
} // namespace

TEST(GraphicsSettings, ListsRoundTripInFileOrder)
{
    // An empty list, an unsorted one that would reveal any sorting, and a single entry.
    const std::vector<std::vector<int>> cases = {{}, {12, 4, 30}, {7}};
    for (const auto& ids : cases)
    {
        GraphicsSettings source;
        for (int id : ids)
            source.GetAlwaysIncludedShaders().push_back(GraphicsSettings::ShaderReference::FromInstanceID(id));
        const ByteArray bytes = Write(source);
        // A 4-byte count and 8 bytes for each reference: 4 for the empty list, 28 for three
        // entries.
        EXPECT_EQ(bytes.size(), 4 + 8 * ids.size());

        GraphicsSettings copy;
        // An entry put in beforehand shows that reading replaces the list and does not append to
        // it.
        copy.GetAlwaysIncludedShaders().push_back(GraphicsSettings::ShaderReference::FromInstanceID(99));
        EXPECT_EQ(Read(copy, bytes), bytes.size());
        EXPECT_EQ(IDs(copy), ids);
        EXPECT_EQ(copy.GetAlwaysIncludedShaders().label(), kMemRenderer);
    }
}

// A hand-made stream: a count, then each reference as its two words.
TEST(GraphicsSettings, ReadsAHandMadeStreamAndKeepsItsListOnReset)
{
    // The count 3 is followed by the pairs (5, 0), (0, 0) and (9, 0). The loop writes each word
    // with its low byte first. The null reference in the middle must keep its place.
    const int32_t words[] = {3, 5, 0, 0, 0, 9, 0};
    ByteArray bytes;
    for (int32_t w : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(uint32_t(w) >> (8 * i)));
    GraphicsSettings settings;
    EXPECT_EQ(Read(settings, bytes), bytes.size());
    EXPECT_EQ(IDs(settings), (std::vector<int>{5, 0, 9}));
    settings.Reset();
    EXPECT_EQ(IDs(settings), (std::vector<int>{5, 0, 9}));
}

TEST(GraphicsSettings, TypeTreeDescribesAVectorOfShaderReferences)
{
    GraphicsSettings settings;
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &settings, 0);
    settings.TypeTreeTransfer(transfer);
    EXPECT_EQ(tree.m_Type, "GraphicsSettings");
    const TypeTree* list = FindTypeTreeNode(tree, "m_AlwaysIncludedShaders");
    // Stops the test here, because the next lines dereference the node.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_Type, "vector");
    EXPECT_EQ(list->m_ByteSize, -1);
    EXPECT_EQ(FindTypeTreeNode(tree, "m_AlwaysIncludedShaders.Array")->m_Type, "Array");
    EXPECT_EQ(FindTypeTreeNode(tree, "m_AlwaysIncludedShaders.Array.size")->m_Type, "int");
    EXPECT_EQ(FindTypeTreeNode(tree, "m_AlwaysIncludedShaders.Array.data")->m_Type, "PPtr<Shader>");
    EXPECT_NE(FindTypeTreeNode(tree, "m_AlwaysIncludedShaders.Array.data.m_FileID"), nullptr);
    EXPECT_NE(FindTypeTreeNode(tree, "m_AlwaysIncludedShaders.Array.data.m_PathID"), nullptr);
}

// The class's initialiser creates the render manager and its clean-up destroys it.
TEST(GraphicsSettings, RegistersAsClass30AndDrivesTheRenderManager)
{
    static std::vector<const char*> calls;
    // The vector is static so that the capture-free hooks can reach it, and it would keep its
    // entries if the test ran twice in one process.
    calls.clear();
    RenderManagerHooks hooks;
    hooks.createRenderManager = [] { calls.push_back("create"); };
    hooks.destroyRenderManager = [] { calls.push_back("destroy"); };
    // Must come before the classes are initialised, since that step makes the create call.
    SetRenderManagerHooks(hooks);

    RunStaticInitCallbacks();
    RegisterClassCallbacks_Object();
    RegisterClassCallbacks_GraphicsSettings();
    InitializeAllClasses();
    CallInitializeClassCallbacks();
    EXPECT_EQ(calls, (std::vector<const char*>{"create"}));
    EXPECT_EQ(Object::ClassIDForName("GraphicsSettings"), 30);
    EXPECT_EQ(Object::BaseClassID(30), 6);
    const ClassRecord* record = Object::FindClassRecord(30);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->isAbstract);
    Object* object = record->factory(kMemDefault, kCreateObjectDefault);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(static_cast<GraphicsSettings*>(object)->GetAlwaysIncludedShaders().empty());
    // The object came straight from the factory and was never registered, so it is deleted by the
    // matching route.
    DeleteObjectWithoutUnregister(object);

    CleanupAllClasses();
    RunStaticShutdownCallbacks();
    EXPECT_EQ(calls, (std::vector<const char*>{"create", "destroy"}));
    // Puts default hooks back, so later tests do not call these lambdas.
    SetRenderManagerHooks(RenderManagerHooks());
}

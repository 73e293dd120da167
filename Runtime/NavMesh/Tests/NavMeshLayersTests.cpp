/*
 * Checks a table of 32 navigation layers: its defaults, its answer to an index past the end, and
 * its serialized layout. One global environment starts the object model before the tests run,
 * because the layer objects are created through their registered class ID, and cleans the classes
 * up afterwards. Each test makes a fresh object with MakeLayers and destroys it at its end, so no
 * test sees another's changes.
 */
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class NavMeshObjectEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        LogCapture log;
        StartObjectModel([] {
            RegisterClassCallbacks_Object();
            RegisterClassCallbacks_EditorExtension();
            RegisterClassCallbacks_NavMeshLayers();
        });
    }
    void TearDown() override { CleanupAllClasses(); }
};
// Registering from a static initializer puts the environment in place before main runs the tests;
// gtest owns it and deletes it.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new NavMeshObjectEnvironment);

// Returns a reset object that the caller must destroy. The cast is unchecked and relies on the
// class ID given to the factory.
NavMeshLayers* MakeLayers()
{
    Object* object = Object::CreateByClassID(NavMeshLayers::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    object->AssignNewInstanceID();
    object->Reset();
    return static_cast<NavMeshLayers*>(object);
}
} // namespace

TEST(NavMeshLayers, ResetNamesTheBuiltInLayersAndCostsJumpTwice)
{
    NavMeshLayers* layers = MakeLayers();
    EXPECT_EQ(layers->GetLayer(0).name, "Default");
    EXPECT_EQ(layers->GetLayer(1).name, "Not Walkable");
    EXPECT_EQ(layers->GetLayer(2).name, "Jump");
    EXPECT_EQ(layers->GetLayer(0).editType, 2);
    EXPECT_EQ(layers->GetLayer(1).editType, 0);
    for (unsigned i = 0; i < 32; ++i)
        EXPECT_EQ(layers->GetLayerCost(i), i == 2 ? 2.0f : 1.0f) << i;
    // editType reads as two bits, 1 for the name and 2 for the cost: 3 here opens both, 2 on layer
    // 0 only the cost, 0 on layer 1 neither.
    for (int i = 3; i < 32; ++i)
    {
        EXPECT_TRUE(layers->GetLayer(i).name.empty()) << i;
        EXPECT_EQ(layers->GetLayer(i).editType, 3) << i;
    }
    DestroySingleObject(layers);
}

TEST(NavMeshLayers, ACostPastTheLastLayerIsAnErrorAndZero)
{
    NavMeshLayers* layers = MakeLayers();
    LogCapture log;
    EXPECT_EQ(layers->GetLayerCost(32), 0.0f);
    EXPECT_NE(log.Text().find("Index out of bounds"), std::string::npos);
    DestroySingleObject(layers);
}

TEST(NavMeshLayers, SerializedFormNamesRecordsAndFlagsLockedFields)
{
    NavMeshLayers* layers = MakeLayers();
    TypeTree tree;
    GenerateTypeTree(*layers, tree);
    const TypeTree* fifth = FindTypeTreeNode(tree, "User Layer 2");
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(fifth->m_Type, "NavMeshLayerData");
    ASSERT_NE(FindTypeTreeNode(tree, "Built-in Layer 2"), nullptr);
    // Three built-in and 29 user records fill the 32 layers, so user numbers end at 28 and "User
    // Layer 2" is index 5.
    EXPECT_EQ(FindTypeTreeNode(tree, "User Layer 29"), nullptr);
    // Layer 1 may change neither; layer 0 only its cost; user layers both.
    EXPECT_EQ(FindTypeTreeNode(tree, "Built-in Layer 1.name")->m_MetaFlag & 0x10u, 0x10u);
    EXPECT_EQ(FindTypeTreeNode(tree, "Built-in Layer 1.cost")->m_MetaFlag & 0x10u, 0x10u);
    EXPECT_EQ(FindTypeTreeNode(tree, "Built-in Layer 0.cost")->m_MetaFlag & 0x10u, 0u);
    EXPECT_EQ(FindTypeTreeNode(tree, "User Layer 0.name")->m_MetaFlag & 0x10u, 0u);
    EXPECT_EQ(FindTypeTreeNode(tree, "User Layer 0.editType")->m_MetaFlag & 0x11u, 0x11u);

    // Both values differ from the defaults, an empty name and cost 1.0, so the copy can only get
    // them from the buffer.
    layers->GetLayer(5).name = "Water";
    layers->GetLayer(5).cost = 4.5f;
    ByteArray bytes;
    SerializeObjectToBuffer(*layers, bytes, 0);
    // "Jump" record: length 4, the characters, cost 2.0, editType 2.
    NavMeshLayers* copy = MakeLayers();
    copy->GetLayer(5).cost = 1.0f;
    EXPECT_EQ(DeserializeObjectFromBuffer(*copy, bytes, 0), bytes.size());
    EXPECT_EQ(copy->GetLayer(5).name, "Water");
    EXPECT_EQ(copy->GetLayerCost(5), 4.5f);
    EXPECT_EQ(copy->GetLayer(1).name, "Not Walkable");
    DestroySingleObject(copy);
    DestroySingleObject(layers);
}

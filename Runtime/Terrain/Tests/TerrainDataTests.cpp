/*
 * Writes terrain data and its records to bytes in memory, reads them back, and checks sizes,
 * values, the type tree and the repair of damaged parts. WriteObject and ReadObject form the round
 * trip: one object is written, a fresh one from NewEmpty is filled from the bytes, and a
 * LogRecorder set up before the read catches what the read reports. Other tests cover the messages
 * sent to the data's users and the render records made from tree prototypes.
 */
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace terraintest;

namespace
{
// Stores a single record without an object around it, so the length of the result is the record's
// own stored size.
template <typename T>
ByteArray WriteRecord(T& record)
{
    ByteArray bytes;
    MemoryCacheWriter cacher(bytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(0).InitWrite(cacher);
    transfer.Transfer(record, "Base");
    // Writing must be completed before the bytes are returned, so that their count is final.
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

ByteArray WriteObject(Object& object)
{
    ByteArray bytes;
    MemoryCacheWriter cacher(bytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(0).InitWrite(cacher);
    object.WriteTransfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Reading also runs the data's own checks: damaged parts are reported and dropped here, with no
// awake call needed. The bytes must outlive the call, as the reader works on them directly.
void ReadObject(Object& object, const ByteArray& bytes)
{
    MemoryCacheReader cacher(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
    object.ReadTransfer(transfer);
    transfer.GetCachedReader().Finish();
}

TerrainData* NewEmpty()
{
    auto* data = static_cast<TerrainData*>(Object::CreateByClassID(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Reset sets the defaults, so a field that a read or a test leaves alone has a known value.
    data->Reset();
    return data;
}
} // namespace

TEST(TerrainData, RecordsHaveTheirStoredSizes)
{
    SplatPrototype splat;
    DetailPrototype detail;
    TreeInstance tree;
    TreePrototype prototype;
    DetailPatch patch;
    patch.layerIndices.push_back(1);
    patch.numberOfObjects.resize_initialized(5, 2);
    // Default records will do, since these sizes do not depend on the values. A different size
    // means a changed layout, which bytes stored earlier would no longer fit.
    EXPECT_EQ(WriteRecord(splat).size(), 32u);
    EXPECT_EQ(WriteRecord(detail).size(), 84u);
    EXPECT_EQ(WriteRecord(tree).size(), 32u);
    EXPECT_EQ(WriteRecord(prototype).size(), 12u);
    // The bounds take 24 bytes; each array has a 4 byte length, then its data and padding: 1 + 3
    // for the layer, 5 + 3 for the counts, 44 in all.
    EXPECT_EQ(WriteRecord(patch).size(), 24u + 4 + 1 + 3 + 4 + 5 + 3) << "each byte array is padded to 4";
}

TEST(TerrainData, EveryFieldSurvivesAWriteAndARead)
{
    TerrainData* source = NewTerrainData(1, Vector3f(2, 50, 3), [](int x, int z) { return int16_t(x * 7 - z); });
    source->SetName("Hills");
    SplatDatabase& splats = source->GetSplatDatabase();
    SplatPrototype splat;
    splat.tileSize = Vector2f(7, 9);
    splat.tileOffset = Vector2f(1, 2);
    splat.texture.SetInstanceID(0);
    splats.GetSplatPrototypes().push_back(splat);
    // One splat needs one alpha entry, so the read has none to add and the count stays 1.
    splats.GetAlphaTextures().push_back(PPtr<Texture2D>());
    splats.SetAlphamapResolution(64);
    splats.SetBaseMapResolution(32);
    DetailDatabase& details = source->GetDetailDatabase();
    // One patch in all, with 2 samples a side: hence one stored patch with 4 counts below. Other
    // numbers would make the read drop the patches.
    details.SetPatchGrid(1, 2);
    DetailPatch patch;
    patch.bounds = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    patch.layerIndices.push_back(0);
    patch.numberOfObjects.resize_initialized(4, 3);
    details.GetPatches().push_back(patch);
    DetailPrototype detail;
    // Only some fields are set; maxWidth keeps its default of 2, which must survive the trip too.
    detail.minWidth = 0.25f;
    detail.renderMode = kDetailBillboard;
    detail.dryColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    details.GetPrototypes().push_back(detail);
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.1f, 0.25f);
    tree.widthScale = 1.5f;
    tree.heightScale = 2.5f;
    tree.color.color = ColorRGBA32(1, 2, 3, 4);
    // Points to the one tree prototype added below.
    tree.index = 0;
    source->GetTreeDatabase().GetInstances().push_back(tree);
    TreePrototype prototype;
    prototype.bendFactor = 0.75f;
    source->GetTreeDatabase().GetPrototypes().push_back(prototype);

    const ByteArray bytes = WriteObject(*source);
    TerrainData* copy = NewEmpty();
    LogRecorder log;
    ReadObject(*copy, bytes);
    // The text after the check is evaluated only when it fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    EXPECT_STREQ(copy->GetName(), "Hills");
    const SplatPrototype& s = copy->GetSplatDatabase().GetSplatPrototypes()[0];
    EXPECT_EQ(s.tileSize.y, 9.0f);
    EXPECT_EQ(s.tileOffset.x, 1.0f);
    EXPECT_EQ(copy->GetSplatDatabase().GetAlphamapResolution(), 64);
    EXPECT_EQ(copy->GetSplatDatabase().GetBaseMapResolution(), 32);
    EXPECT_EQ(copy->GetSplatDatabase().GetAlphaTextureCount(), 1);
    ASSERT_EQ(copy->GetDetailDatabase().GetPatches().size(), 1u);
    // The last float of the bounds: a slip in the order of the fields before it would show here.
    EXPECT_EQ(copy->GetDetailDatabase().GetPatches()[0].bounds.m_Extent.z, 6.0f);
    EXPECT_EQ(copy->GetDetailDatabase().GetPatches()[0].numberOfObjects[3], 3);
    EXPECT_EQ(copy->GetDetailDatabase().GetPatchSamples(), 2);
    const DetailPrototype& d = copy->GetDetailDatabase().GetPrototypes()[0];
    EXPECT_EQ(d.minWidth, 0.25f);
    EXPECT_EQ(d.maxWidth, 2.0f);
    EXPECT_EQ(d.renderMode, int(kDetailBillboard));
    EXPECT_EQ(d.dryColor.b, 0.3f);
    const TreeInstance& t = copy->GetTreeDatabase().GetInstances()[0];
    EXPECT_EQ(t.position.z, 0.25f);
    EXPECT_EQ(t.heightScale, 2.5f);
    EXPECT_EQ(t.color.color.GetUInt32(), ColorRGBA32(1, 2, 3, 4).GetUInt32());
    EXPECT_EQ(copy->GetTreeDatabase().GetPrototypes()[0].bendFactor, 0.75f);
    const Heightmap& h = copy->GetHeightmap();
    // 16 cells per patch and one level of doubling give 32 cells, so 33 samples a side.
    EXPECT_EQ(h.GetWidth(), 33);
    EXPECT_EQ(h.GetLevels(), 1);
    EXPECT_EQ(h.GetScale().z, 3.0f);
    // Samples are stored with z running fastest: index 33 * 5 + 2 is x = 5, z = 2, so 5 * 7 - 2 =
    // 33. Swapped axes would give 2 * 7 - 5 = 9.
    EXPECT_EQ(h.GetHeights()[33 * 5 + 2], 33);
    // One error for each patch of each level: 4 at level 0 and 1 at level 1.
    EXPECT_EQ(h.GetPrecomputedError().size(), 5u);
    EXPECT_TRUE(h.CanDrawPatches());
    const ByteArray again = WriteObject(*copy);
    // Covers the fields not compared one by one above. The sizes are compared first, since
    // std::equal would otherwise run past the shorter array.
    EXPECT_TRUE(again.size() == bytes.size() && std::equal(again.begin(), again.end(), bytes.begin())) << "a copy writes the same bytes";
    DestroySingleObject(copy);
    DestroySingleObject(source);
}

TEST(TerrainData, TheTypeTreeNestsTheTreeArraysInTheDetailDatabase)
{
    TerrainData* data = NewEmpty();
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, data, sizeof(TerrainData));
    data->TypeTreeTransfer(transfer);
    EXPECT_EQ(tree.m_Type, "TerrainData");
    const TypeTree* splats = FindTypeTreeNode(tree, "m_SplatDatabase");
    ASSERT_NE(splats, nullptr);
    EXPECT_EQ(splats->m_MetaFlag & 1u, 1u);
    // In memory the trees have a database of their own, but they are stored inside the detail
    // database. These paths are part of the stored layout.
    EXPECT_NE(FindTypeTreeNode(tree, "m_DetailDatabase.m_TreeInstances"), nullptr);
    EXPECT_NE(FindTypeTreeNode(tree, "m_DetailDatabase.m_TreePrototypes"), nullptr);
    EXPECT_NE(FindTypeTreeNode(tree, "m_DetailDatabase.WavingGrassTint"), nullptr);
    // The same name must not appear at the top level as well.
    EXPECT_EQ(FindTypeTreeNode(tree, "m_TreeInstances"), nullptr);
    const TypeTree* heights = FindTypeTreeNode(tree, "m_Heightmap.m_Heights");
    ASSERT_NE(heights, nullptr);
    EXPECT_EQ(heights->m_Type, "vector");
    DestroySingleObject(data);
}

TEST(TerrainData, DamagedPartsAreLoggedAndDroppedAfterReading)
{
    TerrainData* source = NewTerrainData(1, Vector3f(1, 10, 1), [](int x, int) { return int16_t(x); });
    DetailDatabase& details = source->GetDetailDatabase();
    details.SetPatchGrid(2, 2); // four patches claimed, one stored
    DetailPatch patch;
    patch.layerIndices.push_back(0);
    patch.numberOfObjects.resize_initialized(4, 1);
    details.GetPatches().push_back(patch);
    details.GetPrototypes().push_back(DetailPrototype());
    SplatDatabase& splats = source->GetSplatDatabase();
    for (int i = 0; i < 5; ++i)
        splats.GetSplatPrototypes().push_back(SplatPrototype());
    const ByteArray bytes = WriteObject(*source);

    TerrainData* copy = NewEmpty();
    LogRecorder log;
    // The checks run inside the read, so the results can be tested right after it.
    ReadObject(*copy, bytes);
    EXPECT_TRUE(log.Has("detail")) << "the patch grid is reported";
    // With 1 patch stored for a 2 by 2 grid the whole list is dropped, including the one that was
    // there.
    EXPECT_TRUE(copy->GetDetailDatabase().GetPatches().empty());
    // No alpha texture was stored; the read adds entries for five splats at four per texture.
    EXPECT_EQ(copy->GetSplatDatabase().GetAlphaTextureCount(), 2) << "five splats need two alpha textures";
    EXPECT_TRUE(copy->GetHeightmap().CanDrawPatches()) << "the heightmap was sound";
    DestroySingleObject(copy);
    DestroySingleObject(source);
}

TEST(TerrainData, UsersHearOfRebuildsAndOfTheDataGoingAway)
{
    TerrainData* data = NewTerrainData(0, Vector3f(1, 1, 1), [](int, int) { return int16_t(0); });
    Quarn::GameObject* user = static_cast<Quarn::GameObject*>(Object::CreateByClassID(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    user->Reset();
    data->AddUser(user);
    Quarn::GameObject* gone = static_cast<Quarn::GameObject*>(Object::CreateByClassID(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gone->Reset();
    data->AddUser(gone);
    // Destroyed while still registered, so the set now holds a user that can no longer be found.
    DestroySingleObject(gone);
    // Nothing handles the message on a bare game object: sending must simply not fail, and the
    // unresolved user stays in the set.
    data->NotifyUsers(8);
    // Sending does not remove users that are gone.
    EXPECT_EQ(data->GetUserCount(), 2u);
    LogRecorder log;
    // The data tells its users that it goes away, so the living user must be destroyed after it.
    DestroySingleObject(data);
    EXPECT_TRUE(log.Errors().empty());
    DestroySingleObject(user);
}

TEST(TreePrototypes, BillboardSizeComesFromTheMeshBounds)
{
    TreePrototypeRenderData record;
    EXPECT_EQ(record.height, 1.0f);
    EXPECT_EQ(record.bendFactor, 0.0f);
    // Bounds from (-2, 0, -1) to (3, 10, 1).
    record.SetBounds(AABB(Vector3f(0.5f, 5, 0), Vector3f(2.5f, 5, 1)));
    // Centre y 5 plus extent 5.
    EXPECT_FLOAT_EQ(record.height, 10.0f);
    EXPECT_FLOAT_EQ(record.top, 10.0f);
    EXPECT_FLOAT_EQ(record.billboardWidth, 5.7f);
    // Width over height: 5.7 / 10.
    EXPECT_FLOAT_EQ(record.aspect, 0.57f);
}

TEST(TreePrototypes, UnusablePrefabsAreReportedAndLeaveTheirRecordsEmpty)
{
    TerrainData* data = NewTerrainData(0, Vector3f(1, 1, 1), [](int, int) { return int16_t(0); });
    // The name must be set before the rebuild, because the message about the missing prefab
    // contains it.
    data->SetName("Forest");
    Quarn::GameObject* bare = static_cast<Quarn::GameObject*>(Object::CreateByClassID(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    bare->Reset();
    bare->SetName("Stick");
    // The first keeps its empty prefab; the second gets an object that exists but has no mesh
    // renderer.
    TreePrototype missing, plain;
    plain.prefab = PPtr<Quarn::GameObject>(bare);
    plain.bendFactor = 0.5f;
    data->GetTreeDatabase().GetPrototypes().push_back(missing);
    data->GetTreeDatabase().GetPrototypes().push_back(plain);
    LogRecorder log;
    data->GetTreeDatabase().RebuildPrototypeData();
    EXPECT_TRUE(log.Has("A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of the Forest asset"));
    EXPECT_TRUE(log.Has("The tree Stick couldn't be instanced because the prefab contains no valid mesh renderer"));
    EXPECT_EQ(log.Errors().size(), 1u) << "once per refresh";
    // Unusable prototypes keep their place, so the index of a prototype is also the index of its
    // render record.
    ASSERT_EQ(data->GetTreeDatabase().GetRenderData().size(), 2u);
    EXPECT_TRUE(data->GetTreeDatabase().GetRenderData()[1]->materials.empty());
    EXPECT_EQ(data->GetTreeDatabase().GetRenderData()[1]->prefab, PPtr<Quarn::GameObject>(bare));
    DestroySingleObject(data);
    DestroySingleObject(bare);
}

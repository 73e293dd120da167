// A skinned mesh renderer and its mesh written by the serialized-file writer read back as
// written; with QUARN_WRITE_FUZZ_CORPUS set to a folder the file seeds the serialized-file
// fuzz target's corpus there ("skinning").
#include "Runtime/Filters/Deformation/Tests/SkinnedMeshTestSupport.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Tests/MemorySerializedFile.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

using namespace skintest;

// Gives each field a value that can be told apart after the trip through the file, then reads the
// renderer back as a second object and compares.
TEST(SkinnedMeshStoredForm, RendererFieldsReadBackAsWritten)
{
    // A persistent manager is made only if the process has none, and only that one is destroyed at
    // the end, so a manager shared with other tests survives.
    const bool ownManager = GetPersistentManagerPtr() == nullptr;
    if (ownManager)
        new PathNamePersistentManager();
    BarOptions options;
    options.bulge = true;
    options.normals = true;
    MeshPtr mesh = NewBarMesh(options);
    auto* renderer =
        static_cast<SkinnedMeshRenderer*>(Object::CreateByClassID(SkinnedMeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    renderer->Reset();
    // The mesh comes before the weight, because the weight's index is checked against the mesh's
    // channels.
    renderer->SetMesh(PPtr<Mesh>(mesh.get()));
    renderer->SetQuality(2);
    renderer->SetUpdateWhenOffscreen(true);
    renderer->SetBlendShapeWeight(0, 30.0f);
    // Centre and extent, so the box runs from 0 to 2 in x. Stored bounds must come back as valid
    // and not be marked for recomputing.
    renderer->SetLocalAABB(AABB(Vector3f(1, 0.5f, 0), Vector3f(1, 0.5f, 0.25f)));

    SerializedFileWriter writer("skinning");
    writer.AddObject(*mesh, 1);
    writer.AddObject(*renderer, 2);
    ByteArray bytes = writer.Build();

    MemorySerializedFile memory;
    ASSERT_TRUE(memory.Open("skinning", bytes));
    SerializedFile& file = memory.file;
    ASSERT_EQ(file.GetObjects().size(), 2u);
    Object* read = nullptr;
    ASSERT_TRUE(file.ReadObject(2, -4, true, true, read));
    ASSERT_NE(read, nullptr);
    // Has to hold before the static_cast below, which checks nothing itself.
    ASSERT_EQ(read->GetClassID(), SkinnedMeshRenderer::kClassID);
    auto* r = static_cast<SkinnedMeshRenderer*>(read);
    EXPECT_EQ(r->GetQuality(), 2);
    EXPECT_TRUE(r->GetUpdateWhenOffscreen());
    ASSERT_EQ(r->GetBlendShapeWeights().size(), 1u);
    EXPECT_EQ(r->GetBlendShapeWeights()[0], 30.0f);
    EXPECT_FALSE(r->IsLocalAABBDirty());
    EXPECT_EQ(r->GetLocalAABB().GetCenter(), Vector3f(1, 0.5f, 0));

    if (const char* out = std::getenv("QUARN_WRITE_FUZZ_CORPUS"))
    {
        // Writes the very bytes that were read back above. The folder must already exist, since a
        // file stream does not create one.
        std::ofstream corpus(std::string(out) + "/skinning", std::ios::binary);
        corpus.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    DeleteObjectWithoutUnregister(read);
    DestroySingleObject(renderer);
    if (ownManager)
        DestroyPersistentManager();
}

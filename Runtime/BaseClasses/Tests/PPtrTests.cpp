/*
 * Checks how `PPtr` references resolve to objects, travel through binary streams, get remapped and
 * appear in a type tree. `Holder` carries a single reference, and the write, read, remap and
 * type-tree transfers all go through its one `Transfer` method. `Write` and `Read` make the round
 * trip in memory, and `WordAt` looks at the raw stream between them. Tests that create objects
 * destroy them again, and the one that installs persistent-manager hooks resets them, because both
 * are state shared with later tests.
 */
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Tests/ObjectTestEnvironment.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

#include <cstring>
#include <gtest/gtest.h>

using Quarn::Component;
using Quarn::GameObject;
using TestClasses::MeshFilter;

namespace
{
Object* CreateReferenced(int classID, int id = 0) { return Object::CreateByClassID(classID, id, kMemBaseObject, kCreateObjectDefault); }

struct Holder
{
    PPtr<Component> reference;
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The strong-reference flag given here is the one that the remap and type-tree tests
        // expect to find on the reference.
        transfer.Transfer(reference, "reference", MetaFlag_StrongReference);
    }
    static const char* GetTypeString() { return "Holder"; }
};

ByteArray Write(Holder& holder, uint32_t options)
{
    ByteArray bytes;
    MemoryCacheWriter cacher(bytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(options).InitWrite(cacher);
    transfer.Transfer(holder, "Base");
    // Completes the cached writer before `bytes` is returned, so that the array holds the whole
    // stream.
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// The options have to match those given to `Write`, since they decide whether the two words mean
// an instance ID and zero or a file and a path ID.
void Read(Holder& holder, const ByteArray& bytes, uint32_t options)
{
    MemoryCacheReader cacher(bytes);
    BinaryReadTransfer transfer(options);
    transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
    transfer.Transfer(holder, "Base");
    transfer.GetCachedReader().Finish();
}

// `index` counts four-byte words, so index 1 reads bytes 4 to 7. Copying avoids an unaligned read;
// the caller makes sure that the word exists.
int32_t WordAt(const ByteArray& bytes, size_t index)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + index * 4, 4);
    return v;
}
} // namespace

TEST(PPtr, DereferenceFindsLiveObjectsOnlyAndChecksTheirClass)
{
    Object* filter = CreateReferenced(MeshFilter::kClassID);
    Object* go = CreateReferenced(GameObject::kClassID);
    PPtr<Component> toFilter(static_cast<Component*>(filter));
    // Building the reference from a bare ID gets past the compile-time type check, which leaves
    // the class check in `Resolve` to refuse the game object.
    PPtr<Component> toGameObject = PPtr<Component>::FromInstanceID(go->GetInstanceID());
    PPtr<GameObject> empty;
    EXPECT_EQ(static_cast<Component*>(toFilter), filter);
    EXPECT_EQ(toGameObject.Resolve(), nullptr); // a game object is not a component
    EXPECT_EQ(empty.Resolve(), nullptr);
    // Relies on no live object having instance ID 1.
    EXPECT_EQ(PPtr<Component>::FromInstanceID(1).Resolve(), nullptr);

    // A reference to a destroyed object answers null, not the freed memory.
    const int id = filter->GetInstanceID();
    DestroySingleObject(filter);
    // Destroying the target leaves the stored ID as it was; what changes is that the lookup no
    // longer finds an object. `id` was read beforehand because `filter` dangles from here on.
    EXPECT_EQ(toFilter.GetInstanceID(), id);
    EXPECT_EQ(toFilter.Resolve(), nullptr);
    EXPECT_EQ(static_cast<Component*>(toFilter), nullptr);
    DestroySingleObject(go);
}

TEST(PPtr, StreamFormWithoutFileReferencesIsTheInstanceIDAndZero)
{
    // A fixed ID gives the first stream word a known value to compare with.
    Object* target = CreateReferenced(MeshFilter::kClassID, 10002);
    Holder out;
    out.reference = static_cast<Component*>(target);
    const ByteArray bytes = Write(out, 0);
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(WordAt(bytes, 0), 10002);
    EXPECT_EQ(WordAt(bytes, 1), 0);
    Holder in;
    Read(in, bytes, 0);
    EXPECT_EQ(in.reference.Resolve(), target);
    DestroySingleObject(target);
}

TEST(PPtr, FileReferencesGoThroughThePersistentManager)
{
    Object* target = CreateReferenced(MeshFilter::kClassID);
    Holder out;
    out.reference = static_cast<Component*>(target);
    // No file knows the object: (0, 0), read back as an empty reference.
    ByteArray bytes = Write(out, TransferOption_FileReferences);
    EXPECT_EQ(WordAt(bytes, 0), 0);
    EXPECT_EQ(WordAt(bytes, 1), 0);
    Holder in;
    // The reference starts out set, so finding it null afterwards proves that the read overwrote
    // it and did not just leave a default.
    in.reference = static_cast<Component*>(target);
    Read(in, bytes, TransferOption_FileReferences);
    EXPECT_TRUE(in.reference.IsNull());

    PersistentManagerHooks hooks;
    // Maps an ID to file 1 and its negative, so 500 becomes (1, -500), and the second hook negates
    // it back. The changed sign shows that the stream holds the hook's answer and not the raw
    // instance ID.
    hooks.instanceIDToFileIDAndPathID = [](int id, LocalSerializedObjectIdentifier& out) {
        out.localSerializedFileIndex = 1;
        out.localIdentifierInFile = -id;
    };
    hooks.fileIDAndPathIDToInstanceID = [](const LocalSerializedObjectIdentifier& in, int& id) {
        id = in.localSerializedFileIndex == 1 ? -in.localIdentifierInFile : 0;
    };
    SetPersistentManagerHooks(hooks);
    bytes = Write(out, TransferOption_FileReferences);
    EXPECT_EQ(WordAt(bytes, 0), 1);
    EXPECT_EQ(WordAt(bytes, 1), -target->GetInstanceID());
    Read(in, bytes, TransferOption_FileReferences);
    EXPECT_EQ(in.reference.Resolve(), target);
    // The hooks are global, so default ones are put back before other tests run.
    SetPersistentManagerHooks(PersistentManagerHooks());
    DestroySingleObject(target);
}

namespace
{
struct AddOneFunctor : GenerateIDFunctor
{
    std::vector<std::pair<int, uint32_t>> seen;
    int GenerateInstanceID(int id, uint32_t metaFlags) override
    {
        seen.emplace_back(id, metaFlags);
        // Answers a different ID from the one received: 500 becomes 502, which makes a write-back
        // visible in the holder.
        return id + 2;
    }
};
} // namespace

TEST(PPtr, RemapHandsEachReferenceToTheFunctorWithTheFlagsInForce)
{
    struct Case
    {
        bool writeBack;
        int expectedID;
    };
    // The functor is called in both cases. Without write-back its answer is dropped and the holder
    // keeps 500; with it the holder ends at 502.
    for (const Case& c : {Case{false, 500}, Case{true, 502}})
    {
        Holder holder;
        holder.reference = PPtr<Component>::FromInstanceID(500);
        AddOneFunctor functor;
        RemapPPtrTransfer transfer(0, c.writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        // Pushed around the whole transfer, this flag has to reach the functor combined with the
        // field's own strong-reference flag. After the pop the flags must be back to 0, which
        // shows that the field's flag was removed too.
        transfer.PushMetaFlag(0x10000);
        transfer.Transfer(holder, "Base");
        transfer.PopMetaFlag();
        ASSERT_EQ(functor.seen.size(), 1u);
        EXPECT_EQ(functor.seen[0].first, 500);
        EXPECT_EQ(functor.seen[0].second, 0x10000u | MetaFlag_StrongReference);
        EXPECT_EQ(holder.reference.GetInstanceID(), c.expectedID);
        EXPECT_EQ(transfer.GetMetaFlags(), 0u);
    }
}

TEST(PPtr, TypeTreeNamesTheClassAndHasTwoWords)
{
    EXPECT_STREQ(PPtr<GameObject>::GetTypeString(), "PPtr<GameObject>");
    EXPECT_STREQ(PPtr<Component>::GetTypeString(), "PPtr<Component>");
    Holder holder;
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, nullptr, 0);
    transfer.Transfer(holder, "Base");
    const TypeTree* node = FindTypeTreeNode(tree, "reference");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_Type, "PPtr<Component>");
    // Two four-byte integers, the file ID and the path ID, make up the 8 bytes.
    EXPECT_EQ(node->m_ByteSize, 8);
    ASSERT_EQ(node->m_Children.size(), 2u);
    EXPECT_EQ(node->m_Children.front().m_Name, "m_FileID");
    EXPECT_EQ(node->m_Children.back().m_Name, "m_PathID");
    EXPECT_EQ(node->m_Children.back().m_Type, "int");
    // The child carries the reference's strong flag as well as the flag marking it as a word of a
    // reference.
    EXPECT_EQ(node->m_Children.back().m_MetaFlag, uint32_t(MetaFlag_StrongReference | MetaFlag_ReferenceWord));
}

/*
 * Checks which objects a reference walk reaches and rewrites, how gradients and curves are laid
 * out in binary and described in a type tree, and how BlobWrite places values and offset pointers.
 * The reference tests link CurveHolder objects through their strong and weak fields and look at
 * what a transfer over them visits. The value tests go through WriteValue and ReadValue, a
 * matching pair. The blob tests push a block, write at its cursor and then read the container's
 * raw bytes; after a non-null pointer the next Push opens its target.
 */
#include "Runtime/Serialize/BlobWrite.h"
#include "Runtime/Serialize/IDCollectorFunctor.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <cstring>

using TestClasses::CurveHolder;

namespace
{
CurveHolder* MakeHolder(const char* name)
{
    // The cast is unchecked and holds only because the class ID passed is CurveHolder's own.
    auto* holder = static_cast<CurveHolder*>(Object::CreateByClassID(CurveHolder::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    holder->SetName(name);
    return holder;
}

TEST_F(PersistentFixture, CollectingFollowsStrongReferencesOnly)
{
    // A file object reached only weakly is neither loaded nor collected.
    auto* onDisk = MakeHolder("OnDisk");
    const std::string path = Scratch("assets");
    SerializedFileWriter writer(path);
    writer.AddObject(*onDisk, 1);
    ASSERT_TRUE(writer.WriteToDisk(path));
    // With the live original gone, the object exists only in the file, so the ID obtained below
    // resolves to nothing until something loads it.
    DestroyObjectWithLock(onDisk);
    RestartManager();
    const int unloaded = GetPersistentManager().GetInstanceIDFromPathAndLocalID(path, 1);

    CurveHolder* a = Track(MakeHolder("A"));
    CurveHolder* b = Track(MakeHolder("B"));
    CurveHolder* c = Track(MakeHolder("C"));
    CurveHolder* d = Track(MakeHolder("D"));
    a->strong = {PPtr<Object>(b), PPtr<Object>()}; // a null reference collects nothing
    b->strong = {PPtr<Object>(a), PPtr<Object>(d)}; // a cycle ends
    a->weak = c;
    c->strong = {PPtr<Object>(d)};
    d->weak = PPtr<Object>::FromInstanceID(unloaded);

    std::set<int> ids;
    // The root itself is collected, then b through a, and d through b. c hangs on a's weak field
    // alone, so it stays out although it has a strong reference of its own.
    CollectReferencedObjects(*a, ids);
    EXPECT_EQ(ids, std::set<int>({a->GetInstanceID(), b->GetInstanceID(), d->GetInstanceID()}));
    EXPECT_EQ(LookupInstanceID(unloaded), nullptr);

    // A strong reference to a file object loads it.
    d->strong = {PPtr<Object>::FromInstanceID(unloaded)};
    ids.clear();
    // Starting from c, the walk goes to d and then to the file object, two strong steps away, so
    // loading also happens below the root.
    CollectReferencedObjects(*c, ids);
    EXPECT_TRUE(ids.count(unloaded));
    EXPECT_NE(Track(LookupInstanceID(unloaded)), nullptr);
    EXPECT_TRUE(ids.count(c->GetInstanceID()));
}

// Writing back through a remap transfer replaces every reference; flags pushed by a field
// reach each element of its list.
TEST_F(PersistentFixture, RemapTransferSeesTheMetaFlagsInForce)
{
    CurveHolder* a = Track(MakeHolder("A"));
    a->strong = {PPtr<Object>::FromInstanceID(10), PPtr<Object>::FromInstanceID(12)};
    a->weak = PPtr<Object>::FromInstanceID(14);
    struct Recorder final : GenerateIDFunctor
    {
        std::vector<std::pair<int, bool>> seen;
        int GenerateInstanceID(int id, uint32_t flags) override
        {
            seen.emplace_back(id, (flags & MetaFlag_StrongReference) != 0);
            // The fixed shift makes each rewritten reference traceable to its source: 12 must come
            // back as 1012 and 14 as 1014.
            return id + 1000;
        }
    } recorder;
    RemapPPtrTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&recorder);
    a->RemapTransfer(transfer, 0);
    // The order matters too: the list elements come first, then the weak field, whose false flag
    // shows that the strong flag does not outlast the list.
    EXPECT_EQ(recorder.seen, (std::vector<std::pair<int, bool>>{{10, true}, {12, true}, {14, false}}));
    EXPECT_EQ(a->strong[1].GetInstanceID(), 1012);
    EXPECT_EQ(a->weak.GetInstanceID(), 1014);
}

template <typename T>
ByteArray WriteValue(T& value)
{
    ByteArray bytes;
    MemoryCacheWriter cacher(bytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(0).InitWrite(cacher);
    transfer.Transfer(value, "Base");
    // Complete the cached writer before handing out the bytes, since it writes into them through
    // the cacher.
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

template <typename T>
void ReadValue(T& value, const ByteArray& bytes)
{
    MemoryCacheReader cacher(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
    transfer.Transfer(value, "Base");
    // The reader must end exactly at the last byte, so a field read too short or too long fails
    // here even if the values look right.
    EXPECT_EQ(transfer.GetCachedReader().Finish(), bytes.size());
}

TEST(GradientSerialize, BinaryFormAndFieldNames)
{
    GradientNEW gradient;
    GradientColorKey colors[] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    GradientAlphaKey alphas[] = {{1.0f, 0.0f}, {0.2f, 0.5f}, {0.0f, 1.0f}};
    gradient.SetKeys(colors, 2, alphas, 3);
    ByteArray bytes = WriteValue(gradient);
    // The size does not depend on the keys in use: eight colours of 4 bytes, eight colour times
    // and eight alpha times of 2 bytes each, then the two counts at offsets 64 and 65.
    ASSERT_EQ(bytes.size(), 68u) << "32 + 16 + 16 + 2 bytes and 2 of padding";
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[64], 2);
    EXPECT_EQ(bytes[65], 3);
    GradientNEW back;
    ReadValue(back, bytes);
    // This also compares the slots beyond the two colour and three alpha keys in use, as all of
    // them are stored.
    EXPECT_EQ(0, std::memcmp(&back, &gradient, sizeof(gradient)));

    // A stored alpha count of 0 reads back as two keys at 0 and 65535.
    bytes[65] = 0;
    ReadValue(back, bytes);
    EXPECT_EQ(back.m_NumAlphaKeys, 2);
    EXPECT_EQ(back.atime[0], 0);
    // This key was written with time 0.5, so 65535 shows that the read replaces the times as well
    // as the count.
    EXPECT_EQ(back.atime[1], 65535);

    TypeTree tree;
    TypeTreeTransfer describe(tree, 0, &gradient, sizeof(gradient));
    describe.Transfer(gradient, "Base");
    // 8 colours, 8 colour times, 8 alpha times and 2 counts, each a field of its own rather than
    // an array; stepping over 8 children therefore lands on the first colour time.
    ASSERT_EQ(tree.m_Children.size(), 26u);
    auto it = tree.m_Children.begin();
    EXPECT_EQ(it->m_Name, "key0");
    EXPECT_EQ(it->m_Type, "ColorRGBA");
    ASSERT_EQ(it->m_Children.size(), 1u);
    EXPECT_EQ(it->m_Children.front().m_Name, "rgba");
    std::advance(it, 8);
    EXPECT_EQ(it->m_Name, "ctime0");
    EXPECT_EQ(it->m_Type, "UInt16");
    EXPECT_EQ(tree.m_Children.back().m_Name, "m_NumAlphaKeys");
    EXPECT_EQ(tree.m_Children.back().m_Type, "UInt8");
}

TEST(CurveSerialize, FieldNamesAndReadInvalidatesTheCache)
{
    AnimationCurve curve;
    Keyframe keys[] = {{0.0f, 0.0f}, {1.0f, 10.0f}};
    curve.Assign(keys, keys + 2);
    ByteArray bytes = WriteValue(curve);
    // A 4-byte key count, two keys of 16 bytes and 4 bytes for each of the two infinity modes: 44
    // in all.
    EXPECT_EQ(bytes.size(), 4u + 2 * 16 + 8);

    AnimationCurve other;
    Keyframe old[] = {{0.0f, 5.0f}, {1.0f, 5.0f}};
    other.Assign(old, old + 2);
    EXPECT_EQ(other.Evaluate(0.5f), 5.0f); // fills the cache
    ReadValue(other, bytes);
    EXPECT_EQ(other.Evaluate(0.5f), curve.Evaluate(0.5f));

    TypeTree tree;
    TypeTreeTransfer describe(tree, 0, &curve, sizeof(curve));
    describe.Transfer(curve, "Base");
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    EXPECT_EQ(names, std::vector<std::string>({"m_Curve", "m_PreInfinity", "m_PostInfinity"}));
}

int32_t Word(const BlobWrite::Container& c, size_t at)
{
    int32_t v;
    // Copying avoids any demand on the alignment of the address. There is no bounds check, so the
    // caller keeps at + 4 within the container.
    std::memcpy(&v, c.data() + at, 4);
    return v;
}

TEST(BlobWrite, OffsetPointersAndBlocks)
{
    struct Case
    {
        const char* name;
        bool notNull;
        size_t rootSize;
    } cases[] = {{"pointer", true, 12}, {"null", false, 12}, {"pointer at an odd start", true, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BlobWrite::Container blob(kMemTempAlloc);
        BlobWrite writer(blob);
        writer.Push(c.rootSize + 8, nullptr, 16);
        const uint8_t filler[7] = {1, 1, 1, 1, 1, 1, 1};
        // 4 filler bytes for a root size of 12 and 3 for 7; aligning then brings the cursor to 4
        // in each case.
        writer.WriteData(filler, c.rootSize % 4 ? c.rootSize % 4 : 4);
        writer.AlignCursor(4);
        const size_t position = writer.GetTopBlockStart() + writer.GetCursor();
        // The target starts at the container's end rounded up to 4: 20 stays 20, while the 15
        // bytes of the odd case become 16.
        const size_t end = (blob.size() + 3) / 4 * 4;
        const size_t before = writer.GetCursor();
        BlobWrite::PointerRecord record;
        writer.EndBlock(c.notNull, record, 4);
        EXPECT_EQ(writer.GetCursor(), before + 8);
        // The offset counts from the pointer's own position, not from the start of the blob: with
        // the pointer at 4 it is 20 - 4 = 16, or 16 - 4 = 12 in the odd case. 0 means null, and
        // the second word of the 8-byte slot stays 0.
        EXPECT_EQ(Word(blob, position), c.notNull ? int32_t(end - position) : 0);
        EXPECT_EQ(Word(blob, position + 4), 0);
        EXPECT_EQ(writer.IsBlockOpenPending(), c.notNull);
        if (c.notNull)
        {
            EXPECT_EQ(record.pointerPosition, position);
            EXPECT_EQ(record.targetStart, end);
            // The target opens its own block at the end.
            writer.Push(4, nullptr, 4);
            EXPECT_EQ(writer.GetTopBlockStart(), end);
            writer.Write(int32_t(77));
            writer.Pop();
            EXPECT_EQ(Word(blob, position + size_t(Word(blob, position))), 77);
        }
        else
        {
            EXPECT_EQ(record.pointerPosition, BlobWrite::kNullRecord);
            EXPECT_EQ(record.targetStart, BlobWrite::kNullRecord);
            EXPECT_EQ(record.containerSize, BlobWrite::kNullRecord);
        }
    }
}

TEST(BlobWrite, AlignedBlocksAreZeroFilled)
{
    BlobWrite::Container blob(kMemTempAlloc);
    BlobWrite writer(blob);
    writer.Push(20, nullptr, 4);
    std::memset(blob.data(), 0xAB, 20);
    writer.Push(8, nullptr, 16);
    EXPECT_EQ(writer.GetTopBlockStart(), 32u);
    ASSERT_EQ(blob.size(), 40u);
    // Covers the gap of 12 bytes that aligns the second block from 20 to 32, as well as the
    // block's own 8 bytes.
    for (size_t i = 20; i < 40; ++i)
        EXPECT_EQ(blob[i], 0) << i;
}

// The member code of an offset pointer: the enclosing value's block, the pointer and its
// target, all in one movable blob.
TEST(BlobWrite, PointerMemberWritesItsTargetAfterTheBlob)
{
    BlobWrite::Container blob(kMemTempAlloc);
    BlobWrite writer(blob);
    // The container is still empty, so the pointer may be written without an enclosing Push and
    // takes the first 8 bytes.
    writer.TransferOffsetPtr(true, [](BlobWrite& w) {
        w.Push(8, nullptr, 4);
        w.Write(int32_t(5));
        w.TransferOffsetPtr(false, [](BlobWrite&) {});
        w.Pop();
    });
    // The target block asks for 8 bytes, but its int and the 8-byte null pointer need 12, so it
    // grows and the blob ends at 20.
    ASSERT_EQ(blob.size(), 8u + 12u);
    EXPECT_EQ(Word(blob, 0), 8);
    EXPECT_EQ(Word(blob, 8), 5);
    EXPECT_EQ(Word(blob, 12), 0);
}

// A pointer member that runs past its block grows the container; the pointer still aims at the
// first byte of its target, which lands after the grown end.
TEST(BlobWrite, PointerPastItsBlockAimsAtItsTarget)
{
    struct Case
    {
        const char* name;
        size_t blockSize;
    } cases[] = {{"pointer wholly past the block", 4}, {"pointer half past the block", 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BlobWrite::Container blob(kMemTempAlloc);
        BlobWrite writer(blob);
        writer.Push(c.blockSize, nullptr, 4);
        writer.Write(int32_t(1));
        writer.TransferOffsetPtr(true, [](BlobWrite& w) {
            w.Push(4, nullptr, 4);
            w.Write(int32_t(77));
            w.Pop();
        });
        ASSERT_EQ(blob.size(), 16u);
        // The pointer fills bytes 4 to 11, so the container grows to 12 before the target is
        // placed, and 12 - 4 = 8. Taking the end before that growth would give 4 or, rounded up,
        // 8, and the offset would aim inside the pointer itself.
        EXPECT_EQ(Word(blob, 4), 8);
        EXPECT_EQ(Word(blob, 8), 0);
        EXPECT_EQ(Word(blob, 12), 77);
    }
}

// Pointer members belong to a value's block: one written when no block is open is reported,
// as a plain value is, and writes nothing.
TEST(BlobWrite, PointerOutsideAnyBlockIsReported)
{
    BlobWrite::Container blob(kMemTempAlloc);
    BlobWrite writer(blob);
    // On an empty container this is accepted and leaves 8 bytes with no block open, which is the
    // state the next pointer is refused in.
    writer.TransferOffsetPtr(false, [](BlobWrite&) {});
    ASSERT_EQ(blob.size(), 8u);
    bool targetWritten = false;
    LogCapture log;
    writer.TransferOffsetPtr(true, [&](BlobWrite& w) {
        targetWritten = true;
        w.Push(4, nullptr, 4);
        w.Pop();
    });
    EXPECT_TRUE(log.Contains("BlobWrite: a pointer was written outside any block")) << log.Text();
    EXPECT_FALSE(targetWritten);
    EXPECT_EQ(blob.size(), 8u);
    // No target may stay pending after the refusal, or a later Push would be taken for it.
    EXPECT_FALSE(writer.IsBlockOpenPending());
}
} // namespace

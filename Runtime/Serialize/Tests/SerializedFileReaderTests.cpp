/*
 * Exercises the reading side of serialized files: what it accepts, what it refuses and with which
 * log message, and what loaded objects contain. Small files are laid out in memory by helpers,
 * some then damaged at fixed byte offsets, written to a scratch path and opened directly through
 * SerializedFile or loaded through the persistent manager. Later tests write real objects with
 * SerializedFileWriter, destroy them and restart the manager, so that what comes back has to be
 * read from disk. They also follow references between files and arrays kept in separate resource
 * images. The last test builds one file per layout variant and opens it from memory.
 */
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"

#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/MemorySerializedFile.h"

#include <cstring>
#include <cstdlib>
#include <functional>

using TestClasses::CurveHolder;
using TestClasses::Texture2D;

namespace
{
// Offsets in the default layout of a version-9 file with one object: the metadata starts
// after the 20-byte header with "4.3.4r1\0" (the platform at 28).
constexpr size_t kTypeTreeCountAt = 32, kObjectCountAt = 40, kEntryAt = 44;
// With the entry at 44, its byte start is at 48, its byte size at 52, and the external count at
// 64, after a single 20-byte entry. A second object, wider path IDs or a version string of another
// length would shift these fields, so patches at these offsets fit only what Patched() builds.
constexpr size_t kByteStartAt = kEntryAt + 4, kByteSizeAt = kEntryAt + 8, kExternalCountAt = kEntryAt + 20;

// For the header fields, which are big-endian whatever byte order the metadata uses.
void PatchBig32(ByteArray& bytes, size_t at, uint32_t value)
{
    // The highest byte goes first: i = 0 shifts by 24 and i = 3 by 0, so 10 is stored as 00 00 00
    // 0A.
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}
// For metadata fields, which are little-endian in the default layout. The bytes are copied in host
// order, so this relies on a little-endian host.
void PatchLittle32(ByteArray& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }
uint32_t Big32(const ByteArray& bytes, size_t at)
{
    // The first three bytes are widened before the shift: a uint8_t would be promoted to int,
    // where 0x80 shifted by 24 does not fit.
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
}

// The data is all zeros and is not meant to be a valid object of the class. That is enough for
// tests which only open a file, since opening checks the entries and not the object contents.
SerializedObjectData RawObject(int64_t pathID, int classID = 28, size_t size = 8)
{
    SerializedObjectData object;
    object.pathID = pathID;
    object.classID = classID;
    object.data.resize_initialized(size, 0);
    return object;
}

ByteArray Layout(std::vector<SerializedObjectData> objects, const SerializedFileLayout& layout = SerializedFileLayout())
{
    return LayoutSerializedFile(objects, {}, layout);
}

// The change is applied before the file is laid out, so sizes and offsets stay consistent with it.
// Patched() does the opposite and leaves the rest of the file contradicting the changed bytes.
ByteArray WithLayout(std::function<void(SerializedFileLayout&)> change, std::vector<SerializedObjectData> objects = {RawObject(1)})
{
    SerializedFileLayout layout;
    change(layout);
    return Layout(std::move(objects), layout);
}

// Always starts from one object of 8 bytes in the default layout, which is what the offset
// constants assume.
ByteArray Patched(std::function<void(ByteArray&)> patch)
{
    ByteArray bytes = Layout({RawObject(1)});
    patch(bytes);
    return bytes;
}

// One row of the open table: how to make a file and what opening it must do.
struct RefusalCase
{
    const char* name;
    // A function rather than the bytes, so that a file is built when its test runs and not during
    // static initialization of the table.
    std::function<ByteArray()> make;
    bool opens;
    const char* message; // expected in the log; "" = nothing may be logged
};

const char* const kCorrupted = "because it is corrupted.";
const char* const kVersionMessage = "Invalid serialized file version.";

class SerializedFileOpenTest : public PersistentFixture, public testing::WithParamInterface<RefusalCase>
{
};

// Both the result and the log are checked, because a refusal with the wrong message, or a message
// from a successful open, would otherwise go unnoticed.
TEST_P(SerializedFileOpenTest, OpensOrRefusesWithItsMessage)
{
    const RefusalCase& c = GetParam();
    const std::string path = Scratch("file");
    WriteBytes(path, c.make());
    SerializedFile file;
    // Capturing starts after the file is written, so the log holds only what opening it prints.
    LogCapture log;
    const bool opened = file.InitializeRead(path, nullptr, 7168, 2, 0, 0);
    EXPECT_EQ(opened, c.opens);
    if (*c.message)
    {
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    }
    else
    {
        EXPECT_EQ(log.Text(), "");
    }
    // Some refusals come after entries have been parsed, such as a duplicate ID in the second
    // entry. None of those entries may remain visible.
    if (!opened)
    {
        EXPECT_TRUE(file.GetObjects().empty());
    }
}

// Limits are missed narrowly where possible: byte size 9 for 8 bytes of data ends one byte past
// the file, and a data offset is the file size plus one. As signed values 0xFFFFFFF0 is -16 and
// 0xFFFFFFFF is -1. Metadata of 30 bytes after the 20-byte header ends at 50, inside the entry
// that starts at 44. Path IDs must rise strictly, so 3, 3 and 7, 3 are both refused, and 5 with
// 2^32 + 5 fails because both are cut to 5. A line feed and 1 in the engine version is accepted
// whatever precedes it.
const RefusalCase kOpenCases[] = {
    {"Valid", [] { return Layout({RawObject(1), RawObject(4)}); }, true, ""},
    {"NineteenBytes", [] { ByteArray b = Layout({RawObject(1)}); b.resize_initialized(19); return b; }, false, ""},
    {"FormatVersion1", [] { return Patched([](ByteArray& b) { PatchBig32(b, 8, 1); }); }, false, ""},
    {"FormatVersion10", [] { return Patched([](ByteArray& b) { PatchBig32(b, 8, 10); }); }, false, ""},
    {"MetadataSizeAllOnes", [] { return Patched([](ByteArray& b) { PatchBig32(b, 0, 0xFFFFFFFFu); }); }, false, ""},
    {"DataOffsetPastFileSize", [] { return Patched([](ByteArray& b) { PatchBig32(b, 12, Big32(b, 4) + 1); }); }, false, ""},
    {"FileSizePastTheData", [] { return Patched([](ByteArray& b) { b.resize_initialized(b.size() - 1); }); }, false, ""},
    {"MetadataLargerThanFile", [] { return Patched([](ByteArray& b) { PatchBig32(b, 0, Big32(b, 4)); }); }, false, kCorrupted},
    {"MetadataCutShort", [] { return Patched([](ByteArray& b) { PatchBig32(b, 0, 30); }); }, false, kCorrupted},
    {"EndiannessByte2", [] { return Patched([](ByteArray& b) { b[16] = 2; }); }, false, ""},
    {"ByteStartNegative", [] { return Patched([](ByteArray& b) { PatchLittle32(b, kByteStartAt, 0x80000000u); }); }, false, kCorrupted},
    {"ObjectPastFileEnd", [] { return Patched([](ByteArray& b) { PatchLittle32(b, kByteSizeAt, 9); }); }, false, kCorrupted},
    {"ObjectSizeNegative", [] { return Patched([](ByteArray& b) { PatchLittle32(b, kByteSizeAt, 0xFFFFFFF0u); }); }, false, kCorrupted},
    {"ObjectCountHuge", [] { return Patched([](ByteArray& b) { PatchLittle32(b, kObjectCountAt, 0x7FFFFFFF); }); }, false, kCorrupted},
    {"ObjectCountNegative", [] { return Patched([](ByteArray& b) { PatchLittle32(b, kObjectCountAt, 0xFFFFFFFFu); }); }, false, kCorrupted},
    {"ExternalCountHuge", [] { return Patched([](ByteArray& b) { PatchLittle32(b, kExternalCountAt, 0x10000000); }); }, false, kCorrupted},
    {"TypeTreesPresent", [] { return Patched([](ByteArray& b) { PatchLittle32(b, kTypeTreeCountAt, 1); }); }, false,
     "Serialized file contains typetrees but the target can't use them."},
    {"TargetPlatform2", [] { return WithLayout([](SerializedFileLayout& l) { l.targetPlatform = 2; }); }, false,
     "File's Build target is: 2\n"},
    {"EngineVersionLastCharacter", [] { return WithLayout([](SerializedFileLayout& l) { l.engineVersion = "4.3.4r2"; }); }, false,
     "Expected version: 4.3.4r1. Actual version: 4.3.4r2."},
    {"EngineVersionLineFeedOne", [] { return WithLayout([](SerializedFileLayout& l) { l.engineVersion = "anything\n1"; }); }, true, ""},
    {"EngineVersionLineFeedTwo", [] { return WithLayout([](SerializedFileLayout& l) { l.engineVersion = "anything\n2"; }); }, false,
     kVersionMessage},
    {"AnyVersionWithoutObjects", [] { return WithLayout([](SerializedFileLayout& l) { l.engineVersion = "0.1"; }, {}); }, true, ""},
    {"FormatVersion6HasNoVersionString", [] { return WithLayout([](SerializedFileLayout& l) { l.formatVersion = 6; }); }, false,
     kVersionMessage},
    {"FormatVersion8MetadataAtEnd", [] { return WithLayout([](SerializedFileLayout& l) { l.formatVersion = 8; }); }, true, ""},
    {"FormatVersion8MetadataLargerThanFile",
     [] {
         // Format 8 keeps its metadata at the end of the file, so this needs its own layout
         // instead of Patched(), which builds format 9.
         ByteArray b = WithLayout([](SerializedFileLayout& l) { l.formatVersion = 8; });
         // The metadata start is found by counting back from the file end, so one byte more than
         // the file size would put it at -1. Unlike the format 9 case, nothing is logged.
         PatchBig32(b, 0, Big32(b, 4) + 1);
         return b;
     },
     false, ""},
    {"LargePathIDLittleEndian", [] { return WithLayout([](SerializedFileLayout& l) { l.largePathIDs = true; }, {RawObject(5)}); }, true, ""},
    {"LargePathIDBigEndian",
     [] { return WithLayout([](SerializedFileLayout& l) { l.largePathIDs = l.bigEndian = true; }, {RawObject(5)}); }, true, ""},
    {"LargePathIDBeyond32Bits",
     [] { return WithLayout([](SerializedFileLayout& l) { l.largePathIDs = true; }, {RawObject((int64_t(1) << 32) | 5)}); }, true, ""},
    {"LargePathIDsCollideWhenCut",
     [] { return WithLayout([](SerializedFileLayout& l) { l.largePathIDs = l.bigEndian = true; }, {RawObject(5), RawObject((int64_t(1) << 32) | 5)}); },
     false, kCorrupted},
    {"DuplicatePathIDs", [] { return Layout({RawObject(3), RawObject(3)}); }, false, kCorrupted},
    {"PathIDsOutOfOrder", [] { return Layout({RawObject(7), RawObject(3)}); }, false, kCorrupted},
};

// The row name becomes part of the test name, so it has to be unique in the table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, SerializedFileOpenTest, testing::ValuesIn(kOpenCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The table shows only that such files open. Here the entries are looked up afterwards, to see
// which IDs and classes the reader made of them.
TEST_F(PersistentFixture, LargePathIDsKeepTheirLow32BitsInEitherByteOrder)
{
    for (bool bigEndian : {false, true})
    {
        const std::string path = Scratch(bigEndian ? "big" : "little");
        SerializedFileLayout layout;
        layout.largePathIDs = true;
        // Both byte orders matter because the low word of a 64-bit ID comes first in little-endian
        // metadata and second in big-endian. Taking the wrong word would give 1 instead of 5.
        layout.bigEndian = bigEndian;
        // The first path ID's high word is 1: only its low word, 5, is kept.
        WriteBytes(path, Layout({RawObject((int64_t(1) << 32) | 5), RawObject(9, 1012)}, layout));
        SerializedFile file;
        ASSERT_TRUE(file.InitializeRead(path, nullptr, 7168, 2, 0, 0));
        EXPECT_TRUE(file.IsAvailable(5));
        EXPECT_EQ(file.GetClassID(9), 1011) << "class 1012 reads as 1011";
        // Index 1 is the object with ID 9, since entries are in ascending order of their cut IDs:
        // 5, then 9.
        EXPECT_EQ(file.GetObjects()[1].typeID, 1011);
        EXPECT_EQ(file.GetHighestID(), 9);
        EXPECT_EQ(file.IsSwappingEndianness(), bigEndian);
    }
}

TEST_F(PersistentFixture, DestroyingAMissingEntryAddsADestroyedOne)
{
    const std::string path = Scratch("file");
    WriteBytes(path, Layout({RawObject(2), RawObject(8)}));
    SerializedFile file;
    ASSERT_TRUE(file.InitializeRead(path, nullptr, 7168, 2, 0, 0));
    // False tells that there was no entry 5 to destroy, while the existing entry 8 gives true.
    // Either way the ID is unavailable afterwards.
    EXPECT_FALSE(file.DestroyObject(5));
    EXPECT_TRUE(file.DestroyObject(8));
    EXPECT_TRUE(file.IsModified());
    EXPECT_FALSE(file.IsAvailable(5));
    EXPECT_FALSE(file.IsAvailable(8));
    EXPECT_TRUE(file.IsAvailable(2));
    std::vector<int> ids;
    file.GetAllFileIDs(ids);
    // Destroyed entries are left out of the listing, so of 2, 5 and 8 only 2 remains.
    EXPECT_EQ(ids, std::vector<int>({2}));
}

// A file whose object holds more or fewer bytes than its class reads is not loaded.
TEST_F(PersistentFixture, ObjectsThatReadTheWrongByteCountAreNotLoaded)
{
    Texture2D* texture = Track(static_cast<Texture2D*>(Object::CreateByClassID(28, 0, kMemBaseObject, kCreateObjectDefault)));
    texture->SetName("Tex");
    SerializedObjectData good;
    good.pathID = 1;
    good.classID = 28;
    // The bytes come from a real texture, so the class reads exactly this many. That makes the
    // size the baseline for the longer copy.
    good.data = WriteObjectBytes(*texture);
    SerializedObjectData longer = good;
    longer.pathID = 2;
    // Four extra zero bytes follow a complete texture. The read itself succeeds, and only the
    // comparison with the entry's byte size can reveal the difference.
    longer.data.resize_initialized(good.data.size() + 4, 0);
    SerializedObjectData script = RawObject(3, 114, 12);
    const std::string path = Scratch("file");
    WriteBytes(path, Layout({good, longer, script}));

    PersistentManager& manager = GetPersistentManager();
    // The intact object is loaded first, which shows that bad neighbours in the same file do not
    // stop it from loading.
    Object* loaded = Track(LoadObjectForInstanceID(manager.GetInstanceIDFromPathAndLocalID(path, 1)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->GetName(), "Tex");

    struct Case
    {
        int pathID;
        std::string message;
    } cases[] = {
        {2, "Mismatched serialization in the builtin class 'Texture2D'. (Read " + std::to_string(good.data.size()) +
                " bytes but expected " + std::to_string(good.data.size() + 4) + " bytes)"},
        {3, "A script behaviour has a different serialization layout when loading. (Read 8 bytes but expected 12 bytes)"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so that the message of one cannot satisfy the check of the
        // next.
        LogCapture log;
        const int id = manager.GetInstanceIDFromPathAndLocalID(path, c.pathID);
        EXPECT_EQ(LoadObjectForInstanceID(id), nullptr);
        EXPECT_EQ(LookupInstanceID(id), nullptr) << "a failed read leaves no object behind";
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    }
}

// A big-endian file does open, as the table shows, so the refusal has to come when an object's
// data is read. The log must say why the load gave null.
TEST_F(PersistentFixture, BigEndianObjectDataIsRefused)
{
    CurveHolder holder(kMemBaseObject, kCreateObjectFromNonMainThread);
    SerializedObjectData object;
    object.pathID = 1;
    object.classID = CurveHolder::kClassID;
    object.data = WriteObjectBytes(holder);
    SerializedFileLayout layout;
    layout.bigEndian = true;
    const std::string path = Scratch("big");
    WriteBytes(path, Layout({object}, layout));
    PersistentManager& manager = GetPersistentManager();
    const int id = manager.GetInstanceIDFromPathAndLocalID(path, 1);
    LogCapture log;
    EXPECT_EQ(LoadObjectForInstanceID(id), nullptr);
    EXPECT_TRUE(log.Contains("big-endian")) << log.Text();
}

// Gives the holder fixed contents that several tests rely on: three curve keys, two position and
// two rotation keys, and four float samples. The samples take 4 * 4 = 16 bytes, the size of the
// resource image written for them. Changing a count here means changing the numbers those tests
// expect.
void FillHolder(CurveHolder& holder)
{
    holder.SetName("Holder");
    Keyframe keys[] = {{0.0f, 1.0f}, {0.5f, -2.0f}, {2.0f, 3.0f}};
    keys[1].inSlope = 0.25f;
    // An infinite slope must survive the round trip too, and the curve is later evaluated inside
    // the segment that starts at this key.
    keys[1].outSlope = kInfinity;
    holder.curve.Assign(keys, keys + 3);
    holder.curve.m_PreInfinity = kCurveWrapPingPong;
    holder.curve.m_PostInfinity = kCurveWrapRepeat;
    KeyframeTpl<Vector3f> v[] = {{0.0f, Vector3f(1, 2, 3)}, {1.0f, Vector3f(-1, 0, 4)}};
    holder.positions.Assign(v, v + 2);
    KeyframeTpl<Quaternionf> q[] = {{0.0f, Quaternionf(0, 0, 0, 1)}, {3.0f, Quaternionf(0, 1, 0, 0)}};
    holder.rotations.Assign(q, q + 2);
    GradientColorKey colors[] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 1, 0, 1), 0.3f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    GradientAlphaKey alphas[] = {{0.5f, 0.0f}, {1.0f, 0.6f}, {0.0f, 1.0f}};
    holder.gradient.SetKeys(colors, 3, alphas, 3);
    const float samples[] = {1.0f, 2.5f, -3.0f, 1e6f};
    holder.samples.assign(samples, samples + 4);
}

// Compares exactly and not within a tolerance, because a stored float must come back bit for bit.
// Both holders need the contents of FillHolder(), since some expected values are written out here.
// A failed ASSERT leaves only this function, and the calling test goes on.
void ExpectSameCurves(CurveHolder& a, CurveHolder& b)
{
    ASSERT_EQ(a.curve.GetKeyCount(), b.curve.GetKeyCount());
    for (int i = 0; i < a.curve.GetKeyCount(); ++i)
    {
        EXPECT_EQ(a.curve.GetKey(i).time, b.curve.GetKey(i).time);
        EXPECT_EQ(a.curve.GetKey(i).value, b.curve.GetKey(i).value);
        EXPECT_EQ(a.curve.GetKey(i).inSlope, b.curve.GetKey(i).inSlope);
        EXPECT_EQ(a.curve.GetKey(i).outSlope, b.curve.GetKey(i).outSlope);
    }
    EXPECT_EQ(a.curve.m_PreInfinity, b.curve.m_PreInfinity);
    EXPECT_EQ(a.curve.m_PostInfinity, b.curve.m_PostInfinity);
    ASSERT_EQ(b.positions.GetKeyCount(), 2);
    EXPECT_EQ(b.positions.GetKey(1).value, a.positions.GetKey(1).value);
    ASSERT_EQ(b.rotations.GetKeyCount(), 2);
    EXPECT_EQ(b.rotations.GetKey(1).value.y, 1.0f);
    EXPECT_EQ(b.rotations.GetKey(1).time, 3.0f);
    // Compares the raw memory of the gradient, so a difference in any byte counts, not just in the
    // keys that are set.
    EXPECT_EQ(0, std::memcmp(&a.gradient, &b.gradient, sizeof(GradientNEW)));
    // The keys span 0 to 2, so -1 and 2.2 go through the wrap modes before and after the curve.
    // 0.25 lies in the first segment, 0.9 and 1.5 in the second.
    for (float t : {-1.0f, 0.25f, 0.9f, 1.5f, 2.2f})
        EXPECT_EQ(a.curve.Evaluate(t), b.curve.Evaluate(t)) << t;
}

// Every serializable class written by the writer and read back by the engine's reader.
TEST_F(PersistentFixture, WrittenObjectsReadBackThroughTheReader)
{
    Quarn::GameObject* root = TestClasses::MakeGameObject("Root", {4});
    Quarn::GameObject* child = TestClasses::MakeGameObject("Child", {4});
    child->SetLayer(5);
    auto* rootTransform = root->QueryComponent<Transform>();
    auto* childTransform = child->QueryComponent<Transform>();
    childTransform->SetParent(rootTransform);
    childTransform->SetLocalPosition(Vector3f(1, 2, 3));
    childTransform->SetLocalScale(Vector3f(2, 2, 2));
    auto* texture = static_cast<Texture2D*>(Object::CreateByClassID(28, 0, kMemBaseObject, kCreateObjectDefault));
    texture->SetName("Tex");
    auto* holder = static_cast<CurveHolder*>(Object::CreateByClassID(CurveHolder::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    FillHolder(*holder);
    // Covers a reference to a texture, one to a game object and a null one, which must keep its
    // place in the array when read back.
    holder->strong = {PPtr<Object>(texture), PPtr<Object>(root), PPtr<Object>()};
    holder->weak = childTransform;
    // Tracked objects are what DestroyTracked() removes below, so anything left out here would
    // outlive the write.
    for (Object* o : std::initializer_list<Object*>{root, child, rootTransform, childTransform, texture, holder})
        Track(o);

    const std::string path = Scratch("scene");
    SerializedFileWriter writer(path);
    // The numbers are the local IDs in the file. The test later loads only 6 by its ID and reaches
    // the others through references.
    writer.AddObject(*root, 1);
    writer.AddObject(*rootTransform, 2);
    writer.AddObject(*child, 3);
    writer.AddObject(*childTransform, 4);
    writer.AddObject(*texture, 5);
    writer.AddObject(*holder, 6);
    ASSERT_TRUE(writer.WriteToDisk(path));
    EXPECT_TRUE(FileExists(path + ".res")) << "the samples went to the resource image";
    EXPECT_FALSE(FileExists(path + ".resG"));

    // A second holder with the same contents serves for comparison, because the written one is
    // destroyed next. It is not tracked and so survives DestroyTracked().
    CurveHolder original(kMemBaseObject, kCreateObjectFromNonMainThread);
    FillHolder(original);
    DestroyTracked();
    // Without destroying the objects and restarting the manager, the lookups below could find the
    // objects still in memory and prove nothing about the file.
    RestartManager();

    PersistentManager& manager = GetPersistentManager();
    auto* loaded = Track(DynamicCast<CurveHolder>(LoadObjectForInstanceID(manager.GetInstanceIDFromPathAndLocalID(path, 6))));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsPersistent());
    EXPECT_EQ(loaded->lastAwakeMode, kDidLoadFromDisk);
    EXPECT_STREQ(loaded->GetName(), "Holder");
    ExpectSameCurves(original, *loaded);
    EXPECT_EQ(std::vector<float>(loaded->samples.begin(), loaded->samples.end()), std::vector<float>({1.0f, 2.5f, -3.0f, 1e6f}));

    ASSERT_EQ(loaded->strong.size(), 3u);
    EXPECT_TRUE(loaded->strong[2].IsNull());
    // From here the object graph is walked from the holder: texture, root, its transform, the
    // child transform and the child. Each object reached is tracked so that it is cleaned up as
    // well.
    Object* tex = Track(loaded->strong[0].Resolve());
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->GetClassID(), 28);
    EXPECT_STREQ(tex->GetName(), "Tex");
    auto* go = Track(DynamicCast<Quarn::GameObject>(loaded->strong[1].Resolve()));
    ASSERT_NE(go, nullptr);
    EXPECT_STREQ(go->GetName(), "Root");
    ASSERT_EQ(go->GetComponentCount(), 1);
    auto* t = Track(DynamicCast<Transform>(&go->GetComponentAtIndex(0)));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->GetChildrenCount(), 1);
    Transform& c = *Track(&t->GetChild(0));
    // The weak reference is compared by instance ID, without resolving it, and must name the same
    // child that the hierarchy leads to.
    EXPECT_EQ(loaded->weak.GetInstanceID(), c.GetInstanceID());
    EXPECT_EQ(c.GetParent(), t);
    EXPECT_EQ(c.GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(c.GetLocalScale(), Vector3f(2, 2, 2));
    Quarn::GameObject* childGO = Track(c.GetGameObjectPtr());
    ASSERT_NE(childGO, nullptr);
    EXPECT_STREQ(childGO->GetName(), "Child");
    EXPECT_EQ(childGO->GetLayer(), 5u);
}

TEST_F(PersistentFixture, AReferenceAcrossTwoFilesLoadsFromTheOtherFile)
{
    auto* texture = Track(static_cast<Texture2D*>(Object::CreateByClassID(28, 0, kMemBaseObject, kCreateObjectDefault)));
    texture->SetName("Shared");
    auto* holder = Track(static_cast<CurveHolder*>(Object::CreateByClassID(CurveHolder::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    holder->SetName("User");
    holder->strong = {PPtr<Object>(texture)};
    const std::string shared = Scratch("sharedassets0.assets");
    const std::string level = Scratch("level0");
    SerializedFileWriter sharedWriter(shared);
    // The texture is placed in the shared file before the level is written, so the level can refer
    // to it as object 7 of another file instead of holding it itself.
    sharedWriter.AddObject(*texture, 7);
    ASSERT_TRUE(sharedWriter.WriteToDisk(shared));
    SerializedFileWriter levelWriter(level);
    levelWriter.AddObject(*holder, 1);
    ASSERT_TRUE(levelWriter.WriteToDisk(level));
    DestroyTracked();
    RestartManager();

    PersistentManager& manager = GetPersistentManager();
    SerializedFile* file = manager.GetSerializedFile(level);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetExternalReferenceCount(), 1u);
    EXPECT_EQ(file->GetExternalReference(0).pathName, shared);
    // Opening the level only records the name of the other file. The shared file is not opened
    // until something in it is needed.
    EXPECT_FALSE(manager.IsStreamLoaded(shared));

    auto* loaded = Track(DynamicCast<CurveHolder>(LoadObjectForInstanceID(manager.GetInstanceIDFromPathAndLocalID(level, 1))));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->strong.size(), 1u);
    // The reference already has the right instance ID before it is resolved, so the ID is derived
    // from path and local ID and not from a loaded object.
    EXPECT_EQ(loaded->strong[0].GetInstanceID(), manager.GetInstanceIDFromPathAndLocalID(shared, 7));
    Object* target = Track(loaded->strong[0].Resolve());
    ASSERT_NE(target, nullptr);
    EXPECT_STREQ(target->GetName(), "Shared");
    EXPECT_TRUE(manager.IsStreamLoaded(shared));
}

TEST_F(PersistentFixture, ResourceImagesAreFoundBySuffixAndTheirOffsetsChecked)
{
    auto* holder = Track(static_cast<CurveHolder*>(Object::CreateByClassID(CurveHolder::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    FillHolder(*holder);
    const std::string path = Scratch("assets");
    SerializedFileWriter writer(path);
    writer.AddObject(*holder, 1);
    ASSERT_TRUE(writer.WriteToDisk(path));
    ByteArray streamed;
    streamed.resize_initialized(64, 7);
    // The writer made only the .res image for the samples, so a streamed image of 64 bytes is put
    // beside it by hand. There is no .resG, which is why that slot must be null.
    WriteBytes(path + ".resS", streamed);
    DestroyTracked();
    RestartManager();

    PersistentManager& manager = GetPersistentManager();
    SerializedFile* file = manager.GetSerializedFile(path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetResourceImage(kResourceImageGPU), nullptr);
    ASSERT_NE(file->GetResourceImage(kResourceImageResident), nullptr);
    EXPECT_EQ(file->GetResourceImage(kResourceImageResident)->GetSize(), 16u);
    ResourceImage* stream = file->GetResourceImage(kResourceImageStreamed);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->IsStreamed());
    // A streamed image is known by path only and has no data in memory, so readers get a record of
    // where to read instead of a pointer.
    EXPECT_EQ(stream->GetData(), nullptr);
    EXPECT_EQ(stream->GetPath(), path + ".resS");

    // Fetches through a reader over the file: none without an active image, none outside
    // the image, the streamed record names the streamed image.
    CachedReader reader;
    FileCacherRead cacher(path, 7168, 2);
    reader.Attach(&cacher, 0, 20);
    ResourceImage* images[kResourceImageSlotCount] = {file->GetResourceImage(0), file->GetResourceImage(1), file->GetResourceImage(2)};
    reader.SetResourceImages(images);
    {
        LogCapture log;
        EXPECT_EQ(reader.FetchResourceImageData(0, 4), nullptr);
        EXPECT_TRUE(log.Contains("Resource image for '" + path + "' couldn't be loaded!")) << log.Text();
        EXPECT_EQ(reader.GetActiveResourceImage(), nullptr);
    }
    reader.SetActiveResourceImage(kResourceImageResident);
    struct Range
    {
        // The image has 16 bytes. 12 + 4 ends exactly at its end and is served, as is an empty
        // range at 16, but 12 + 8 ends at 20 and an empty range at 17 starts outside. With offset
        // size_t(-4) and size 8 the sum wraps around to 4, so a check of the sum alone would let
        // it through.
        size_t offset, size;
        bool served;
    } ranges[] = {{0, 16, true}, {12, 4, true}, {16, 0, true}, {12, 8, false}, {17, 0, false}, {size_t(-4), 8, false}};
    for (const Range& r : ranges)
    {
        LogCapture log;
        EXPECT_EQ(reader.FetchResourceImageData(r.offset, r.size) != nullptr, r.served) << r.offset << "+" << r.size;
        EXPECT_EQ(log.Contains("couldn't be loaded!"), !r.served);
    }
    reader.SetActiveResourceImage(kResourceImageStreamed);
    StreamedResource record;
    ASSERT_TRUE(reader.GetStreamedResourceRecord(8, 32, record));
    EXPECT_EQ(record.offset, 8u);
    EXPECT_EQ(record.size, 32u);
    EXPECT_EQ(record.path, path + ".resS");
    // The cacher is declared after the reader and so is destroyed first. Finishing here ends the
    // reader's use of it while it still exists.
    reader.Finish();
}

// An image shorter than the offsets an object names gives the object no data, never bytes
// from outside the image.
TEST_F(PersistentFixture, ArraysPastTheEndOfTheirImageReadEmpty)
{
    auto* holder = Track(static_cast<CurveHolder*>(Object::CreateByClassID(CurveHolder::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    FillHolder(*holder);
    const std::string path = Scratch("assets");
    SerializedFileWriter writer(path);
    writer.AddObject(*holder, 1);
    ASSERT_TRUE(writer.WriteToDisk(path));
    ByteArray shorter;
    // The samples need 16 bytes and the image now has 12. The array must come back empty as a
    // whole, not with the three floats that would still fit.
    shorter.resize_initialized(12, 0);
    WriteBytes(path + ".res", shorter);
    DestroyTracked();
    RestartManager();

    LogCapture log;
    auto* loaded = Track(DynamicCast<CurveHolder>(LoadObjectForInstanceID(GetPersistentManager().GetInstanceIDFromPathAndLocalID(path, 1))));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->samples.empty());
    EXPECT_EQ(loaded->curve.GetKeyCount(), 3) << "the fields after the array are read from the right place";
    EXPECT_TRUE(log.Contains("couldn't be loaded!")) << log.Text();
}
} // namespace

namespace
{
// The fuzz corpus: files of the writer in each layout the reader takes. Every one must open
// from memory as the fuzz target opens it; with QUARN_WRITE_FUZZ_CORPUS set to a folder the
// files are (re)written there.
TEST_F(PersistentFixture, WriterMakesTheFuzzCorpus)
{
    auto* texture = Track(static_cast<Texture2D*>(Object::CreateByClassID(28, 0, kMemBaseObject, kCreateObjectDefault)));
    texture->SetName("T");
    auto* holder = Track(static_cast<CurveHolder*>(Object::CreateByClassID(CurveHolder::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    FillHolder(*holder);
    auto* second = Track(static_cast<CurveHolder*>(Object::CreateByClassID(CurveHolder::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    second->SetName("Second");
    holder->strong = {PPtr<Object>(texture), PPtr<Object>(second)};
    holder->weak = second;
    // The texture is placed in another file that is built but not written to disk. The holder's
    // reference to it then leads out of the file, while the references to the second holder stay
    // inside.
    SerializedFileWriter other("sharedassets0.assets");
    other.AddObject(*texture, 3);
    other.Build();

    struct Variant
    {
        const char* name;
        SerializedFileLayout layout;
    } variants[4];
    variants[0].name = "holders";
    variants[1].name = "version8";
    variants[1].layout.formatVersion = 8;
    variants[2].name = "bigendian-largeids";
    variants[2].layout.bigEndian = variants[2].layout.largePathIDs = true;
    variants[3].name = "version5";
    variants[3].layout.formatVersion = 5;
    variants[3].layout.engineVersion = "";

    // Null when the variable is not set. The test then only builds and opens the files and writes
    // nothing.
    const char* out = std::getenv("QUARN_WRITE_FUZZ_CORPUS");
    ResourceImageBuilder images;
    for (const Variant& v : variants)
    {
        SerializedFileWriter writer(std::string("level-") + v.name);
        writer.AddObject(*holder, 1);
        writer.AddObject(*second, 2);
        ByteArray bytes = writer.Build(&images, v.layout);
        MemorySerializedFile memory;
        SerializedFile& file = memory.file;
        // Format 5 files carry no engine version: only built-in resource files take them.
        EXPECT_TRUE(memory.Open(v.name, bytes, v.layout.formatVersion < 7 ? uint32_t(TransferOption_BuiltinResources) : 0u))
            << v.name;
        // Only the two holders are in the file. The texture would make it three if the writer had
        // pulled it in.
        EXPECT_EQ(file.GetObjects().size(), 2u);
        if (out)
            WriteBytes(std::string(out) + "/" + v.name, bytes);
    }
    // A file without objects is added to the written corpus as the smallest input.
    if (out)
        WriteBytes(std::string(out) + "/empty", Layout({}));
}
} // namespace

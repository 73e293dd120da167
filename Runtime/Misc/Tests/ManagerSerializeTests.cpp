/*
 * Checks that five manager classes keep their binary stream layout, type trees and class
 * registration. Round trips write an object, read the bytes into a fresh one and write again,
 * which shows that reader and writer agree with each other. Streams assembled by hand with Bytes
 * pin the actual field order, which a round trip cannot see if both sides change together. Further
 * tests cover values converted or limited on the way in, and the registry's ids, factories and
 * field renames. Tests that look up keys by name fill the key name maps first.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
// Takes a non-const object because writing can change it: a PlayerSettings with targetResolution 1
// holds 6 afterwards.
ByteArray Write(Object& object)
{
    ByteArray bytes;
    SerializeObjectToBuffer(object, bytes);
    return bytes;
}

// Answers the number of bytes consumed.
size_t Read(Object& object, const ByteArray& bytes) { return DeserializeObjectFromBuffer(object, bytes); }

// The transfer is bound to the local tree, and the object's own transfer code then describes its
// fields into it.
TypeTree TreeOf(Object& object)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &object, 0);
    object.TypeTreeTransfer(transfer);
    return tree;
}

// Builds a stream by hand, little-endian, with the same padding rules as the writer.
struct Bytes
{
    ByteArray data;
    // The value's bytes are copied as they lie in memory, so the stream is little-endian because
    // the host is.
    Bytes& I32(int32_t v) { return Raw(&v, 4); }
    Bytes& F32(float v) { return Raw(&v, 4); }
    Bytes& U8(uint8_t v) { return Raw(&v, 1); }
    // A string is its length, its characters and padding: "d" takes 4 + 1 + 3 = 8 bytes, "Mine"
    // takes 8 with no padding, and an empty string is just the four-byte length.
    Bytes& Str(const char* s)
    {
        I32(int32_t(std::strlen(s)));
        Raw(s, std::strlen(s));
        return Align();
    }
    // Pads relative to the start of the whole stream, and adds nothing when the size is already a
    // multiple of 4.
    Bytes& Align()
    {
        while (data.size() % 4)
            data.push_back(0);
        return *this;
    }
    Bytes& Raw(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i)
            data.push_back(b[i]);
        return *this;
    }
};
} // namespace

// Every manager, changed away from its defaults, written and read into a fresh one: the
// fresh one writes the same bytes, and the reader consumes the whole stream.
TEST(ManagerSerialize, RoundTripsThroughBinaryWriteAndRead)
{
    // make runs twice per case, for the source and for the copy; change touches only the source,
    // and check receives the source first.
    struct Case
    {
        const char* name;
        std::function<Object*()> make;
        std::function<void(Object&)> change;
        std::function<void(Object&, Object&)> check;
    };
    // The InputManager case looks up "left ctrl" and stores its buttons as key names, so the maps
    // must be filled before the cases run.
    InitializeKeyNameMaps();
    const Case cases[] = {
        {"TimeManager", [] { return new TimeManager(); },
         [](Object& o) {
             auto& t = static_cast<TimeManager&>(o);
             t.SetFixedDeltaTime(0.05f);
             t.SetMaximumTimestep(0.5f);
             t.SetTimeScale(2.5f);
         },
         [](Object& a, Object& b) {
             auto& x = static_cast<TimeManager&>(a);
             auto& y = static_cast<TimeManager&>(b);
             EXPECT_EQ(x.GetFixedDeltaTime(), y.GetFixedDeltaTime());
             EXPECT_EQ(x.GetMaximumTimestep(), y.GetMaximumTimestep());
             EXPECT_EQ(x.GetTimeScale(), y.GetTimeScale());
         }},
        {"QualitySettings", [] { return new QualitySettings(); },
         [](Object& o) {
             auto& q = static_cast<QualitySettings&>(o);
             // Level 4 is edited straight after this, so the list must hold at least five levels
             // by then.
             q.Reset();
             q.m_QualitySettings[4].name = "Odd";
             q.m_QualitySettings[4].vSyncCount = 2;
             q.m_CurrentQuality = 4;
             q.m_StrippedMaximumLODLevel = 3;
         },
         [](Object& a, Object& b) {
             auto& x = static_cast<QualitySettings&>(a);
             auto& y = static_cast<QualitySettings&>(b);
             EXPECT_EQ(x.m_QualitySettings, y.m_QualitySettings);
             EXPECT_EQ(x.m_CurrentQuality, y.m_CurrentQuality);
             EXPECT_EQ(x.m_StrippedMaximumLODLevel, y.m_StrippedMaximumLODLevel);
         }},
        {"BuildSettings", [] { return new BuildSettings(); },
         [](Object& o) {
             auto& s = static_cast<BuildSettings&>(o);
             s.levels = {"Scenes/Menu.scene", "Scenes/Game.scene"};
             // A hash with its top bit set shows that the value survives as unsigned; xboxSpeechDB
             // below does the same.
             s.runtimeClassHashes = {{5, 11u}, {114, 0xFFFFFFF0u}};
             s.hasShadows = false;
             s.usesOnMouseEvents = false;
             s.m_Version = "3.5.7f6";
         },
         [](Object& a, Object& b) {
             auto& x = static_cast<BuildSettings&>(a);
             auto& y = static_cast<BuildSettings&>(b);
             EXPECT_EQ(x.levels, y.levels);
             EXPECT_EQ(x.runtimeClassHashes, y.runtimeClassHashes);
             EXPECT_EQ(x.hasShadows, y.hasShadows);
             EXPECT_EQ(x.usesOnMouseEvents, y.usesOnMouseEvents);
             EXPECT_EQ(x.m_Version, y.m_Version);
         }},
        {"PlayerSettings", [] { return new PlayerSettings(); },
         [](Object& o) {
             auto& p = static_cast<PlayerSettings&>(o);
             p.companyName = "Quarn";
             p.productName = "Match";
             p.defaultScreenWidthWeb = 123;
             p.runInBackground = true;
             p.xboxSpeechDB = 0x80000001u;
             p.wiiLoadingScreenRect[2] = 7.5f;
             p.supportedAspectRatios[3] = false;
             p.iPhoneBundleIdentifier = "com.quarn.match";
             p.metroEnableLowLatencyPresentationAPI = true;
         },
         [](Object& a, Object& b) {
             auto& x = static_cast<PlayerSettings&>(a);
             auto& y = static_cast<PlayerSettings&>(b);
             EXPECT_EQ(x.companyName, y.companyName);
             EXPECT_EQ(x.defaultScreenWidthWeb, y.defaultScreenWidthWeb);
             EXPECT_EQ(x.runInBackground, y.runInBackground);
             EXPECT_EQ(x.xboxSpeechDB, y.xboxSpeechDB);
             EXPECT_EQ(x.wiiLoadingScreenRect[2], y.wiiLoadingScreenRect[2]);
             EXPECT_EQ(x.supportedAspectRatios[3], y.supportedAspectRatios[3]);
             EXPECT_EQ(x.iPhoneBundleIdentifier, y.iPhoneBundleIdentifier);
             EXPECT_EQ(x.metroEnableLowLatencyPresentationAPI, y.metroEnableLowLatencyPresentationAPI);
         }},
        {"InputManager", [] { return new InputManager(); },
         [](Object& o) {
             auto& in = static_cast<InputManager&>(o);
             // The default list has more than one axis, so this keeps axis 0 at its defaults and
             // makes index 1 valid, which lets the check compare an untouched axis with a changed
             // one.
             in.GetAxes().resize(2);
             in.GetAxes()[1].m_Name = "Fire";
             in.GetAxes()[1].positiveButton = kMouseButton0;
             in.GetAxes()[1].altNegativeButton = GetKeyCodeByName("left ctrl");
             in.GetAxes()[1].snap = true;
             in.GetAxes()[1].joyNum = 3;
         },
         [](Object& a, Object& b) {
             auto& x = static_cast<InputManager&>(a).GetAxes();
             auto& y = static_cast<InputManager&>(b).GetAxes();
             // Fatal, because the loop indexes y by the size of x. It leaves only this lambda, so
             // the byte comparison in the main loop still runs.
             ASSERT_EQ(x.size(), y.size());
             for (size_t i = 0; i < x.size(); ++i)
             {
                 EXPECT_EQ(x[i].m_Name, y[i].m_Name);
                 EXPECT_EQ(x[i].positiveButton, y[i].positiveButton);
                 EXPECT_EQ(x[i].negativeButton, y[i].negativeButton);
                 EXPECT_EQ(x[i].altNegativeButton, y[i].altNegativeButton);
                 EXPECT_EQ(x[i].snap, y[i].snap);
                 EXPECT_EQ(x[i].joyNum, y[i].joyNum);
             }
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The copy keeps its defaults until it is read into, so a changed field that the stream
        // does not carry shows up as a difference in check.
        std::unique_ptr<Object> source(c.make()), copy(c.make());
        c.change(*source);
        const ByteArray bytes = Write(*source);
        // Equal sizes mean the reader neither stopped early nor left trailing fields behind.
        EXPECT_EQ(Read(*copy, bytes), bytes.size());
        c.check(*source, *copy);
        const ByteArray again = Write(*copy);
        // Covers written fields that check does not name, such as productName: if one were read
        // wrongly, the second stream would differ. The sizes are compared first so that memcmp
        // stays within both buffers.
        EXPECT_TRUE(again.size() == bytes.size() && std::memcmp(again.data(), bytes.data(), bytes.size()) == 0);
    }
}

// A hand-made quality stream: vSyncCount is taken after the two bool bytes and their
// alignment, the level list sits between the index and the stripped LOD level.
TEST(ManagerSerialize, QualityStreamFieldOrder)
{
    Bytes b;
    // Index 1 lies past the single stored level; reading keeps it as it is and does not limit it.
    b.I32(1).I32(1); // current index, one level
    b.Str("Mine").I32(3).I32(2).I32(1).I32(0).I32(4).F32(55.0f).I32(4).I32(1).I32(2).I32(2);
    // The two flags end at byte 58 and the padding brings the stream to 60, where vSyncCount
    // begins. Without that Align, every later value would be read two bytes off. The closing Align
    // adds nothing, since the level ends at 76.
    b.U8(1).U8(0).Align().I32(1).F32(1.25f).I32(1).I32(99).Align();
    b.I32(6); // stripped maximum LOD level

    QualitySettings q;
    EXPECT_EQ(Read(q, b.data), b.data.size());
    ASSERT_EQ(q.m_QualitySettings.size(), 1u);
    const QualitySetting& s = q.m_QualitySettings[0];
    EXPECT_EQ(q.m_CurrentQuality, 1);
    EXPECT_EQ(q.m_StrippedMaximumLODLevel, 6);
    EXPECT_EQ(s.name, "Mine");
    EXPECT_EQ(s.pixelLightCount, 3);
    EXPECT_EQ(s.shadowCascades, 4);
    EXPECT_EQ(s.shadowDistance, 55.0f);
    EXPECT_EQ(s.antiAliasing, 2);
    EXPECT_TRUE(s.softParticles);
    EXPECT_FALSE(s.softVegetation);
    EXPECT_EQ(s.vSyncCount, 1);
    EXPECT_EQ(s.lodBias, 1.25f);
    EXPECT_EQ(s.particleRaycastBudget, 99);
}

// Axis buttons travel as key names: unknown names read as 0, codes without a name write as "".
TEST(ManagerSerialize, InputAxisStreamHoldsKeyNames)
{
    InitializeKeyNameMaps();
    Bytes b;
    b.I32(1); // one axis
    // The negative button comes before the positive one in each pair: the fourth string lands in
    // negativeButton, the fifth in positiveButton, and the last two in the alternates in the same
    // order.
    b.Str("Horizontal").Str("").Str("").Str("left").Str("right").Str("no such key").Str("d");
    b.F32(3).F32(0.25f).F32(2).U8(1).U8(0).Align().I32(0).I32(5).I32(2);

    InputManager input;
    ASSERT_GT(input.GetAxes().size(), 1u); // the defaults, replaced by the stored axes
    EXPECT_EQ(Read(input, b.data), b.data.size());
    ASSERT_EQ(input.GetAxes().size(), 1u);
    const InputAxis& a = input.GetAxes()[0];
    EXPECT_EQ(a.m_Name, "Horizontal");
    EXPECT_EQ(a.negativeButton, GetKeyCodeByName("left"));
    EXPECT_EQ(a.positiveButton, GetKeyCodeByName("right"));
    // An unknown name reads as 0, so the comparison above could also hold with an empty name map;
    // a nonzero code shows that "right" was really found.
    EXPECT_NE(a.positiveButton, 0);
    EXPECT_EQ(a.altNegativeButton, 0);
    EXPECT_EQ(a.altPositiveButton, GetKeyCodeByName("d"));
    EXPECT_EQ(a.gravity, 3.0f);
    EXPECT_EQ(a.dead, 0.25f);
    EXPECT_TRUE(a.snap);
    EXPECT_EQ(a.axis, 5);
    EXPECT_EQ(a.joyNum, 2);

    // Writing a code that has no name stores the empty string.
    input.GetAxes()[0].positiveButton = 0;
    const ByteArray out = Write(input);
    // Only the start of the stream is compared, up to the positive button: 4 + 16 + 4 + 4 + 8 + 4
    // = 40 bytes, with the former "right" now an empty string. The size assertion keeps memcmp
    // inside the output.
    Bytes expectPrefix;
    expectPrefix.I32(1).Str("Horizontal").Str("").Str("").Str("left").Str("");
    ASSERT_GE(out.size(), expectPrefix.data.size());
    EXPECT_EQ(std::memcmp(out.data(), expectPrefix.data.data(), expectPrefix.data.size()), 0);
}

TEST(ManagerSerialize, TargetResolutionIsConvertedByEveryTransfer)
{
    struct Case
    {
        int stored;
        int read;
    };
    // 1 becomes 6 and 2 becomes 0, while 0, 3 and 6 stay. Both results map to themselves, so
    // converting on write and again on read gives the same value as converting once.
    const Case cases[] = {{1, 6}, {2, 0}, {0, 0}, {3, 3}, {6, 6}};
    for (const Case& c : cases)
    {
        PlayerSettings source;
        source.targetResolution = c.stored;
        // The writer converts too: what it leaves in the object is the converted value.
        const ByteArray bytes = Write(source);
        EXPECT_EQ(source.targetResolution, c.read) << c.stored;
        // A stream holding the raw stored value reads back converted.
        ByteArray raw = bytes;
        // The writer has already converted the value, so its stream never holds a raw 1 or 2; the
        // stored number is patched in at byte 16 to exercise the reader's own conversion.
        std::memcpy(&raw[4 + 12], &c.stored, 4); // after the padded flag and three ints
        PlayerSettings copy;
        Read(copy, raw);
        EXPECT_EQ(copy.targetResolution, c.read) << c.stored;
    }
}

// Version markers and the names, types and flags a file's type tree is checked against.
TEST(ManagerSerialize, TypeTreesCarryVersionsAndFieldNames)
{
    InitializeKeyNameMaps();
    TimeManager time;
    const TypeTree timeTree = TreeOf(time);
    EXPECT_EQ(timeTree.m_Type, "TimeManager");
    const char* timeFields[] = {"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale"};
    ASSERT_EQ(timeTree.m_Children.size(), 3u);
    // Walks the children in step with the names, so their order is checked as well; the size
    // assertion above keeps the iterator from running past the end.
    auto it = timeTree.m_Children.begin();
    for (const char* name : timeFields)
    {
        EXPECT_EQ(it->m_Name, name);
        EXPECT_EQ(it->m_Type, "float");
        EXPECT_TRUE(it->m_MetaFlag & 0x800u) << name;
        ++it;
    }

    QualitySettings quality;
    const TypeTree qualityTree = TreeOf(quality);
    EXPECT_EQ(qualityTree.m_Version, 5);
    // In these paths each dot goes down one node, and Array.data is the element of a list. The
    // element carries its own version, here 2, apart from the 5 of the manager that owns it.
    EXPECT_EQ(FindTypeTreeNode(qualityTree, "m_QualitySettings.Array.data")->m_Version, 2);

    BuildSettings build;
    const TypeTree buildTree = TreeOf(build);
    EXPECT_EQ(buildTree.m_Version, 2);
    EXPECT_EQ(FindTypeTreeNode(buildTree, "runtimeClassHashes")->m_Type, "map");
    EXPECT_EQ(FindTypeTreeNode(buildTree, "runtimeClassHashes.Array.data")->m_Type, "pair");
    EXPECT_EQ(FindTypeTreeNode(buildTree, "runtimeClassHashes.Array.data.second")->m_Type, "unsigned int");

    PlayerSettings player;
    const TypeTree playerTree = TreeOf(player);
    EXPECT_EQ(playerTree.m_Version, 2);
    EXPECT_EQ(FindTypeTreeNode(playerTree, "defaultCursor")->m_Type, "PPtr<Texture2D>");
    EXPECT_EQ(FindTypeTreeNode(playerTree, "cursorHotspot")->m_Type, "Vector2f");
    EXPECT_NE(FindTypeTreeNode(playerTree, "Override IPod Music"), nullptr);
    EXPECT_NE(FindTypeTreeNode(playerTree, "m_SupportedAspectRatios.16:10"), nullptr);

    InputManager input;
    const TypeTree inputTree = TreeOf(input);
    const TypeTree* axis = FindTypeTreeNode(inputTree, "m_Axes.Array.data");
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->m_Type, "InputAxis");
    EXPECT_EQ(axis->m_Version, 3);
    // The tree describes what is stored, so a button that is an integer key code in the object
    // appears here as a string.
    EXPECT_EQ(FindTypeTreeNode(inputTree, "m_Axes.Array.data.positiveButton")->m_Type, "string");
}

// A stored class-hash list out of order still answers every hash.
TEST(ManagerSerialize, ReadClassHashesAreOrderedForLookup)
{
    BuildSettings source;
    // The list is filled directly and out of order, so neither the source nor the stream has the
    // ids sorted.
    source.runtimeClassHashes = {{114, 7u}, {5, 3u}, {47, 9u}};
    const ByteArray bytes = Write(source);
    BuildSettings copy;
    Read(copy, bytes);
    EXPECT_EQ(copy.GetRuntimeClassHash(5), 3u);
    EXPECT_EQ(copy.GetRuntimeClassHash(47), 9u);
    EXPECT_EQ(copy.GetRuntimeClassHash(114), 7u);
    // An id that is not stored answers 0. 6 falls between the stored 5 and 47, so a lookup that
    // settled for a neighbour would fail here.
    EXPECT_EQ(copy.GetRuntimeClassHash(6), 0u);
}

TEST(ManagerSerialize, ClassesRegisterUnderTheirIdsAndRenamesAreKnown)
{
    RunStaticInitCallbacks();
    // Every class must be registered before InitializeAllClasses runs, and the lookups and
    // factories below are used only after both initialization calls.
    RegisterClassCallbacks_Object();
    RegisterClassCallbacks_TimeManager();
    RegisterClassCallbacks_InputManager();
    RegisterClassCallbacks_BuildSettings();
    RegisterClassCallbacks_PlayerSettings();
    RegisterClassCallbacks_QualitySettings();
    InitializeAllClasses();
    CallInitializeClassCallbacks();

    struct Case
    {
        const char* name;
        int classID;
    };
    const Case cases[] = {{"TimeManager", 5}, {"InputManager", 13}, {"BuildSettings", 141}, {"PlayerSettings", 129}, {"QualitySettings", 47}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Object::ClassIDForName(c.name), c.classID);
        // 6 is the direct base of all five classes and 9 lies further up the chain, so the two
        // checks cover a parent and a more distant ancestor.
        EXPECT_EQ(Object::BaseClassID(c.classID), 6);
        EXPECT_TRUE(IsDerivedFromClassID(c.classID, 9));
        const ClassRecord* record = Object::FindClassRecord(c.classID);
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->factory, nullptr);
        // Creates a real object through the registered factory, so that the id in the registry and
        // the one the object reports are compared.
        Object* object = record->factory(kMemDefault, kCreateObjectDefault);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetClassID(), c.classID);
        // Each created object is destroyed before CleanupAllClasses takes the class registry down.
        DeleteObjectWithoutUnregister(object);
    }
    EXPECT_TRUE(Object::FindClassRecord(6)->isAbstract);

    std::list<const char*> renames;
    GetFieldRenames("PlayerSettings", "defaultScreenWidthWeb", renames);
    ASSERT_EQ(renames.size(), 1u);
    EXPECT_STREQ(renames.front(), "defaultWebScreenWidth");
    // Emptied so that the size check below counts the results of the second call alone.
    renames.clear();
    GetFieldRenames("PlayerSettings", "defaultScreenHeightWeb", renames);
    ASSERT_EQ(renames.size(), 1u);
    EXPECT_STREQ(renames.front(), "defaultWebScreenHeight");

    // Tears down in the opposite order to the setup: classes first, then the static callbacks.
    CleanupAllClasses();
    RunStaticShutdownCallbacks();
}

// The three settings in stream order; loaded values are brought into their limits before the
// fixed clock uses them.
TEST(ManagerSerialize, TimeStreamFieldOrderAndLoadedLimits)
{
    struct Case
    {
        float fixedStep, maximumStep, scale;
        float expectFixed, expectMaximum;
    };
    // The fixed step is held between 0.0001 and 10, and the maximum is raised to at least the
    // fixed step. For 25 and 0.3, the step drops to 10 and the maximum then rises from 0.3 to 10;
    // for 0.02 and 0.01, only the maximum changes, to 0.02.
    const Case cases[] = {
        {0.05f, 0.5f, 2.0f, 0.05f, 0.5f},
        {0.0f, 0.2f, 1.0f, 0.0001f, 0.2f},
        {25.0f, 0.3f, 0.5f, 10.0f, 10.0f},
        {0.02f, 0.01f, 1.0f, 0.02f, 0.02f},
    };
    for (const Case& c : cases)
    {
        Bytes b;
        b.F32(c.fixedStep).F32(c.maximumStep).F32(c.scale);
        TimeManager time;
        EXPECT_EQ(Read(time, b.data), 12u);
        // Reading alone keeps the stored numbers, even 0 and 25; the limits are applied by
        // AwakeAfterLoad, so code that skips it would see the raw values.
        EXPECT_EQ(time.GetFixedDeltaTime(), c.fixedStep);
        EXPECT_EQ(time.GetMaximumTimestep(), c.maximumStep);
        EXPECT_EQ(time.GetTimeScale(), c.scale);
        time.AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(time.GetFixedDeltaTime(), c.expectFixed) << c.fixedStep;
        EXPECT_EQ(time.GetMaximumTimestep(), c.expectMaximum) << c.fixedStep;
        // A fixed step that is granted never leaves the fixed clock where it was twice.
        int steps = 0;
        // A step of 0 would never move the fixed clock forward, which is why the lower limit
        // matters here. The cap of 100000 turns an endless loop into a failed expectation instead
        // of a hanging test.
        while (time.StepFixedTime() && steps < 100000)
            ++steps;
        EXPECT_LT(steps, 100000);
    }
}

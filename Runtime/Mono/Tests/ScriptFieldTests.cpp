// Stored fields of script components over the real runtime: the engine module as entry 0 and
// the field fixtures as entry 2. Expected bytes are written out by hand from the stored forms.
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptFields.h"

#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Serialize/CurveSerialize.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <map>
#include <string>
#include <vector>

using Quarn::GameObject;

namespace
{
// One MonoScript is kept per fixture class for the whole run, because TearDown clears only the
// game objects. Two scripts made from the same class name therefore share their MonoScript.
std::map<std::string, MonoScript*> g_Scripts;
// Holds instance IDs rather than pointers, so that TearDown can look each one up and skip an
// object the test has already destroyed.
std::vector<int> g_GameObjects;

MonoClass* FixtureClass(const char* name)
{
    return GetMonoManager().GetScriptingClass("QuarnTests.Fields", name);
}

// Creates the MonoScript on the first request and caches it by class name; later requests return
// the same object.
MonoScript* ScriptFor(const std::string& className)
{
    auto it = g_Scripts.find(className);
    if (it != g_Scripts.end())
        return it->second;
    MonoClass* klass = FixtureClass(className.c_str());
    EXPECT_NE(klass, nullptr) << className;
    MonoScript* script = CreateMonoScriptForClass(klass);
    g_Scripts[className] = script;
    return script;
}

// The pointers are borrowed. The game object belongs to the object system and is destroyed in
// TearDown through g_GameObjects, so a Script must not be used beyond its own test.
struct Script
{
    GameObject* go = nullptr;
    MonoBehaviour* behaviour = nullptr;
    MonoObject* instance = nullptr;
    MonoClass* klass = nullptr;
};

// Builds a live script component on a fresh game object. When AddComponent fails, the failure is
// recorded with its error text, and behaviour, instance and klass stay null while go is still set.
Script Make(const std::string& className)
{
    Script s;
    s.go = CreateGameObjectWithHideFlags(className.c_str(), true, 0, {"Transform"});
    // The ID is recorded before the component is added, so the object is cleaned up even when
    // AddComponent fails.
    g_GameObjects.push_back(s.go->GetInstanceID());
    std::string error;
    s.behaviour = static_cast<MonoBehaviour*>(AddComponent(*s.go, MonoBehaviour::kClassID, ScriptFor(className), &error));
    EXPECT_NE(s.behaviour, nullptr) << error;
    s.instance = s.behaviour ? s.behaviour->GetInstance() : nullptr;
    s.klass = s.behaviour ? s.behaviour->GetScriptClass() : nullptr;
    return s;
}

// Looks the field up by name on the object's runtime class. Mono also searches the parent classes,
// so inherited fields are found too.
MonoClassField* Field(MonoObject* o, const char* name)
{
    MonoClassField* f = mono_class_get_field_from_name(mono_object_get_class(o), name);
    EXPECT_NE(f, nullptr) << name;
    return f;
}

// T must have the size and layout of the managed field, because Mono copies the field's bytes
// straight into value. For a reference field T is a pointer such as MonoObject*, and the result is
// the reference itself.
template <typename T>
T Get(MonoObject* o, const char* name)
{
    T value{};
    mono_field_get_value(o, Field(o, name), &value);
    return value;
}

// For fields of value type only: Mono expects the address of the value here. A reference goes
// through SetRef instead.
template <typename T>
void Set(MonoObject* o, const char* name, T value)
{
    mono_field_set_value(o, Field(o, name), &value);
}

// For a reference field, Mono takes the object pointer itself and not the address of a variable
// holding it. Passing &value as Set does would store a stack address as the reference.
void SetRef(MonoObject* o, const char* name, MonoObject* value) { mono_field_set_value(o, Field(o, name), value); }

// A null string comes back as "<null>", so a check against "" fails when the field is null rather
// than empty.
std::string GetString(MonoObject* o, const char* name)
{
    MonoString* s = Get<MonoString*>(o, name);
    return s ? ScriptingStringToCpp(s) : std::string("<null>");
}

using Bytes = std::vector<uint8_t>;

// The expected stream, written out field by field.
struct Expect
{
    Bytes b;
    // Appends the four bytes in the machine's own order and without padding. The methods return
    // *this, so that a stream can be written as one chain.
    Expect& i32(int32_t v)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        b.insert(b.end(), p, p + 4);
        return *this;
    }
    Expect& f32(float v)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        b.insert(b.end(), p, p + 4);
        return *this;
    }
    Expect& f64(double v)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        b.insert(b.end(), p, p + 8);
        return *this;
    }
    Expect& u8(uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    // Pads with zeros up to a multiple of four counted from the start of b. One byte followed by
    // align() takes four bytes, and a call on an aligned stream adds nothing.
    Expect& align()
    {
        while (b.size() % 4)
            b.push_back(0);
        return *this;
    }
    // A string is its length in bytes, the bytes, then padding. "in" gives 2, 'i', 'n' and two
    // zeros, eight bytes in all; an empty string is just the four-byte zero count.
    Expect& str(const std::string& s)
    {
        i32(int32_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return align();
    }
};

// Returns the script's fields alone, without the component's own data. The write is not free of
// side effects: it can fill null fields of the instance with new objects, and several tests rely
// on that.
Bytes WriteFields(MonoObject* instance, MonoClass* klass)
{
    ByteArray bytes;
    MemoryCacheWriter cacher(bytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(0).InitWrite(cacher);
    TransferScriptFieldsWrite(transfer, instance, klass);
    // The writer is cached, so it has to be completed before bytes is copied out.
    transfer.GetCachedWriter().CompleteWriting();
    return Bytes(bytes.begin(), bytes.end());
}

// Bytes consumed; `failed` tells whether the reader met damaged data.
size_t ReadFields(MonoObject* instance, MonoClass* klass, const Bytes& in, bool* failed = nullptr)
{
    // The input is copied into a ByteArray because that is what the memory reader works on. The
    // reader is then attached to the range from 0 to the full size.
    ByteArray bytes(kMemTempAlloc);
    bytes.assign(in.begin(), in.end());
    MemoryCacheReader cacher(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
    TransferScriptFieldsRead(transfer, instance, klass);
    if (failed)
        *failed = transfer.GetCachedReader().HasFailed();
    // Tests compare this count with the size of the stream. A field that read too much or too
    // little shows up here even when its value looks right.
    return transfer.GetCachedReader().Finish();
}

// Opens a root node before the fields are transferred, so the script's fields become its direct
// children. The paths used in the tests therefore start at the field name, as in
// "bounds.m_Extent".
TypeTree TreeOf(MonoObject* instance, MonoClass* klass)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, nullptr, 0);
    transfer.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    TransferScriptFieldsTypeTree(transfer, instance, klass);
    transfer.EndTransfer();
    return tree;
}

// Counts the ids passed to it, answering a fixed map.
class RecordingRemap : public GenerateIDFunctor
{
public:
    // Filled in visiting order, null references included, which arrive as ID 0.
    std::vector<std::pair<int, uint32_t>> seen;
    // Maps an old ID to the answer given for it. An ID without an entry is returned unchanged.
    std::map<int, int> replace;
    int GenerateInstanceID(int id, uint32_t flags) override
    {
        seen.push_back({id, flags});
        auto it = replace.find(id);
        return it == replace.end() ? id : it->second;
    }
};

// With writeBack the functor's answers are stored into the fields; without it the references are
// only shown to the functor.
void Remap(MonoObject* instance, MonoClass* klass, GenerateIDFunctor& functor, bool writeBack)
{
    RemapPPtrTransfer transfer(0, writeBack);
    transfer.SetGenerateIDFunctor(&functor);
    TransferScriptFieldsRemap(transfer, instance, klass);
}

// Prints one line per node, indented two spaces per level, with type, name, flags in hex and byte
// size. It serves as the message of a failed check.
std::string Describe(const TypeTree& node, int depth = 0)
{
    std::string out(size_t(depth) * 2, ' ');
    char flags[32];
    // The 0xC000 bits are masked out of the number; the align-after flag is printed as a word
    // instead.
    std::snprintf(flags, sizeof(flags), " %x", node.m_MetaFlag & ~0xC000u);
    out += node.m_Type + " " + node.m_Name + flags + " " + std::to_string(node.m_ByteSize) +
           ((node.m_MetaFlag & MetaFlag_AlignAfter) ? " align" : "") + "\n";
    for (const TypeTree& child : node.m_Children)
        out += Describe(child, depth + 1);
    return out;
}

// Lists the direct children in tree order, so comparing the result checks which fields are stored
// and their order at once.
std::vector<std::string> ChildNames(const TypeTree& node)
{
    std::vector<std::string> names;
    for (const TypeTree& child : node.m_Children)
        names.push_back(child.m_Name);
    return names;
}

// Starts the object model and the scripting runtime once for the whole test program and stops them
// after the last test. The fixtures share this one runtime.
class FieldEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The classes are registered from a callback that StartObjectModel is given. Those the
        // tests create, such as GameObject, Transform, MonoScript and MonoBehaviour, are in this
        // list.
        StartObjectModel([] {
            RegisterClassCallbacks_Object();
            RegisterClassCallbacks_EditorExtension();
            RegisterClassCallbacks_GameObject();
            RegisterClassCallbacks_Component();
            RegisterClassCallbacks_NamedObject();
            RegisterClassCallbacks_Transform();
            RegisterClassCallbacks_Behaviour();
            RegisterClassCallbacks_GameManager();
            RegisterClassCallbacks_LevelGameManager();
            RegisterClassCallbacks_GlobalGameManager();
            RegisterClassCallbacks_TagManager();
            RegisterClassCallbacks_DelayedCallManager();
            RegisterClassCallbacks_TextAsset();
            RegisterClassCallbacks_MonoScript();
            RegisterClassCallbacks_MonoManager();
            RegisterClassCallbacks_MonoBehaviour();
        });
        InitializeGlobalManagerTable();
        std::string error;
        // The position in this list is the assembly's index. The fixtures have to stay third,
        // because image 2 is checked below.
        ASSERT_TRUE(StartScriptingWithAssemblies(QUARN_DATA_PATH, {"QuarnEngine.dll", "", "FieldFixtures.dll"},
                                                 &RegisterAllInternalCalls_QuarnEngine, m_Manager, error))
            << error;
        ASSERT_NE(m_Manager->GetAssemblyImage(2), nullptr);
    }

    void TearDown() override
    {
        // Takes things down in the reverse of SetUp: scripting first, while the native classes are
        // still registered, then the classes, then the static callbacks.
        StopScriptingWithAssemblies(m_Manager);
        CleanupAllClasses();
        RunStaticShutdownCallbacks();
    }

private:
    // Filled in by the start call in SetUp and handed back to the stop call in TearDown.
    MonoManager* m_Manager = nullptr;
};

// Initialised at namespace scope, so the environment is registered before main runs the tests.
// GoogleTest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new FieldEnvironment);

class ScriptFields : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Captures what the destruction logs, so that it stays out of the test output.
        LogCapture quiet;
        for (int id : g_GameObjects)
            if (auto* go = DynamicCast<GameObject>(LookupInstanceID(id)))
                DestroyObjectChecked(go, false);
        // Cleared so the next test starts with an empty list and does not look up this test's IDs
        // again.
        g_GameObjects.clear();
    }
};
} // namespace

// ---- Qualification ----

TEST_F(ScriptFields, OnlyPublicOrMarkedInstanceFieldsOfStoredKindsAreStored)
{
    // The log capture has to exist before the write, since the message about the 16-bit enum comes
    // while the fields are transferred. Comparing the whole stream shows that no other field
    // slipped in: three integers, twelve bytes.
    Script s = Make("Qualification");
    LogCapture log;
    const Bytes bytes = WriteFields(s.instance, s.klass);
    // a, c ([SerializeField]) and after; the 16-bit enum logs and the next field is stored.
    EXPECT_EQ(bytes, Expect().i32(1).i32(3).i32(14).b);
    // The tree must name the same fields as the stream, because it describes how those bytes are
    // laid out.
    EXPECT_EQ(ChildNames(TreeOf(s.instance, s.klass)), (std::vector<std::string>{"a", "c", "after"}));
    EXPECT_NE(log.Text().find("Unsupported enum type 'QuarnTests.Fields.ShortEnum' used for field 'e16' in class "
                              "'QuarnTests.Fields.Qualification'"),
              std::string::npos)
        << log.Text();
}

TEST_F(ScriptFields, SerializePrivateVariablesStoresPrivateAndProtectedFieldsInOrder)
{
    // The comparison covers the complete stream, so an additional field, or the two in the wrong
    // order, would fail it.
    Script s = Make("AllPrivate");
    EXPECT_EQ(WriteFields(s.instance, s.klass), Expect().i32(1).i32(2).b);
}

TEST_F(ScriptFields, BaseScriptFieldsComeFirstAndNothingOfMonoBehaviourIsStored)
{
    // The base class's field comes first with 1, then the derived one with 2. Eight bytes in total
    // leave no room for a field inherited from MonoBehaviour itself.
    Script s = Make("DerivedScript");
    EXPECT_EQ(WriteFields(s.instance, s.klass), Expect().i32(1).i32(2).b);
    EXPECT_EQ(ChildNames(TreeOf(s.instance, s.klass)), (std::vector<std::string>{"baseField", "derivedField"}));
}

// ---- Kinds ----

TEST_F(ScriptFields, EveryKindHasItsBytesAlignmentAndNode)
{
    Script s = Make("Kinds");
    // Single bytes are padded to four, but the double is not aligned to eight. The flag is at 0,
    // the integer at 4, the three small values at 8, 12 and 16, the double at 20, the float at 28
    // and the string at 32, where a count of 3, three bytes and one zero end at 40.
    Expect e;
    e.u8(1).align().i32(0x01020304).u8(5).align().u8(6).align().u8(1).align().f64(1.5).f32(2.5f).str("h\xc3\xa9");
    // Nine floats for the vectors of two, three and four components, followed by the four of the
    // rectangle and the four of the quaternion. Vectors carry neither count nor padding.
    e.f32(1).f32(2).f32(3).f32(4).f32(5).f32(6).f32(7).f32(8).f32(9);
    e.f32(10).f32(11).f32(12).f32(13);
    e.f32(0.5f).f32(0.25f).f32(0.125f).f32(1);
    // Row after row: e01 (row 0, column 1) is the second float.
    e.f32(0).f32(5);
    // Completes the matrix: the two floats above and these fourteen make sixteen.
    for (int i = 0; i < 14; ++i)
        e.f32(0);
    // The bounds: three floats of centre, then three of extents.
    e.f32(1).f32(2).f32(3).f32(1).f32(2).f32(3);
    e.f32(0.25f).f32(0.5f).f32(0.75f).f32(1);
    // The 32-bit colour is four bytes with no align() because they already fill a word. Its tree
    // node has a single child, "rgba", instead of four channels.
    e.u8(1).u8(2).u8(3).u8(4);
    e.i32(0x40);
    // An enum is stored by its underlying type: the byte enum takes one byte plus padding, the int
    // enum four bytes.
    e.u8(2).align().i32(0x10203);
    const Bytes bytes = WriteFields(s.instance, s.klass);
    EXPECT_EQ(bytes, e.b);

    const TypeTree tree = TreeOf(s.instance, s.klass);
    const std::string text = Describe(tree);
    // Spot checks of the nodes: type, flags (alignment bits aside), size.
    auto node = [&](const char* path) { return FindTypeTreeNode(tree, path); };
    // Asserted because the lines below dereference the result of the lookup; the printed tree then
    // shows what was there instead.
    ASSERT_NE(node("flag"), nullptr) << text;
    EXPECT_EQ(node("flag")->m_Type, "UInt8");
    // A bool and a byte are both UInt8 nodes. The bool differs by the additional 0x100, giving
    // 0x900 against 0x800 for b1.
    EXPECT_EQ(node("flag")->m_MetaFlag & ~0xC000u, 0x900u);
    EXPECT_TRUE(node("flag")->m_MetaFlag & MetaFlag_AlignAfter);
    EXPECT_EQ(node("b1")->m_MetaFlag & ~0xC000u, 0x800u);
    EXPECT_EQ(node("d")->m_Type, "double");
    EXPECT_EQ(node("s")->m_Type, "string");
    EXPECT_EQ(node("s.Array")->m_MetaFlag & ~0xC000u, 0x801u);
    EXPECT_EQ(node("s.Array.data")->m_Type, "char");
    EXPECT_EQ(node("v2")->m_Type, "Vector2f");
    // Compared without masking, so this also shows that neither of the 0xC000 bits is set on a
    // vector node.
    EXPECT_EQ(node("v2")->m_MetaFlag, 0x200800u);
    EXPECT_EQ(node("v3.z")->m_Type, "float");
    EXPECT_EQ(node("rect")->m_Type, "Rectf");
    EXPECT_EQ(node("rect")->m_MetaFlag, 0x800u);
    EXPECT_EQ(node("q")->m_Type, "Quaternionf");
    EXPECT_EQ(node("m.e01")->m_Type, "float");
    EXPECT_EQ(node("bounds.m_Extent")->m_Type, "Vector3f");
    EXPECT_EQ(node("color")->m_Type, "ColorRGBA");
    EXPECT_EQ(node("color")->m_MetaFlag, 0x200800u);
    EXPECT_EQ(node("color32")->m_Type, "ColorRGBA");
    EXPECT_EQ(ChildNames(*node("color32")), (std::vector<std::string>{"rgba"}));
    EXPECT_EQ(node("mask")->m_Type, "BitField");
    EXPECT_EQ(node("mask.m_Bits")->m_Type, "unsigned int");
    EXPECT_EQ(node("byteEnum")->m_Type, "UInt8");
    EXPECT_EQ(node("intEnum")->m_Type, "int");
    // One child per field of the class: eight scalars up to the string, three vectors, rectangle,
    // quaternion, matrix, bounds, two colours, mask and two enums.
    EXPECT_EQ(tree.m_Children.size(), 20u) << text;

    // Read back into a fresh script: every value lands in place, and the stream is consumed.
    Script t = Make("Kinds");
    // A fresh script already holds the fixture's initial values. Clearing these two first means
    // their checks below can pass only if the read really set them.
    Set<int32_t>(t.instance, "i", 0);
    Set<double>(t.instance, "d", 0);
    Bytes changed = bytes;
    // Byte 0 is the bool. A value of 160 must become exactly 1 in the managed field, and so the
    // final write gives the original bytes again and not the changed ones.
    changed[0] = 160; // a damaged truth byte
    EXPECT_EQ(ReadFields(t.instance, t.klass, changed), bytes.size());
    EXPECT_EQ(Get<uint8_t>(t.instance, "flag"), 1);
    EXPECT_EQ(Get<int32_t>(t.instance, "i"), 0x01020304);
    EXPECT_EQ(Get<double>(t.instance, "d"), 1.5);
    EXPECT_EQ(GetString(t.instance, "s"), "h\xc3\xa9");
    EXPECT_EQ(WriteFields(t.instance, t.klass), bytes);
}

// Value kinds are copied byte for byte: the managed types have the native records' layout.
TEST_F(ScriptFields, ManagedValueTypesHaveTheLayoutOfTheNativeRecords)
{
    // A managed type whose size or field order drifted from the native record would put wrong
    // values into scripts without any error, so both are checked here.
    const CommonScriptingClasses& c = GetMonoManager().GetCommonClasses();
    struct Case
    {
        MonoClass* klass;
        int size;
    };
    const Case cases[] = {{c.vector2, 8},  {c.vector3, 12}, {c.vector4, 16}, {c.rect, 16},    {c.quaternion, 16},
                          {c.matrix4x4, 64}, {c.bounds, 24}, {c.color, 16}, {c.color32, 4}, {c.layerMask, 4}};
    for (const Case& k : cases)
    {
        ASSERT_NE(k.klass, nullptr);
        // Mono fills this in as a second result; only the size is compared.
        uint32_t alignment = 0;
        EXPECT_EQ(mono_class_value_size(k.klass, &alignment), k.size) << mono_class_get_name(k.klass);
    }
    // Field order: column-major matrix, rectangle corner then size, box centre then extents.
    auto offset = [](MonoClass* k, const char* name) {
        // Mono counts a field's offset from the start of the boxed object, header included.
        // Subtracting the header leaves the offset inside the bare value, which is what a byte
        // copy sees.
        return mono_field_get_offset(mono_class_get_field_from_name(k, name)) - int(sizeof(MonoObject));
    };
    // m10 is at 4, directly after m00, and m01 starts the next column at 16, four floats of four
    // bytes further on.
    EXPECT_EQ(offset(c.matrix4x4, "m10"), 4);
    EXPECT_EQ(offset(c.matrix4x4, "m01"), 16);
    EXPECT_EQ(offset(c.rect, "m_Width"), 8);
    EXPECT_EQ(offset(c.bounds, "m_Extents"), 12);
    EXPECT_EQ(offset(c.color32, "a"), 3);
    EXPECT_EQ(offset(c.quaternion, "w"), 12);
}

TEST_F(ScriptFields, StringsKeepZeroBytesWriteNullAndUnconvertibleTextAsEmpty)
{
    // Three strings give sixteen bytes: a count of 3 with its three bytes and one of padding, then
    // two zero counts for the null text and the one that cannot be converted. The length is passed
    // to std::string explicitly because the literal would otherwise end at its zero byte.
    Script s = Make("Strings");
    const Bytes bytes = WriteFields(s.instance, s.klass);
    EXPECT_EQ(bytes, Expect().str(std::string("a\0b", 3)).str("").str("").b);
    Script t = Make("Strings");
    // The second string holds malformed UTF-8: it reads as empty.
    const Bytes stored = Expect().str(std::string("a\0b", 3)).str("\xff\xfe").str("ok").b;
    // The malformed bytes are still consumed in full, together with their padding, which is why
    // "ok" arrives in the third field.
    EXPECT_EQ(ReadFields(t.instance, t.klass, stored), stored.size());
    EXPECT_EQ(GetString(t.instance, "text"), std::string("a\0b", 3));
    // Null does not survive a round trip: it is written as a zero count and comes back as an empty
    // string, not as "<null>".
    EXPECT_EQ(GetString(t.instance, "none"), "");
    EXPECT_EQ(GetString(t.instance, "lone"), "ok");
}

TEST_F(ScriptFields, NullHoldersGetDefaultObjectsAndStoreTheirRecords)
{
    // The fields are checked for null only after the write, because it is the write that creates
    // the missing objects and stores them in the instance.
    Script s = Make("Holders");
    const Bytes bytes = WriteFields(s.instance, s.klass);
    for (const char* name : {"curve", "gradient", "offset", "style"})
        EXPECT_NE(Get<MonoObject*>(s.instance, name), nullptr) << name;
    // A default curve, a default gradient, four zero offsets, then a complete default style.
    AnimationCurve curve;
    GradientNEW gradient;
    RectOffset offset;
    GUIStyle style;
    // The expected bytes come from default native objects sent through the same kind of writer, so
    // they follow those types' defaults instead of repeating them here. The order has to match the
    // order of the fields in the class.
    ByteArray expected;
    {
        MemoryCacheWriter cacher(expected);
        BinaryWriteTransfer transfer;
        transfer.Initialize(0).InitWrite(cacher);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(style, "style");
        transfer.GetCachedWriter().CompleteWriting();
    }
    EXPECT_EQ(bytes, Bytes(expected.begin(), expected.end()));
    const TypeTree tree = TreeOf(s.instance, s.klass);
    EXPECT_EQ(FindTypeTreeNode(tree, "curve")->m_Type, "AnimationCurve");
    EXPECT_EQ(FindTypeTreeNode(tree, "gradient")->m_Type, "GradientNEW");
    EXPECT_EQ(ChildNames(*FindTypeTreeNode(tree, "offset")), (std::vector<std::string>{"m_Left", "m_Right", "m_Top", "m_Bottom"}));
    // References inside a native record name the plain class. References declared by a script
    // carry a dollar sign, as in "PPtr<$Refs>".
    EXPECT_EQ(FindTypeTreeNode(tree, "style.m_Normal.m_Background")->m_Type, "PPtr<Texture2D>");
    EXPECT_EQ(FindTypeTreeNode(tree, "style.m_Font")->m_Type, "PPtr<Font>");
}

TEST_F(ScriptFields, AStyleRoundTripsEveryStoredMember)
{
    Script s = Make("Holders");
    // This write is needed for its side effect. The style field is null in a new script, and only
    // after the write is there a managed style whose native record can be changed below.
    WriteFields(s.instance, s.klass);
    // The record belongs to the managed style, so the changes made through this reference are what
    // the next write stores.
    GUIStyle& style = *static_cast<GUIStyle*>(ScriptingNativeRecordGet(Get<MonoObject*>(s.instance, "style")));
    style.m_Name = "button";
    style.m_OnFocused.m_TextColor = ColorRGBAf(0.5f, 0.25f, 1, 1);
    style.m_Overflow.bottom = 9;
    style.m_FontSize = 14;
    style.m_Alignment = 4;
    style.m_WordWrap = true;
    style.m_RichText = false;
    style.m_ImagePosition = 2;
    style.m_ContentOffset = Vector2f(3, 4);
    style.m_FixedHeight = 20;
    style.m_StretchHeight = true;
    const Bytes bytes = WriteFields(s.instance, s.klass);

    Script t = Make("Holders");
    MonoObject* before = Get<MonoObject*>(t.instance, "style");
    EXPECT_EQ(ReadFields(t.instance, t.klass, bytes), bytes.size());
    // The managed style is created once (the field was null) and then read into.
    MonoObject* holder = Get<MonoObject*>(t.instance, "style");
    EXPECT_EQ(before, nullptr);
    const GUIStyle& read = *static_cast<GUIStyle*>(ScriptingNativeRecordGet(holder));
    EXPECT_EQ(read.m_Name, "button");
    EXPECT_EQ(read.m_OnFocused.m_TextColor, ColorRGBAf(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(read.m_Overflow.bottom, 9);
    EXPECT_EQ(read.m_FontSize, 14);
    EXPECT_EQ(read.m_Alignment, 4);
    EXPECT_TRUE(read.m_WordWrap);
    EXPECT_FALSE(read.m_RichText);
    EXPECT_EQ(read.m_ImagePosition, 2);
    EXPECT_EQ(read.m_ContentOffset, Vector2f(3, 4));
    EXPECT_EQ(read.m_FixedHeight, 20.0f);
    EXPECT_TRUE(read.m_StretchHeight);
    // Comparing the streams also covers the members that have no check of their own above.
    EXPECT_EQ(WriteFields(t.instance, t.klass), bytes);
}

// ---- Nested objects ----

TEST_F(ScriptFields, NestedObjectsAreCreatedWhenNullAndTheirOwnTypeAndUnserializableClassesAreLeftOut)
{
    Script s = Make("WithNested");
    const Bytes bytes = WriteFields(s.instance, s.klass);
    // The nested object is stored in place, with no count or null marker: x as 7, the label in
    // eight bytes, then the outer field with 3, sixteen bytes in all.
    EXPECT_EQ(bytes, Expect().i32(7).str("in").i32(3).b);
    MonoObject* inner = Get<MonoObject*>(s.instance, "inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(Get<int32_t>(inner, "x"), 7);
    // A field of an unserializable class is not just left out of the stream; the write creates no
    // object for it either.
    EXPECT_EQ(Get<MonoObject*>(s.instance, "skipped"), nullptr);
    const TypeTree tree = TreeOf(s.instance, s.klass);
    EXPECT_EQ(FindTypeTreeNode(tree, "inner")->m_Type, "Inner");
    EXPECT_EQ(ChildNames(*FindTypeTreeNode(tree, "inner")), (std::vector<std::string>{"x", "label"}));
}

// Mutually nested classes expand to depth 8; the record at depth 8 ends at the field that
// would go deeper. All four transfers stop at the same place.
TEST_F(ScriptFields, NestingEndsAtDepthEightAlikeInEveryTransfer)
{
    Script s = Make("Deep");
    const Bytes bytes = WriteFields(s.instance, s.klass);
    // On the way down the levels give 1, 3, 1, 3, 1, 3, 1, 3, since odd levels are one class and
    // even levels the other.
    Expect e;
    for (int level = 1; level <= 8; ++level) // depth 8 (a ChainB) stores "before" only
        e.i32(level % 2 ? 1 : 3);
    // On the way back up each level adds its closing field: 2, 4, 2, 4, 2, 4, 2. It starts at 7
    // because the record at depth 8 has ended before its closing field.
    for (int level = 7; level >= 1; --level)
        e.i32(level % 2 ? 2 : 4);
    // The outer script's own last field. Eight values down, seven up and this one make the sixteen
    // integers counted in the tree below.
    e.i32(9);
    EXPECT_EQ(bytes, e.b);

    // The type tree has the same 16 integers.
    const TypeTree tree = TreeOf(s.instance, s.klass);
    int leaves = 0;
    // Recursive, hence the std::function that captures itself by reference. Only nodes without
    // children count, and only those of type int.
    std::function<void(const TypeTree&)> count = [&](const TypeTree& n) {
        if (n.m_Children.empty())
            leaves += n.m_Type == "int";
        for (const TypeTree& c : n.m_Children)
            count(c);
    };
    count(tree);
    EXPECT_EQ(leaves, 16);

    // The script starts without the chain, so the read has to build it and consume exactly the
    // stored bytes. The remap then walks the same chain, and an unchanged stream afterwards shows
    // that it stopped at the same depth.
    Script t = Make("Deep");
    EXPECT_EQ(ReadFields(t.instance, t.klass, bytes), bytes.size());
    RecordingRemap remap;
    Remap(t.instance, t.klass, remap, true);
    EXPECT_EQ(WriteFields(t.instance, t.klass), bytes);
}

// ---- References ----

TEST_F(ScriptFields, ReferencesStoreInstanceIdsAndReadBackOnlyObjectsOfTheFieldsClass)
{
    Script s = Make("Refs");
    Script other = Make("Refs");
    Script kinds = Make("Kinds");
    MonoObject* goWrapper = GetOrCreateScriptingWrapper(other.go);
    SetRef(s.instance, "go", goWrapper);
    SetRef(s.instance, "other", other.instance);
    const Bytes bytes = WriteFields(s.instance, s.klass);
    // Each reference takes two integers, the instance ID and a zero; a null reference is two
    // zeros. The four fields are go, transform2, other and kinds, 32 bytes together.
    EXPECT_EQ(bytes, Expect().i32(other.go->GetInstanceID()).i32(0).i32(0).i32(0).i32(other.behaviour->GetInstanceID()).i32(0).i32(0).i32(0).b);
    // A script reference is named after the script class of the field, not after MonoBehaviour.
    EXPECT_EQ(FindTypeTreeNode(TreeOf(s.instance, s.klass), "other")->m_Type, "PPtr<$Refs>");

    Script t = Make("Refs");
    // A game object stored where a transform is expected, and a Kinds script where a Refs
    // script is expected, read as null; the right classes read back as the objects.
    const Bytes stored = Expect()
                             .i32(other.go->GetInstanceID()).i32(0)
                             .i32(other.go->GetInstanceID()).i32(0)
                             .i32(kinds.behaviour->GetInstanceID()).i32(0)
                             .i32(kinds.behaviour->GetInstanceID()).i32(0)
                             .b;
    EXPECT_EQ(ReadFields(t.instance, t.klass, stored), stored.size());
    EXPECT_EQ(Get<MonoObject*>(t.instance, "go"), goWrapper);
    EXPECT_EQ(Get<MonoObject*>(t.instance, "transform2"), nullptr);
    EXPECT_EQ(Get<MonoObject*>(t.instance, "other"), nullptr);
    EXPECT_EQ(Get<MonoObject*>(t.instance, "kinds"), kinds.instance);

    // The remap sees every reference with 0x800 and its answer replaces the id.
    RecordingRemap remap;
    // Only the ID of the referenced game object gets a new answer; the other references keep
    // theirs.
    remap.replace[other.go->GetInstanceID()] = s.go->GetInstanceID();
    Remap(t.instance, t.klass, remap, true);
    // Two of the four references are null at this point, so this also shows that null references
    // reach the functor.
    ASSERT_EQ(remap.seen.size(), 4u);
    for (const auto& seen : remap.seen)
        EXPECT_EQ(seen.second, 0x800u);
    EXPECT_EQ(Get<MonoObject*>(t.instance, "go"), GetOrCreateScriptingWrapper(s.go));
}

TEST_F(ScriptFields, AComponentWritesAndReadsItsScriptFieldsAfterItsOwnAndAcloneKeepsThem)
{
    Script s = Make("Refs");
    // The self-reference is what makes the clone check meaningful: a plain copy of the field would
    // still point at the original.
    SetRef(s.instance, "other", s.instance); // points at itself
    Script k = Make("Kinds");
    Set<int32_t>(k.instance, "i", 42);

    ByteArray bytes;
    {
        MemoryCacheWriter cacher(bytes);
        BinaryWriteTransfer transfer;
        transfer.Initialize(0).InitWrite(cacher);
        k.behaviour->WriteTransfer(transfer);
        transfer.GetCachedWriter().CompleteWriting();
    }
    const Bytes fields = WriteFields(k.instance, k.klass);
    // Shows that the component wrote data of its own besides the script fields, and keeps the
    // subtraction below inside the buffer.
    ASSERT_GT(bytes.size(), fields.size());
    // The script fields must be the very end of the component's stream, byte for byte.
    EXPECT_TRUE(std::equal(fields.begin(), fields.end(), bytes.end() - fields.size()));

    // A fresh component reads the script, gets an instance, then its fields.
    auto* fresh = static_cast<MonoBehaviour*>(Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    {
        MemoryCacheReader cacher(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
        fresh->ReadTransfer(transfer);
        EXPECT_EQ(transfer.GetCachedReader().Finish(), bytes.size());
    }
    ASSERT_NE(fresh->GetInstance(), nullptr);
    EXPECT_EQ(Get<int32_t>(fresh->GetInstance(), "i"), 42);
    // This component was made without a game object and is not in g_GameObjects, so TearDown would
    // not destroy it.
    DestroySingleObject(fresh);

    // A clone of the game object: the copy's script points at the copy, with its values.
    GameObject* copy = static_cast<GameObject*>(CloneObject(*s.go, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1)));
    ASSERT_NE(copy, nullptr);
    // The copy did not come from Make, so its ID has to be recorded here for TearDown.
    g_GameObjects.push_back(copy->GetInstanceID());
    auto* copied = static_cast<MonoBehaviour*>(copy->FindComponentExact(MonoBehaviour::kClassID));
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->GetInstance(), nullptr);
    EXPECT_NE(copied->GetInstance(), s.instance);
    // The reference inside the cloned object must have been redirected to the copy's own instance.
    EXPECT_EQ(Get<MonoObject*>(copied->GetInstance(), "other"), copied->GetInstance());
}

// ---- Arrays and lists ----

TEST_F(ScriptFields, ArraysAndListsStoreTheirCountThenTheElements)
{
    Script s = Make("Arrays");
    // Capacity 8, count 3: three elements are stored. A list of 16-bit enums is left out.
    LogCapture log;
    const Bytes bytes = WriteFields(s.instance, s.klass);
    EXPECT_NE(log.Text().find("Unsupported enum type 'QuarnTests.Fields.ShortEnum' used for field 'shorts'"), std::string::npos)
        << log.Text();
    Expect e;
    e.i32(3).i32(1).i32(2).i32(3);
    // Small elements are packed and the padding follows the whole array: the count, five bytes and
    // three zeros make twelve bytes. A single byte field would be padded by itself.
    e.i32(5).u8(1).u8(2).u8(3).u8(4).u8(5).align();
    e.i32(2).u8(1).u8(0).align();
    e.i32(3).i32(10).i32(20).i32(30);
    e.i32(0); // the null list of floats: an empty list
    // Strings are padded one by one, also inside a list: "x" takes eight bytes and the empty
    // string four.
    e.i32(2).str("x").str("");
    // One matrix of sixteen zero floats, followed by the integer field after it.
    e.i32(1);
    for (int i = 0; i < 16; ++i)
        e.f32(0);
    e.i32(77);
    EXPECT_EQ(bytes, e.b);
    // A null list of a stored kind now holds an empty list; a list of doubles stays null.
    EXPECT_NE(Get<MonoObject*>(s.instance, "nullFloats"), nullptr);
    EXPECT_EQ(Get<MonoObject*>(s.instance, "nullDoubles"), nullptr);

    const TypeTree tree = TreeOf(s.instance, s.klass);
    // Neither the list of 16-bit enums nor the list of doubles has a node, matching the stream.
    EXPECT_EQ(ChildNames(tree), (std::vector<std::string>{"ints", "bytes", "bools", "list", "nullFloats", "texts", "matrices", "after"}));
    const TypeTree* bools = FindTypeTreeNode(tree, "bools");
    EXPECT_EQ(bools->m_Type, "vector");
    EXPECT_EQ(bools->m_MetaFlag & ~0xC000u, 0x900u);
    EXPECT_EQ(FindTypeTreeNode(tree, "bools.Array.data")->m_Type, "UInt8");
    EXPECT_TRUE(FindTypeTreeNode(tree, "bools.Array")->m_MetaFlag & MetaFlag_AlignAfter);
    EXPECT_EQ(FindTypeTreeNode(tree, "texts.Array.data")->m_Type, "string");
    EXPECT_EQ(FindTypeTreeNode(tree, "matrices.Array.data")->m_Type, "Matrix4x4f");

    // Read back: new arrays of exactly the count; a list's capacity equals its count.
    Script t = Make("Arrays");
    Bytes damagedTruth = bytes;
    // The integers take 4 + 12 bytes, the byte array 4 plus 5 padded to 8, and the count of the
    // bools 4, so the first bool is at offset 32.
    damagedTruth[4 + 12 + 4 + 8 + 4] = 160; // the first bool
    EXPECT_EQ(ReadFields(t.instance, t.klass, damagedTruth), bytes.size());
    MonoObject* list = Get<MonoObject*>(t.instance, "list");
    // _size and _items are the private fields of the managed List: the number of elements in use
    // and the array behind them. The source list had room for eight; the one read back has room
    // for exactly three.
    EXPECT_EQ(Get<int32_t>(list, "_size"), 3);
    EXPECT_EQ(ScriptingArrayLength(reinterpret_cast<MonoArray*>(Get<MonoObject*>(list, "_items"))), 3u);
    MonoArray* boolArray = reinterpret_cast<MonoArray*>(Get<MonoObject*>(t.instance, "bools"));
    ASSERT_EQ(ScriptingArrayLength(boolArray), 2u);
    // The damaged value 160 is turned into 1 for array elements as well, which the final
    // comparison with the undamaged bytes needs.
    EXPECT_EQ(*static_cast<uint8_t*>(ScriptingArrayElementAddress(boolArray, 0, 1)), 1);
    MonoArray* texts = reinterpret_cast<MonoArray*>(Get<MonoObject*>(t.instance, "texts"));
    ASSERT_EQ(ScriptingArrayLength(texts), 2u);
    EXPECT_EQ(ScriptingStringToCpp(reinterpret_cast<MonoString*>(ScriptingArrayGetObjectElement(texts, 1))), "");
    EXPECT_EQ(Get<int32_t>(t.instance, "after"), 77);
    EXPECT_EQ(WriteFields(t.instance, t.klass), bytes);
}

// A damaged count (negative, or beyond the bytes left) reads as empty with the reader failed,
// before any managed array or constructor.
TEST_F(ScriptFields, DamagedCountsReadAsEmptyAndFailTheReader)
{
    for (int32_t count : {-1, 1000000, 0x7fffffff})
    {
        Script t = Make("ObjectArrays");
        // Four zero counts lead past the arrays of objects, transforms, styles and offsets. The
        // bad count is then the one of the items list, with no bytes after it.
        const Bytes stored = Expect().i32(0).i32(0).i32(0).i32(0).i32(count).b; // the list of items
        bool failed = false;
        LogCapture log;
        ReadFields(t.instance, t.klass, stored, &failed);
        EXPECT_TRUE(failed) << count;
        MonoObject* items = Get<MonoObject*>(t.instance, "items");
        // The list itself is still created; only its content is refused.
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(Get<int32_t>(items, "_size"), 0) << count;
    }
    // Here the bad count belongs to the first field, an array of integers. 1 << 30 elements of
    // four bytes are 2^32 bytes, a product that wraps to 0 in 32 bits, so the count has to be
    // refused without relying on such a size.
    for (int32_t count : {-5, 1 << 30})
    {
        Script t = Make("Arrays");
        bool failed = false;
        LogCapture log;
        ReadFields(t.instance, t.klass, Expect().i32(count).b, &failed);
        EXPECT_TRUE(failed) << count;
        EXPECT_EQ(ScriptingArrayLength(reinterpret_cast<MonoArray*>(Get<MonoObject*>(t.instance, "ints"))), 0u);
    }
}

TEST_F(ScriptFields, ReferenceStyleOffsetAndObjectArraysFillNullElements)
{
    // The arrays are put in place with null elements, which Mono leaves in a new array of
    // references, so the test covers how each kind treats a missing element.
    Script s = Make("ObjectArrays");
    Script other = Make("Refs");
    const CommonScriptingClasses& c = GetMonoManager().GetCommonClasses();
    MonoClass* goClass = ClassIDToScriptingClass(GameObject::kClassID);
    ASSERT_NE(goClass, nullptr);
    MonoArray* objects = ScriptingArrayNew(goClass, 2);
    ScriptingArraySetObjectElement(objects, 0, GetOrCreateScriptingWrapper(other.go));
    SetRef(s.instance, "objects", reinterpret_cast<MonoObject*>(objects));
    MonoArray* styles = ScriptingArrayNew(c.gUIStyle, 1);
    SetRef(s.instance, "styles", reinterpret_cast<MonoObject*>(styles));
    MonoArray* offsets = ScriptingArrayNew(c.rectOffset, 1);
    SetRef(s.instance, "offsets", reinterpret_cast<MonoObject*>(offsets));
    MonoArray* plain = ScriptingArrayNew(FixtureClass("Item"), 2);
    SetRef(s.instance, "plain", reinterpret_cast<MonoObject*>(plain));

    const Bytes bytes = WriteFields(s.instance, s.klass);
    GUIStyle defaultStyle;
    ByteArray styleBytes;
    {
        MemoryCacheWriter cacher(styleBytes);
        BinaryWriteTransfer transfer;
        transfer.Initialize(0).InitWrite(cacher);
        transfer.Transfer(defaultStyle, "data");
        transfer.GetCachedWriter().CompleteWriting();
    }
    Expect e;
    // Two references: the game object's ID with its zero, then two zeros for the null element.
    e.i32(2).i32(other.go->GetInstanceID()).i32(0).i32(0).i32(0);
    e.i32(0); // transforms: null array
    e.i32(1);
    // The style starts at byte 28, after 4 + 16 + 4 + 4, which is a multiple of four. Padding
    // counted from the start of the separate style stream therefore agrees with padding inside the
    // whole one.
    e.b.insert(e.b.end(), styleBytes.begin(), styleBytes.end());
    // One set of offsets: the count, then four zeros for the null element.
    e.i32(1).i32(0).i32(0).i32(0).i32(0);
    e.i32(0);         // null list of items: an empty list
    // Two nested items, each stored as its single integer with the default 0.
    e.i32(2).i32(0).i32(0);
    EXPECT_EQ(bytes, e.b);
    // The write filled the null nested elements; the style array's null element stays null.
    EXPECT_NE(ScriptingArrayGetObjectElement(plain, 1), nullptr);
    EXPECT_EQ(ScriptingArrayGetObjectElement(styles, 0), nullptr);

    const TypeTree tree = TreeOf(s.instance, s.klass);
    EXPECT_EQ(FindTypeTreeNode(tree, "objects.Array.data")->m_Type, "PPtr<$GameObject>");
    // An array of nested objects is named after its element class instead of "vector", and its
    // elements are typed "Generic Mono".
    EXPECT_EQ(FindTypeTreeNode(tree, "items")->m_Type, "Item");
    EXPECT_EQ(FindTypeTreeNode(tree, "items.Array.data")->m_Type, "Generic Mono");
    EXPECT_EQ(ChildNames(*FindTypeTreeNode(tree, "items.Array.data")), (std::vector<std::string>{"value"}));

    Script t = Make("ObjectArrays");
    EXPECT_EQ(ReadFields(t.instance, t.klass, bytes), bytes.size());
    MonoArray* readObjects = reinterpret_cast<MonoArray*>(Get<MonoObject*>(t.instance, "objects"));
    ASSERT_EQ(ScriptingArrayLength(readObjects), 2u);
    EXPECT_EQ(ScriptingArrayGetObjectElement(readObjects, 0), GetOrCreateScriptingWrapper(other.go));
    EXPECT_EQ(ScriptingArrayGetObjectElement(readObjects, 1), nullptr);
    MonoArray* readStyles = reinterpret_cast<MonoArray*>(Get<MonoObject*>(t.instance, "styles"));
    ASSERT_EQ(ScriptingArrayLength(readStyles), 1u);
    // Reading fills the element with a new style, whereas the write above stored default bytes and
    // left the null in place.
    EXPECT_NE(ScriptingArrayGetObjectElement(readStyles, 0), nullptr);
}

// A list whose item array is longer than the stored count and whose count is not above it
// keeps its array and element objects; otherwise it gets a new array of exactly the count.
TEST_F(ScriptFields, ANestedListReusesItsItemArrayAndElementsWhenTheyFit)
{
    Script t = Make("ObjectArrays");
    MonoClass* itemClass = FixtureClass("Item");
    // items: capacity 10, count 4, its elements made.
    WriteFields(t.instance, t.klass); // gives the null list field an empty list
    MonoObject* list = Get<MonoObject*>(t.instance, "items");
    // Installed directly into the list's private fields, so that the array's length, the count and
    // the element objects are all known: length 10, count 4, four elements.
    MonoArray* items = ScriptingArrayNew(itemClass, 10);
    std::vector<MonoObject*> elements;
    for (int i = 0; i < 4; ++i)
    {
        elements.push_back(mono_object_new(mono_domain_get(), itemClass));
        ScriptingArraySetObjectElement(items, size_t(i), elements.back());
    }
    SetRef(list, "_items", reinterpret_cast<MonoObject*>(items));
    Set<int32_t>(list, "_size", 4);

    // The array is kept because its length 10 is above the stored 6 and the list's count 4 is not
    // above it. Items 0 to 3 keep their objects and take new values, and items 4 and 5, null so
    // far, are created.
    Expect six;
    six.i32(0).i32(0).i32(0).i32(0).i32(6);
    for (int i = 0; i < 6; ++i)
        six.i32(100 + i);
    six.i32(0);
    EXPECT_EQ(ReadFields(t.instance, t.klass, six.b), six.b.size());
    EXPECT_EQ(Get<MonoObject*>(list, "_items"), reinterpret_cast<MonoObject*>(items));
    EXPECT_EQ(Get<int32_t>(list, "_size"), 6);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ScriptingArrayGetObjectElement(items, size_t(i)), elements[size_t(i)]);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Get<int32_t>(ScriptingArrayGetObjectElement(items, size_t(i)), "value"), 100 + i);

    // The list now counts 6, which is above the stored 2, so the array is replaced by one of
    // length 2 although its ten places would be enough.
    Expect two;
    two.i32(0).i32(0).i32(0).i32(0).i32(2).i32(7).i32(8).i32(0);
    EXPECT_EQ(ReadFields(t.instance, t.klass, two.b), two.b.size());
    MonoArray* replaced = reinterpret_cast<MonoArray*>(Get<MonoObject*>(list, "_items"));
    EXPECT_NE(replaced, items);
    EXPECT_EQ(ScriptingArrayLength(replaced), 2u);
    EXPECT_EQ(Get<int32_t>(list, "_size"), 2);
}

// A list, an array, an element or a nested object that cannot be made (the managed heap
// exhausted) still has its stored form read, so each later field reads its own bytes; a write
// puts the default form in its place.
TEST_F(ScriptFields, WhatCannotBeMadeKeepsItsStoredFormSoLaterFieldsKeepTheirBytes)
{
    Script lists = Make("ObjectArrays");
    Script nested = Make("WithNested");
    // Both fields must still be null here; otherwise the reads below would have nothing to
    // allocate and the test would prove nothing.
    ASSERT_EQ(Get<MonoObject*>(lists.instance, "items"), nullptr);
    ASSERT_EQ(Get<MonoObject*>(nested.instance, "inner"), nullptr);
    // The switch outlives this test unless it is turned off again at the end. The checks in
    // between are EXPECT and not ASSERT, so a failed one does not return early and leave it on.
    SetScriptFieldAllocationsFailForTests(true);
    Expect arrays; // objects, transforms, styles, offsets empty; items 7 and 8; plain 9
    arrays.i32(0).i32(0).i32(0).i32(0).i32(2).i32(7).i32(8).i32(1).i32(9);
    // Starts as true, so the check below passes only when ReadFields has really reported that the
    // reader is intact.
    bool failed = true;
    EXPECT_EQ(ReadFields(lists.instance, lists.klass, arrays.b, &failed), arrays.b.size());
    EXPECT_FALSE(failed);
    const Bytes inner = Expect().i32(5).str("x").i32(42).b;
    EXPECT_EQ(ReadFields(nested.instance, nested.klass, inner), inner.size());
    EXPECT_EQ(Get<int32_t>(nested.instance, "after"), 42);
    // The nested object is still missing, so its place is taken by 0 and an empty string. The
    // later field keeps the 42 it read.
    EXPECT_EQ(WriteFields(nested.instance, nested.klass), Expect().i32(0).str("").i32(42).b);
    SetScriptFieldAllocationsFailForTests(false);
}

TEST_F(ScriptFields, ANestedArrayBelowDepthEightIsLeftOutAndLaterFieldsStay)
{
    Script s = Make("DeepArray");
    // Level (depth 1) .. Level8 (depth 8): its item array is left out, its tail is stored.
    EXPECT_EQ(WriteFields(s.instance, s.klass), Expect().i32(5).b);
}

// Every element of a remapped reference array goes to the functor with 0x800.
TEST_F(ScriptFields, RemappedReferenceArraysTakeTheFunctorsAnswers)
{
    Script s = Make("ObjectArrays");
    Script a = Make("Refs");
    Script b = Make("Refs");
    MonoClass* goClass = ClassIDToScriptingClass(GameObject::kClassID);
    MonoArray* objects = ScriptingArrayNew(goClass, 1);
    ScriptingArraySetObjectElement(objects, 0, GetOrCreateScriptingWrapper(a.go));
    SetRef(s.instance, "objects", reinterpret_cast<MonoObject*>(objects));
    RecordingRemap remap;
    remap.replace[a.go->GetInstanceID()] = b.go->GetInstanceID();
    Remap(s.instance, s.klass, remap, true);
    // Guards the access to the first entry below. That entry comes from the objects array, the
    // first field of the class.
    ASSERT_FALSE(remap.seen.empty());
    EXPECT_EQ(remap.seen[0], std::make_pair(a.go->GetInstanceID(), 0x800u));
    // The array is fetched from the field again, so the check looks at whatever array the remap
    // left there.
    MonoArray* after = reinterpret_cast<MonoArray*>(Get<MonoObject*>(s.instance, "objects"));
    EXPECT_EQ(ScriptingArrayGetObjectElement(after, 0), GetOrCreateScriptingWrapper(b.go));
}

// The unused-asset collection visits every script's references through a remap that writes
// nothing back, and that remap leaves every field as it found it: it resolves no reference (one
// to an object no longer loaded is neither loaded again nor nulled) and creates no missing
// object, list or holder (no script constructor runs inside the collection). It still hands
// every reference to the functor, which is how the collection marks what scripts reach.
TEST_F(ScriptFields, ARemapWithoutWriteBackLeavesEveryFieldAsItFoundIt)
{
    Script refs = Make("Refs"), arrays = Make("ObjectArrays"), nested = Make("WithNested"), holders = Make("Holders");
    Script gone = Make("Refs");
    // The wrapper and the ID are both taken while the object is still alive; after its destruction
    // the lookup by ID finds nothing.
    MonoObject* goneWrapper = GetOrCreateScriptingWrapper(gone.go);
    SetRef(refs.instance, "go", goneWrapper);
    MonoArray* objects = ScriptingArrayNew(ClassIDToScriptingClass(GameObject::kClassID), 1);
    ScriptingArraySetObjectElement(objects, 0, goneWrapper);
    SetRef(arrays.instance, "objects", reinterpret_cast<MonoObject*>(objects));
    const int goneID = gone.go->GetInstanceID();
    DestroyObjectChecked(gone.go, false);
    ASSERT_EQ(LookupInstanceID(goneID), nullptr);
    // These preconditions matter: only with the fields null can the checks at the end show that
    // the remap created nothing.
    ASSERT_EQ(Get<MonoObject*>(nested.instance, "inner"), nullptr);
    ASSERT_EQ(Get<MonoObject*>(arrays.instance, "items"), nullptr);

    RecordingRemap remap;
    for (const Script* s : {&refs, &arrays, &nested, &holders})
        Remap(s->instance, s->klass, remap, false);

    // Two is the reference in the Refs script plus the element in the objects array. Both still
    // report the ID of the destroyed object.
    EXPECT_EQ(std::count_if(remap.seen.begin(), remap.seen.end(), [&](const auto& seen) { return seen.first == goneID; }), 2)
        << "the field's and the array's reference both seen";
    EXPECT_EQ(Get<MonoObject*>(refs.instance, "go"), goneWrapper) << "the reference kept as it was";
    MonoArray* after = reinterpret_cast<MonoArray*>(Get<MonoObject*>(arrays.instance, "objects"));
    EXPECT_EQ(after, objects) << "the array kept";
    EXPECT_EQ(ScriptingArrayGetObjectElement(after, 0), goneWrapper) << "and its element";
    EXPECT_EQ(Get<MonoObject*>(arrays.instance, "items"), nullptr) << "no list made";
    EXPECT_EQ(Get<MonoObject*>(nested.instance, "inner"), nullptr) << "no nested object made";
    for (const char* name : {"curve", "gradient", "offset", "style"})
        EXPECT_EQ(Get<MonoObject*>(holders.instance, name), nullptr) << "no " << name << " made";
}

// A loading-thread read and a main-thread script may ask for the wrapper of one object at
// once: both get the same wrapper.
TEST_F(ScriptFields, ConcurrentWrapperRequestsForOneObjectGetOneWrapper)
{
    // Many objects are used because two threads meet on the same one only by chance; each object
    // is one more opportunity for both requests to overlap.
    std::vector<GameObject*> objects;
    for (int i = 0; i < 200; ++i)
    {
        objects.push_back(CreateGameObjectWithHideFlags("Shared", true, 0, {"Transform"}));
        g_GameObjects.push_back(objects.back()->GetInstanceID());
    }
    std::vector<MonoObject*> first(objects.size()), second(objects.size());
    std::vector<uint32_t> pins;
    MonoDomain* domain = mono_domain_get();
    std::atomic<int> ready{0};
    auto ask = [&](std::vector<MonoObject*>& out) {
        // A native thread has to be attached to the domain before it touches managed objects, and
        // it is detached again before it ends.
        mono_thread_attach(domain);
        ++ready;
        // Holds both threads until each has attached, so that they start the loop together and go
        // through the objects in the same order.
        while (ready < 2)
        {
        }
        for (size_t i = 0; i < objects.size(); ++i)
            out[i] = GetOrCreateScriptingWrapper(objects[i]);
        mono_thread_detach(mono_thread_current());
    };
    std::thread a([&] { ask(first); });
    std::thread b([&] { ask(second); });
    // Each thread fills only its own vector, and the results are compared after both have ended,
    // so the vectors need no lock.
    a.join();
    b.join();
    for (size_t i = 0; i < objects.size(); ++i)
    {
        ASSERT_NE(first[i], nullptr);
        EXPECT_EQ(first[i], second[i]) << i;
        // The wrapper remembered by the native object must be the one that both threads received.
        EXPECT_EQ(objects[i]->GetCachedScriptingObject(), first[i]) << i;
    }
}

// A script component whose script is missing has no instance: a reference to it reads as null.
TEST_F(ScriptFields, AReferenceToAComponentWithoutAnInstanceReadsAsNull)
{
    Script t = Make("Refs");
    // Created directly by class ID and never given a script, which is why it has no instance.
    auto* missing = static_cast<MonoBehaviour*>(Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_EQ(missing->GetInstance(), nullptr);
    // The field is set first, so that the null found after the read shows that the read cleared it
    // and not that it was never filled.
    SetRef(t.instance, "other", t.instance);
    const Bytes stored = Expect().i32(0).i32(0).i32(0).i32(0).i32(missing->GetInstanceID()).i32(0).i32(0).i32(0).b;
    EXPECT_EQ(ReadFields(t.instance, t.klass, stored), stored.size());
    EXPECT_EQ(Get<MonoObject*>(t.instance, "other"), nullptr);
    // The component belongs to no game object, so it has to be destroyed here.
    DestroySingleObject(missing);
}

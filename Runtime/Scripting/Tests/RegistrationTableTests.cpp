// The generated registration tables against the compiled assemblies: every internal call
// and every "__Internal" import of the assembly is in the tables, once, under its name.
#include "Registration/QuarnEngineRegistration.h"
#include "Registration/ScriptingHostFixturesRegistration.h"
#include "Runtime/Export/Bindings/TextBindingRules.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/VectorKernels.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/Tests/ScriptingTestEnvironment.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstddef>

#include <map>
#include <set>
#include <string>

namespace
{
// What one assembly declares, read from its metadata. Keys have the form "Namespace.Class::Method"
// with no parameter list, and the mapped class name lets the calls be counted per class later.
struct Declared
{
    std::map<std::string, std::string> internalCalls; // name -> class
    std::set<std::string> imports;                     // names of "__Internal" entry points
};

Declared Reflect(MonoImage* image)
{
    Declared d;
    const int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    // Metadata rows count from 1, and row 1 is the "<Module>" pseudo-class for global members, so
    // real types begin at row 2 and the last one is row number rows itself.
    for (int row = 2; row <= rows; ++row)
    {
        // A metadata token is the table's tag in the high byte with the row number below it: row 2
        // of the type table gives 0x02000002.
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | static_cast<uint32_t>(row));
        const std::string className = std::string(mono_class_get_namespace(klass)) + "." + mono_class_get_name(klass);
        // The iterator must start as null for each class; Mono keeps its position there and
        // returns null after the last method.
        void* iter = nullptr;
        while (MonoMethod* m = mono_class_get_methods(klass, &iter))
        {
            uint32_t implFlags = 0;
            const uint32_t flags = mono_method_get_flags(m, &implFlags);
            // The internal-call mark sits in the implementation flags and the P/Invoke mark in the
            // ordinary method flags, so both words are fetched.
            if (implFlags & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL)
            {
                // The name carries no signature, so two internal-call overloads in one class would
                // produce the same key; emplace then reports false and the expectation fails.
                EXPECT_TRUE(d.internalCalls.emplace(className + "::" + mono_method_get_name(m), className).second);
            }
            else if (flags & MONO_METHOD_ATTR_PINVOKE_IMPL)
                d.imports.insert(mono_method_get_name(m));
        }
    }
    return d;
}

// Compares one pair of generated tables with what Reflect finds. The internal calls are matched
// one by one, the native entry points as whole sets.
void ExpectTablesMatch(MonoImage* image, const ScriptingInternalCallEntry* calls, size_t callCount,
                       const ScriptingNativeEntryPoint* entries, size_t entryCount)
{
    const Declared declared = Reflect(image);
    std::map<std::string, int> declaredPerClass, tablePerClass;
    for (const auto& [name, klass] : declared.internalCalls)
        ++declaredPerClass[klass];
    // Equal counts let the loop below work in one direction: if n distinct table names are all
    // found among n declared ones, no declared call can be left out. ASSERT leaves this helper,
    // not the calling test.
    ASSERT_EQ(callCount, declared.internalCalls.size());
    std::set<std::string> seen;
    for (size_t i = 0; i < callCount; ++i)
    {
        EXPECT_TRUE(seen.insert(calls[i].name).second) << "registered twice: " << calls[i].name;
        auto it = declared.internalCalls.find(calls[i].name);
        EXPECT_NE(it, declared.internalCalls.end()) << "not declared by the assembly: " << calls[i].name;
        // EXPECT_NE records a failure and carries on, so the end iterator must be kept from being
        // dereferenced here.
        if (it != declared.internalCalls.end())
        {
            EXPECT_EQ(it->second, calls[i].className);
        }
        EXPECT_NE(calls[i].function, nullptr);
        ++tablePerClass[calls[i].className];
    }
    // Reads one element past the count on purpose: with 5 calls, calls[5] must exist and have a
    // null name, for readers that walk the table without a count.
    EXPECT_EQ(calls[callCount].name, nullptr) << "the table ends after the counted entries";
    EXPECT_EQ(tablePerClass, declaredPerClass);

    // Collected into a set, so the order of the entries does not matter.
    std::set<std::string> tableImports;
    for (size_t i = 0; i < entryCount; ++i)
    {
        tableImports.insert(entries[i].name);
        // Exported from the executable, so the runtime's "__Internal" lookup finds it.
        EXPECT_EQ(dlsym(RTLD_DEFAULT, entries[i].name), entries[i].function) << entries[i].name;
    }
    EXPECT_EQ(tableImports, declared.imports);
}
} // namespace

TEST(RegistrationTables, FixtureTablesMatchTheFixtureAssembly)
{
    ExpectTablesMatch(GetMonoManager().GetAssemblyImage(2), kScriptingHostFixturesInternalCalls, kScriptingHostFixturesInternalCallCount,
                      kScriptingHostFixturesNativeEntryPoints, kScriptingHostFixturesNativeEntryPointCount);
    // The fixed numbers catch what the comparison cannot: a table and an assembly that are both
    // empty would agree with each other. Adding a fixture call means changing them.
    EXPECT_EQ(kScriptingHostFixturesInternalCallCount, 5u);
    EXPECT_EQ(kScriptingHostFixturesNativeEntryPointCount, 1u);
}

TEST(RegistrationTables, EngineTablesMatchTheEngineModule)
{
    ExpectTablesMatch(GetMonoManager().GetEngineImage(), kQuarnEngineInternalCalls, kQuarnEngineInternalCallCount,
                      kQuarnEngineNativeEntryPoints, kQuarnEngineNativeEntryPointCount);
}

namespace
{
// The offset of a value type's field inside the value (the runtime reports it from the start
// of a boxed value, after the object header).
int ValueFieldOffset(MonoClass* klass, const char* field)
{
    // A boxed value starts with a MonoObject header of two pointers, so on a 64-bit build a
    // reported offset of 52 becomes 36. A missing field gives -1, which no real offset equals, so
    // a renamed field fails the check.
    MonoClassField* f = mono_class_get_field_from_name(klass, field);
    return f ? int(mono_field_get_offset(f)) - int(sizeof(MonoObject)) : -1;
}
} // namespace

// The value types that cross internal calls by value or by address have the size and field
// places of the engine records they are read as.
TEST(RegistrationTables, ValueTypesHaveTheLayoutsOfTheirEngineRecords)
{
    struct Row
    {
        const char* name;
        size_t nativeSize;
    };
    // The names are those of the managed types, looked up in namespace QuarnEngine.
    // CombineInstance has its size summed from two 32-bit integers and a matrix instead of taken
    // from one native record.
    const Row rows[] = {
        {"Vector2", sizeof(Vector2f)},
        {"Vector3", sizeof(Vector3f)},
        {"Vector4", sizeof(Vector4f)},
        {"Quaternion", sizeof(Quaternionf)},
        {"Matrix4x4", sizeof(Matrix4x4f)},
        {"Color", sizeof(ColorRGBAf)},
        {"Color32", sizeof(ColorRGBA32)},
        {"Rect", sizeof(Rectf)},
        {"Bounds", sizeof(AABB)},
        {"Ray", sizeof(Ray)},
        {"Touch", sizeof(ScriptingTouch)},
        {"Resolution", sizeof(ScreenManager::Resolution)},
        {"RenderBuffer", sizeof(ScriptingRenderBuffer)},
        {"TouchScreenKeyboard_InternalConstructorHelperArguments", sizeof(TouchScreenKeyboardArguments)},
        {"Keyframe", sizeof(Keyframe)},
        {"GradientColorKey", sizeof(GradientColorKey)},
        {"GradientAlphaKey", sizeof(GradientAlphaKey)},
        {"BoneWeight", sizeof(BoneWeights4)},
        {"CombineInstance", 2 * sizeof(int32_t) + sizeof(Matrix4x4f)},
        {"CharacterInfo", sizeof(ScriptingCharacterInfo)},
        {"InternalDrawTextureArguments", sizeof(ScriptingDrawTextureArguments)},
    };
    MonoImage* engine = GetMonoManager().GetEngineImage();
    for (const Row& row : rows)
    {
        MonoClass* klass = mono_class_from_name(engine, "QuarnEngine", row.name);
        ASSERT_NE(klass, nullptr) << row.name;
        // The call needs somewhere to write the alignment; only the size is compared.
        uint32_t align = 0;
        EXPECT_EQ(size_t(mono_class_value_size(klass, &align)), row.nativeSize) << row.name;
    }
    MonoClass* touch = mono_class_from_name(engine, "QuarnEngine", "Touch");
    EXPECT_EQ(ValueFieldOffset(touch, "m_PositionDelta"), int(offsetof(ScriptingTouch, positionDelta)));
    // The literal pins the place itself, since the comparison above would still pass if both sides
    // moved together.
    EXPECT_EQ(ValueFieldOffset(touch, "m_PositionDelta"), 20);
    EXPECT_EQ(ValueFieldOffset(touch, "m_Phase"), 36);
    MonoClass* buffer = mono_class_from_name(engine, "QuarnEngine", "RenderBuffer");
    EXPECT_EQ(ValueFieldOffset(buffer, "m_BufferPtr"), int(offsetof(ScriptingRenderBuffer, bufferPtr)));
    MonoClass* bounds = mono_class_from_name(engine, "QuarnEngine", "Bounds");
    EXPECT_EQ(ValueFieldOffset(bounds, "m_Extents"), int(offsetof(AABB, m_Extent)));

    // Ray hits: the values a query writes (40 bytes in 3D, 20 in 2D), then the collider
    // reference last, pointer-sized and aligned as a pointer.
    uint32_t align = 0;
    MonoClass* hit = mono_class_from_name(engine, "QuarnEngine", "RaycastHit");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(ValueFieldOffset(hit, "m_Collider"), 40);
    EXPECT_EQ(mono_class_value_size(hit, &align), 40 + int(sizeof(void*)));
    MonoClass* hit2D = mono_class_from_name(engine, "QuarnEngine", "RaycastHit2D");
    ASSERT_NE(hit2D, nullptr);
    EXPECT_EQ(ValueFieldOffset(hit2D, "m_Fraction"), 16);
    // The 2D values end at byte 20, and an 8-byte pointer must start on a multiple of 8, so the
    // reference lands at 24 and the whole value takes 32 bytes. In 3D, 40 is already a multiple of
    // 8.
    EXPECT_EQ(ValueFieldOffset(hit2D, "m_Collider"), 24);
    EXPECT_EQ(mono_class_value_size(hit2D, &align), 24 + int(sizeof(void*)));
}

// Calls marked [RawInternalCall] (themselves or through their property) are registered raw;
// the others are not.
TEST(RegistrationTables, MarkedCallsAreRegisteredRaw)
{
    // Lookups below use at(), which throws for an absent name. With operator[] a renamed call
    // would read as false and satisfy the EXPECT_FALSE lines.
    std::map<std::string, bool> raw;
    for (size_t i = 0; i < kQuarnEngineInternalCallCount; ++i)
        raw[kQuarnEngineInternalCalls[i].name] = kQuarnEngineInternalCalls[i].raw;
    EXPECT_TRUE(raw.at("QuarnEngine.Random::get_value"));
    EXPECT_TRUE(raw.at("QuarnEngine.Random::RandomRangeInt"));
    EXPECT_TRUE(raw.at("QuarnEngine.Input::GetKeyInt"));
    EXPECT_FALSE(raw.at("QuarnEngine.Quaternion::INTERNAL_CALL_LookRotation")) << "it may log";
    EXPECT_FALSE(raw.at("QuarnEngine.PlayerPrefs::Save")) << "it writes a file";
}

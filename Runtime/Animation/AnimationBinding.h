// The binding registry of the animator: turns a clip's generic binding (CRC-32 hashes of the
// path and the attribute, the class, the script, a custom binding kind) into a writable target
// on a component found at that path, and writes floats into it. Plain float and bool fields
// are found through field tables built once per class (once per script class, until scripts
// reload) from the class's type tree; custom property families (blend shapes, renderer
// materials, a script's enabled flag) plug in as `IAnimationBinding`s registered by class and
// custom type. Main thread only; the tables are not locked.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Object;
class Transform;

// A curve value's binding as a clip stores it.
struct GenericBinding
{
    uint32_t path = 0;      // CRC-32 of the transform path from the animated root
    uint32_t attribute = 0; // the property's identifier; for Transforms (class 4) the channel 1-3
    PPtr<Object> script;    // the script of a script field, else null
    uint16_t classID = 0;
    uint8_t customType = 0; // 0 for a plain property, else the custom binding kind
    uint8_t isPPtrCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
    }
};

// What a clip tells the animator about its generic curve values: one binding each, and the
// objects its object-reference curves refer to.
struct AnimationClipBindingConstant
{
    std::vector<GenericBinding> genericBindings;
    std::vector<PPtr<Object>> pptrCurveMapping;

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
    }
};

// Value type codes of binding operations.
enum
{
    kBindingValueFloat = 100002,
    kBindingValueIntOrBool = 100001,
    kBindingRefused = -1,
};

// Kinds of a bound property besides the custom types (20-24).
enum BoundPropertyKind
{
    kPropertyUnbound = 0,
    kPropertyFloatField = 5,
    kPropertyBoolField = 6,
    kPropertyGameObjectActive = 7,
};

class IAnimationBinding;

// A binding resolved against its target: a field (kinds 5 float, 6 bool), a game object's
// active state (7), or a custom property family's target (kind = its custom type).
struct BoundProperty
{
    // Fields: the byte offset in the target component, or in the script component's managed
    // instance, which is found again at every write (the collector moves it). Custom kinds:
    // whatever the binding understands.
    intptr_t target = 0;
    int kind = kPropertyUnbound;
    IAnimationBinding* binding = nullptr;
    Object* targetObject = nullptr;
    bool scriptField = false;
};

// A custom property family. Virtual operations in table order; no virtual destructor (the
// implementations are owned and freed as themselves).
class IAnimationBinding
{
public:
    virtual float GetFloatValue(const BoundProperty& bound) const = 0;
    virtual void SetFloatValue(const BoundProperty& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundProperty& bound, int instanceID) const = 0;
    virtual int GetPPtrValue(const BoundProperty& bound) const = 0;
    // Whether the attribute of a curve binds here; fills the binding when it does.
    virtual bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const = 0;
    // Binds the property on the target component: fills the bound property and answers its
    // value type (100002 float, 100001 integer or bool, a class id for object references), or
    // -1 when it cannot bind.
    virtual int BindValue(Object* target, const GenericBinding& binding, BoundProperty& out) const = 0;
    virtual void SerializedPropertyPathToCurveAttribute(std::string& out, Object&, const char*) const { out.clear(); }
    virtual void CurveAttributeToSerializedPath(std::string& out, const GenericBinding&) const { out.clear(); }

protected:
    ~IAnimationBinding() = default;
};

class AnimationBindingRegistry
{
public:
    static constexpr int kCustomTypeCount = 25;
    static constexpr int kClassTableCount = 235;

    AnimationBindingRegistry();
    ~AnimationBindingRegistry();
    AnimationBindingRegistry(const AnimationBindingRegistry&) = delete;
    AnimationBindingRegistry& operator=(const AnimationBindingRegistry&) = delete;

    // Makes the binding answer curves of that custom type on objects of that class; null
    // removes the registration.
    void RegisterBinding(int classID, int customType, IAnimationBinding* binding);
    // The binding registered for that class and custom type, or null.
    IAnimationBinding* FindBinding(int classID, int customType) const;

    // Binds the generic binding on the game object of `transform` (the Transform found at the
    // binding's path): the value type code, or -1 with `out` unbound.
    int BindGeneric(const GenericBinding& binding, Transform& transform, BoundProperty& out);
    // Kinds 5, 6 and 7 directly (a bool or an active flag is set when |value| > 0.001), custom
    // kinds through their binding; unbound properties are skipped.
    void SetFloatValue(const BoundProperty& bound, float value) const;
    float GetFloatValue(const BoundProperty& bound) const;
    // Fields: the caller calls AwakeAfterLoad (mode 0) on the target once it wrote all of the
    // target's values.
    static bool IsFieldKind(const BoundProperty& bound) { return bound.kind == kPropertyFloatField || bound.kind == kPropertyBoolField; }

    // Drops every script field table (scripts reload: their classes go).
    void ClearScriptFieldTables();
    size_t GetScriptFieldTableCount() const { return m_ScriptTables.size(); }

    struct FieldEntry
    {
        uint32_t attributeHash;
        int32_t offset;
        int32_t kind;
    };
    struct FieldTable
    {
        int classID = 0;
        void* managedClass = nullptr;
        std::vector<FieldEntry> entries; // ascending by hash
    };

private:
    struct Registration
    {
        int classID;
        int customType;
    };
    const FieldTable* GetClassTable(Object& component, int classID);
    const FieldTable* GetScriptTable(Object& component, void* managedClass);

    std::vector<Registration> m_Registrations;
    IAnimationBinding* m_CustomBindings[kCustomTypeCount] = {};
    FieldTable* m_ClassTables[kClassTableCount] = {};
    std::vector<FieldTable*> m_ScriptTables;
    uint32_t m_IsActiveHash;
};

AnimationBindingRegistry& GetAnimationBindingRegistry();

// The standard CRC-32 (zlib's) of a text: path and attribute identifiers.
uint32_t ComputeCRC32(const std::string& text);

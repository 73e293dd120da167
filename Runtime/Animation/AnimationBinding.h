// Custom animation bindings: objects that let animation curves drive a property of an engine
// class through code of that class, registered by class id and custom binding type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

class Object;

// A curve's binding as the clip describes it.
struct GenericBinding
{
    int classID = 0;
    int customType = 0;
    uint32_t attribute = 0;
    bool isPPtrCurve = false;
};

// Value type codes of binding operations.
enum
{
    kBindingValueFloat = 100002,
    kBindingValueIntOrBool = 100001,
    kBindingRefused = -1,
};

class IAnimationBinding;

// A binding resolved against its target object: a field (kinds 5 float, 6 bool), a game
// object's active state (7), or a custom property family's target (kind = its custom type).
struct BoundProperty
{
    intptr_t target = 0;
    int kind = 0;
    IAnimationBinding* binding = nullptr;
    Object* targetObject = nullptr;
};

class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;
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
    virtual std::string SerializedPropertyPathToCurveAttribute(Object&, const char*) const { return std::string(); }
    virtual std::string CurveAttributeToSerializedPath(const GenericBinding&) const { return std::string(); }
};

class AnimationBindingRegistry
{
public:
    // Makes the binding answer curves of that custom type on objects of that class; null
    // removes the registration.
    void RegisterBinding(int classID, int customType, IAnimationBinding* binding);
    IAnimationBinding* FindBinding(int classID, int customType) const;

private:
    std::map<std::pair<int, int>, IAnimationBinding*> m_Bindings;
};

AnimationBindingRegistry& GetAnimationBindingRegistry();

// Custom animation bindings: objects that let animation curves drive a property of an engine
// class through code of that class, registered by class id and custom binding type.
#pragma once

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

// A binding resolved against its target object.
struct BoundCurve
{
    Object* targetObject = nullptr;
    int customType = 0;
};

class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int instanceID) const = 0;
    virtual int GetPPtrValue(const BoundCurve& bound) const = 0;
    // Whether the attribute of a curve binds here; fills the binding when it does.
    virtual bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const = 0;
    // The kind of value bound (a class id or a message value kind such as 100001, bool).
    virtual int GetValueKind(const GenericBinding& binding) const = 0;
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

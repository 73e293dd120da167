// The name binder of legacy animation: turns a curve's identity (path below the animated
// root, class, attribute, script) into a writable target in that hierarchy and writes sampled
// floats into it. Binding happens when an Animation's curve set changes, never per frame.
//
// Targets are re-checked by instance ID before every sample (a destroyed or replaced target
// forces a rebind); script fields keep their offset in the managed instance and resolve the
// instance at each write, because the collector moves managed objects.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class Transform;

// The Animator component's class: a higher area's, which takes over sampling and binding
// on its game objects.
constexpr int kAnimatorClassID = 95;

// A curve's identity.
struct CurveID
{
    std::string path;
    int classID = 0;
    std::string attribute;
    int scriptInstanceID = 0;
    uint32_t hash = 0;

    bool operator==(const CurveID& o) const
    {
        return hash == o.hash && classID == o.classID && path == o.path && attribute == o.attribute && scriptInstanceID == o.scriptInstanceID;
    }
};

struct CurveIDHasher
{
    size_t operator()(const CurveID& id) const { return id.hash; }
};

// ELF hashes of path and attribute combined; 0 and 1 (the hash maps' empty and deleted keys)
// become 2.
uint32_t CalculateCurveIDHash(const std::string& path, const std::string& attribute);
void CalculateCurveIDHash(CurveID& id);

enum BoundCurveKind : uint32_t
{
    kUnbound = 0,
    kBindTransformPosition = 1,
    kBindTransformRotation = 2,
    kBindTransformScale = 3,
    kBindFloat = 5,
    kBindBool = 6,
    kBindBlendShape = 7,
    kBindGameObjectActive = 8,
    kBindMaterialPPtr = 9,
    kBindSpritePPtr = 10,
    kBindMaterialFloat = 11,
    kBindMaterialColor = 12,
    kBindMaterialScaleOffset = 13,
};

// One bound curve identity of an Animation component.
struct BoundCurve
{
    int targetInstanceID = 0;
    // Kinds 5 and 6: byte offset of the field in the target object (native) or in its managed
    // instance (scripts); kinds 11-13: the material index.
    intptr_t target = 0;
    uint32_t kind = kUnbound; // low 4 bits the kind; kind 7: blend shape index << 4
    uint32_t stateMask = 0;
    Object* targetObject = nullptr;
    int propertyName = -1;    // kinds 11-13: the shader property
    int component = 0;        // kinds 12 and 13: the vector component 0-3
    bool scriptField = false; // kinds 5 and 6: the offset is into the managed instance

    uint32_t Kind() const { return kind & 0xF; }
};

// Binds the curve identity below the root; false (the record left unbound) on failure.
bool BindCurveToTarget(const CurveID& id, Transform& root, BoundCurve& out);
// Resolves class, object and attribute into target and kind; false when nothing binds.
bool FindCurveTarget(int classID, Object& object, const std::string& attribute, BoundCurve& out);
// Applies one value by kind; false for the transform and object-reference kinds and when the
// target is gone (a material index beyond the renderer's list, no managed instance).
bool SetBoundCurveFloatValue(const BoundCurve& bound, float value);
// Kinds 5 and 6: the target re-reads its fields (AwakeAfterLoad with mode 0).
void BoundCurveWriteFinished(const BoundCurve& bound);

// A float or bool field of a script instance: its dotted path, its offset in the managed
// instance and its kind (5 or 6).
struct ScriptFieldInfo
{
    std::string path;
    intptr_t offset = 0;
    uint32_t kind = 0;
};

// Where script fields of class 114 are found: set by the scripting module (the managed
// instance's address for a script component, the offset of a field path with its kind 5 or
// 6, and every such field of the instance's class). Without it script fields do not bind.
struct ScriptFieldResolver
{
    void* (*instanceAddress)(Object& scriptComponent) = nullptr;
    bool (*findField)(Object& scriptComponent, const std::string& attribute, intptr_t& offset, uint32_t& kind) = nullptr;
    bool (*isScriptOfClass)(Object& component, int scriptInstanceID) = nullptr;
    void (*listFields)(Object& scriptComponent, std::vector<ScriptFieldInfo>& out) = nullptr;
};
void SetScriptFieldResolver(const ScriptFieldResolver& resolver);
const ScriptFieldResolver& GetScriptFieldResolver();

// The animation clip asset and its abstract base. A clip carries keyframe curves addressed by
// transform path (rotation, position, scale), float curves of any component property and
// object-reference curves, plus events, a sample rate, a default wrap mode and local bounds.
// The legacy Animation component samples the curves directly; legacy states that play a clip
// link themselves into its state list and are told, through one process-wide callback, when
// the clip changes or is destroyed. The Animator plays the clip's muscle clip instead: a
// constant blob kept in the clip's own chained allocator, with the binding constant that tells
// which property each of its generic curve values drives.
#pragma once

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animator/Kinesto/ClipMuscle.h"
#include "Runtime/Animator/Kinesto/Memory.h"
#include "Runtime/BaseClasses/ListenerList.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Utilities/LinkedList.h"

#include <string>
#include <utility>
#include <vector>

class AnimationState;

// A legacy state's membership in the list of states that play a clip.
struct ClipStateLink : ListNode<ClipStateLink>
{
    AnimationState* state = nullptr;
};

// The script asset class as the clip's float curves refer to it (only its identity is needed
// here: the curves store the reference, the binding code resolves it).
struct MonoScriptReference
{
    static constexpr int kClassID = 115;
    static const char* GetClassStringStatic() { return "MonoScript"; }
};
using ScriptPPtr = PPtr<MonoScriptReference>;

// Abstract base of everything an animator can play: keeps the list of users (controllers,
// animators) that receive "OnDidModifyMotion" when the motion changes.
class Motion : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(Motion, NamedObject, 207, true)
public:
    Motion(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_Users(this, kMemAnimation) {}

    // Links a user's listener list with this motion's, both ways.
    virtual void AddObjectUser(ListenerList& user) { ListenerList::ConnectMutual(m_Users, user); }
    // Sends the message to every user, last first; a user may detach itself while notified.
    void NotifyObjectUsers(const MessageIdentifier& message) { m_Users.SendMessageToAll(message); }
    size_t GetObjectUserCount() const { return m_Users.Size(); }

    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

private:
    ListenerList m_Users;
};

class AnimationClip : public Motion
{
    QUARN_DECLARE_OBJECT_CLASS(AnimationClip, Motion, 74, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    // Clip curve records; each caches the identity hash of its curve (0 until computed; copied
    // with the record, never stored).
    struct QuaternionCurve
    {
        std::string path;
        ::QuaternionCurve curve;
        uint32_t hash = 0;
        static const char* GetTypeString() { return "QuaternionCurve"; }
        template <typename TransferFunction>
        void Transfer(TransferFunction& transfer);
    };
    struct Vector3Curve
    {
        std::string path;
        ::Vector3Curve curve;
        uint32_t hash = 0;
        static const char* GetTypeString() { return "Vector3Curve"; }
        template <typename TransferFunction>
        void Transfer(TransferFunction& transfer);
    };
    struct FloatCurve
    {
        std::string path;
        std::string attribute;
        int32_t classID = 0;
        ScriptPPtr script;
        AnimationCurve curve;
        uint32_t hash = 0;
        static const char* GetTypeString() { return "FloatCurve"; }
        template <typename TransferFunction>
        void Transfer(TransferFunction& transfer);
    };
    struct PPtrKeyframe
    {
        float time = 0;
        PPtr<Object> value;
        static const char* GetTypeString() { return "PPtrKeyframe"; }
        template <typename TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(time, "time");
            transfer.Transfer(value, "value");
        }
    };
    struct PPtrCurve
    {
        std::vector<PPtrKeyframe> curve;
        std::string attribute;
        std::string path;
        int32_t classID = 0;
        ScriptPPtr script;
        static const char* GetTypeString() { return "PPtrCurve"; }
        template <typename TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    using QuaternionCurves = std::vector<QuaternionCurve>;
    using Vector3Curves = std::vector<Vector3Curve>;
    using FloatCurves = std::vector<FloatCurve>;
    using PPtrCurves = std::vector<PPtrCurve>;

    // The process-wide clip-changed callback: (the clip, or null while it is being destroyed;
    // the clip's state list).
    using StateList = List<ClipStateLink>;
    using DidModifyClipCallback = void (*)(AnimationClip* clip, StateList& states);
    static void SetDidModifyClipCallback(DidModifyClipCallback callback);

    AnimationClip(MemLabelId label, ObjectCreationMode mode);
    ~AnimationClip() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    // Start and stop time of everything the clip holds; cached until the next change. (0, 1)
    // for a clip without data.
    std::pair<float, float> GetRange();
    // Change notice: users get "OnDidModifyMotion", the cached range is dropped, legacy states
    // are told. Editing passes true (the clip then has no muscle clip until rebuilt from file).
    void ClipWasModified(bool clearMuscleClip);

    bool IsAnimatorMotion() const { return m_AnimationType == 2 || m_AnimationType == 3; }
    bool IsLegacy() const { return m_AnimationType == 1; }
    int GetAnimationType() const { return m_AnimationType; }
    void SetAnimationType(int type) { m_AnimationType = type; }
    bool HasEvents() const { return !m_Events.empty(); }
    // Inserts a copy ahead of the events at the same or a later time; the clip then changes
    // (and loses its muscle clip).
    void AddEvent(const AnimationEvent& event);
    // Sorted by time.
    std::vector<AnimationEvent>& GetEvents() { return m_Events; }

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    // The muscle clip for the Animator, or null when the clip has none (or its size is 0).
    const kinesto::ClipMuscleConstant* GetMuscleClip() const { return m_MuscleClipSize != 0 ? m_MuscleClip : nullptr; }
    const AnimationClipBindingConstant& GetBindingConstant() const { return m_ClipBindingConstant; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    // Builders of muscle clips make the constant in the clip's own allocator, then hand it over
    // with the byte size to reserve when the clip is read back.
    kinesto::memory::ChainedAllocator& GetClipAllocator() { return m_ClipAllocator; }
    void SetMuscleClip(kinesto::ClipMuscleConstant* constant, uint32_t size)
    {
        m_MuscleClip = constant;
        m_MuscleClipSize = constant ? size : 0;
    }

    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    PPtrCurves& GetPPtrCurves() { return m_PPtrCurves; }

    StateList& GetStateList() { return m_States; }

    // Editing (scripts). SetCurve assigns (or, with a null curve, removes) the curve of one
    // property; transform components merge into the path's position, rotation or scale curve.
    // Class id -1 (not a component) is refused with an error.
    void SetCurve(const std::string& path, int classID, ScriptPPtr script, const std::string& property, const AnimationCurve* curve);
    // Removes every curve (events stay).
    void ClearCurves();
    // Keeps consecutive rotation keys in one hemisphere; legacy states are told, users not.
    void EnsureQuaternionContinuity();

private:
    void NotifyStatesOnly();
    void ClearMuscleClip();
    template <typename TransferFunction>
    void TransferRotationCurves(TransferFunction& transfer);
    template <typename TransferFunction>
    void TransferMuscleClip(TransferFunction& transfer);

    kinesto::memory::ChainedAllocator m_ClipAllocator{4096};
    kinesto::ClipMuscleConstant* m_MuscleClip = nullptr;
    AnimationClipBindingConstant m_ClipBindingConstant;

    StateList m_States;
    float m_SampleRate = 60.0f;
    uint8_t m_Compressed = 0;
    uint8_t m_UseHighQualityCurve = 1;
    int32_t m_WrapMode = 0;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    PPtrCurves m_PPtrCurves;
    int32_t m_AnimationType = 1;
    uint32_t m_MuscleClipSize = 0;
    std::vector<AnimationEvent> m_Events;
    std::pair<float, float> m_CachedRange{kInfinity, -kInfinity};
    AABB m_Bounds;
};

// Merges a float curve into one component (0-3) of a vector or rotation curve.
void SetCurveComponent(const AnimationCurve& source, int component, Vector3Curve& target);
void SetCurveComponent(const AnimationCurve& source, int component, QuaternionCurve& target);
// Appends to `destination` the parts of `source`'s curves between the two times, shifted to
// start at 0; with `addLoopFrame`, each gets a last key repeating its first one frame later.
void CopyClipCurvesInRange(AnimationClip& source, AnimationClip& destination, float a, float b, bool addLoopFrame);

void RegisterClassCallbacks_Motion();
void RegisterClassCallbacks_AnimationClip();

// The tables between a controller's clips and an Animator's hierarchy. A controller's
// animation set bindings join the generic bindings of all its clips into one value layout,
// with per-clip curve index maps, per-layer masks and the parameters clips drive; an Animator
// resolves them against its own Transforms and components (generic and transform bindings) and
// writes the evaluated values back through them.
//
// Bindings are built, cleared and destroyed on the main thread. The Transform writers
// (SetValueArrayTransforms, SetSkeletonPoseTransforms) run in the Animator's evaluation job and
// write local values only, sending no notices; notices and every other write happen on the main
// thread afterwards. A bound object that is destroyed nulls its entries at once, so no writer
// touches it later; the listeners must be removed (ClearBindings, UnregisterTransformCallbacks)
// before the records are freed.
#pragma once

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animator/Kinesto/LayerEvaluation.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <vector>

class AnimationClip;
class Transform;

enum TransformChannel : uint32_t
{
    kChannelPosition = 1,
    kChannelRotation = 2,
    kChannelScale = 3,
};

struct TransformBinding
{
    uint32_t path = 0;
    uint32_t channel = 0;
};

struct AnimationSetBindings
{
    uint32_t floatCount = 0;
    GenericBinding* floatBindings = nullptr;
    uint32_t intCount = 0;
    GenericBinding* intBindings = nullptr;
    // Transform bindings that change between or within clips come first.
    uint32_t varyingTransformCount = 0;
    uint32_t transformCount = 0;
    TransformBinding* transformBindings = nullptr;
    // The values of the constant transform bindings, in binding order: 3 floats per position
    // or scale, 4 per rotation.
    uint32_t constantCount = 0;
    float* constantValues = nullptr;
    kinesto::AnimationSet* animationSet = nullptr;
};

// A child of the root that the optimised form keeps placed at a skeleton node.
struct ExposedTransform
{
    Transform* transform = nullptr;
    int32_t node = -1;        // its own skeleton node, or -1
    int32_t drivingNode = -1; // the node it follows
};

struct TransformBindings
{
    uint32_t nodeCount = 0;
    Transform** nodeTransforms = nullptr; // per avatar skeleton node, or null
    int changedFlags = 0;
    uint32_t exposedCount = 0; // the optimised form only
    ExposedTransform* exposedRecords = nullptr;
};

struct TransformTarget
{
    uint32_t channel = 0;
    Transform* transform = nullptr;
};

struct GenericBindings
{
    uint32_t transformCount = 0;
    TransformTarget* transformTargets = nullptr;
    uint32_t floatCount = 0;
    BoundProperty* floatTargets = nullptr;
    uint32_t intCount = 0;
    BoundProperty* intTargets = nullptr;
    int changedFlags = 0;
    kinesto::ControllerBindings* controllerBindings = nullptr;
    // Every constant transform binding already holds its value in the hierarchy: the constant
    // curves need not be evaluated.
    bool constantsMatch = false;
};

// Null when the constant is null or the allocator fails.
AnimationSetBindings* CreateAnimationSetBindings(const kinesto::ControllerConstant* constant, const std::vector<PPtr<AnimationClip>>& clips,
                                                 kinesto::memory::Allocator& allocator);
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kinesto::memory::Allocator& allocator);

namespace AnimatorGenericBindings
{
// Skinned renderers live in a library above this one; it fills this in when its class
// registers: true, with the name hash of its mesh's root bone, when `transform`'s game object has
// a skinned renderer with a mesh. Null (nothing there) leaves every exposed child on its own node.
using SkinnedRootBoneHashFunction = bool (*)(Transform& transform, uint32_t& rootBoneNameHash);
void SetSkinnedRootBoneHashFunction(SkinnedRootBoneHashFunction function);

// The hierarchy form: a Transform per avatar skeleton node the human uses.
TransformBindings* CreateTransformBindings(Transform& root, const kinesto::AvatarConstant& avatar, kinesto::memory::Allocator& allocator);
// The optimised form: no Transform per node; the root's children named like a skeleton node
// are exposed and follow that node, and a child with a skinned renderer follows the node of its
// mesh's root bone instead.
TransformBindings* CreateTransformBindingsOptimized(Transform& root, const kinesto::AvatarConstant& avatar, kinesto::memory::Allocator& allocator);
void DestroyTransformBindings(TransformBindings* bindings, kinesto::memory::Allocator& allocator);
void UnregisterTransformCallbacks(TransformBindings& bindings);

// The hierarchy form: the set's bindings resolved below `root`.
GenericBindings* CreateGenericBindings(const AnimationSetBindings& set, Transform& root, const kinesto::AvatarConstant& avatar,
                                       const kinesto::ControllerConstant& controller, kinesto::memory::Allocator& allocator);
// The optimised form: no transform targets; transform values start from the avatar's reference
// pose, and fields bind on the Transforms named like the skeleton node of their path.
GenericBindings* CreateGenericBindingsOptimized(const AnimationSetBindings& set, Transform& root, const kinesto::AvatarConstant& avatar,
                                                const kinesto::ControllerConstant& controller, kinesto::memory::Allocator& allocator);
void DestroyGenericBindings(GenericBindings* bindings, kinesto::memory::Allocator& allocator);
void ClearBindings(GenericBindings& bindings);

// Writers. A value that is not a finite number leaves its target as it is.
void SetValueArrayTransforms(const GenericBindings& bindings, const kinesto::ValueArray& values, const Transform* skip);
// Every bound node but the root takes its local placement from the (local) pose.
void SetSkeletonPoseTransforms(const TransformBindings& bindings, const kinesto::SkeletonPose& pose);
// Every exposed Transform takes the world position and rotation of its driving node in the
// (global) pose.
void SetRootTransform(const TransformBindings& bindings, const kinesto::SkeletonPose& pose);
void SetFloatValues(const GenericBindings& bindings, const kinesto::ValueArray& values);
void SetIntValues(const GenericBindings& bindings, const kinesto::ValueArray& values);
// Sends the generic bindings' changed flags to the root (or, with `childrenOnly`, to each of its
// children), then the transform bindings' flags not sent yet, through the hierarchy.
void SendTransformChanged(Transform& root, const GenericBindings* generic, const TransformBindings* transforms, bool childrenOnly);
void SendTransformChangedToHierarchy(Transform& root, int mask, bool childrenOnly);
} // namespace AnimatorGenericBindings

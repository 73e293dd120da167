// The slots through which the engine core reaches its optional modules. A module fills its slot
// when it registers at start-up; a null slot means the module is absent and callers skip the work.
// Slots are plain pointers written on the main thread during start-up and only read afterwards.
#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

class Rigidbody;
class Collider;
class CapsuleCollider;
class MeshCollider;
class Mesh;
namespace Quarn
{
class Component;
}
class MemoryStream;
struct Matrix4x4f;
struct ContactRecord;
namespace PhysicsKit
{
class Mesh;
}

// A skinned mesh renderer's output for its cloth, one entry per mesh vertex at the stride in
// bytes: positions and normals of three floats, tangents beginning with three; normals and
// tangents may be null. The cloth writes its simulated vertices back into them.
struct SkinnedClothVertices
{
    void* positions = nullptr;
    void* normals = nullptr;
    void* tangents = nullptr;
    int stride = 0;
};

// A rigid body's pose and velocities.
struct RigidbodyState
{
    Vector3f position;
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f}; // x, y, z, w
    Vector3f velocity;
    Vector3f angularVelocity;
};

// What other subsystems ask of the 3D physics module, by position: the order of the members
// is the interface. Every caller tests the slot for null first.
class IPhysics
{
public:
    virtual ~IPhysics() = default;
    virtual void SetRigidbodyState(Rigidbody&, const RigidbodyState&) {}
    virtual void GetRigidbodyState(Rigidbody&, RigidbodyState&) {}
    virtual Vector3f GetRigidbodyVelocity(Rigidbody&) { return Vector3f::zero; }
    // The physics manager's gravity.
    virtual Vector3f GetGravity() { return Vector3f::zero; }
    virtual PhysicsKit::Mesh* CreateMeshFromCookedStream(bool /*convex*/, MemoryStream& /*stream*/) { return nullptr; }
    virtual void ReleaseTriangleMesh(PhysicsKit::Mesh*) {}
    virtual void ReleaseConvexMesh(PhysicsKit::Mesh*) {}
    virtual void SetCapsuleColliderHeight(CapsuleCollider&, float) {}
    // The managed Collision of a contact record being delivered (a MonoObject*).
    virtual void* CreateScriptingCollision(ContactRecord&) { return nullptr; }
    virtual int GetColliderMaterialID(::Collider&) { return 0; }
    virtual int GetMeshColliderMeshID(MeshCollider&) { return 0; }
    virtual bool CookMeshToStream(Mesh&, bool /*convex*/, const Matrix4x4f&, int /*options*/, MemoryStream&) { return false; }
    virtual PhysicsKit::Mesh* CreateMeshFromMesh(Mesh&, bool /*convex*/, const Matrix4x4f&, int /*options*/) { return nullptr; }
    virtual MemoryStream* CookMeshToNewStream(Mesh&, bool /*convex*/) { return nullptr; }
    virtual void DeleteCookedStream(MemoryStream*) {}
    virtual void ReleaseHeightField(void*) {}
    virtual void* CreateHeightField(const void* /*descriptor*/) { return nullptr; }
    // The skinned mesh renderer (a component) hands its skinned output to the cloth on its
    // game object.
    virtual void SetSkinnedClothVertices(Quarn::Component& /*renderer*/, const SkinnedClothVertices&) {}
};

// One short segment of a batched cast, in world space; `index` is the caller's (a particle).
struct RaycastSegment
{
    int32_t index = 0;
    Vector3f start;
    Vector3f end;
};

// A segment's hit: `segment` is its position in the segment list.
struct RaycastSegmentHit
{
    int32_t segment = 0;
    Vector3f point;
    Vector3f normal;
    int32_t colliderInstanceID = 0;
    int32_t rigidBodyOrColliderInstanceID = 0; // the collider's own id when it has no body
};

struct RaycastHitResult
{
    Vector3f point;
    Vector3f normal;
    float distance = 0.0f;
    int32_t colliderInstanceID = 0;
    int32_t rigidBodyOrColliderInstanceID = 0;
};

// The scene's ray queries for engine subsystems.
class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // Casts each segment longer than 1e-6 against at most 256 colliders around all of them
    // (static ones only when asked), in the layers of the mask; at most one hit per segment,
    // written in segment order into `hits`, which has room for one per segment. May be
    // called from jobs. Answers the number of hits.
    virtual int BatchSegmentCast(const dynamic_array<RaycastSegment>& /*segments*/, RaycastSegmentHit* /*hits*/, uint32_t /*layerMask*/,
                                 bool /*staticOnly*/)
    {
        return 0;
    }
    // The closest hit along origin + direction x [0, distance]; main thread.
    virtual bool Raycast(const Vector3f& /*origin*/, const Vector3f& /*direction*/, float /*distance*/, uint32_t /*layerMask*/,
                         RaycastHitResult& /*hit*/)
    {
        return false;
    }
};

// The 2D physics manager's operations, in slot order; the player loop reaches them through
// its frame hooks.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    virtual void FixedUpdate() = 0;
    virtual void Interpolate() = 0;
    virtual void ResetInterpolations() = 0;
};

class Object;
class Heightmap;
class ActiveTerrain;
struct RendererNode;
struct AABB;
namespace PhysicsKit
{
class HeightField;
}
template <class Node>
class List;
struct ActiveTerrainNode;

// What cameras, physics and navigation ask of the terrain module, by position: the order of
// the members is the interface. Heightmaps are those embedded in a TerrainData.
class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;
    // The heightmap's physics height field, made on first use; null without physics.
    virtual PhysicsKit::HeightField* GetTerrainHeightField(Heightmap& heightmap) = 0;
    virtual int GetTerrainPhysicMaterialIndex(Heightmap& heightmap) = 0;
    virtual Vector3f GetTerrainSize(Heightmap& heightmap) = 0;
    // The world height under `point` of a terrain data object placed at `position`; false
    // when the object is no TerrainData or the point lies outside it. Only reads: safe on the
    // crowd's worker threads while nothing changes the data.
    virtual bool SampleTerrainHeight(Object* terrainData, const Vector3f& position, const Vector3f& point, float& outHeight) = 0;
    // The current camera's terrain work, before it culls the scene (mask not 0).
    virtual void CullAllTerrains(uint32_t cullingMask) = 0;
    virtual void SetLightmapIndexAllTerrains(int index) = 0;
    virtual void AddActiveTerrain(ActiveTerrain* terrain) = 0;
    virtual void RemoveActiveTerrain(ActiveTerrain* terrain) = 0;
    virtual ActiveTerrain* GetActiveTerrain() = 0;
    virtual List<ActiveTerrainNode>& GetActiveTerrains() = 0;
    virtual void UnloadTerrainGfxResources() = 0;
    virtual void ReloadTerrainGfxResources() = 0;
    // Appends the current camera's mesh-tree renderers and their bounds to the culling lists.
    // (The alignments are spelt out: the element types are only declared here.)
    virtual void CollectTreeCullingBounds(dynamic_array<RendererNode, 16>& renderers, dynamic_array<AABB, 16>& bounds) = 0;
};

class Animator;
namespace kinesto
{
struct SkeletonPose;
}

// What a skinning job hands the animation module to pose its bones from an Animator's evaluated
// skeleton: the pose, each bone's avatar node, the root matrix, the count, the bind poses and the
// matrices to fill.
struct SkinPoseJob
{
    const kinesto::SkeletonPose* skeletonPose = nullptr;
    const uint16_t* boneIndices = nullptr;
    const Matrix4x4f* rootMatrix = nullptr;
    int boneCount = 0;
    const Matrix4x4f* bindPoses = nullptr;
    Matrix4x4f* outMatrices = nullptr;
};
using SkinPosePrepareFunction = int (*)(SkinPoseJob& job);

// Skinned meshes under an Animator without bone Transforms take their bone matrices from the
// Animator's evaluated skeleton through these operations (in this order).
class IAnimation
{
public:
    IAnimation() = default;
    IAnimation(const IAnimation&) = delete;
    IAnimation& operator=(const IAnimation&) = delete;
    virtual ~IAnimation() = default;
    // The evaluated global skeleton pose, or null before the first evaluation.
    virtual const kinesto::SkeletonPose* GetAvatarSkeletonPose(Animator& animator) = 0;
    virtual bool CalculateSkinBoneMatrices(Animator& animator, const uint16_t* boneIndices, Matrix4x4f* matrices, int boneCount) = 0;
    virtual SkinPosePrepareFunction GetSkinPosePrepareFunction() = 0;
    // Each bone hash's avatar node; false (with an error) when one is missing.
    virtual bool BindSkinBonesToAvatar(Animator& animator, const int32_t* boneHashes, int boneCount, int16_t* boneIndices) = 0;
};

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
};

class WWW;
class AudioClip;
class AudioCustomFilter;
class MonoBehaviour;
namespace AudioKit
{
class DSP;
}

// The audio operations the core calls (frame loop, pausing, level changes, downloads, movies,
// script filters), by position: the order of the members is the interface.
class IAudio
{
public:
    virtual ~IAudio() = default;
    virtual void SetPause(bool pause) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual void StopVideoTextures() = 0;
    virtual void UpdateVideoTextures() = 0;
    virtual void PauseVideoTextures() = 0;
    virtual AudioClip* CreateAudioClipFromWWW(WWW&, bool /*threeD*/, bool /*stream*/, int /*soundType*/) { return nullptr; }
    virtual AudioClip* CreateAudioClipFromMovie(WWW&) { return nullptr; }
    virtual bool IsFormatSupported(const char* /*extension*/) { return false; }
    virtual AudioKit::DSP* GetCustomFilterDSP(AudioCustomFilter&) { return nullptr; }
    virtual AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour&) { return nullptr; }
    virtual AudioKit::DSP* GetExistingCustomFilterDSP(AudioCustomFilter&) { return nullptr; }
    virtual void SetDSPBypass(AudioKit::DSP*, bool /*bypass*/) {}
    virtual void AwakeAudioManager(int /*awakeMode*/) {}
};

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider);
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* physics);
IRaycast* GetIRaycast();
void SetIRaycast(IRaycast* raycast);
ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* terrain);
IAudio* GetIAudio();
void SetIAudio(IAudio* audio);
// 2D physics is driven through the frame hooks; the slot only records whether its manager
// exists, and has no getter.
void SetIPhysics2D(IPhysics2D* physics2D);
// The scripting host's way to the managed Collision2D of a 2D collision message (the record
// being delivered, message kind 100007); null until the 2D module installs it.
using ScriptingCollision2DFactory = void* (*)(void* record);
void SetScriptingCollision2DFactory(ScriptingCollision2DFactory factory);
ScriptingCollision2DFactory GetScriptingCollision2DFactory();
IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* animation);

// The colour space renderers and textures work in: -1 while no player settings exist, else the
// desired colour space of the player settings (0 gamma, 1 linear; gamma when the device cannot
// sample sRGB textures). The player settings register the source of that answer.
using ColorSpaceSource = int (*)();
void SetActiveColorSpaceSource(ColorSpaceSource source);
int GetActiveColorSpace();

// Smallest box holding the end points of `count` segment records of 7 floats each (a leading
// value, then the end points x, y, z twice). An empty array gives min = +inf, max = -inf.
void ComputeSegmentBounds(const float* segments, size_t count, float outMin[3], float outMax[3]);

// True when the box [boxMin, boxMax] overlaps or touches any of `count` boxes given as
// (centre x, y, z, extent x, y, z); stops at the first hit.
bool BoxOverlapsAnyBox(const float boxMin[3], const float boxMax[3], const float* centreExtentBoxes, size_t count);

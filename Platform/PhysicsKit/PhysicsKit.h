// The rigid-body physics kit the 3D physics module is written against, over Bullet on Linux.
// A scene is one Bullet dynamics world; `Simulate(dt)` advances it by exactly dt and, before it
// returns, hands the step's trigger and contact reports to the scene's report sink (main thread).
// Actors are either dynamic (one compound body of all their solid shapes, triggers riding along
// as separate non-pushing objects) or static (exactly one shape). Shapes carry a collision group
// (0..31) filtered per shape pair by the scene's 32x32 table, trigger flags, raycast exclusion and
// a material index. Cooked meshes use the kit's own byte format (see Cooking below).
// Everything is single-threaded per scene, except `Shape::Raycast`, which only reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <cstring>
#include <vector>

namespace PhysicsKit
{
struct Vec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
struct Quat
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};
struct Pose
{
    Quat q;
    Vec3 p;
};

enum ShapeType
{
    kShapeSphere = 1,
    kShapeBox = 2,
    kShapeCapsule = 3,
    kShapeConvex = 4,
    kShapeMesh = 5,
    kShapeWheel = 6,
    kShapeHeightField = 7,
};

// A tyre force function: from 0 it rises to (extremumSlip, extremumValue), falls to
// (asymptoteSlip, asymptoteValue) and stays there; forces are scaled by stiffnessFactor.
struct TireFunctionDesc
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;
    // extremumSlip above 0 and below asymptoteSlip, both values above 0, stiffness not below 0.
    bool IsValid() const;
    // The force at a slip (its magnitude; the sign follows the slip).
    float Evaluate(float slip) const;
};

// A ray-cast wheel on a body: a suspension along the shape's local -y from its centre over
// `suspensionTravel`, a wheel of `radius`, a spring pushing the body up (zero force at
// `targetValue` of the travel compressed), and tyre forces from the slips at the contact:
// lengthwise (from the wheel's spin) and sideways (the angle of the contact's sliding). The
// wheel itself never collides.
struct WheelDesc
{
    float radius = 1.0f;
    float suspensionTravel = 1.0f;
    float spring = 0.0f, damper = 0.0f, targetValue = 0.0f;
    TireFunctionDesc longitudinal, lateral;
    float inverseWheelMass = 1.0f;
    uint32_t wheelFlags = 0;
    float motorTorque = 0.0f, brakeTorque = 0.0f, steerAngle = 0.0f;
};

class Shape;

// What a wheel touched in the last step.
struct WheelContact
{
    bool grounded = false;
    Vec3 point;
    Vec3 normal;
    float suspensionLength = 0.0f; // from the wheel's top position, down
    float suspensionForce = 0.0f;
    float longitudinalSlip = 0.0f;
    float lateralSlip = 0.0f;
    Shape* other = nullptr;
};

enum ShapeFlags : uint32_t
{
    kTriggerOnEnter = 1,
    kTriggerOnLeave = 2,
    kTriggerOnStay = 4,
    kTriggerEnable = 7,
    kDisableRaycasting = 0x40,
    kDynamicDynamicCCD = 0x2000,
};

// Mesh flags of mesh and height-field shapes.
enum MeshFlags : uint32_t
{
    // Spheres and capsules roll over the edges inside flat or gently bent parts of the mesh as
    // over one surface (other shapes always do).
    kMeshSmoothSphereCollisions = 1,
};

// Body flags: freeze bits 2..64 are, in order, position x, y, z and rotation x, y, z.
enum BodyFlags : uint32_t
{
    kDisableGravity = 1,
    kFrozenPosX = 2,
    kFrozenPosY = 4,
    kFrozenPosZ = 8,
    kFrozenRotX = 16,
    kFrozenRotY = 32,
    kFrozenRotZ = 64,
    kFrozen = 126,
    kKinematic = 0x80,
};

// Contact events of an actor pair, as requested by the actor groups' pair flags.
enum PairEvents : uint32_t
{
    kNotifyOnStartTouch = 2,
    kNotifyOnEndTouch = 4,
    kNotifyOnTouch = 8,
};

// Trigger statuses handed to the report sink.
enum TriggerStatus
{
    kTriggerEnter = 1,
    kTriggerLeave = 2,
    kTriggerStay = 4,
};

enum ForceMode
{
    kForce = 0,
    kImpulse = 1,
    kVelocityChange = 2,
    kAcceleration = 5,
};

// How two materials' values combine: average, minimum, multiply, maximum.
enum CombineMode
{
    kCombineAverage = 0,
    kCombineMin = 1,
    kCombineMultiply = 2,
    kCombineMax = 3,
};

enum MaterialFlags : uint32_t
{
    kMaterialAnisotropic = 1,
};

struct MaterialDesc
{
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    int frictionCombine = kCombineAverage;
    int restitutionCombine = kCombineAverage;
    // With flag 1 (anisotropic): friction along `direction` (in the shape's frame) is
    // dynamicFriction2 instead of dynamicFriction.
    float dynamicFriction2 = 0.0f;
    float staticFriction2 = 0.0f;
    Vec3 direction{1.0f, 0.0f, 0.0f};
    uint32_t flags = 0;
    bool IsValid() const;
};

class Mesh;
class Actor;
class Scene;
class HeightField;
class Cloth;
struct ClothDesc;
class Stream;

// One sample of a height field as the kit reads it (4 bytes): the signed height, then the
// material of the cell's first triangle with the tessellation flag in bit 7, then the material
// of its second triangle.
struct HeightFieldSample
{
    int16_t height = 0;
    uint8_t materialIndex0 = 0;
    uint8_t materialIndex1 = 0;
};
static_assert(sizeof(HeightFieldSample) == 4);

// A grid of rows x columns samples, row by row (sample (r, c) at r x columns + c). Rows run
// along the shape's X, columns along its Z. Every cell is split along its diagonal from
// (r, c) to (r + 1, c + 1).
struct HeightFieldDesc
{
    uint32_t rows = 0;
    uint32_t columns = 0;
    int format = 1;               // 1: 16-bit samples with materials (the only one)
    uint32_t sampleStride = 4;    // bytes from one sample to the next, at least 4
    const void* samples = nullptr;
    float verticalExtent = 0.0f;
    float thickness = 0.0f;
    float convexEdgeThreshold = 0.0f;
    uint32_t flags = 0;
    // At least 2 x 2 samples, format 1, a stride of at least 4 and samples given.
    bool IsValid() const;
};

struct ShapeDesc
{
    int type = kShapeBox;
    Vec3 halfExtents;      // box
    float radius = 0.0f;   // sphere, capsule
    float height = 0.0f;   // capsule: length of the cylinder between the cap centres
    // A swept capsule stands for a segment: from the shape's origin along its +y over `height`
    // (an ordinary capsule is centred on its origin).
    bool sweptCapsule = false;
    Mesh* mesh = nullptr;  // convex, mesh
    Vec3 meshScale{1.0f, 1.0f, 1.0f};
    // Height field: a sample h stands at height h x heightScale; sample (r, c) at
    // (r x rowScale, c x columnScale) in the shape's frame.
    HeightField* heightField = nullptr;
    float heightScale = 1.0f;
    float rowScale = 1.0f;
    float columnScale = 1.0f;
    uint32_t materialIndexHighBits = 0;
    uint32_t holeMaterial = 0;
    uint32_t meshFlags = 0; // mesh and height field: kMeshSmoothSphereCollisions
    Pose localPose;
    uint32_t flags = 0;
    uint32_t group = 0;
    uint32_t material = 0;
    bool ccd = false;      // continuous collision as a swept sphere
    WheelDesc wheel;       // wheel (on a dynamic actor only)
    void* userData = nullptr;
    // Finite, non-negative dimensions, a finite pose, a group below 32, a material other
    // than 0xFFFF, a mesh for the mesh types, and a height field with finite scales (row and
    // column scales above 0) for that type.
    bool IsValid() const;
};

struct RayHit
{
    class Shape* shape = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
    int faceIndex = 0;
    float u = 0.0f, v = 0.0f;
};

class Shape
{
public:
    void* userData = nullptr;
    Actor& GetActor() const { return *m_Actor; }
    int GetType() const { return m_Type; }
    uint32_t GetFlags() const { return m_Flags; }
    bool IsTrigger() const { return (m_Flags & kTriggerEnable) != 0; }
    void SetFlag(uint32_t flag, bool value);
    uint32_t GetGroup() const { return m_Group; }
    void SetGroup(uint32_t group);
    uint32_t GetMaterial() const { return m_Material; }
    void SetMaterial(uint32_t material) { m_Material = material; }
    const Pose& GetLocalPose() const { return m_LocalPose; }
    void SetLocalPose(const Pose& pose);
    Pose GetGlobalPose() const;
    // Moves the shape of a static actor (the actor follows).
    void SetGlobalPose(const Pose& pose);
    void SetBoxHalfExtents(const Vec3& halfExtents);
    void SetRadius(float radius);
    void SetHeight(float height);
    Vec3 GetBoxHalfExtents() const { return m_Desc.halfExtents; }
    float GetRadius() const { return m_Desc.radius; }
    float GetHeight() const { return m_Desc.height; }
    bool HasCCD() const { return m_Desc.ccd; }
    // The mesh flags the shape was made with.
    uint32_t GetMeshFlags() const { return m_Desc.meshFlags; }
    // The description the shape was made from, as its setters left it.
    const ShapeDesc& GetDesc() const { return m_Desc; }
    // The convex or triangle mesh of a mesh shape (the shape holds a reference).
    Mesh* GetMesh() const { return m_Desc.mesh; }
    void SetCCD(bool ccd);
    // Wheels.
    const WheelDesc& GetWheel() const { return m_Desc.wheel; }
    void SetWheel(const WheelDesc& wheel);
    const WheelContact& GetWheelContact() const { return m_WheelContact; }
    void GetWorldBounds(Vec3& min, Vec3& max) const;
    // The first hit of the ray (unit direction) against this shape alone within maxDistance.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RayHit& hit) const;

    struct Impl;
    Impl* GetImpl() const { return m_Impl.get(); }
    Shape(Actor& actor, const ShapeDesc& desc);
    ~Shape();

private:
    friend class Actor;
    friend class Scene;
    void ReplaceGeometry();
    friend void StepWheels(Scene& scene, float dt);
    WheelContact m_WheelContact;
    float m_WheelSpin = 0.0f; // radians per second
    Actor* m_Actor;
    int m_Type;
    uint32_t m_Flags;
    uint32_t m_Group;
    uint32_t m_Material;
    Pose m_LocalPose;
    ShapeDesc m_Desc;
    std::unique_ptr<Impl> m_Impl;
};

// Seconds a body stays below its sleep velocities before it falls asleep.
constexpr float kWakeCounter = 0.4f;

struct BodyDesc
{
    float mass = 1.0f;
    Vec3 linearVelocity;
    Vec3 angularVelocity;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    uint32_t flags = 0;
    int solverIterations = 6;
    float maxAngularVelocity = -1.0f; // below 0: the scene's
    float sleepThresholdLinear = -1.0f;  // below 0: the scene's
    float sleepThresholdAngular = -1.0f;
};

class Actor
{
public:
    void* userData = nullptr;
    Scene& GetScene() const { return *m_Scene; }
    bool IsDynamic() const { return m_Dynamic; }
    const std::vector<Shape*>& GetShapes() const { return m_Shapes; }
    Shape* CreateShape(const ShapeDesc& desc);
    void ReleaseShape(Shape& shape);

    // Mass, centre of mass and inertia from the solid shapes (not triggers, wheels or swept
    // capsules), keeping `totalMass` (> 0);
    // with density > 0 and totalMass <= 0 the mass is density x volume.
    void UpdateMassFromShapes(float density, float totalMass);
    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    void SetCMassOffsetLocalPosition(const Vec3& offset);
    Vec3 GetCMassLocalPosition() const;
    void SetMassSpaceInertiaTensor(const Vec3& inertia);
    Vec3 GetMassSpaceInertiaTensor() const;

    void RaiseBodyFlag(uint32_t flags);
    void ClearBodyFlag(uint32_t flags);
    uint32_t GetBodyFlags() const { return m_BodyFlags; }
    bool IsKinematic() const { return (m_BodyFlags & kKinematic) != 0; }
    void SetGroup(uint32_t group) { m_Group = group; }
    uint32_t GetGroup() const { return m_Group; }
    void SetLinearDamping(float d);
    void SetAngularDamping(float d);
    float GetLinearDamping() const;
    float GetAngularDamping() const;
    // Below 0 the scene's limit applies.
    void SetMaxAngularVelocity(float w) { m_MaxAngularVelocity = w; }
    float GetMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    void SetSolverIterationCount(int count) { m_SolverIterations = count; }
    int GetSolverIterationCount() const { return m_SolverIterations; }

    Vec3 GetLinearVelocity() const;
    Vec3 GetAngularVelocity() const;
    void SetLinearVelocity(const Vec3& v);
    void SetAngularVelocity(const Vec3& w);
    void AddForce(const Vec3& f, int mode, bool wake = true);
    void AddLocalForce(const Vec3& f, int mode, bool wake = true);
    void AddTorque(const Vec3& t, int mode, bool wake = true);
    void AddLocalTorque(const Vec3& t, int mode, bool wake = true);

    Pose GetGlobalPose() const;
    void SetGlobalPose(const Pose& pose);
    void SetGlobalPosition(const Vec3& p);
    void SetGlobalOrientation(const Quat& q);
    // Kinematic targets: the body moves there during the next step.
    void MoveGlobalPose(const Pose& pose);
    void MoveGlobalPosition(const Vec3& p);
    void MoveGlobalOrientation(const Quat& q);

    void WakeUp();
    void PutToSleep();
    bool IsSleeping() const;
    // The body's state (velocities, mass, damping, flags) for a new actor in another scene.
    void SaveBodyState(BodyDesc& desc) const;

    struct Impl;
    Impl* GetImpl() const { return m_Impl.get(); }
    Actor(Scene& scene, const BodyDesc* body, const Pose& pose);
    ~Actor();

private:
    friend class Shape;
    friend class Scene;
    void RebuildBody();
    void SyncTriggers();
    Scene* m_Scene;
    bool m_Dynamic;
    std::vector<Shape*> m_Shapes;
    float m_Mass = 0.0f;
    uint32_t m_BodyFlags = 0;
    uint32_t m_Group = 0;
    float m_MaxAngularVelocity = -1.0f;
    int m_SolverIterations = 6;
    int m_WheelCount = 0;
    friend void StepWheels(Scene& scene, float dt);
    std::unique_ptr<Impl> m_Impl;
};

struct ContactPoint
{
    Shape* shape0 = nullptr;
    Shape* shape1 = nullptr;
    Vec3 point;
    Vec3 normal; // from actor 1 towards actor 0
    float separation = 0.0f;
};

// Joints tie actor 0 to actor 1 (null: the world). Each actor slot has a local frame: an anchor
// point, a primary axis and a normal, in the actor's frame (the world's for a null actor).
enum JointType
{
    kJointRevolute = 1,
    kJointDistance = 6,
    kJointD6 = 9,
};

enum JointState
{
    kJointSimulating = 1,
    kJointBroken = 2,
};

// Six-axis motions: translation along and rotation about the frame's axes (x = the primary
// axis, y = the normal, z = their cross product; twist is about x, swing 1 about y, swing 2
// about z).
enum JointMotion
{
    kMotionLocked = 0,
    kMotionLimited = 1,
    kMotionFree = 2,
};

enum RevoluteFlags : uint32_t
{
    kRevoluteLimitEnabled = 1,
    kRevoluteMotorEnabled = 2,
    kRevoluteSpringEnabled = 4,
};

enum DistanceFlags : uint32_t
{
    kDistanceMaxEnabled = 1,
    kDistanceMinEnabled = 2,
    kDistanceSpringEnabled = 4,
};

// D6 flags: the angular drive works on the whole rotation (slerp) rather than per axis.
enum D6Flags : uint32_t
{
    kD6SlerpDrive = 1,
};

struct JointLimitPoint
{
    float value = 0.0f;       // radians (angles) or distance
    float restitution = 0.0f;
    float hardness = 1.0f;
};

struct JointSpringDesc
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetValue = 0.0f;
};

struct JointMotorDesc
{
    float velTarget = 0.0f; // radians per second
    float maxForce = 0.0f;
    int freeSpin = 0;
};

// A drive pulls a degree of freedom towards a target position (spring) and velocity (damping),
// with at most forceLimit.
struct JointDriveDesc
{
    int driveType = 0; // bit 0 position, bit 1 velocity
    float spring = 0.0f;
    float damping = 0.0f;
    float forceLimit = 3.4028235e38f;
};

struct JointSoftLimitDesc
{
    float value = 0.0f;
    float restitution = 0.0f;
    float spring = 0.0f;
    float damping = 0.0f;
};

struct JointDesc
{
    int type = kJointD6;
    Actor* actor[2] = {nullptr, nullptr};
    Vec3 localAnchor[2];
    Vec3 localAxis[2] = {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    Vec3 localNormal[2] = {{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    // Above these (force in newtons, torque in newton metres at the anchor) the joint breaks.
    float maxForce = 3.4028235e38f;
    float maxTorque = 3.4028235e38f;
    void* userData = nullptr;
    uint32_t flags = 0; // the kind's flags

    // Revolute: rotation about the primary axis only.
    JointLimitPoint limitLow, limitHigh;
    JointMotorDesc motor;
    JointSpringDesc spring; // also the distance joint's spring

    // Distance: the anchors stay between minDistance and maxDistance (soft with the spring).
    float minDistance = 0.0f;
    float maxDistance = 0.0f;

    // Six-axis.
    int xMotion = kMotionFree, yMotion = kMotionFree, zMotion = kMotionFree;
    int twistMotion = kMotionFree, swing1Motion = kMotionFree, swing2Motion = kMotionFree;
    JointSoftLimitDesc linearLimit, swing1Limit, swing2Limit, twistLimitLow, twistLimitHigh;
    JointDriveDesc xDrive, yDrive, zDrive, swingDrive, twistDrive, slerpDrive;
    Vec3 drivePosition;
    Quat driveOrientation;
    Vec3 driveLinearVelocity;
    Vec3 driveAngularVelocity;
    // Projection (pulling a joint that drifted past these back) is kept, not simulated.
    int projectionMode = 0;
    float projectionDistance = 1.0f;
    float projectionAngle = 0.0872f;

    // Not both actors null, not the same actor twice, a dynamic actor on at least one side,
    // finite frames with non-zero axes and normals, break limits not below 0, a known type,
    // ordered distance limits.
    bool IsValid() const;
};

class Joint
{
public:
    void* userData = nullptr;
    int GetType() const { return m_Desc.type; }
    int GetState() const { return m_State; }
    // The joint's settings, actors and local frames, as last loaded.
    void SaveToDesc(JointDesc& desc) const { desc = m_Desc; }
    // Applies a whole descriptor of the joint's kind; false (and nothing changes) when it is
    // invalid or of another kind.
    bool LoadFromDesc(const JointDesc& desc);
    // The angle about the primary axis (revolute), radians.
    float GetAngle() const;
    // The six-axis joint's angular drive target.
    void SetDriveOrientation(const Quat& q);

    struct Impl;
    Impl* GetImpl() const { return m_Impl.get(); }
    Joint(Scene& scene, const JointDesc& desc);
    ~Joint();

private:
    friend class Scene;
    friend class Actor;
    void Build();
    void Detach();
    void ForgetActor(Actor& actor);
    Scene* m_Scene;
    JointDesc m_Desc;
    int m_State = kJointSimulating;
    std::unique_ptr<Impl> m_Impl;
};

// Told after each step, in a stable order: triggers, then contacts, then broken joints (the
// kit frees a broken joint right after telling).
class ReportSink
{
public:
    virtual ~ReportSink() = default;
    virtual void OnTrigger(Shape& trigger, Shape& other, int status) = 0;
    virtual void OnContact(Actor& actor0, Actor& actor1, uint32_t events, const std::vector<ContactPoint>& points) = 0;
    // The impulse (force or torque past its limit, times the step) that broke the joint.
    virtual void OnJointBreak(Joint& /*joint*/, float /*impulse*/) {}
};

class Scene
{
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void SetGravity(const Vec3& g);
    Vec3 GetGravity() const { return m_Gravity; }
    // Advances by exactly dt (0 only detects overlaps), then reports.
    void Simulate(float dt);

    // Static actor holding exactly the shape; null when the descriptor is invalid.
    Actor* CreateStaticActor(const ShapeDesc& shape, const Pose& pose);
    // Dynamic actor without shapes yet.
    Actor* CreateDynamicActor(const BodyDesc& body, const Pose& pose);
    // Releasing an actor detaches its joints: they stop simulating (state broken, not told)
    // until they are loaded with other actors or released.
    void ReleaseActor(Actor& actor);
    int GetActorCount() const { return int(m_Actors.size()); }

    // Null when the descriptor is invalid.
    Joint* CreateJoint(const JointDesc& desc);
    // Null when the descriptor is invalid.
    Cloth* CreateCloth(const ClothDesc& desc);
    void ReleaseCloth(Cloth& cloth);
    int GetClothCount() const;
    Cloth* GetCloth(int index) const;
    void ReleaseJoint(Joint& joint);
    int GetJointCount() const;
    int GetStaticShapeCount() const;

    void SetGroupCollisionFlag(uint32_t g0, uint32_t g1, bool collide);
    bool GetGroupCollisionFlag(uint32_t g0, uint32_t g1) const;
    void SetActorGroupPairFlags(uint32_t g0, uint32_t g1, uint32_t flags);
    uint32_t GetActorGroupPairFlags(uint32_t g0, uint32_t g1) const;

    // Materials by index; index 0 always exists and is the default.
    uint32_t CreateMaterial(const MaterialDesc& desc); // 0xFFFF when invalid
    void ReleaseMaterial(uint32_t index);
    bool GetMaterial(uint32_t index, MaterialDesc& out) const;
    void SetMaterial(uint32_t index, const MaterialDesc& desc);
    // Bounce is ignored below this relative normal speed.
    void SetBounceThreshold(float speed) { m_BounceThreshold = speed; }
    float GetBounceThreshold() const { return m_BounceThreshold; }
    void SetSleepThresholds(float linear, float angular);
    // Bodies turn no faster than this (radians per second) unless they set their own limit.
    void SetMaxAngularVelocity(float w) { m_MaxAngularVelocity = w; }
    float GetMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    // How deep shapes may rest in each other before contacts push them apart.
    void SetSkinWidth(float width);
    float GetSkinWidth() const { return m_SkinWidth; }
    float GetSleepLinear() const { return m_SleepLinear; }
    float GetSleepAngular() const { return m_SleepAngular; }

    void SetReportSink(ReportSink* sink) { m_Sink = sink; }
    ReportSink* GetReportSink() const { return m_Sink; }

    // Closest shape hit by the ray (unit direction) in groups of groupMask, skipping shapes
    // with raycasting disabled; staticOnly keeps shapes of static actors only.
    bool RaycastClosestShape(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t groupMask, RayHit& hit,
                             bool staticOnly = false) const;
    // Shapes whose world bounds overlap the box, in groups of groupMask; at most `capacity`
    // written; answers how many were written.
    int OverlapAABBShapes(const Vec3& min, const Vec3& max, bool staticOnly, uint32_t groupMask, Shape** out, int capacity) const;

    struct Impl;
    Impl* GetImpl() const { return m_Impl.get(); }

private:
    friend class Actor;
    friend class Shape;
    friend class Joint;
    void GatherReports();
    void BreakJoints(float dt);
    void StepCloths(float dt);
    friend void StepWheels(Scene& scene, float dt);
    Vec3 m_Gravity{0.0f, -9.81f, 0.0f};
    std::vector<Actor*> m_Actors;
    uint32_t m_GroupCollide[32];
    uint32_t m_PairFlags[32][32] = {};
    std::vector<MaterialDesc> m_Materials;
    std::vector<bool> m_MaterialUsed;
    float m_BounceThreshold = 2.0f;
    float m_SleepLinear = 0.15f;
    float m_SleepAngular = 0.14f;
    float m_MaxAngularVelocity = 7.0f;
    float m_SkinWidth = 0.025f;
    ReportSink* m_Sink = nullptr;
    std::unique_ptr<Impl> m_Impl;
};

// Character controllers: an upright capsule (along +y) moved by displacements, sliding along,
// stepping over and stopping at the scene's solid shapes instead of being pushed by the solver.
// Each controller owns a kinematic actor whose only shape is its capsule, so raycasts, layers,
// triggers and bodies it pushes see an ordinary shape. A move keeps the capsule `skinWidth`
// clear of what it meets, climbs steps up to `stepOffset` (plus the skin) while moving
// sideways, walks up surfaces whose normal's y is at least `slopeLimit` (0: every surface),
// treats steeper ones as walls and slides down them. Positions are the capsule's centre, in
// double precision. Main thread; one scene's controllers one at a time.
struct ExtendedVec3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

// The collision flags of a move: the capsule touched something at its sides, above, below.
enum ControllerCollisionFlags : uint32_t
{
    kCollisionSides = 1,
    kCollisionUp = 2,
    kCollisionDown = 4,
};

class Controller;

// A shape met during a move: where, its normal (towards the capsule), the direction and length
// of the part of the move that met it.
struct ControllerShapeHit
{
    Controller* controller = nullptr;
    Shape* shape = nullptr;
    ExtendedVec3 worldPos;
    Vec3 worldNormal;
    Vec3 dir;
    float length = 0.0f;
};

struct ControllersHit
{
    Controller* controller = nullptr;
    Controller* other = nullptr;
};

// Told synchronously inside Controller::Move, once for each contact of each sweep; the answer
// (an action) is not used: 0.
class ControllerHitReport
{
public:
    virtual ~ControllerHitReport() = default;
    virtual int onShapeHit(const ControllerShapeHit& hit) = 0;
    virtual int onControllerHit(const ControllersHit& hit) = 0;
};

struct CapsuleControllerDesc
{
    ExtendedVec3 position;
    int upDirection = 1;        // the y axis, the only one
    float slopeLimit = 0.707f;  // cosine of the steepest walkable slope
    float skinWidth = 0.1f;
    float stepOffset = 0.5f;
    ControllerHitReport* callback = nullptr;
    int interactionFlag = 0;
    void* userData = nullptr;
    float radius = 0.0f;        // the capsule's
    float height = 0.0f;        // its cylinder between the cap centres
    int climbingMode = 0;
    // Finite, up direction 1, slope limit, skin width and step offset not below 0, radius and
    // height above 0.
    bool IsValid() const;
};

class Controller
{
public:
    // Moves by the displacement against the shapes in `activeGroups` (bit g: group g); stops
    // sliding once less than minDistance is left. Answers the collision flags.
    uint32_t Move(const Vec3& displacement, uint32_t activeGroups, float minDistance, float sharpness = 1.0f);
    // The scene may have changed since the last move (shapes added, moved or gone).
    void ReportSceneChanged();
    const ExtendedVec3& GetDebugPosition() const { return m_Position; }
    const ExtendedVec3& GetFilteredPosition() const { return m_Filtered; }
    // Teleports the capsule (no sweep); false for a position that is not finite.
    bool SetPosition(const ExtendedVec3& position);
    Actor* GetActor() const { return m_Actor; }
    // Without collision a move passes through everything and meets nothing.
    void SetCollision(bool enabled) { m_Collision = enabled; }
    bool GetCollision() const { return m_Collision; }
    void* GetUserData() const { return m_Desc.userData; }
    void SetRadius(float radius);
    void SetHeight(float height);
    float GetRadius() const { return m_Desc.radius; }
    float GetHeight() const { return m_Desc.height; }
    const CapsuleControllerDesc& GetDesc() const { return m_Desc; }

    struct Impl;
    Controller(Scene& scene, Actor& actor, const CapsuleControllerDesc& desc);
    ~Controller();

private:
    friend class ControllerManager;
    void PlaceActor();
    Scene* m_Scene;
    Actor* m_Actor;
    CapsuleControllerDesc m_Desc;
    ExtendedVec3 m_Position;
    ExtendedVec3 m_Filtered;
    bool m_Collision = true;
    std::unique_ptr<Impl> m_Impl;
};

// Makes and owns the controllers; releasing the manager releases every controller left.
class ControllerManager
{
public:
    ControllerManager() = default;
    ~ControllerManager();
    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;
    // Null for an invalid descriptor.
    Controller* CreateController(Scene& scene, const CapsuleControllerDesc& desc);
    // Releases the controller and its actor.
    void ReleaseController(Controller& controller);
    int GetControllerCount() const { return int(m_Controllers.size()); }

private:
    std::vector<Controller*> m_Controllers;
};

// Cloth: a sheet of particles on a triangle mesh, simulated by the kit's own position-based
// solver after each rigid step of its scene: stretch and bend constraints between particles,
// damping of their relative motion, collision with the scene's shapes (a thickness away, with
// friction, optionally pushing bodies back), self collision, attachments that fix particles to
// shapes (optionally pulling the shapes' bodies and tearing off), an inner pressure on closed
// meshes, tearing by splitting overstretched vertices, sleeping, and constraint targets that
// keep each particle near a given position (skinned cloth). After every step the cloth writes
// its particles into the caller's receive buffers, never past their capacities: positions,
// normals, 16-bit triangle indices and, for each particle, the particle it was split from (its
// own index for a particle of the mesh). 16-bit indices cap a cloth at 65,536 particles.
// One thread at a time per scene; different scenes may step on different threads.
enum ClothFlags : uint32_t
{
    kClothPressure = 1,
    kClothStatic = 2,
    kClothDisableCollision = 4,
    kClothSelfCollision = 8,
    kClothGravity = 0x20,
    kClothBending = 0x40,
    kClothDamping = 0x100,
    kClothTwoWayCollision = 0x200,
    kClothTearable = 0x1000,
};

enum ClothMeshFlags : uint32_t
{
    kClothMesh16BitIndices = 2,
    kClothMeshTearable = 0x100,
};

enum ClothAttachmentFlags : uint32_t
{
    kClothAttachmentTwoWay = 1,
    kClothAttachmentTearable = 2,
};

constexpr uint32_t kMaxClothParticles = 65536;

struct ClothMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 12;
    uint32_t triangleStrideBytes = 6; // 16-bit indices (flag 2), else 12
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
    // At least one triangle, at most 65,536 vertices, strides that hold their element, every
    // index below the vertex count, finite points.
    bool IsValid() const;
};

class ClothMesh;
// Cooks the mesh into the kit's cloth format ("QPKC", version 1) appended to the stream;
// false for an invalid descriptor.
bool CookClothMesh(const ClothMeshDesc& desc, Stream& out);
// A cloth mesh from a cooked stream (read from its position to its end); null when the bytes
// are not a valid cloth stream. Starts with one reference; each cloth made from it holds one.
ClothMesh* CreateClothMesh(Stream& in);
void ReleaseClothMesh(ClothMesh& mesh);
int GetClothMeshVertexCount(const ClothMesh& mesh);
int GetLiveClothMeshCount();

// Where a cloth writes its particles after every step; counts are written through the
// pointers. Buffers left null are not written.
struct ClothMeshData
{
    void* positions = nullptr;
    uint32_t positionStride = 12;
    void* normals = nullptr;
    uint32_t normalStride = 12;
    uint32_t maxVertices = 0; // positions and normals
    uint32_t* numVertices = nullptr;
    void* indices = nullptr;  // 16-bit with flag 1
    uint32_t indexStride = 2;
    uint32_t maxIndices = 0;
    uint32_t* numIndices = nullptr;
    void* parentIndices = nullptr; // 16-bit with flag 1
    uint32_t parentIndexStride = 2;
    uint32_t maxParentIndices = 0;
    uint32_t* numParentIndices = nullptr;
    uint32_t flags = 0; // 1: 16-bit indices
};

// A particle's limits towards its constraint target (skinned cloth): it stays within
// `maxDistance` of the target moved `maxDistanceBias` x maxDistance along the target normal,
// and, when collisionSphereDistance is above 0, outside a sphere of collisionSphereRadius whose
// centre lies that far behind the target, against its normal.
struct ClothConstrainCoefficients
{
    float maxDistance = 0.05f;
    float maxDistanceBias = 0.0f;
    float collisionSphereRadius = 0.5f;
    float collisionSphereDistance = 0.0f;
};
static_assert(sizeof(ClothConstrainCoefficients) == 16);

struct ClothDesc
{
    ClothMesh* clothMesh = nullptr;
    Pose globalPose;
    float thickness = 0.01f;
    float selfCollisionThickness = 0.01f;
    float density = 1.0f;
    float bendingStiffness = 1.0f;
    float stretchingStiffness = 1.0f;
    float dampingCoefficient = 0.5f;
    float friction = 0.5f;
    float pressure = 1.0f;
    float tearFactor = 1.5f;            // an edge tears past this times its rest length
    float collisionResponseCoefficient = 0.2f;
    float attachmentResponseCoefficient = 0.2f;
    float attachmentTearFactor = 1.5f;  // an attachment tears past this times its rest lengths
    int solverIterations = 5;
    float wakeUpCounter = 0.39999998f;
    float sleepLinearVelocity = -1.0f;  // below 0: the scene's
    float relativeGridSpacing = 0.25f;
    uint32_t flags = kClothGravity;
    uint32_t collisionGroup = 0;
    Vec3 externalAcceleration;
    ClothMeshData meshData;
    void* userData = nullptr;
    // A cloth mesh, a finite pose, thickness and density above 0, stiffnesses in (0, 1]
    // (bending [0, 1]), coefficients in [0, 1], tear factors of 1 or more, 1 to 100 iterations.
    bool IsValid() const;
};

class Cloth
{
public:
    void* userData = nullptr;
    Scene& GetScene() const { return *m_Scene; }
    ClothMesh* GetClothMesh() const;
    uint32_t GetFlags() const;
    void SetFlags(uint32_t flags);
    void SetThickness(float thickness);
    void SetSelfCollisionThickness(float thickness);
    void SetBendingStiffness(float stiffness);
    void SetStretchingStiffness(float stiffness);
    void SetDampingCoefficient(float coefficient);
    void SetFriction(float friction);
    void SetPressure(float pressure);
    void SetTearFactor(float factor);
    void SetCollisionResponseCoefficient(float coefficient);
    void SetAttachmentResponseCoefficient(float coefficient);
    void SetAttachmentTearFactor(float factor);
    float GetDensity() const;
    const ClothDesc& GetDesc() const;
    void SetExternalAcceleration(const Vec3& acceleration);
    Vec3 GetExternalAcceleration() const;
    bool IsSleeping() const;
    void PutToSleep();
    void WakeUp(float wakeCounter);
    // Fixes the particles within the thickness of the shape to it; flags of ClothAttachmentFlags.
    void AttachToShape(Shape& shape, uint32_t flags);
    int GetAttachedParticleCount() const;
    // The flags the particles attached to the shape were fixed with (0 when none is).
    uint32_t GetAttachmentFlags(const Shape& shape) const;
    int GetNumberOfParticles() const;
    // Moves every particle (count = the particle count, at the stride), stopping it.
    void SetPositions(const void* positions, uint32_t stride);
    void GetPositions(void* positions, uint32_t stride) const;
    void SetConstrainPositions(const void* positions, uint32_t stride);
    void SetConstrainNormals(const void* normals, uint32_t stride);
    void SetConstrainCoefficients(const ClothConstrainCoefficients* coefficients, uint32_t stride);
    // The coefficients last set, one a particle; null before any were.
    const ClothConstrainCoefficients* GetConstrainCoefficients() const;

    struct Impl;
    Impl* GetImpl() const { return m_Impl.get(); }
    Cloth(Scene& scene, const ClothDesc& desc);
    ~Cloth();

private:
    friend class Scene;
    Scene* m_Scene;
    std::unique_ptr<Impl> m_Impl;
};

// The byte stream cooked data travels in (the engine supplies it). A failed read copies
// nothing and answers false; the typed reads then answer 0. Values are in the machine's order.
class Stream
{
public:
    virtual ~Stream() = default;
    virtual uint8_t readByte() = 0;
    virtual uint16_t readWord() = 0;
    virtual uint32_t readDword() = 0;
    virtual float readFloat() = 0;
    virtual double readDouble() = 0;
    virtual bool readBuffer(void* destination, uint32_t count) = 0;
    virtual Stream& storeByte(uint8_t value) = 0;
    virtual Stream& storeWord(uint16_t value) = 0;
    virtual Stream& storeDword(uint32_t value) = 0;
    virtual Stream& storeFloat(float value) = 0;
    virtual Stream& storeDouble(double value) = 0;
    virtual Stream& storeBuffer(const void* source, uint32_t count) = 0;
};

// A stream over a growing byte vector, read from the front (cooked data kept in memory).
class VectorStream : public Stream
{
public:
    std::vector<uint8_t> bytes;
    size_t at = 0;
    uint8_t readByte() override { return Read<uint8_t>(); }
    uint16_t readWord() override { return Read<uint16_t>(); }
    uint32_t readDword() override { return Read<uint32_t>(); }
    float readFloat() override { return Read<float>(); }
    double readDouble() override { return Read<double>(); }
    bool readBuffer(void* destination, uint32_t count) override
    {
        if (bytes.size() - at < count)
            return false;
        std::memcpy(destination, bytes.data() + at, count);
        at += count;
        return true;
    }
    Stream& storeByte(uint8_t v) override { return Store(v); }
    Stream& storeWord(uint16_t v) override { return Store(v); }
    Stream& storeDword(uint32_t v) override { return Store(v); }
    Stream& storeFloat(float v) override { return Store(v); }
    Stream& storeDouble(double v) override { return Store(v); }
    Stream& storeBuffer(const void* source, uint32_t count) override
    {
        const auto* p = static_cast<const uint8_t*>(source);
        bytes.insert(bytes.end(), p, p + count);
        return *this;
    }

private:
    template <typename T>
    T Read()
    {
        T v{};
        readBuffer(&v, sizeof v);
        return v;
    }
    template <typename T>
    Stream& Store(T v)
    {
        return storeBuffer(&v, sizeof v);
    }
};

// Cooking: meshes become byte streams in the kit's own format ("QPKM", version 1, a kind
// byte, then counts and data), and streams become shared kit meshes.
struct CookedStreamError
{
    const char* message = nullptr;
};
// A convex hull of the points (at least 4 not on one plane).
bool CookConvexMesh(const Vec3* points, size_t count, std::vector<uint8_t>& out);
// A triangle mesh; every index must be below vertexCount, and the index count a multiple of 3.
bool CookTriangleMesh(const Vec3* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount, std::vector<uint8_t>& out,
                      const char** error = nullptr);
// A mesh from a cooked stream; null when the bytes are not a valid stream. Starts with one
// reference.
Mesh* CreateMesh(const uint8_t* bytes, size_t size);
// The same through a stream: the cooked bytes are appended to it, or read from its read
// position up to its end (bytes left over make the stream invalid).
bool CookConvexMesh(const Vec3* points, size_t count, Stream& out);
bool CookTriangleMesh(const Vec3* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount, Stream& out,
                      const char** error = nullptr);
Mesh* CreateMesh(Stream& in);
void RetainMesh(Mesh& mesh);
void ReleaseMesh(Mesh& mesh);
bool IsConvex(const Mesh& mesh);
int GetMeshVertexCount(const Mesh& mesh);
int GetMeshTriangleCount(const Mesh& mesh);
// Live meshes, for tests of sharing and release.
int GetLiveMeshCount();

// Height fields: created from a description (the samples are copied), shared by the shapes
// made from them (each holds a reference). Reloading takes new samples of the same grid size in
// place, so the shapes that use the field collide with the new heights at once; a description
// of another size is refused (false) and the field keeps its samples.
HeightField* CreateHeightField(const HeightFieldDesc& desc);
bool LoadHeightFieldFromDesc(HeightField& field, const HeightFieldDesc& desc);
void RetainHeightField(HeightField& field);
void ReleaseHeightField(HeightField& field);
uint32_t GetHeightFieldRows(const HeightField& field);
uint32_t GetHeightFieldColumns(const HeightField& field);
// The stored sample (r, c); a zero sample outside the grid.
HeightFieldSample GetHeightFieldSample(const HeightField& field, uint32_t row, uint32_t column);
int GetLiveHeightFieldCount();

// Where the kit's (and Bullet's) allocations go; null hooks restore the default heap.
using AllocHook = void* (*)(size_t size, int alignment);
using FreeHook = void (*)(void* block);
void SetAllocator(AllocHook alloc, FreeHook free);
} // namespace PhysicsKit

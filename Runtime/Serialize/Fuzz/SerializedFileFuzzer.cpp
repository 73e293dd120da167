// Feeds outside bytes to the serialized-file reader as a file held in memory: the header and
// metadata are checked, then every object the table lists is produced and read (on the
// loading-thread path, so nothing enters the instance-ID map) and discarded. Besides its own
// record class it reads lights and the scene's lighting managers and lays out text meshes; particle systems that read
// are simulated for a few updates and their drawn values filled; trails write a strip with
// what they read; animation clips report their range; fonts answer character lookups. The 3D
// physics classes (bodies, colliders, wheels, joints, materials) read their stored fields (the
// physics manager also hands its kit-held settings to the kit's scenes); the navigation
// classes read, and a NavMesh builds its tile mesh from the bytes it read; the 2D physics
// classes read, and polygon colliders build their convex pieces from the paths they read (no
// piece may reach Box2D's asserts); animator controllers whose constant passed its check on
// reading play a few frames of their state machines and layers over records made for it,
// override controllers and Animators read, and avatars whose constant passed its check are
// checked for consistency and walked through every index they hold.
#include "Runtime/Serialize/Fuzz/FuzzInputBlock.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/Kinesto/LayerEvaluation.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/ClothRenderer.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Serialize/CurveSerialize.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/TrailRenderer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Physics2D/Colliders2D.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceArchive.h"
#include "Runtime/Substance/SubstanceSystem.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The fields of the corpus's objects (class 49): a name, curves, a gradient, an array kept in
// a resource image and references.
class FuzzRecord : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(FuzzRecord, NamedObject, 49, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using NamedObject::NamedObject;
    AnimationCurve curve;
    Vector3Curve positions;
    QuaternionCurve rotations;
    GradientNEW gradient;
    dynamic_array<float> samples{kMemDefault};
    std::vector<PPtr<Object>> strong;
    PPtr<Object> weak;
};

template <typename TransferFunction>
void FuzzRecord::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(curve, "m_Curve");
    transfer.Transfer(positions, "m_Positions");
    transfer.Transfer(rotations, "m_Rotations");
    transfer.Transfer(gradient, "m_Gradient");
    TransferResourceImageArray(transfer, samples, kResourceImageResident);
    transfer.Transfer(strong, "m_Strong", MetaFlag_StrongReference);
    transfer.Transfer(weak, "m_Weak");
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(FuzzRecord)

bool Initialize()
{
    InitializeMainThreadID();
    RunStaticInitCallbacks();
    RegisterClassCallbacks_Object();
    RegisterClassCallbacks_EditorExtension();
    RegisterClassCallbacks_NamedObject();
    RegisterClassCallbacks(49, [] { RegisterObjectClass<FuzzRecord>(); }, nullptr, nullptr, nullptr);
    // Lights, the scene's lighting managers, particle systems and trails.
    RegisterClassCallbacks_GameObject();
    RegisterClassCallbacks_Component();
    RegisterClassCallbacks_Behaviour();
    RegisterClassCallbacks_GameManager();
    RegisterClassCallbacks_LevelGameManager();
    RegisterClassCallbacks_Light();
    RegisterClassCallbacks_RenderSettings();
    RegisterClassCallbacks_LightmapSettings();
    RegisterClassCallbacks_HaloManager();
    RegisterClassCallbacks_FlareLayer();
    RegisterClassCallbacks_Renderer();
    RegisterClassCallbacks_ParticleSystem();
    RegisterClassCallbacks_ParticleSystemRenderer();
    RegisterClassCallbacks_TrailRenderer();
    RegisterClassCallbacks_Motion();
    RegisterClassCallbacks_AnimationClip();
    RegisterClassCallbacks_Animation();
    RegisterAnimationModuleClasses();
    RegisterClassCallbacks_Font();
    RegisterClassCallbacks_Rigidbody();
    RegisterClassCallbacks_PhysicsManager();
    RegisterClassCallbacks_Collider();
    RegisterClassCallbacks_MeshCollider();
    RegisterClassCallbacks_BoxCollider();
    RegisterClassCallbacks_SphereCollider();
    RegisterClassCallbacks_CapsuleCollider();
    RegisterClassCallbacks_PhysicMaterial();
    RegisterClassCallbacks_ConstantForce();
    RegisterClassCallbacks_Joint();
    RegisterClassCallbacks_HingeJoint();
    RegisterClassCallbacks_FixedJoint();
    RegisterClassCallbacks_RaycastCollider();
    RegisterClassCallbacks_CharacterJoint();
    RegisterClassCallbacks_SpringJoint();
    RegisterClassCallbacks_WheelCollider();
    RegisterClassCallbacks_ConfigurableJoint();
    RegisterClassCallbacks_CharacterController();
    RegisterClassCallbacks_InteractiveCloth();
    RegisterClassCallbacks_SkinnedCloth();
    RegisterClassCallbacks_ClothRenderer();
    RegisterNavMeshClasses();
    RegisterClassCallbacks_Texture();
    RegisterClassCallbacks_Texture2D();
    RegisterTerrainModuleClasses();
    RegisterPhysics2DClassCallbacks();
    RegisterClassCallbacks_Mesh();
    RegisterClassCallbacks_SkinnedMeshRenderer();
    RegisterClassCallbacks_TextMesh();
    RegisterClassCallbacks_GUIElement();
    RegisterClassCallbacks_GUIText();
    RegisterClassCallbacks_GUILayer();
    RegisterClassCallbacks_Shader();
    RegisterClassCallbacks_Material();
    RegisterProceduralClasses();
    InitializeAllClasses();
    CreateSubstanceSystem();
    GetSubstanceSystem()->StopWorkerForTests();
    new PathNamePersistentManager();
    return true;
}
// A few updates of a system that read, then its drawn values. Stored settings may ask for
// anything the file format allows; the harness keeps the work to a fuzzing budget (at most
// 2,000 particles, speed at most 100) so that a run stays short.
// A skinned mesh renderer that reading accepted: awake with the mesh it names, its bounds, a
// weight read and written back, and its deformation baked into a new mesh.
void BoundAndBake(SkinnedMeshRenderer& renderer)
{
    renderer.AwakeAfterLoad(kDidLoadFromDisk);
    renderer.GetLocalAABB();
    for (int i = -1; i <= renderer.GetBlendShapeChannelCount(); ++i)
        renderer.SetBlendShapeWeight(i, renderer.GetBlendShapeWeight(i) + 1.0f);
    Mesh* baked = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    renderer.BakeMesh(*baked);
    DestroySingleObject(baked);
}

// Procedural objects that reading accepted: a package's graphs linked on their own, a
// texture's baked pixels checked against their parameters, a material resolved (its
// references never entered the map) and its inputs given values through their limits.
void LinkPackage(SubstanceArchive& archive)
{
    ProceduralMaterial* material = static_cast<ProceduralMaterial*>(Object::CreateByClassID(ProceduralMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ProceduralTexture* texture = static_cast<ProceduralTexture*>(Object::CreateByClassID(ProceduralTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->m_SubstanceTextureUID = (uint64_t(10) << 32) | 10;
    material->m_Package = &archive;
    material->m_Textures = {texture};
    std::vector<ProceduralMaterial*> one{material};
    PackSubstances(one);
    material->m_Textures.clear();
    DestroySingleObject(texture);
    DestroySingleObject(material);
}

void ResolveAndSet(ProceduralMaterial& material)
{
    material.LoadAndResolve(false);
    for (SubstanceInput& input : material.m_Inputs)
    {
        float values[4] = {1e30f, -1e30f, 0.5f, -0.5f};
        input.ClampValue(values);
    }
    GetSubstanceSystem()->RemoveMaterial(&material);
}

// A terrain that reading accepted: awake on the loading thread (a small base map), heights and
// normals sampled, the root patch and a finest one filled.
void AwakeSampleAndFill(TerrainData& data)
{
    SplatDatabase& splats = data.GetSplatDatabase();
    splats.SetBaseMapResolution(std::min(splats.GetBaseMapResolution(), 32));
    splats.SetAlphamapResolution(std::min(splats.GetAlphamapResolution(), 32));
    data.AwakeAfterLoadOnLoadingThread();
    const Heightmap& map = data.GetHeightmap();
    for (float u : {-0.5f, 0.0f, 0.37f, 1.0f, 3.0f})
    {
        (void)map.InterpolateHeight(u, 1.0f - u);
        (void)map.InterpolateNormal(u, u);
    }
    if (map.CanDrawPatches())
    {
        Vector3f positions[289], normals[289];
        float uvs[289 * 2];
        map.FillPatchVertices(positions, sizeof(Vector3f), normals, sizeof(Vector3f), uvs, 2 * sizeof(float), 0, 0, map.GetLevels(), nullptr);
        map.FillPatchVertices(positions, sizeof(Vector3f), normals, sizeof(Vector3f), uvs, 2 * sizeof(float), 0, 0, 0, nullptr);
    }
}

void SimulateAndFill(ParticleSystem& system)
{
    static ParticleTime time;
    time.deltaTime = 0.05f;
    time.fixedDeltaTime = 0.02f;
    SetParticleTimeForTests(&time);
    InitialModule& initial = system.GetInitialModule();
    initial.maxNumParticles = std::min(initial.maxNumParticles, 2000);
    system.GetInitialState().speed = std::min(system.GetInitialState().speed, 100.0f);
    system.GetState().playing = true;
    system.GetState().invalidateProcedural = false;
    for (int update = 0; update < 3; ++update)
        system.UpdateImmediate(0.05f, update == 2, update == 1 && system.GetState().supportsProcedural, 50);
    const ParticleSystemParticles& particles = system.GetParticles();
    const size_t count = particles.array_size();
    std::vector<ColorRGBA32> colors(count);
    std::vector<float> sizes(count), sheet(count);
    system.UpdateModulesNonIncremental(particles, colors.data(), sizes.data(), sheet.data(), 0, count);
    SetParticleTimeForTests(nullptr);
}

// A controller constant that passed its check runs three frames of every state machine and the
// layer pass over records made for it (no clip plays: the file's clips never entered the map).
void PlayController(AnimatorController& controller)
{
    using namespace kinesto;
    const ControllerConstant* constant = controller.GetControllerConstant();
    if (!constant)
        return;
    memory::KinestoAllocator heap(kMemAnimation);
    AnimationSetBindings* bindings = CreateAnimationSetBindings(constant, {}, heap);
    AvatarConstant* avatar = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform(), heap);
    ValueArrayConstant* layout = CreateValueArrayConstantFrom(kLastType, 0, heap);
    if (bindings && avatar && layout)
    {
        const AnimationSet& set = *bindings->animationSet;
        ValueArray* defaults = CreateValueArray(*layout, heap);
        AvatarInput input;
        AvatarMemory memory;
        AvatarWorkspace workspace;
        AvatarOutput output;
        input.m_GotoStateInfos = constant->m_LayerCount ? heap.ConstructArray<GotoStateInfo>(constant->m_LayerCount) : nullptr;
        input.m_GotoStateInfoCount = input.m_GotoStateInfos ? constant->m_LayerCount : 0;
        memory.m_ControllerMemory = CreateControllerMemory(*constant, *avatar, set, *layout, heap);
        workspace.m_ControllerWorkspace = CreateControllerWorkspace(*constant, *avatar, set, *layout, heap);
        AnimationSetMemory* setMemory = CreateAnimationSetMemory(set, true, heap);
        output.m_DynamicValuesOutput = CreateValueArray(*layout, heap);
        ControllerBindings controllerBindings;
        controllerBindings.m_DynamicValuesConstant = layout;
        controllerBindings.m_DynamicValuesDefault = defaults;
        controllerBindings.m_Avatar = avatar;
        controllerBindings.m_Controller = constant;
        controllerBindings.m_AnimationSet = &set;
        if (memory.m_ControllerMemory && workspace.m_ControllerWorkspace && setMemory && defaults && output.m_DynamicValuesOutput)
        {
            InitBlendTreeNodeDurations(*constant, set, *memory.m_ControllerMemory);
            for (float dt : {0.1f, 0.7f, -0.2f})
            {
                input.m_DeltaTime = dt;
                EvaluateStateMachines(input, memory, workspace, constant);
                EvaluateControllerLayers(controllerBindings, input, output, memory, workspace, *setMemory);
            }
        }
        DestroyValueArray(output.m_DynamicValuesOutput, heap);
        DestroyAnimationSetMemory(setMemory, heap);
        DestroyControllerWorkspace(workspace.m_ControllerWorkspace, heap);
        DestroyControllerMemory(memory.m_ControllerMemory, heap);
        heap.Deallocate(input.m_GotoStateInfos);
        DestroyValueArray(defaults, heap);
    }
    DestroyValueArrayConstant(layout, heap);
    DestroyAvatarConstant(avatar, heap);
    DestroyAnimationSetBindings(bindings, heap);
}

// Every index a checked avatar holds reaches inside its skeleton.
void WalkAvatar(Avatar& avatar)
{
    avatar.CheckConsistency();
    const kinesto::AvatarConstant* c = avatar.GetAvatarConstant();
    if (!c)
        return;
    uint32_t sum = 0;
    const kinesto::Skeleton* skeleton = c->m_AvatarSkeleton.Get();
    const kinesto::Human* human = c->m_Human.Get();
    const kinesto::Skeleton* humanSkeleton = human ? human->m_Skeleton.Get() : nullptr;
    for (uint32_t i = 0; skeleton && i < skeleton->m_Count; ++i)
        for (int32_t n = int32_t(i); n >= 0; n = skeleton->m_Node[uint32_t(n)].m_ParentId)
            sum += skeleton->m_ID[uint32_t(n)];
    for (uint32_t i = 0; i < c->m_HumanSkeletonIndexCount; ++i)
        if (const int32_t n = c->m_HumanSkeletonIndexArray[i]; n >= 0)
            sum += skeleton->m_ID[uint32_t(n)];
    if (humanSkeleton)
        for (int32_t n : human->m_HumanBoneIndex)
            if (n >= 0)
                sum += humanSkeleton->m_ID[uint32_t(n)];
    if (c->m_RootMotionBoneIndex >= 0)
        sum += skeleton->m_ID[uint32_t(c->m_RootMotionBoneIndex)];
    volatile uint32_t sink = sum;
    (void)sink;
}

void FillStrip(TrailRenderer& trail)
{
    const Vector3f points[3] = {{0, 0, 0}, {1, 2, 3}, {-4, 5, 1}};
    std::vector<uint8_t> vertices(3 * 2 * 24);
    StripParameters params = trail.m_StripParams;
    params.vertices = vertices.data();
    params.colorTable = trail.m_Colors;
    BuildStrip(params, points, 3);
}
// A font that read answers the text generator's questions from its stored records and kerning.
void LookUpCharacters(Font& font)
{
    font.CacheRects();
    Rectf vert, uv;
    bool flipped;
    float kerning;
    for (unsigned code : {0u, 65u, 97u, 255u, 256u, 0xFFFFu})
    {
        font.GetCharacterInfo(code, 0, 0, vert, uv, flipped);
        font.GetCharacterAdvance(code, 0, 0);
        font.GetKerning(code, 'A', kerning);
    }
    font.GetLineSpacing(32);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialized = Initialize();
    (void)initialized;
    FuzzInputBlock input;
    if (!input.Assign(data, size))
        return 0;
    unsigned char** blocks = input.Blocks();

    // Files without an engine version open only as built-in resources: try that too.
    SerializedFile plain;
    SerializedFile builtin;
    SerializedFile* opened = nullptr;
    if (plain.InitializeReadFromMemory("fuzz", blocks, size, 0, 0))
        opened = &plain;
    else if (builtin.InitializeReadFromMemory("fuzz", blocks, size, 0, TransferOption_BuiltinResources))
        opened = &builtin;
    if (!opened)
        return 0;
    SerializedFile& file = *opened;
    PersistentManager& manager = GetPersistentManager();
    const int fileIndex = manager.RegisterPathName("fuzz", true);
    manager.PushActiveFile(fileIndex);
    int read = 0;
    for (const SerializedObjectEntry& entry : file.GetObjects())
    {
        if (++read > 64)
            break;
        Object* object = nullptr;
        if (file.ReadObject(entry.pathID, 2 * read, true, true, object) && object)
        {
            // Objects read here never entered the map: their class is asked directly.
            if (object->GetClassID() == ParticleSystem::kClassID)
                SimulateAndFill(*static_cast<ParticleSystem*>(object));
            else if (object->GetClassID() == TrailRenderer::kClassID)
                FillStrip(*static_cast<TrailRenderer*>(object));
            else if (object->GetClassID() == AnimationClip::kClassID)
                (void)static_cast<AnimationClip*>(object)->GetRange();
            else if (object->GetClassID() == Avatar::kClassID)
                WalkAvatar(*static_cast<Avatar*>(object));
            else if (object->GetClassID() == AnimatorController::kClassID)
                PlayController(*static_cast<AnimatorController*>(object));
            else if (object->GetClassID() == Font::kClassID)
                LookUpCharacters(*static_cast<Font*>(object));
            else if (object->GetClassID() == NavMesh::kClassID)
                static_cast<NavMesh*>(object)->Create();
            else if (object->GetClassID() == SkinnedMeshRenderer::kClassID)
                BoundAndBake(*static_cast<SkinnedMeshRenderer*>(object));
            else if (object->GetClassID() == SubstanceArchive::kClassID)
                LinkPackage(*static_cast<SubstanceArchive*>(object));
            else if (object->GetClassID() == ProceduralTexture::kClassID)
                static_cast<ProceduralTexture*>(object)->AwakeAfterLoad(AwakeFromLoadMode(2)); // not dereferencing its material
            else if (object->GetClassID() == ProceduralMaterial::kClassID)
                ResolveAndSet(*static_cast<ProceduralMaterial*>(object));
            else if (object->GetClassID() == TerrainData::kClassID)
                AwakeSampleAndFill(*static_cast<TerrainData*>(object));
            else if (object->GetClassID() == PolygonCollider2D::kClassID)
            {
                std::vector<b2Shape*> pieces;
                auto* polygon = static_cast<PolygonCollider2D*>(object);
                b2PolygonShape* block = PolygonColliderBase2D::CreatePolygonShapes(polygon->GetPolygonPaths(), Matrix4x4f::identity, Vector2f(1, 1), pieces);
                PolygonColliderBase2D::FreePolygonShapes(block, pieces);
            }
            else if (object->GetClassID() == GUIText::kClassID)
            {
                // Its stored text, anchor and offsets laid out and placed on a screen.
                (void)static_cast<GUIText*>(object)->GetScreenRect(Rectf(0, 0, 480, 320));
                GetTextLayoutCache().ClearAll();
            }
            else if (object->GetClassID() == TextMesh::kClassID)
            {
                // Its stored text, anchor and sizes laid out and placed (with the built-in font
                // or none: the file's fonts never entered the map).
                static_cast<TextMesh*>(object)->ApplyToMesh();
                GetTextLayoutCache().ClearAll();
            }
            DeleteObjectWithoutUnregister(object);
        }
    }
    manager.PopActiveFile();
    std::vector<int> ids;
    file.GetAllFileIDs(ids);
    (void)file.GetHighestID();
    return 0;
}

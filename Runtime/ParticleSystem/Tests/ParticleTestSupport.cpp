/*
 * Registers the engine classes the particle tests need, builds and tears down their game objects,
 * restarts particle systems and answers raycasts from a flat ground. RegisterClasses has to run
 * before a Scene creates anything, because components are made by class name. Collision messages
 * land in a journal shared by the whole process, so entries outlive the test that caused them
 * until something clears them.
 */
#include "Runtime/ParticleSystem/Tests/ParticleTestSupport.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ParticleSystem/TrailRenderer.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

namespace particletest
{
std::vector<std::string>& CollisionRecorder::Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

std::string& CollisionRecorder::DestroySenderNamed()
{
    static std::string name;
    return name;
}

void RegisterClasses()
{
    // The order runs from base to derived, with Object first and Renderer ahead of MeshRenderer;
    // put a new class after its base.
    RegisterClassCallbacks_Object();
    RegisterClassCallbacks_EditorExtension();
    RegisterClassCallbacks_NamedObject();
    RegisterClassCallbacks_GameObject();
    RegisterClassCallbacks_Component();
    RegisterClassCallbacks_Behaviour();
    RegisterClassCallbacks_Transform();
    RegisterClassCallbacks_GameManager();
    RegisterClassCallbacks_LevelGameManager();
    RegisterClassCallbacks_GlobalGameManager();
    RegisterClassCallbacks_DelayedCallManager();
    RegisterClassCallbacks_TextAsset();
    RegisterClassCallbacks_Texture();
    RegisterClassCallbacks_Texture2D();
    RegisterClassCallbacks_RenderTexture();
    RegisterClassCallbacks_Cubemap();
    RegisterClassCallbacks_Texture3D();
    RegisterClassCallbacks_Shader();
    RegisterClassCallbacks_ScriptMapper();
    RegisterClassCallbacks_Material();
    RegisterClassCallbacks_Mesh();
    RegisterClassCallbacks_Renderer();
    RegisterClassCallbacks_MeshFilter();
    RegisterClassCallbacks_MeshRenderer();
    RegisterClassCallbacks_SceneSettings();
    RegisterClassCallbacks_LODGroup();
    RegisterClassCallbacks_Camera();
    RegisterClassCallbacks_RenderSettings();
    RegisterClassCallbacks_ParticleSystem();
    RegisterClassCallbacks_ParticleSystemRenderer();
    RegisterClassCallbacks_TrailRenderer();
    RegisterClassCallbacks(
        CollisionRecorder::kClassID, [] { RegisterObjectClass<CollisionRecorder>(); },
        [] {
            RegisterMessageCallback(
                CollisionRecorder::kClassID, kParticleCollision,
                [](Object* receiver, int, MessageData& data) {
                    auto* self = static_cast<CollisionRecorder*>(receiver);
                    auto* other = static_cast<Quarn::GameObject*>(data.GetObject());
                    // A recorder on Floor that hears from Sparks adds "Floor:Sparks"; a message
                    // without an object adds "Floor:null". The entry is written before the
                    // destruction below, while the sender's name can still be read.
                    CollisionRecorder::Journal().push_back(std::string(self->GetGameObject().GetName()) + ":" +
                                                           (other ? other->GetName() : "null"));
                    std::string& doomed = CollisionRecorder::DestroySenderNamed();
                    if (other && !doomed.empty() && doomed == other->GetName())
                    {
                        // Cleared before the destruction, so a collision message sent while the
                        // hierarchy goes down can't match the name and start a second one.
                        doomed.clear();
                        DestroyGameObjectHierarchy(*other);
                    }
                },
                Quarn::GameObject::kClassID);
        },
        nullptr, nullptr);
}

Scene::~Scene()
{
    // Newest first, so a child made with a parent argument goes before that parent. Each ID is
    // looked up again at its turn, so an object destroyed earlier by a test or a message handler
    // isn't reached through a stale pointer.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (auto* go = DynamicCast<Quarn::GameObject>(LookupInstanceID(*it)))
            DestroyGameObjectHierarchy(*go);
}

Quarn::GameObject* Scene::NewObject(const char* name, std::vector<std::string> components, Transform* parent)
{
    components.insert(components.begin(), "Transform");
    Quarn::GameObject* go = CreateGameObjectWithComponents(name, components);
    m_Objects.push_back(go->GetInstanceID());
    if (parent)
        go->QueryTransform()->SetParent(parent);
    return go;
}

ParticleSystem* Scene::NewSystem(const char* name, Transform* parent)
{
    Quarn::GameObject* go = NewObject(name, {"ParticleSystem"}, parent);
    return static_cast<ParticleSystem*>(go->FindComponentDerived(ParticleSystem::kClassID));
}

void Restart(ParticleSystem& system)
{
    // Both modules reseed the same initial state. The flags are all written before Play, so it
    // starts from an emptied system already marked for restart.
    system.GetInitialModule().ResetSeed(system.GetInitialState());
    system.GetShapeModule().ResetSeed(system.GetInitialState());
    system.GetState().stopEmitting = true;
    system.Clear(true);
    system.GetState().needRestart = true;
    system.GetState().isSubEmitter = false;
    system.Play(true);
}

int FakeGround::BatchSegmentCast(const dynamic_array<RaycastSegment>& segments, RaycastSegmentHit* hits, uint32_t layerMask, bool staticOnly)
{
    // Held for the whole call, because the records below are plain members that several jobs may
    // write.
    std::lock_guard<std::mutex> hold(mutex);
    castsPerCall.push_back(int(segments.size()));
    lastStaticOnly = staticOnly;
    lastLayerMask = layerMask;
    int count = 0;
    for (size_t i = 0; i < segments.size(); ++i)
    {
        const RaycastSegment& s = segments[i];
        // A start on the plane counts and an end on it doesn't, so a segment resting at y = 0
        // gives no hit. This also keeps the divisor below above zero.
        if (!(s.start.y >= 0.0f && s.end.y < 0.0f))
            continue;
        // The fraction of the segment above the ground: from y = 3 to y = -1 it is 3 / 4 = 0.75.
        const float f = s.start.y / (s.start.y - s.end.y);
        // Hits are packed at the front: if only segments 0 and 2 cross, they fill hits[0] and
        // hits[1]. The caller's array needs room for one hit per segment.
        RaycastSegmentHit& hit = hits[count++];
        hit.segment = int32_t(i);
        hit.point = s.start + (s.end - s.start) * f;
        hit.point.y = 0.0f;
        hit.normal = Vector3f::yAxis;
        hit.colliderInstanceID = colliderID;
        hit.rigidBodyOrColliderInstanceID = bodyID;
    }
    return count;
}
} // namespace particletest

/*
 * Registers the object model the tests run on and builds, steps and tears down the small 2D worlds
 * they use. Contact messages reach Recorder2D through callbacks set up at registration; each
 * appends a line to a process-wide journal, and collisions also append a copy of their record. A
 * hook then runs, so a test can act from inside the message. Because journal, records and settings
 * slot are shared by the whole process, SettingsScope and Scene put them back when a test ends.
 * Tests declare the settings first, so the scene is destroyed while the settings are still in
 * place.
 */
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Sprite.h"
#include "Runtime/Textures/Texture2D.h"

namespace physics2dtest
{
std::vector<std::string>& Recorder2D::Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

std::vector<Collision2DRecord>& Recorder2D::Collisions()
{
    static std::vector<Collision2DRecord> records;
    return records;
}

// Empty by default, in which case recording a message does nothing further.
std::function<void(Recorder2D&, const std::string&)>& Recorder2D::AfterMessage()
{
    static std::function<void(Recorder2D&, const std::string&)> hook;
    return hook;
}

namespace
{
// Call it only after a line has been pushed, since it reads the journal's last entry. The hook
// gets a reference into the journal, valid until the journal grows or is emptied.
void Recorded(Recorder2D& self)
{
    if (Recorder2D::AfterMessage())
        Recorder2D::AfterMessage()(self, Recorder2D::Journal().back());
}

// A null collider, or one without a game object, is written as "null", so a journal line can still
// be formed.
std::string NameOf(Collider2D* c) { return c && c->GetGameObjectPtr() ? c->GetGameObject().GetName() : "null"; }

void RecordTrigger(Object* receiver, const char* what, MessageData& data)
{
    // The cast is unchecked; it holds because this callback is registered only under Recorder2D's
    // class ID, with a Collider2D as the message value.
    auto* self = static_cast<Recorder2D*>(receiver);
    Recorder2D::Journal().push_back(std::string(self->GetGameObject().GetName()) + ":" + what + ":" +
                                    NameOf(static_cast<Collider2D*>(data.GetObject())));
    Recorded(*self);
}

void RecordCollision(Object* receiver, const char* what, MessageData& data)
{
    auto* self = static_cast<Recorder2D*>(receiver);
    // The payload here is a plain record rather than an Object, matching the
    // kMessageValueCollision2D type given at registration.
    auto* record = reinterpret_cast<Collision2DRecord*>(data.data);
    // The record names both colliders, and the swapped flag tells which one is the other side for
    // this receiver: colliderB when set, colliderA when not.
    Collider2D* other = record->swapped ? record->colliderB : record->colliderA;
    Recorder2D::Journal().push_back(std::string(self->GetGameObject().GetName()) + ":" + what + ":" + NameOf(other));
    // Stored by value, so tests can read it after the message is over, and stored before the hook
    // runs, so the hook sees it too.
    Recorder2D::Collisions().push_back(*record);
    Recorded(*self);
}
} // namespace

// Base classes are registered ahead of the classes derived from them, such as Renderer before
// MeshRenderer. Recorder2D comes last, well after its base Component.
void RegisterClasses()
{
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
    RegisterClassCallbacks_Texture();
    RegisterClassCallbacks_Texture2D();
    RegisterClassCallbacks_Shader();
    RegisterClassCallbacks_Material();
    RegisterClassCallbacks_Mesh();
    RegisterClassCallbacks_Renderer();
    RegisterClassCallbacks_MeshFilter();
    RegisterClassCallbacks_MeshRenderer();
    RegisterPhysics2DClassCallbacks();
    RegisterClassCallbacks_Sprite();
    RegisterClassCallbacks_SpriteRenderer();
    RegisterClassCallbacks(
        Recorder2D::kClassID, [] { RegisterObjectClass<Recorder2D>(); },
        [] {
            const struct
            {
                const MessageIdentifier* message;
                const char* name;
                bool collision;
            } messages[] = {{&kTriggerEnter2D, "TriggerEnter2D", false},     {&kTriggerStay2D, "TriggerStay2D", false},
                            {&kTriggerExit2D, "TriggerExit2D", false},       {&kCollisionEnter2D, "CollisionEnter2D", true},
                            {&kCollisionStay2D, "CollisionStay2D", true},    {&kCollisionExit2D, "CollisionExit2D", true}};
            for (const auto& m : messages)
            {
                if (m.collision)
                {
                    // Messages are told apart by the address of their global identifier. Each
                    // branch passes its own lambda, which captures nothing and so spells out the
                    // message name itself.
                    if (m.message == &kCollisionEnter2D)
                        RegisterMessageCallback(
                            Recorder2D::kClassID, *m.message, [](Object* r, int, MessageData& d) { RecordCollision(r, "CollisionEnter2D", d); },
                            kMessageValueCollision2D);
                    else if (m.message == &kCollisionStay2D)
                        RegisterMessageCallback(
                            Recorder2D::kClassID, *m.message, [](Object* r, int, MessageData& d) { RecordCollision(r, "CollisionStay2D", d); },
                            kMessageValueCollision2D);
                    else
                        RegisterMessageCallback(
                            Recorder2D::kClassID, *m.message, [](Object* r, int, MessageData& d) { RecordCollision(r, "CollisionExit2D", d); },
                            kMessageValueCollision2D);
                }
                else if (m.message == &kTriggerEnter2D)
                    RegisterMessageCallback(
                        Recorder2D::kClassID, *m.message, [](Object* r, int, MessageData& d) { RecordTrigger(r, "TriggerEnter2D", d); },
                        Collider2D::kClassID);
                else if (m.message == &kTriggerStay2D)
                    RegisterMessageCallback(
                        Recorder2D::kClassID, *m.message, [](Object* r, int, MessageData& d) { RecordTrigger(r, "TriggerStay2D", d); },
                        Collider2D::kClassID);
                else
                    RegisterMessageCallback(
                        Recorder2D::kClassID, *m.message, [](Object* r, int, MessageData& d) { RecordTrigger(r, "TriggerExit2D", d); },
                        Collider2D::kClassID);
            }
        },
        nullptr, nullptr);
}

SettingsScope::SettingsScope()
{
    m_Settings = static_cast<Physics2DSettings*>(Object::CreateByClassID(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Settings->Reset();
    // The object goes into the manager slot after Reset has given it defaults and before it is
    // awakened, so code run by the awake call finds these settings in the slot.
    SetGlobalManager(kPhysics2DSettings, m_Settings);
    m_Settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
}

SettingsScope::~SettingsScope()
{
    // The slot is emptied first, so nothing can reach the settings through it while they are being
    // destroyed.
    SetGlobalManager(kPhysics2DSettings, nullptr);
    DestroyObjectChecked(m_Settings, true);
}

// Destroys newest first, so a child made after its parent goes before it. Objects are kept as
// instance IDs rather than pointers: one that a test or a hierarchy has already destroyed is no
// longer found and is skipped.
Scene::~Scene()
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (auto* go = DynamicCast<Quarn::GameObject>(LookupInstanceID(*it)))
            DestroyGameObjectHierarchy(*go);
    // Cleared after the objects are gone, so lines recorded during their destruction do not leak
    // into the next test.
    Recorder2D::Journal().clear();
    Recorder2D::Collisions().clear();
    // What the destroyed colliders left behind is dropped at the next delivery.
    GetCollisionListener2D().SendContactMessages();
}

// The Transform is parented and placed before the other components are added, so bodies and
// colliders are added to an object already in its final place.
Quarn::GameObject* Scene::NewObject(const char* name, std::vector<std::string> components, Transform* parent, const Vector3f& position)
{
    Quarn::GameObject* go = CreateGameObjectWithComponents(name, {"Transform"});
    m_Objects.push_back(go->GetInstanceID());
    if (parent)
        go->QueryTransform()->SetParent(parent);
    go->QueryTransform()->SetPosition(position);
    for (const std::string& c : components)
        AddComponentByName(*go, c.c_str(), nullptr);
    return go;
}

BoxCollider2D* Scene::NewBox(const char* name, const Vector3f& position, const Vector2f& size, Transform* parent)
{
    Quarn::GameObject* go = NewObject(name, {"BoxCollider2D"}, parent, position);
    auto* box = go->QueryComponent<BoxCollider2D>();
    box->m_Size = size;
    // The size was written straight to the field, so the shape has to be rebuilt to take it up.
    box->CreateShapes(nullptr);
    return box;
}

Rigidbody2D* Scene::NewBody(const char* name, const Vector3f& position, const char* collider, Transform* parent)
{
    // The body is listed before the collider, so it already exists when the collider is added.
    Quarn::GameObject* go = NewObject(name, {"Rigidbody2D", collider}, parent, position);
    return go->QueryComponent<Rigidbody2D>();
}

// Runs fixed steps only; interpolation is left to the test. A count of zero or less does nothing.
void Step(int count)
{
    for (int i = 0; i < count; ++i)
        GetPhysics2DManager()->FixedUpdate();
}

// Swapping hands over the lines and leaves the journal empty, so a later call returns only newer
// messages. The collision records stay.
std::vector<std::string> TakeJournal()
{
    std::vector<std::string> out;
    out.swap(Recorder2D::Journal());
    return out;
}
} // namespace physics2dtest

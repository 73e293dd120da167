/*
 * Keeps a 2D collider's Box2D fixtures in step with its game object, its transform and the
 * Rigidbody2D it belongs to. A rebuild goes through BeginCreate, which removes the old fixtures,
 * FindAttachedBody, which picks a body and the collider's pose relative to it, and FinalizeCreate,
 * which adds the new fixtures. Loading, enabling and transform messages can start a rebuild, while
 * disabling, deactivation and destruction end in Cleanup. m_Static records that the fixtures sit
 * on the shared ground body, and Cleanup depends on it to find the right body.
 */
#include "Runtime/Physics2D/Collider2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Physics2D/Physics2DContacts.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Transform/Transform.h"

Collider2D::~Collider2D() { Cleanup(); }

template <typename TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material");
    // The material is an object reference and takes part in remapping; the trigger flag holds none
    // and is skipped.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.TransferWithTypeString(m_IsTrigger, "m_IsTrigger", "bool");
        transfer.Align();
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Collider2D)
// The 2D colliders' own transfers call this one from their file: an optimised build may
// inline every use here and emit no copy of its own.
template void Collider2D::Transfer(BinaryReadTransfer&);
template void Collider2D::Transfer(BinaryWriteTransfer&);
template void Collider2D::Transfer(RemapPPtrTransfer&);
template void Collider2D::Transfer(::TypeTreeTransfer&);

bool Collider2D::ActiveAndEnabled() const
{
    Quarn::GameObject* go = GetGameObjectPtr();
    return go && go->IsActive() && GetEnabled();
}

// Only stores the reference. Friction and bounciness are read in FinalizeCreate, so a new material
// reaches the fixtures at the next rebuild.
void Collider2D::SetMaterial(PhysicsMaterial2D* material) { m_Material = material; }

Vector2f Collider2D::GetScale2D() const
{
    Transform* t = QueryComponent<Transform>();
    const Vector3f s = t ? t->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
    return Vector2f(s.x, s.y);
}

bool Collider2D::BeginCreate()
{
    // Has to come before FindAttachedBody: Cleanup needs the m_Static value that belongs to the
    // old fixtures, and resets it when done. The old fixtures go even when this returns false.
    Cleanup();
    Quarn::GameObject* go = GetGameObjectPtr();
    return go && go->IsActive() && GetPhysics2DWorld();
}

// Takes the nearest usable body, starting at the collider's own object and going up. A Rigidbody2D
// counts only if it is not the ignored one, its object is active and its b2Body exists.
void Collider2D::FindAttachedBody(Rigidbody2D* ignore, b2Body*& body, Matrix4x4f& matrix)
{
    Transform* own = QueryComponent<Transform>();
    Vector3f position = own ? own->GetPosition() : Vector3f::zero;
    Quaternionf rotation = own ? own->GetRotation() : Quaternionf::identity();
    Quarn::GameObject* go = GetGameObjectPtr();
    if (go)
    {
        auto* r = static_cast<Rigidbody2D*>(go->FindComponentDerived(Rigidbody2D::kClassID));
        if (r && r != ignore && go->IsActive() && r->GetBody())
        {
            body = r->GetBody();
            matrix.SetIdentity();
            m_Static = false;
            return;
        }
    }
    for (Transform* a = own ? own->GetParent() : nullptr; a; a = a->GetParent())
    {
        Quarn::GameObject* ago = a->GetGameObjectPtr();
        if (!ago)
            continue;
        auto* r = static_cast<Rigidbody2D*>(ago->FindComponentDerived(Rigidbody2D::kClassID));
        if (!r || r == ignore || !ago->IsActive() || !r->GetBody())
            continue;
        body = r->GetBody();
        // The collider's pose as seen from the ancestor, from position and rotation without scale.
        // With no rotation, a body at (10, 0) and a collider at (13, 2) give an offset of (3, 2).
        Matrix4x4f toAncestor, fromCollider;
        toAncestor.SetTRInverse(a->GetPosition(), a->GetRotation());
        fromCollider.SetTR(position, rotation);
        matrix = toAncestor * fromCollider;
        m_Static = false;
        return;
    }
    // Without a Rigidbody2D the matrix is the plain world pose. The ground body may be null, in
    // which case FinalizeCreate returns false.
    body = GetPhysics2DGroundBody();
    matrix.SetTR(position, rotation);
    m_Static = true;
}

// When shapes is null, def.shape must already be set. The collider's own material wins over the
// default from the settings, and 0.4 and 0 apply if there is neither.
bool Collider2D::FinalizeCreate(b2FixtureDef& def, b2Body* body, const std::vector<b2Shape*>* shapes)
{
    if (!ActiveAndEnabled() || !body)
        return false;
    float friction = 0.4f, restitution = 0.0f;
    Physics2DSettings* settings = GetPhysics2DSettings();
    if (PhysicsMaterial2D* material = m_Material.Resolve())
    {
        friction = material->friction;
        restitution = material->bounciness;
    }
    else if (PhysicsMaterial2D* fallback = settings ? settings->GetDefaultMaterial() : nullptr)
    {
        friction = fallback->friction;
        restitution = fallback->bounciness;
    }
    def.friction = friction;
    def.restitution = restitution;
    def.density = 1.0f;
    def.isSensor = m_IsTrigger;
    Box2DKit::SetUserData(def, this);
    if (shapes)
    {
        m_Fixtures.reserve(shapes->size());
        for (b2Shape* shape : *shapes)
        {
            // CreateFixture clones the shape and copies what it needs from the definition, so one
            // def serves each shape in turn. The density is worked out per shape.
            def.shape = shape;
            def.density = Box2DKit::MassSafeDensity(*shape, 1.0f);
            m_Fixtures.push_back(body->CreateFixture(&def));
        }
    }
    else
    {
        def.density = Box2DKit::MassSafeDensity(*def.shape, 1.0f);
        m_Fixtures.push_back(body->CreateFixture(&def));
    }
    if (def.isSensor)
    {
        // The number is remembered because m_IsTrigger may change before Cleanup, which must
        // subtract exactly what was added here.
        m_SensorFixtures = int(m_Fixtures.size());
        CountPhysics2DSensorFixtures(m_SensorFixtures);
    }
    if (auto* r = Box2DKit::GetUserData<Rigidbody2D>(body))
        r->UpdateMass();
    CacheTransform();
    return true;
}

void Collider2D::Cleanup()
{
    // After the world is gone (engine shutdown) its fixtures went with it.
    if (!GetPhysics2DWorld())
    {
        m_Fixtures.clear();
        m_SensorFixtures = 0;
    }
    if (!m_Fixtures.empty())
    {
        CountPhysics2DSensorFixtures(-m_SensorFixtures);
        m_SensorFixtures = 0;
        if (m_Static)
        {
            if (b2Body* ground = GetPhysics2DGroundBody())
                for (b2Fixture* f : m_Fixtures)
                    ground->DestroyFixture(f);
        }
        else
        {
            b2Body* body = m_Fixtures.front()->GetBody();
            auto* r = Box2DKit::GetUserData<Rigidbody2D>(body);
            // Fixtures are taken only off a body that its Rigidbody2D still holds. The mass is
            // updated once, after the last of them is gone.
            if (r && r->GetBody() == body)
            {
                for (b2Fixture* f : m_Fixtures)
                    body->DestroyFixture(f);
                r->UpdateMass();
            }
        }
        m_Fixtures.clear();
        GetCollisionListener2D().InvalidateCollider(this);
    }
    m_Static = false;
}

void Collider2D::Recreate(Rigidbody2D* ignore)
{
    if (ActiveAndEnabled())
        CreateShapes(ignore);
    else
        Cleanup();
}

Rigidbody2D* Collider2D::GetRigidbody() const
{
    if (m_Static || m_Fixtures.empty())
        return nullptr;
    // FinalizeCreate puts all fixtures on one body, so the first one speaks for the rest.
    return Box2DKit::GetUserData<Rigidbody2D>(m_Fixtures.front()->GetBody());
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    Quarn::GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive())
        return false;
    const b2Vec2 p(point.x, point.y);
    // TestPoint takes a world point and the body's transform; a collider without fixtures contains
    // nothing.
    for (b2Fixture* f : m_Fixtures)
        if (f->GetShape()->TestPoint(f->GetBody()->GetTransform(), p))
            return true;
    return false;
}

bool Collider2D::HasTransformChanged() const
{
    if (!m_CacheValid)
        return true;
    Transform* t = QueryComponent<Transform>();
    if (!t)
        return true;
    const Vector3f& p = t->GetLocalPosition();
    const Quaternionf& q = t->GetLocalRotation();
    // An exact comparison of the local pose. When a parent carrying the body moves, the child's
    // local values stay the same and no rebuild follows. A missing cache or transform counts as
    // changed.
    return p.x != m_CachedPosition.x || p.y != m_CachedPosition.y || p.z != m_CachedPosition.z || q.x != m_CachedRotation.x ||
           q.y != m_CachedRotation.y || q.z != m_CachedRotation.z || q.w != m_CachedRotation.w;
}

void Collider2D::CacheTransform()
{
    Transform* t = QueryComponent<Transform>();
    if (!t)
        return;
    m_CachedPosition = t->GetLocalPosition();
    m_CachedRotation = t->GetLocalRotation();
    m_CacheValid = true;
}

void Collider2D::TransformChanged(int flags)
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (!manager || !manager->GetTransformMessageEnabled())
        return;
    Quarn::GameObject* go = GetGameObjectPtr();
    if (!go)
        return;
    bool rebuild = false;
    // The body the fixtures are on now is compared with the one the hierarchy offers, and a
    // difference means they must move over.
    if (flags & 0x20)
        rebuild = GetRigidbody() != FindRigidbody2DInParents(*go, nullptr);
    if (flags & Transform::kScaleChanged)
        rebuild = true;
    if (!rebuild && (flags & (Transform::kPositionChanged | Transform::kRotationChanged)))
    {
        // Ground fixtures have the world pose built in, so any move rebuilds them. With a
        // Rigidbody2D on the same object the pose relative to the body is identity and a move
        // changes nothing. Under an ancestor's body only a changed local pose matters.
        if (m_Static)
            rebuild = true;
        else if (!go->FindComponentDerived(Rigidbody2D::kClassID))
            rebuild = HasTransformChanged();
    }
    if (rebuild)
        CreateShapes(nullptr);
}

void Collider2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Quarn::GameObject* go = GetGameObjectPtr();
    if (go && go->IsActive())
        CreateShapes(nullptr);
}

void Collider2D::AddToManager()
{
    // AwakeAfterLoad may have built the fixtures already, and this check avoids doing it twice.
    if (m_Fixtures.empty())
        CreateShapes(nullptr);
}

void Collider2D::RemoveFromManager() { Cleanup(); }

void Collider2D::SupportedMessagesDidChange(uint32_t mask) { GetCollisionListener2D().SupportedMessagesChanged(this, mask); }

void Collider2D::Deactivate(int mode)
{
    Super::Deactivate(mode);
    Cleanup();
    // Comes last, since Cleanup can still call the listener with this collider.
    GetCollisionListener2D().RemoveCollider(this);
}

void Collider2D::Reset()
{
    Super::Reset();
    m_Material = nullptr;
    m_IsTrigger = false;
}

void RegisterClassCallbacks_Collider2D()
{
    RegisterClassCallbacks(
        Collider2D::kClassID, &RegisterObjectClass<Collider2D>,
        [] {
            // The handler reads the message's integer as the change flags, so the registered value
            // type has to stay an int.
            RegisterMessageCallback(
                Collider2D::kClassID, kTransformChanged,
                [](Object* receiver, int, MessageData& data) { static_cast<Collider2D*>(receiver)->TransformChanged(int(data.GetInt())); },
                kMessageValueInt);
        },
        nullptr, nullptr);
}

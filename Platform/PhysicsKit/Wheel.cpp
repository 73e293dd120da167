// Ray-cast wheels: before every step each wheel casts its suspension ray; on ground, the spring
// and damper push the body along the suspension at the contact, and the tyre functions turn the
// slips at the contact into forces along and across the wheel. Sideways forces never exceed
// what stops the contact's sliding within the step (a body resting on its wheels does not
// jitter); the wheel's spin follows the ground when it rolls freely, is driven by the motor
// torque and held by the brake torque.
#include "Platform/PhysicsKit/PhysicsKitInternal.h"

#include <algorithm>
#include <cmath>

namespace PhysicsKit
{
bool TireFunctionDesc::IsValid() const
{
    return std::isfinite(extremumSlip) && std::isfinite(asymptoteSlip) && extremumSlip > 0.0f && extremumSlip < asymptoteSlip &&
           extremumValue > 0.0f && asymptoteValue > 0.0f && stiffnessFactor >= 0.0f && std::isfinite(extremumValue) &&
           std::isfinite(asymptoteValue) && std::isfinite(stiffnessFactor);
}

// A parabola from 0 up to the extremum (flat there), then a cubic ease to the asymptote.
float TireFunctionDesc::Evaluate(float slip) const
{
    const float s = std::fabs(slip);
    float value;
    if (s < extremumSlip)
    {
        const float t = s / extremumSlip;
        value = extremumValue * (1.0f - (1.0f - t) * (1.0f - t)); // rises steeply, flat at the extremum
    }
    else if (s < asymptoteSlip)
    {
        const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        value = extremumValue + (asymptoteValue - extremumValue) * (3.0f * t * t - 2.0f * t * t * t);
    }
    else
        value = asymptoteValue;
    return value * stiffnessFactor;
}

void Shape::SetWheel(const WheelDesc& wheel)
{
    if (m_Type != kShapeWheel)
        return;
    ShapeDesc check = m_Desc;
    check.wheel = wheel;
    if (!check.IsValid())
        return;
    const bool resized = wheel.radius != m_Desc.wheel.radius;
    m_Desc.wheel = wheel;
    if (resized)
    {
        m_Impl->geometry = std::make_unique<btSphereShape>(wheel.radius);
        m_Impl->geometry->setUserPointer(this);
    }
}

namespace
{
// The closest solid thing under a wheel, never its own body nor a trigger.
struct WheelRay : btCollisionWorld::ClosestRayResultCallback
{
    const btCollisionObject* own;
    WheelRay(const btVector3& from, const btVector3& to, const btCollisionObject* self) : ClosestRayResultCallback(from, to), own(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object == own || (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
};
} // namespace

void StepWheels(Scene& scene, float dt)
{
    if (!(dt > 0.0f))
        return;
    btDiscreteDynamicsWorld& world = *scene.GetImpl()->world;
    for (Actor* actor : scene.m_Actors)
    {
        if (!actor->IsDynamic() || actor->IsKinematic() || actor->m_WheelCount == 0)
            continue;
        btRigidBody& body = *actor->GetImpl()->body;
        if (!body.isActive())
            continue;
        const btTransform actorPose = body.getWorldTransform() * actor->GetImpl()->centerOfMass.inverse();
        const int wheels = actor->m_WheelCount;
        // Every wheel sees the body's motion as it was before any wheel pushed it, so the
        // order of the wheels makes no difference.
        const btVector3 linear = body.getLinearVelocity(), angular = body.getAngularVelocity();
        auto velocityAt = [&](const btVector3& rel) { return linear + angular.cross(rel); };
        for (Shape* s : actor->GetShapes())
        {
            if (s->GetType() != kShapeWheel)
                continue;
            const WheelDesc& w = s->GetWheel();
            WheelContact& contact = s->m_WheelContact;
            contact = WheelContact{};
            const btTransform pose = actorPose * ToBt(s->GetLocalPose());
            const btVector3 down = -pose.getBasis().getColumn(1).normalized();
            const btVector3 axle = pose.getBasis().getColumn(0).normalized();
            const btVector3 from = pose.getOrigin();
            const float reach = w.suspensionTravel + w.radius;
            WheelRay ray(from, from + down * reach, &body);
            world.rayTest(from, from + down * reach, ray);
            if (!ray.hasHit())
            {
                s->m_WheelSpin *= 0.99f;
                continue;
            }
            const float hit = float(ray.m_closestHitFraction) * reach;
            const float length = std::clamp(hit - w.radius, 0.0f, w.suspensionTravel);
            const float compression = w.suspensionTravel - length;
            const btVector3 point = ray.m_hitPointWorld;
            const btVector3 normal = ray.m_hitNormalWorld.normalized();
            const btVector3 rel = point - body.getCenterOfMassPosition();
            btVector3 velocity = velocityAt(rel);
            if (const btRigidBody* ground = btRigidBody::upcast(ray.m_collisionObject))
                velocity -= ground->getVelocityInLocalPoint(point - ground->getCenterOfMassPosition());
            // Suspension: the spring from its target, damped by the closing speed along it.
            const float closing = float(velocity.dot(down));
            float force = w.spring * (compression - w.targetValue * w.suspensionTravel) + w.damper * closing;
            force = std::max(force, 0.0f);
            body.applyImpulse(-down * (force * dt), rel);

            // Tyre forces act at the height of the centre of mass (along the suspension), so
            // they do not roll the body over its wheels.
            const btVector3 level = rel - down * rel.dot(down);
            // Tyre directions in the contact plane.
            btVector3 side = axle - normal * normal.dot(axle);
            if (side.length2() < 1e-12f)
                continue;
            side.normalize();
            const btVector3 forward = side.cross(normal).normalized() * -1.0f;
            // The sliding the tyre sees, where its forces act: turning about the contact's
            // level does not count as sliding.
            btVector3 sliding = velocityAt(level);
            if (const btRigidBody* ground = btRigidBody::upcast(ray.m_collisionObject))
                sliding -= ground->getVelocityInLocalPoint(point - ground->getCenterOfMassPosition());
            const float vForward = float(sliding.dot(forward));
            const float vSide = float(sliding.dot(side));
            const float invMass = body.getInvMass() > 0 ? float(body.getInvMass()) : 0.0f;
            const float share = invMass > 0.0f ? 1.0f / (invMass * float(std::max(wheels, 1))) : 0.0f;
            // Sideways: slip is the angle of the contact's sliding.
            const float lateralSlip = std::atan2(vSide, std::max(std::fabs(vForward), 0.1f));
            float lateral = w.lateral.Evaluate(lateralSlip) * dt;
            lateral = std::min(lateral, std::fabs(vSide) * share);
            body.applyImpulse(side * (vSide > 0.0f ? -lateral : lateral), level);
            // Lengthwise: the wheel's spin against the ground; a free wheel rolls with it.
            const float wheelInertia = 0.5f / w.inverseWheelMass * w.radius * w.radius;
            s->m_WheelSpin += (w.motorTorque / std::max(wheelInertia, 1e-6f)) * dt;
            if (w.brakeTorque > 0.0f)
            {
                const float stop = w.brakeTorque / std::max(wheelInertia, 1e-6f) * dt;
                s->m_WheelSpin = std::fabs(s->m_WheelSpin) <= stop ? 0.0f : s->m_WheelSpin - std::copysign(stop, s->m_WheelSpin);
            }
            else if (w.motorTorque == 0.0f)
                s->m_WheelSpin = vForward / w.radius;
            const float surface = s->m_WheelSpin * w.radius;
            const float longitudinalSlip = (surface - vForward) / std::max(std::fabs(vForward), 0.1f);
            float lengthwise = w.longitudinal.Evaluate(longitudinalSlip) * dt;
            lengthwise = std::min(lengthwise, std::fabs(surface - vForward) * share);
            body.applyImpulse(forward * (surface > vForward ? lengthwise : -lengthwise), level);

            contact.grounded = true;
            contact.point = FromBt(point);
            contact.normal = FromBt(normal);
            contact.suspensionLength = length;
            contact.suspensionForce = force;
            contact.lateralSlip = lateralSlip;
            contact.longitudinalSlip = longitudinalSlip;
            const auto* info = static_cast<const ObjectInfo*>(ray.m_collisionObject->getUserPointer());
            contact.other = info ? info->shape : nullptr;
        }
    }
}
} // namespace PhysicsKit

// Joints over Bullet constraints: revolute and six-axis joints are generic six-degree springs
// (btGeneric6DofSpring2Constraint) between the actors' frames; the distance joint is our own
// one-row constraint along the line between the anchors (Bullet has none with a minimum, a
// maximum and a spring). Frames are kept in the actors' frames and moved into the bodies'
// centre-of-mass frames before every step, so a body whose mass frame changes keeps its joints.
// Breaking compares the force and the torque (about the anchor) that a joint transmitted in a
// step, read back from the solver's feedback, with the joint's limits.
#include "Platform/PhysicsKit/PhysicsKitInternal.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

namespace PhysicsKit
{
namespace
{
bool NonZero(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z > 1e-12f; }

// The frame of one actor slot: x along the axis, y along the normal made perpendicular to it.
btTransform SlotFrame(const Vec3& anchor, const Vec3& axis, const Vec3& normal)
{
    btVector3 x = ToBt(axis).normalized();
    btVector3 y = ToBt(normal) - x * x.dot(ToBt(normal));
    if (y.length2() < 1e-12f)
    {
        btVector3 z;
        btPlaneSpace1(x, y, z);
    }
    y.normalize();
    const btVector3 z = x.cross(y);
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    return btTransform(basis, ToBt(anchor));
}

// Keeps the anchors of a distance joint between the smallest and the largest distance: one row
// along the line between them while a hard limit is passed; with the spring on, forces instead.
struct DistanceConstraint : btTypedConstraint
{
    btVector3 pivotA, pivotB; // in the bodies' centre-of-mass frames
    const JointDesc* desc;

    DistanceConstraint(btRigidBody& a, btRigidBody& b, const JointDesc& d) : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), desc(&d) {}

    void Ends(btVector3& pa, btVector3& pb) const
    {
        pa = m_rbA.getCenterOfMassTransform() * pivotA;
        pb = m_rbB.getCenterOfMassTransform() * pivotB;
    }
    // Which bound is passed: +1 the largest, -1 the smallest, 0 none.
    int Passed(float d) const
    {
        if ((desc->flags & kDistanceMaxEnabled) && d > desc->maxDistance)
            return 1;
        if ((desc->flags & kDistanceMinEnabled) && d < desc->minDistance)
            return -1;
        return 0;
    }
    void getInfo1(btConstraintInfo1* info) override
    {
        btVector3 pa, pb;
        Ends(pa, pb);
        const bool soft = (desc->flags & kDistanceSpringEnabled) != 0;
        info->m_numConstraintRows = !soft && Passed(float((pb - pa).length())) != 0 ? 1 : 0;
        info->nub = 6 - info->m_numConstraintRows;
    }
    void getInfo2(btConstraintInfo2* info) override
    {
        btVector3 pa, pb;
        Ends(pa, pb);
        const btVector3 line = pb - pa;
        const float d = float(line.length());
        const int passed = Passed(d);
        if (passed == 0 || d < 1e-6f)
            return;
        const btVector3 n = line / d;
        const btVector3 ra = pa - m_rbA.getCenterOfMassPosition(), rb = pb - m_rbB.getCenterOfMassPosition();
        const btVector3 ja = ra.cross(n), jb = rb.cross(n);
        for (int i = 0; i < 3; ++i)
        {
            info->m_J1linearAxis[i] = n[i];
            info->m_J1angularAxis[i] = ja[i];
            info->m_J2linearAxis[i] = -n[i];
            info->m_J2angularAxis[i] = -jb[i];
        }
        const float bound = passed > 0 ? desc->maxDistance : desc->minDistance;
        info->m_constraintError[0] = info->fps * info->erp * (d - bound);
        info->m_lowerLimit[0] = passed > 0 ? 0.0f : -SIMD_INFINITY;
        info->m_upperLimit[0] = passed > 0 ? SIMD_INFINITY : 0.0f;
    }
    // The spring of a soft distance joint: pulls back towards the range it left, damped along
    // the line.
    void ApplySpring()
    {
        if (!(desc->flags & kDistanceSpringEnabled))
            return;
        btVector3 pa, pb;
        Ends(pa, pb);
        const btVector3 line = pb - pa;
        const float d = float(line.length());
        const int passed = Passed(d);
        if (passed == 0 || d < 1e-6f)
            return;
        const btVector3 n = line / d;
        const btVector3 ra = pa - m_rbA.getCenterOfMassPosition(), rb = pb - m_rbB.getCenterOfMassPosition();
        const float opening = float((m_rbB.getVelocityInLocalPoint(rb) - m_rbA.getVelocityInLocalPoint(ra)).dot(n));
        const float bound = passed > 0 ? desc->maxDistance : desc->minDistance;
        const btVector3 force = n * (desc->spring.spring * (d - bound) + desc->spring.damper * opening);
        m_rbA.applyForce(force, ra);
        m_rbB.applyForce(-force, rb);
    }
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }
};

// A six-axis limit pair: locked, limited to [lo, hi], or free.
void Motion(btGeneric6DofSpring2Constraint& c, int index, int motion, float lo, float hi)
{
    if (motion == kMotionLocked)
        c.setLimit(index, 0, 0);
    else if (motion == kMotionLimited)
        c.setLimit(index, std::min(lo, hi), std::max(lo, hi));
    else
        c.setLimit(index, 1, -1);
}

void Drive(btGeneric6DofSpring2Constraint& c, int index, const JointDriveDesc& drive, float target, float velocity)
{
    const bool position = (drive.driveType & 1) != 0, speed = (drive.driveType & 2) != 0;
    c.enableSpring(index, position && drive.spring > 0.0f);
    if (position && drive.spring > 0.0f)
    {
        c.setStiffness(index, drive.spring);
        c.setDamping(index, drive.damping);
        c.setEquilibriumPoint(index, target);
    }
    c.enableMotor(index, speed);
    if (speed)
    {
        c.setTargetVelocity(index, velocity);
        c.setMaxMotorForce(index, drive.forceLimit);
    }
}
} // namespace

struct Joint::Impl
{
    std::unique_ptr<btTypedConstraint> constraint;
    btJointFeedback feedback;
    btTransform frame[2];    // in the actors' frames (the world's for a null slot)
    bool inWorld = false;
};

bool JointDesc::IsValid() const
{
    if ((!actor[0] && !actor[1]) || actor[0] == actor[1])
        return false;
    if (!(actor[0] && actor[0]->IsDynamic()) && !(actor[1] && actor[1]->IsDynamic()))
        return false;
    for (int i = 0; i < 2; ++i)
        if (!Finite(localAnchor[i]) || !Finite(localAxis[i]) || !Finite(localNormal[i]) || !NonZero(localAxis[i]) || !NonZero(localNormal[i]))
            return false;
    if (!(maxForce >= 0.0f) || !(maxTorque >= 0.0f))
        return false;
    if (type == kJointDistance)
        return std::isfinite(minDistance) && std::isfinite(maxDistance) && minDistance >= 0.0f && minDistance <= maxDistance &&
               spring.spring >= 0.0f && spring.damper >= 0.0f;
    return type == kJointRevolute || type == kJointD6;
}

Joint::Joint(Scene& scene, const JointDesc& desc) : m_Scene(&scene), m_Desc(desc), m_Impl(std::make_unique<Impl>())
{
    userData = desc.userData;
    Build();
}

Joint::~Joint() { Detach(); }

void Joint::Detach()
{
    if (m_Impl->constraint && m_Impl->inWorld)
        m_Scene->GetImpl()->world->removeConstraint(m_Impl->constraint.get());
    m_Impl->inWorld = false;
    m_Impl->constraint.reset();
}

bool Joint::LoadFromDesc(const JointDesc& desc)
{
    if (desc.type != m_Desc.type || !desc.IsValid())
        return false;
    for (Actor* a : desc.actor)
        if (a && &a->GetScene() != m_Scene)
            return false;
    m_Desc = desc;
    userData = desc.userData;
    m_State = kJointSimulating;
    Build();
    return true;
}

namespace
{
btRigidBody& BodyOf(Actor* actor)
{
    if (actor && actor->IsDynamic())
        return *actor->GetImpl()->body;
    return btTypedConstraint::getFixedBody();
}

// A slot's frame in its body's centre-of-mass frame; a static or absent actor is the world.
btTransform BodyFrame(Actor* actor, const btTransform& frame)
{
    if (!actor)
        return frame;
    if (!actor->IsDynamic())
        return ToBt(actor->GetGlobalPose()) * frame;
    return actor->GetImpl()->centerOfMass.inverse() * frame;
}
} // namespace

void Joint::Build()
{
    Detach();
    const JointDesc& d = m_Desc;
    for (int i = 0; i < 2; ++i)
        m_Impl->frame[i] = SlotFrame(d.localAnchor[i], d.localAxis[i], d.localNormal[i]);
    btRigidBody& a = BodyOf(d.actor[0]);
    btRigidBody& b = BodyOf(d.actor[1]);
    const btTransform fa = BodyFrame(d.actor[0], m_Impl->frame[0]), fb = BodyFrame(d.actor[1], m_Impl->frame[1]);
    if (d.type == kJointDistance)
    {
        auto c = std::make_unique<DistanceConstraint>(a, b, m_Desc);
        c->pivotA = fa.getOrigin();
        c->pivotB = fb.getOrigin();
        m_Impl->constraint = std::move(c);
    }
    else
    {
        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, fa, fb, RO_XYZ);
        for (int i = 0; i < 6; ++i)
        {
            c->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, i);
            c->setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, i);
        }
        if (d.type == kJointRevolute)
        {
            c->setLinearLowerLimit(btVector3(0, 0, 0));
            c->setLinearUpperLimit(btVector3(0, 0, 0));
            c->setLimit(4, 0, 0);
            c->setLimit(5, 0, 0);
            if (d.flags & kRevoluteLimitEnabled)
            {
                c->setLimit(3, std::min(d.limitLow.value, d.limitHigh.value), std::max(d.limitLow.value, d.limitHigh.value));
                c->setBounce(3, std::max(d.limitLow.restitution, d.limitHigh.restitution));
            }
            else
                c->setLimit(3, 1, -1);
            if (d.flags & kRevoluteSpringEnabled)
            {
                c->enableSpring(3, true);
                c->setStiffness(3, d.spring.spring);
                c->setDamping(3, d.spring.damper);
                c->setEquilibriumPoint(3, d.spring.targetValue);
            }
            if (d.flags & kRevoluteMotorEnabled)
            {
                c->enableMotor(3, true);
                c->setTargetVelocity(3, d.motor.velTarget);
                c->setMaxMotorForce(3, d.motor.maxForce);
            }
        }
        else
        {
            const float r = d.linearLimit.value;
            Motion(*c, 0, d.xMotion, -r, r);
            Motion(*c, 1, d.yMotion, -r, r);
            Motion(*c, 2, d.zMotion, -r, r);
            Motion(*c, 3, d.twistMotion, d.twistLimitLow.value, d.twistLimitHigh.value);
            // Rotation about y is limited to a quarter turn each way in this axis order.
            const float halfPi = SIMD_HALF_PI * 0.999f;
            Motion(*c, 4, d.swing1Motion, std::max(-d.swing1Limit.value, -halfPi), std::min(d.swing1Limit.value, halfPi));
            Motion(*c, 5, d.swing2Motion, -d.swing2Limit.value, d.swing2Limit.value);
            for (int i = 0; i < 3; ++i)
                c->setBounce(i, d.linearLimit.restitution);
            c->setBounce(3, std::max(d.twistLimitLow.restitution, d.twistLimitHigh.restitution));
            c->setBounce(4, d.swing1Limit.restitution);
            c->setBounce(5, d.swing2Limit.restitution);
            const JointDriveDesc* linear[3] = {&d.xDrive, &d.yDrive, &d.zDrive};
            const float target[3] = {d.drivePosition.x, d.drivePosition.y, d.drivePosition.z};
            const float speed[3] = {d.driveLinearVelocity.x, d.driveLinearVelocity.y, d.driveLinearVelocity.z};
            for (int i = 0; i < 3; ++i)
                Drive(*c, i, *linear[i], target[i], speed[i]);
            // The target orientation as rotations about x, y and z; a slerp drive works on all
            // three alike.
            btScalar ex, ey, ez;
            btMatrix3x3(ToBt(d.driveOrientation)).getEulerZYX(ez, ey, ex);
            const bool slerp = (d.flags & kD6SlerpDrive) != 0;
            const float angles[3] = {float(ex), float(ey), float(ez)};
            const float spins[3] = {d.driveAngularVelocity.x, d.driveAngularVelocity.y, d.driveAngularVelocity.z};
            const JointDriveDesc* angular[3] = {slerp ? &d.slerpDrive : &d.twistDrive, slerp ? &d.slerpDrive : &d.swingDrive,
                                                slerp ? &d.slerpDrive : &d.swingDrive};
            for (int i = 0; i < 3; ++i)
                Drive(*c, 3 + i, *angular[i], angles[i], spins[i]);
        }
        m_Impl->constraint = std::move(c);
    }
    m_Impl->feedback = btJointFeedback();
    m_Impl->constraint->setJointFeedback(&m_Impl->feedback);
    m_Impl->constraint->enableFeedback(true);
    m_Scene->GetImpl()->world->addConstraint(m_Impl->constraint.get(), true);
    m_Impl->inWorld = true;
    for (Actor* actor : d.actor)
        if (actor && actor->IsDynamic())
            actor->WakeUp();
}

void Joint::SetDriveOrientation(const Quat& q)
{
    if (m_Desc.type != kJointD6)
        return;
    m_Desc.driveOrientation = q;
    if (m_Impl->constraint && m_State == kJointSimulating)
        Build();
}

float Joint::GetAngle() const
{
    auto* c = dynamic_cast<btGeneric6DofSpring2Constraint*>(m_Impl->constraint.get());
    if (!c)
        return 0.0f;
    c->calculateTransforms();
    return float(c->getAngle(0));
}

// Before a step: frames follow the bodies' mass frames, feedback starts at zero, soft distance
// joints push and pull.
void PrepareJoints(Scene& scene)
{
    for (Joint* joint : scene.GetImpl()->joints)
    {
        Joint::Impl& j = *joint->GetImpl();
        if (!j.constraint || !j.inWorld)
            continue;
        JointDesc d;
        joint->SaveToDesc(d);
        const btTransform fa = BodyFrame(d.actor[0], j.frame[0]), fb = BodyFrame(d.actor[1], j.frame[1]);
        if (auto* c = dynamic_cast<btGeneric6DofSpring2Constraint*>(j.constraint.get()))
            c->setFrames(fa, fb);
        else if (auto* c = dynamic_cast<DistanceConstraint*>(j.constraint.get()))
        {
            c->pivotA = fa.getOrigin();
            c->pivotB = fb.getOrigin();
            c->ApplySpring();
        }
        j.feedback = btJointFeedback();
    }
}

Joint* Scene::CreateJoint(const JointDesc& desc)
{
    if (!desc.IsValid())
        return nullptr;
    for (Actor* a : desc.actor)
        if (a && &a->GetScene() != this)
            return nullptr;
    auto* joint = new Joint(*this, desc);
    m_Impl->joints.push_back(joint);
    return joint;
}

void Scene::ReleaseJoint(Joint& joint)
{
    auto& joints = m_Impl->joints;
    auto it = std::find(joints.begin(), joints.end(), &joint);
    if (it != joints.end())
        joints.erase(it);
    delete &joint;
}

int Scene::GetJointCount() const { return int(m_Impl->joints.size()); }

// After a step: a joint that carried more than its limits breaks, is told about and freed.
void Scene::BreakJoints(float dt)
{
    std::vector<std::pair<Joint*, float>> broken;
    for (Joint* joint : m_Impl->joints)
    {
        Joint::Impl& j = *joint->GetImpl();
        if (!j.constraint || !j.inWorld || joint->GetState() != kJointSimulating)
            continue;
        JointDesc d;
        joint->SaveToDesc(d);
        const btVector3 force = j.feedback.m_appliedForceBodyA;
        btRigidBody& a = j.constraint->getRigidBodyA();
        const btVector3 anchor = a.getCenterOfMassTransform() * BodyFrame(d.actor[0], j.frame[0]).getOrigin();
        const btVector3 torque = j.feedback.m_appliedTorqueBodyA - (anchor - a.getCenterOfMassPosition()).cross(force);
        const float f = float(force.length()), t = float(torque.length());
        const bool byForce = f > d.maxForce, byTorque = t > d.maxTorque;
        if (byForce || byTorque)
            broken.push_back({joint, std::max(byForce ? f : 0.0f, byTorque ? t : 0.0f) * dt});
    }
    for (auto& [joint, impulse] : broken)
    {
        joint->m_State = kJointBroken;
        joint->Detach();
        if (m_Sink)
            m_Sink->OnJointBreak(*joint, impulse);
        ReleaseJoint(*joint);
    }
}

// An actor going away leaves its joints without a constraint, broken but not told.
void Joint::ForgetActor(Actor& actor)
{
    if (m_Desc.actor[0] != &actor && m_Desc.actor[1] != &actor)
        return;
    Detach();
    m_State = kJointBroken;
    for (Actor*& a : m_Desc.actor)
        if (a == &actor)
            a = nullptr;
}
} // namespace PhysicsKit

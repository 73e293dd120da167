// 2D joints: the definitions handed to Box2D, the reference angle across re-creation,
// self-connection, no own body, enabling, and the bodies' clean-up.
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

using namespace physics2dtest;

namespace
{
// The component is created from the string and looked up by type, so T and name must mean the same
// class.
template <typename T>
T* AddJoint(Quarn::GameObject& go, const char* name)
{
    AddComponentByName(go, name, nullptr);
    return go.QueryComponent<T>();
}
} // namespace

TEST(Physics2DJoints, DistanceIsARopeToTheGround)
{
    SettingsScope scope;
    Scene scene;
    Quarn::GameObject* go = scene.NewObject("rope", {"Rigidbody2D"}, nullptr, Vector3f(0, 0, 0));
    go->QueryTransform()->SetLocalScale(Vector3f(2, 3, 1));
    auto* rope = AddJoint<DistanceJoint2D>(*go, "DistanceJoint2D");
    // This field is written directly and takes effect through SetAnchor, which makes the joint
    // again. The anchor (1, 1) times the scale (2, 3) gives the local point (2, 3), while the
    // connected one stays at (0, 1), so the two start about 2.83 apart.
    rope->m_ConnectedAnchor = Vector2f(0, 1);
    rope->SetAnchor(Vector2f(1, 1));
    auto* joint = static_cast<b2DistanceJoint*>(rope->GetJoint());
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetBodyB(), GetPhysics2DGroundBody());
    EXPECT_FLOAT_EQ(joint->GetMaxLength(), 1.0f);
    EXPECT_FLOAT_EQ(joint->GetMinLength(), b2_linearSlop) << "no lower bound beyond Box2D's own";
    EXPECT_FLOAT_EQ(joint->GetLocalAnchorA().x, 2.0f) << "the anchor is scaled";
    EXPECT_FLOAT_EQ(joint->GetLocalAnchorA().y, 3.0f);
    EXPECT_FLOAT_EQ(joint->GetLocalAnchorB().y, 1.0f) << "the connected anchor is a world point";
    // Pulled away, the rope holds it within its length.
    go->QueryComponent<Rigidbody2D>()->GetBody()->SetLinearVelocity(b2Vec2(0, -50));
    // The joint begins longer than its maximum of 1 and the body is also thrown downwards, so
    // these steps must both draw it in and stop its fall. The check leaves 5 percent for the
    // solver.
    Step(30);
    const b2Vec2 a = joint->GetAnchorA(), b = joint->GetAnchorB();
    EXPECT_LT((a - b).Length(), 1.05f);
}

TEST(Physics2DJoints, SpringFrequencyZeroIsRigid)
{
    SettingsScope scope;
    Scene scene;
    Quarn::GameObject* go = scene.NewObject("spring", {"Rigidbody2D", "CircleCollider2D"}, nullptr, Vector3f(0, -2, 0));
    auto* spring = AddJoint<SpringJoint2D>(*go, "SpringJoint2D");
    spring->m_Distance = 2.0f;
    spring->m_Frequency = 0.0f;
    // Plain field writes do not reach Box2D; RecreateJoint builds the joint from them. At
    // frequency 0 the minimum and the maximum length are both 2, which makes it a rod.
    spring->RecreateJoint();
    auto* rod = static_cast<b2DistanceJoint*>(spring->GetJoint());
    ASSERT_NE(rod, nullptr);
    EXPECT_FLOAT_EQ(rod->GetMinLength(), 2.0f);
    EXPECT_FLOAT_EQ(rod->GetMaxLength(), 2.0f);
    spring->m_Frequency = 4.0f;
    spring->m_DampingRatio = 0.5f;
    spring->RecreateJoint();
    // Fetched again because RecreateJoint replaces the Box2D joint; rod must not be used from here
    // on.
    auto* soft = static_cast<b2DistanceJoint*>(spring->GetJoint());
    EXPECT_GT(soft->GetStiffness(), 0.0f);
    EXPECT_GT(soft->GetDamping(), 0.0f);
    spring->m_DampingRatio = 1.5f;
    spring->m_Distance = 0.0f;
    // CheckConsistency brings the fields back into range: the ratio goes from 1.5 down to 1, and
    // the distance from 0 up to 0.005.
    spring->CheckConsistency();
    EXPECT_EQ(spring->m_DampingRatio, 1.0f);
    EXPECT_EQ(spring->m_Distance, 0.005f);
}

TEST(Physics2DJoints, HingeAndSliderDefinitions)
{
    Scene scene;
    SettingsScope scope;
    Quarn::GameObject* go = scene.NewObject("h", {"Rigidbody2D"});
    auto* hinge = AddJoint<HingeJoint2D>(*go, "HingeJoint2D");
    hinge->m_AngleLimits.m_LowerAngle = 90.0f;
    hinge->m_AngleLimits.m_UpperAngle = -90.0f;
    // The definition is examined by itself, apart from the joint the component made. Limits of 90
    // and -90 come out sorted and in radians, and the reference angle of 0.5 passes through
    // unchanged.
    const b2RevoluteJointDef h = MakeHingeJointDef(*hinge, Vector2f(1, 1), Vector2f(1, 1), 0.0f, 0.5f);
    EXPECT_NEAR(h.lowerAngle, -1.5707964f, 1e-6f) << "inverted limits are exchanged";
    EXPECT_NEAR(h.upperAngle, 1.5707964f, 1e-6f);
    EXPECT_FLOAT_EQ(h.referenceAngle, 0.5f);

    Quarn::GameObject* so = scene.NewObject("s", {"Rigidbody2D"});
    auto* slider = AddJoint<SliderJoint2D>(*so, "SliderJoint2D");
    // The axis for an angle is (sin, -cos): 0 degrees gives (0, -1), straight down, and 90 degrees
    // gives (1, 0).
    struct Case
    {
        float angle;
        b2Vec2 axis;
    } cases[] = {{0.0f, b2Vec2(0, -1)}, {90.0f, b2Vec2(1, 0)}};
    for (const Case& c : cases)
    {
        slider->m_Angle = c.angle;
        const b2PrismaticJointDef d = MakeSliderJointDef(*slider, Vector2f(1, 1), Vector2f(1, 1), b2Rot(0.0f), 0.0f, 0.0f);
        EXPECT_NEAR(d.localAxisA.x, c.axis.x, 1e-6f) << c.angle;
        EXPECT_NEAR(d.localAxisA.y, c.axis.y, 1e-6f) << c.angle;
    }
    // The speed is multiplied by pi / 180 on its way into the definition, so 180 comes out as
    // 3.1415927.
    slider->m_Motor.m_MotorSpeed = 180.0f;
    slider->m_TranslationLimits.m_LowerTranslation = 2.0f;
    slider->m_TranslationLimits.m_UpperTranslation = -1.0f;
    const b2PrismaticJointDef d = MakeSliderJointDef(*slider, Vector2f(1, 1), Vector2f(1, 1), b2Rot(0.0f), 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(d.motorSpeed, 3.1415927f) << "the degree factor is kept";
    EXPECT_FLOAT_EQ(d.lowerTranslation, -1.0f) << "inverted limits are exchanged, not handed to Box2D's assert";
    EXPECT_FLOAT_EQ(d.upperTranslation, 2.0f);
    // Now a real joint is made while the component still stores the limits as 2 and -1. Box2D
    // asserts that the lower does not exceed the upper, so the exchange has to happen on this path
    // too.
    slider->m_UseLimits = true;
    slider->RecreateJoint();
    EXPECT_NE(slider->GetJoint(), nullptr);
}

// The stored form of the hinge and the slider: their fields in stream order, and the names
// of the nested types that a type tree records.
TEST(Physics2DJoints, TheHingeAndSliderTypeTreesNameTheirFieldsAndNestedTypes)
{
    Scene scene;
    SettingsScope scope;
    Quarn::GameObject* h = scene.NewObject("h", {"Rigidbody2D"});
    Quarn::GameObject* s = scene.NewObject("s", {"Rigidbody2D"});
    struct Case
    {
        const char* className;
        Joint2D* joint;
        std::vector<const char*> fields; // after the Joint2D part
        const char* limitsField;
        const char* limitsType;
        const char* lowerName;
    } cases[] = {
        {"HingeJoint2D", AddJoint<HingeJoint2D>(*h, "HingeJoint2D"),
         {"m_Anchor", "m_ConnectedAnchor", "m_UseMotor", "m_Motor", "m_UseLimits", "m_AngleLimits"}, "m_AngleLimits", "JointAngleLimit2D",
         "m_AngleLimits.m_LowerAngle"},
        {"SliderJoint2D", AddJoint<SliderJoint2D>(*s, "SliderJoint2D"),
         {"m_Anchor", "m_ConnectedAnchor", "m_Angle", "m_UseMotor", "m_Motor", "m_UseLimits", "m_TranslationLimits"}, "m_TranslationLimits",
         "JointTranslationLimits2D", "m_TranslationLimits.m_LowerTranslation"},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.joint, nullptr) << c.className;
        TypeTree tree;
        GenerateTypeTree(*c.joint, tree);
        EXPECT_EQ(tree.m_Type, c.className);
        // Guards the step back from the end: the listed fields are the last 6 children of the
        // hinge and the last 7 of the slider, whatever the base class puts before them. Their
        // count is made signed before the minus, as an unsigned one would wrap round.
        ASSERT_GE(tree.m_Children.size(), c.fields.size()) << c.className;
        auto it = tree.m_Children.end();
        std::advance(it, -std::ptrdiff_t(c.fields.size()));
        for (const char* name : c.fields)
            EXPECT_EQ((it++)->m_Name, name) << c.className;
        const TypeTree* motor = FindTypeTreeNode(tree, "m_Motor");
        ASSERT_NE(motor, nullptr) << c.className;
        EXPECT_EQ(motor->m_Type, "JointMotor2D");
        const TypeTree* limits = FindTypeTreeNode(tree, c.limitsField);
        ASSERT_NE(limits, nullptr) << c.className;
        EXPECT_EQ(limits->m_Type, c.limitsType);
        EXPECT_NE(FindTypeTreeNode(tree, c.lowerName), nullptr) << c.className;
    }
}

TEST(Physics2DJoints, AnchorSettersKeepTheReferenceAngle)
{
    SettingsScope scope;
    Scene scene;
    Quarn::GameObject* go = scene.NewObject("wheel", {"Rigidbody2D", "CircleCollider2D"});
    go->QueryTransform()->SetRotation(EulerToQuaternion(Vector3f(0, 0, 0.3f)));
    auto* hinge = AddJoint<HingeJoint2D>(*go, "HingeJoint2D");
    ASSERT_NE(hinge->GetJoint(), nullptr);
    // The reference is the angle of body B less that of body A: the ground's 0 minus 0.3 gives
    // -0.3.
    const float reference = static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle();
    EXPECT_NEAR(reference, -0.3f, 1e-5f) << "measured from the bodies' angles";
    go->QueryComponent<Rigidbody2D>()->GetBody()->SetTransform(b2Vec2(0, 0), 1.2f);
    // SetAnchor makes the joint again while the body stands at 1.2. Measuring at that moment would
    // give -1.2 and shift the hinge's zero, so the old -0.3 has to be carried over.
    hinge->SetAnchor(Vector2f(0.1f, 0));
    EXPECT_FLOAT_EQ(static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle(), reference) << "kept across re-creation";
    // Disabled and enabled again: measured afresh.
    hinge->SetEnabled(false);
    EXPECT_EQ(hinge->GetJoint(), nullptr);
    hinge->SetEnabled(true);
    ASSERT_NE(hinge->GetJoint(), nullptr);
    EXPECT_NEAR(static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle(), -1.2f, 1e-5f);
}

TEST(Physics2DJoints, NoJointToItselfOrWithoutAnOwnBody)
{
    SettingsScope scope;
    Scene scene;
    Quarn::GameObject* go = scene.NewObject("self", {"Rigidbody2D"});
    auto* hinge = AddJoint<HingeJoint2D>(*go, "HingeJoint2D");
    // Static because the handler is a lambda without captures, which cannot reach an ordinary
    // local. It is cleared because it would keep its lines if the test ran twice in one process.
    static std::vector<std::string> logged;
    logged.clear();
    SetLogEntryHandler([](const char* message, const char*, LogType) { logged.push_back(message); }, false);
    hinge->SetConnectedBody(go->QueryComponent<Rigidbody2D>());
    hinge->RecreateJoint();
    // Taken off before the checks, since a failing ASSERT leaves the test at once and the handler
    // would stay in place.
    SetLogEntryHandler(nullptr, false);
    EXPECT_EQ(hinge->GetJoint(), nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Cannot create 2D joint on 'self' as it connects to itself."), std::string::npos);
    // A joint whose own Rigidbody2D is gone makes no joint rather than reaching for a null body.
    hinge->SetConnectedBody(nullptr);
    // The connected body was cleared first, so the missing own body is the only reason left for
    // having no joint.
    DestroyObjectChecked(go->QueryComponent<Rigidbody2D>(), true);
    hinge->RecreateJoint();
    EXPECT_EQ(hinge->GetJoint(), nullptr);
}

TEST(Physics2DJoints, DeactivatingTheConnectedBodyRemovesTheJoint)
{
    SettingsScope scope;
    Scene scene;
    Quarn::GameObject* a = scene.NewObject("a", {"Rigidbody2D"});
    Quarn::GameObject* b = scene.NewObject("b", {"Rigidbody2D"}, nullptr, Vector3f(2, 0, 0));
    auto* hinge = AddJoint<HingeJoint2D>(*a, "HingeJoint2D");
    hinge->SetConnectedBody(b->QueryComponent<Rigidbody2D>());
    hinge->RecreateJoint();
    ASSERT_NE(hinge->GetJoint(), nullptr);
    EXPECT_EQ(hinge->GetJoint()->GetBodyB(), b->QueryComponent<Rigidbody2D>()->GetBody());
    // The hinge belongs to the object that stays active, but Box2D destroys a body's joints along
    // with the body. The component must drop its pointer as well, or GetJoint would return a joint
    // that no longer exists.
    b->SetActive(false);
    EXPECT_EQ(hinge->GetJoint(), nullptr);
    EXPECT_EQ(GetPhysics2DWorld()->GetJointCount(), 0);
}

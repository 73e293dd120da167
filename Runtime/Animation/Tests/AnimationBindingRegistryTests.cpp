/*
 * Exercises the binding registry on a small real hierarchy: a root with only a Transform, and a
 * child that also has a MeshRenderer. Tests build a GenericBinding, bind it to a Transform, then
 * read and write through the resulting BoundProperty, checking both the returned value type and
 * the bound kind. The registry outlives each test, so a test that changes its registrations has to
 * put them back. The last test covers the path hashes used to find children and needs only the
 * hierarchy.
 */
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/AnimationSampling.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

namespace
{
using Quarn::GameObject;

class BindingRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = CreateGameObjectWithComponents("Root", {"Transform"});
        child = CreateGameObjectWithComponents("Child", {"Transform", "MeshRenderer"});
        child->QueryTransform()->SetParent(root->QueryTransform());
    }
    // Also removes the extra child that the path test parents under the root, as nothing else
    // destroys it.
    void TearDown() override { DestroyGameObjectHierarchy(*root); }
    // The attribute is stored as the CRC32 of its name, which is what the registry matches. The
    // default path is simply non-zero, because zero is the hash of the empty path, used here for
    // the root.
    GenericBinding Binding(int classID, const char* attribute, uint32_t path = 0x1234u) const
    {
        GenericBinding b;
        b.classID = uint16_t(classID);
        b.attribute = ComputeCRC32(attribute);
        b.path = path;
        return b;
    }
    GameObject* root = nullptr;
    GameObject* child = nullptr;
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
};
} // namespace

// A refused binding returns -1 and leaves kind at 0. The same attribute binds on the child.
TEST_F(BindingRegistry, ActiveStateBindsOnChildrenButNeverOnTheRoot)
{
    BoundProperty bound;
    EXPECT_EQ(registry.BindGeneric(Binding(1, "m_IsActive", 0), *root->QueryTransform(), bound), -1);
    EXPECT_EQ(bound.kind, 0);
    ASSERT_EQ(registry.BindGeneric(Binding(1, "m_IsActive"), *child->QueryTransform(), bound), 100001);
    EXPECT_EQ(bound.kind, 7);
    EXPECT_EQ(registry.GetFloatValue(bound), 1.0f);
    // The value switches the object on when its magnitude is above 0.001, whatever its sign. The
    // child starts active and each case reverses the state before it, so a write that did nothing
    // would fail the test. Reading gives 1 or 0, not the number written: 0.0011 comes back as 1.
    const struct
    {
        float value;
        bool active;
    } cases[] = {{0.001f, false}, {0.0011f, true}, {-0.001f, false}, {-0.0011f, true}};
    for (const auto& c : cases)
    {
        registry.SetFloatValue(bound, c.value);
        EXPECT_EQ(child->IsSelfActive(), c.active) << c.value;
        EXPECT_EQ(registry.GetFloatValue(bound), c.active ? 1.0f : 0.0f);
    }
    EXPECT_EQ(registry.BindGeneric(Binding(1, "m_Layer"), *child->QueryTransform(), bound), -1);
}

TEST_F(BindingRegistry, NativeFloatFieldsAreFoundByTheHashOfTheirPath)
{
    BoundProperty bound;
    Transform& t = *child->QueryTransform();
    ASSERT_EQ(registry.BindGeneric(Binding(4, "m_LocalPosition.y"), t, bound), 100002);
    EXPECT_EQ(bound.kind, 5);
    EXPECT_TRUE(AnimationBindingRegistry::IsFieldKind(bound));
    // The target is the Transform component itself, not its game object.
    EXPECT_EQ(bound.targetObject, &t);
    registry.SetFloatValue(bound, 2.5f);
    EXPECT_EQ(t.GetLocalPosition().y, 2.5f);
    EXPECT_EQ(registry.GetFloatValue(bound), 2.5f);
    // Unknown attributes, fields marked not animatable, bool bytes with no fixed place,
    // classes the game object lacks and classes beyond the table do not bind.
    const GenericBinding refused[] = {Binding(4, "m_LocalPosition.q"), Binding(23, "m_LightmapTilingOffset.x"), Binding(4, "m_LocalPosition"),
                                      Binding(108, "m_Intensity"), Binding(235, "m_LocalPosition.y")};
    // The property still holds the successful binding from above on the first pass, so a kind of 0
    // shows that a refusal clears old contents.
    for (const GenericBinding& b : refused)
    {
        EXPECT_EQ(registry.BindGeneric(b, t, bound), -1) << b.classID;
        EXPECT_EQ(bound.kind, 0);
        registry.SetFloatValue(bound, 1.0f); // an unbound property is skipped
    }
}

// The root has no Animator component, yet the call reports a float value and not -1. Kind stays 0,
// so callers must tell this case from a failure by the return value.
TEST_F(BindingRegistry, AnAnimatorValueIsConsumedByTheAnimator)
{
    BoundProperty bound;
    EXPECT_EQ(registry.BindGeneric(Binding(95, "Speed"), *root->QueryTransform(), bound), 100002);
    EXPECT_EQ(bound.kind, 0);
}

namespace
{
// Makes each call traceable: reading returns the target number set by BindValue, and writing
// records the value. BindValue leaves kind and binding unset, so the test can show that the
// registry fills them in. An attribute of 0 makes it refuse.
class FakeBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundProperty& b) const override { return float(b.target); }
    void SetFloatValue(const BoundProperty&, float v) const override { last = v; }
    void SetPPtrValue(const BoundProperty&, int) const override {}
    int GetPPtrValue(const BoundProperty&) const override { return 0; }
    bool GenerateBinding(const std::string&, bool, GenericBinding&) const override { return false; }
    int BindValue(Object* target, const GenericBinding& binding, BoundProperty& out) const override
    {
        if (binding.attribute == 0)
            return -1;
        out.targetObject = target;
        out.target = 42;
        return 100002;
    }
    // Mutable because the interface's setter is const.
    mutable float last = 0;
};
} // namespace

// The binding names class 23 while the registration is under 25, so this also checks that a
// renderer component finds what is registered for the general renderer class.
TEST_F(BindingRegistry, CustomTypesGoThroughTheirRegisteredBinding)
{
    FakeBinding fake;
    GenericBinding b = Binding(23, "material._Color.a");
    b.customType = 22;
    BoundProperty bound;
    // The renderers' own binding stands aside for the fake one and comes back at the end.
    IAnimationBinding* renderers = registry.FindBinding(25, 22);
    registry.RegisterBinding(25, 22, nullptr);
    EXPECT_EQ(registry.BindGeneric(b, *child->QueryTransform(), bound), -1) << "nothing registered";
    registry.RegisterBinding(25, 22, &fake);
    EXPECT_EQ(registry.FindBinding(25, 22), &fake);
    EXPECT_EQ(registry.FindBinding(137, 22), nullptr);
    ASSERT_EQ(registry.BindGeneric(b, *child->QueryTransform(), bound), 100002);
    EXPECT_EQ(bound.kind, 22);
    EXPECT_EQ(bound.binding, &fake);
    EXPECT_EQ(bound.targetObject, child->FindComponentDerived(23));
    registry.SetFloatValue(bound, 0.5f);
    EXPECT_EQ(fake.last, 0.5f);
    // 42 is the target set by the fake's BindValue, which shows that the same BoundProperty
    // reaches the getter.
    EXPECT_EQ(registry.GetFloatValue(bound), 42.0f);
    EXPECT_FALSE(AnimationBindingRegistry::IsFieldKind(bound));
    // Makes the fake refuse; the registry must pass on its -1 and reset the kind left by the
    // earlier success.
    b.attribute = 0;
    EXPECT_EQ(registry.BindGeneric(b, *child->QueryTransform(), bound), -1);
    EXPECT_EQ(bound.kind, 0);
    EXPECT_EQ(registry.BindGeneric(b, *root->QueryTransform(), bound), -1) << "no renderer on the root";
    // The fake lives on this function's stack, so the registry must let go of it before the test
    // returns.
    registry.RegisterBinding(25, 22, nullptr);
    EXPECT_EQ(registry.FindBinding(25, 22), nullptr);
    registry.RegisterBinding(25, 22, renderers);
}

TEST_F(BindingRegistry, PathHashesAreBuiltOneNameAtATime)
{
    // The running state is not the hash itself; PathHashOfState derives that. Appending a second
    // name has to give the hash of "Root/Child", so the separator is added between names but not
    // before the first.
    uint32_t state = AppendPathHash(kInitialPathHashState, "Root");
    EXPECT_EQ(PathHashOfState(state), ComputeCRC32("Root"));
    state = AppendPathHash(state, "Child");
    EXPECT_EQ(PathHashOfState(state), ComputeCRC32("Root/Child"));
    EXPECT_EQ(PathHashOfState(kInitialPathHashState), 0u) << "the empty path";

    GameObject* second = CreateGameObjectWithComponents("Second", {"Transform"});
    second->QueryTransform()->SetParent(root->QueryTransform());
    // The search starts from the empty path, so children are matched as "Child" and not
    // "Root/Child".
    const uint32_t rootState = kInitialPathHashState;
    uint32_t found = 0;
    // Tried from index 1, the search wraps round to the first child.
    EXPECT_EQ(FindChildByPathHash(*root->QueryTransform(), rootState, ComputeCRC32("Child"), 1, found), child->QueryTransform());
    // The state handed back already includes the child's name, so a search can go on one level
    // deeper from it.
    EXPECT_EQ(PathHashOfState(found), ComputeCRC32("Child"));
    EXPECT_EQ(FindChildByPathHash(*root->QueryTransform(), rootState, ComputeCRC32("Second"), 0, found), second->QueryTransform());
    EXPECT_EQ(FindChildByPathHash(*root->QueryTransform(), rootState, ComputeCRC32("Nobody"), 0, found), nullptr);
}

/*
 * Tests a transform's local and world values, matrix cache, parenting, change messages, path
 * searches, load repair and serialized form. Most tests build a small tree through the fixture,
 * change local values and compare the getters with numbers worked out by hand or with a product of
 * local matrices. The repair tests edit child lists and serialized bytes directly, to reach states
 * that the setters are not used for. The notification test stands outside the fixture and follows
 * its objects by instance ID, because its hooks destroy them in the middle of a call.
 */
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Tests/ObjectTestEnvironment.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <cmath>
#include <functional>
#include <cstring>
#include <set>
#include <gtest/gtest.h>

using Quarn::GameObject;
using TestClasses::DestroyGameObjectHierarchy;
using TestClasses::MakeGameObject;

namespace
{
// An absolute bound; the matrix comparison below scales it by the size of the expected element.
constexpr float kTolerance = 2e-4f;

// A hierarchy of game objects with transforms, destroyed with the fixture.
struct Hierarchy : testing::Test
{
    // Lists only objects made without a parent; their children are destroyed along with them.
    std::vector<GameObject*> roots;
    Transform* Make(const char* name, Transform* parent = nullptr, std::initializer_list<int> extra = {}, bool active = true)
    {
        // Component class 4 is the transform. Only the first element of extra is read, so a call
        // can add one more component at most.
        GameObject* go = extra.size() == 0 ? MakeGameObject(name, {4}, active) : MakeGameObject(name, {4, *extra.begin()}, active);
        Transform* t = go->QueryTransform();
        if (parent)
            EXPECT_TRUE(t->SetParent(parent, 0));
        else
            roots.push_back(go);
        return t;
    }
    ~Hierarchy() override
    {
        for (GameObject* go : roots)
            DestroyGameObjectHierarchy(go);
    }
};

void ExpectNear(const Vector3f& a, const Vector3f& b, float tolerance = kTolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b) { EXPECT_TRUE(CompareApproximately(a, b, 1e-3f)); }
void ExpectNear(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance = kTolerance)
{
    // The bound is relative above magnitude 1: an expected 50 allows 50 * 2e-4 = 0.01, while
    // elements near 0 keep the plain tolerance.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance * std::max(1.0f, std::fabs(b[i]))) << i;
}
Quaternionf Euler(float x, float y, float z) { return EulerToQuaternion(Vector3f(x, y, z) * (kPI / 180.0f)); }
} // namespace

using TransformTest = Hierarchy;

TEST_F(TransformTest, ARootsWorldValuesAreItsLocalOnes)
{
    Transform* root = Make("Root");
    root->SetLocalPosition(Vector3f(1, 2, 3));
    root->SetLocalRotation(Euler(10, 20, 30));
    root->SetLocalScale(Vector3f(2, 2, 2));
    ExpectNear(root->GetPosition(), Vector3f(1, 2, 3));
    ExpectSameRotation(root->GetRotation(), Euler(10, 20, 30));
    ExpectNear(root->GetLossyScale(), Vector3f(2, 2, 2));
    EXPECT_EQ(root->GetDepth(), 0);
    EXPECT_EQ(root->GetRoot(), root);
    EXPECT_EQ(root->GetParent(), nullptr);
}

TEST_F(TransformTest, LocalScaleKinds)
{
    Transform* t = Make("Scaled");
    // Kind 0 is unit scale, 1 uniform and 2 non-uniform; an odd number of negative axes gives 6,
    // which is 2 plus 4. So -1, -1, 2 is plain 2 since its signs cancel, -2, -2, -2 is 6 although
    // its axes are equal, and 1.00005 still counts as 1.
    const std::pair<Vector3f, int> cases[] = {
        {{1, 1, 1}, 0}, {{-2, -2, -2}, 6}, {{2, 2, 2}, 1}, {{1, 1.00005f, 1}, 0}, {{1, -1, 1}, 6},
        {{1, 2, 3}, 2}, {{-1, -1, 2}, 2},  {{0, 0, 0}, 1}, {{-1, 2, 3}, 6},
    };
    for (const auto& c : cases)
    {
        t->SetLocalScale(c.first);
        EXPECT_EQ(t->GetLocalScaleKind(), c.second) << c.first.x << " " << c.first.y << " " << c.first.z;
    }
}

TEST_F(TransformTest, TransformTypeCombinesScaleAndParity)
{
    struct Case
    {
        Vector3f parent, child;
        int type;
    };
    // The 4 toggles with each mirrored level, and the 2 stays once a level has it. In the last
    // case both levels are kind 6, so the 4s cancel and 2 remains, although the combined scale 4,
    // 4, 4 is uniform.
    const Case cases[] = {
        {{-1, 1, 1}, {-1, 1, 1}, 2},  // parities cancel
        {{-1, 1, 1}, {1, 1, 1}, 6},
        {{2, 2, 2}, {1, 1, 1}, 1},
        {{2, 2, 2}, {1, 2, 1}, 2},     // non-uniform clears uniform
        {{1, 1, 1}, {1, 1, 1}, 0},
        {{-2, -2, -2}, {-2, -2, -2}, 2},
    };
    for (const Case& c : cases)
    {
        Transform* parent = Make("P");
        Transform* child = Make("C", parent);
        parent->SetLocalScale(c.parent);
        child->SetLocalScale(c.child);
        Matrix4x4f m;
        EXPECT_EQ(child->CalculateTransformMatrix(m), c.type);
        Vector3f p;
        Quaternionf q;
        // The matrix route and the position-and-rotation route must report the same type for one
        // hierarchy.
        EXPECT_EQ(child->GetPositionAndRotationWithTransformType(p, q), c.type);
    }
}

TEST_F(TransformTest, DeepChainsMatchTheProductOfLocalMatricesAndCacheTheirLowerLevels)
{
    std::vector<Transform*> chain = {Make("Level0")};
    for (int i = 1; i < 40; ++i)
        chain.push_back(Make("Level", chain.back()));
    for (int i = 0; i < 40; ++i)
    {
        chain[size_t(i)]->SetLocalPosition(Vector3f(0.1f * i, 0.5f, -0.2f));
        chain[size_t(i)]->SetLocalRotation(Euler(3.0f * i, 5, -2));
        // Levels 0, 7, 14, 21, 28 and 35 get a slightly non-uniform scale, so the chain mixes it
        // with rotations while its overall size stays near 1.
        chain[size_t(i)]->SetLocalScale(i % 7 == 0 ? Vector3f(1.02f, 0.99f, 1.0f) : Vector3f(1, 1, 1));
    }
    Matrix4x4f expected;
    chain[0]->CalculateLocalMatrix(expected);
    // Builds the reference from the root down, parent matrix times local matrix. The result goes
    // to a separate matrix because expected is also an input.
    for (int i = 1; i < 40; ++i)
    {
        Matrix4x4f local, product;
        chain[size_t(i)]->CalculateLocalMatrix(local);
        MultiplyMatrices3x4(expected, local, product);
        expected = product;
    }
    // Nothing is cached yet, so whatever is valid later was filled by the CalculateTransformMatrix
    // call on the bottom level.
    for (Transform* t : chain)
        EXPECT_FALSE(t->IsMatrixCacheValid());
    Matrix4x4f world;
    chain.back()->CalculateTransformMatrix(world);
    ExpectNear(world, expected, 1e-3f);
    // The 32nd level from the bottom and everything below it are cached; above, nothing.
    for (int level = 1; level <= 40; ++level)
        EXPECT_EQ(chain[size_t(40 - level)]->IsMatrixCacheValid(), level <= 32) << level;

    // World values agree with the matrix, and points survive the round trip.
    ExpectNear(chain.back()->GetPosition(), world.GetPosition(), 1e-3f);
    const Vector3f point(0.3f, -1.0f, 2.0f);
    ExpectNear(chain.back()->TransformPoint(point), world.MultiplyPoint3(point), 1e-3f);
    ExpectNear(chain.back()->InverseTransformPoint(chain.back()->TransformPoint(point)), point, 1e-3f);
    Matrix4x4f inverse;
    chain.back()->GetWorldToLocalMatrix(inverse);
    ExpectNear(inverse.MultiplyPoint3(world.MultiplyPoint3(point)), point, 1e-3f);

    // A change at the top invalidates the whole chain; the cache then follows it.
    chain[0]->SetLocalPosition(Vector3f(5, 0, 0));
    // chain[0] held no valid cache itself, yet its change still has to reach the cached levels
    // beneath it.
    EXPECT_FALSE(chain.back()->IsMatrixCacheValid());
    chain.back()->CalculateTransformMatrix(world);
    ExpectNear(world.GetPosition(), chain.back()->GetPosition(), 1e-3f);
}

TEST_F(TransformTest, WorldAndLocalRoundTripThroughDeepHierarchies)
{
    std::vector<Transform*> chain = {Make("Top")};
    for (int i = 1; i < 20; ++i)
        chain.push_back(Make("Down", chain.back()));
    for (int i = 0; i < 20; ++i)
    {
        chain[size_t(i)]->SetLocalPosition(Vector3f(1, float(i % 3), -0.5f));
        chain[size_t(i)]->SetLocalRotation(Euler(7, 11.0f * i, 13));
        // Scales are uniform, 1.045 on even levels and 1.1 on odd ones, so no shear arises and a
        // world pose that was set can be read back.
        chain[size_t(i)]->SetLocalScale(Vector3f(1.1f, 1.1f, 1.1f) * (i % 2 ? 1.0f : 0.95f));
    }
    struct Case
    {
        Vector3f position;
        Quaternionf rotation;
    };
    const Case cases[] = {{{0, 0, 0}, Quaternionf::identity()},
                          {{10, -3, 4}, Euler(30, 60, 90)},
                          {{-1, 2, -7}, Euler(-45, 170, 10)}};
    // Posing level 5 also moves level 19, which is then posed on its own under the changed
    // ancestors.
    for (Transform* t : {chain[5], chain[19]})
        for (const Case& c : cases)
        {
            t->SetPosition(c.position);
            // Set after the position, so the position check below also shows that a rotation turns
            // the transform in place.
            t->SetRotation(c.rotation);
            ExpectNear(t->GetPosition(), c.position, 1e-3f);
            ExpectSameRotation(t->GetRotation(), c.rotation);
            ExpectNear(t->TransformDirection(t->InverseTransformDirection(Vector3f(0, 1, 0))), Vector3f(0, 1, 0));
            const Vector3f world(2, 3, 4);
            // The local point zero is the transform's own origin, so the position that matches it
            // to a world point is that point itself.
            ExpectNear(t->GetPositionToMatchPoint(world, Vector3f::zero), world, 1e-3f);
        }
    // Here the local point is off the origin, so the move has to allow for the chain's rotation
    // and scale to land it on 1, 1, 1.
    chain[19]->MovePositionToMatchPoint(Vector3f(1, 1, 1), Vector3f(0, 1, 0));
    ExpectNear(chain[19]->TransformPoint(Vector3f(0, 1, 0)), Vector3f(1, 1, 1), 1e-3f);
    Vector3f euler = Vector3f(10, 20, 30);
    chain[3]->SetLocalEulerAngles(euler);
    ExpectNear(chain[3]->GetLocalEulerAngles(), euler, 1e-2f);
}

TEST_F(TransformTest, ReparentingRefusesCyclesAndKeepsTheWorldPoseWhenAsked)
{
    Transform* a = Make("A");
    Transform* b = Make("B", a);
    Transform* c = Make("C", b);
    EXPECT_FALSE(a->SetParent(a));
    // c is under b and b under a, so this would close a loop. A refusal must leave the links as
    // they were, which the next three checks confirm.
    EXPECT_FALSE(a->SetParent(c));
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(c->GetParent(), b);
    EXPECT_EQ(a->GetChildrenCount(), 1);

    Transform* target = Make("Target");
    target->SetLocalPosition(Vector3f(3, 0, 0));
    target->SetLocalRotation(Euler(0, 90, 0));
    target->SetLocalScale(Vector3f(1, 2, 1));
    c->SetLocalPosition(Vector3f(0, 0, 5));
    c->SetLocalRotation(Euler(0, 45, 0));
    // The world pose is read before the move, because it depends on the parent chain that
    // SetParent replaces.
    const Vector3f position = c->GetPosition();
    const Quaternionf rotation = c->GetRotation();
    ASSERT_TRUE(c->SetParent(target, Transform::kWorldPositionStays));
    EXPECT_EQ(c->GetParent(), target);
    EXPECT_EQ(b->GetChildrenCount(), 0);
    ExpectNear(c->GetPosition(), position, 1e-3f);
    ExpectSameRotation(c->GetRotation(), rotation);
    // The parent's non-uniform scale under a rotation: only the diagonal is kept.
    const Vector3f lossy = c->GetLossyScale();
    // Both rotations are about y, so the target's y scale of 2 acts along c's own y axis, and a
    // local y scale of 0.5 brings the world value back to 1.
    EXPECT_NEAR(lossy.y, 1.0f, 1e-3f);

    // Without the flag the local values stay.
    c->SetLocalPosition(Vector3f(1, 1, 1));
    ASSERT_TRUE(c->SetParent(a, 0));
    ExpectNear(c->GetLocalPosition(), Vector3f(1, 1, 1));
}

TEST_F(TransformTest, ReparentingToTheSameParentMovesToTheEnd)
{
    Transform* p = Make("P");
    Transform* first = Make("first", p);
    Transform* second = Make("second", p);
    Transform* third = Make("third", p);
    // Setting the present parent again is accepted and still has an effect: the child's link goes
    // to the end, so first, second, third becomes second, third, first.
    ASSERT_TRUE(first->SetParent(p));
    EXPECT_EQ(p->GetChildPtr(0), second);
    EXPECT_EQ(p->GetChildPtr(1), third);
    EXPECT_EQ(p->GetChildPtr(2), first);
    EXPECT_EQ(p->FindChild(third), 1);
}

TEST_F(TransformTest, ChangesReachListenersWithTheMaskAndChildrenWithPositionAdded)
{
    Transform* parent = Make("Parent", nullptr, {108});
    Transform* child = Make("Child", parent, {108});
    Transform* quiet = Make("Quiet", parent);
    auto& parentLight = *parent->QueryComponent<TestClasses::Light>();
    auto& childLight = *child->QueryComponent<TestClasses::Light>();
    EXPECT_TRUE(parent->HasChangeListeners());
    EXPECT_FALSE(quiet->HasChangeListeners());
    struct Case
    {
        void (*change)(Transform*);
        int parentMask, childMask;
    };
    // The child's mask is the parent's with bit 1 added, since a change above can move the child:
    // 2 becomes 3, while 1 and 11 already contain that bit.
    const Case cases[] = {
        {[](Transform* t) { t->SetLocalRotation(Euler(0, 10, 0)); }, 2, 3},
        {[](Transform* t) { t->SetLocalPosition(Vector3f(1, 0, 0)); }, 1, 1},
        {[](Transform* t) { t->SetLocalScale(Vector3f(2, 1, 1)); }, 11, 11},
    };
    for (const Case& c : cases)
    {
        parentLight.masks.clear();
        childLight.masks.clear();
        // Cleared for each case, so a set flag afterwards can only come from that case's change.
        quiet->SetChangedFlag(false);
        c.change(parent);
        // Comparing the whole vector also checks the count: one change sends one message to each
        // listener.
        EXPECT_EQ(parentLight.masks, std::vector<int>{c.parentMask});
        EXPECT_EQ(childLight.masks, std::vector<int>{c.childMask});
        EXPECT_TRUE(quiet->GetChangedFlag()); // no listener, still marked
    }
    // No-notify setters change the values only.
    parentLight.masks.clear();
    parent->SetPositionNoNotify(Vector3f(9, 9, 9));
    EXPECT_TRUE(parentLight.masks.empty());
    ExpectNear(parent->GetPosition(), Vector3f(9, 9, 9));
}

namespace
{
// The object with this instance ID is destroyed, once, by the next hook call.
int g_DestroyOnHook = 0;
void DestroyMarkedObject(Object*)
{
    Object* victim = LookupInstanceID(g_DestroyOnHook);
    // Cleared before the destruction, so a hook call made during it finds the mark already gone.
    // The zero also tells the test that the hook ran.
    g_DestroyOnHook = 0;
    if (victim)
        DestroyObjectChecked(victim, false);
}
} // namespace

// The code a change runs (a listener, or the awake of a component whose game object the move
// activates) may destroy the moved transform or its parent; what is destroyed is not touched
// afterwards (under the address sanitizer a touch is a use after free).
TEST(TransformNotification, ATransformDestroyedByTheCodeItsChangeRunsIsNotTouchedAgain)
{
    // Selects which global hook does the destroying: the one for change messages or the one for
    // awakes.
    enum Hook { kListener, kAwake };
    struct Case
    {
        const char* name;
        Hook hook;
        // Sets the hierarchy up; answers the object to destroy and runs the change with `act`.
        std::function<void(std::vector<int>& roots, int& victim, std::function<void()>& act)> setUp;
    };
    auto id = [](Object* o) { return o->GetInstanceID(); };
    // An inactive root Q with C (a mesh renderer) under it, and an active root A.
    auto inactiveChildAndActiveRoot = [&](std::vector<int>& roots, Transform*& c, Transform*& a) {
        GameObject* q = MakeGameObject("Q", {4}, false);
        GameObject* active = MakeGameObject("A", {4});
        GameObject* child = MakeGameObject("C", {4, 23});
        roots = {id(q), id(active)};
        c = child->QueryTransform();
        a = active->QueryTransform();
        // Under the inactive Q, C becomes inactive too; a later move to the active A then
        // activates it and runs its awake, which the kAwake cases depend on.
        ASSERT_TRUE(c->SetParent(q->QueryTransform(), 0));
        ASSERT_FALSE(child->IsActive());
    };
    const Case cases[] = {
        {"a listener destroys the moved transform", kListener,
         [&](std::vector<int>& roots, int& victim, std::function<void()>& act) {
             GameObject* p = MakeGameObject("P", {4, 108});
             // C gives the change a child to be passed on to, while the listener on P destroys the
             // whole tree.
             GameObject* c = MakeGameObject("C", {4});
             roots = {id(p)};
             ASSERT_TRUE(c->QueryTransform()->SetParent(p->QueryTransform(), 0));
             victim = id(p);
             act = [t = p->QueryTransform()] { t->SetLocalPosition(Vector3f(1, 2, 3)); };
         }},
        {"a child's listener destroys its parent", kListener,
         [&](std::vector<int>& roots, int& victim, std::function<void()>& act) {
             GameObject* p = MakeGameObject("P", {4});
             GameObject* c = MakeGameObject("C", {4, 108});
             // With two listening children, whichever is told first destroys P while the other is
             // still to be told.
             GameObject* sibling = MakeGameObject("S", {4, 108});
             roots = {id(p)};
             ASSERT_TRUE(c->QueryTransform()->SetParent(p->QueryTransform(), 0));
             ASSERT_TRUE(sibling->QueryTransform()->SetParent(p->QueryTransform(), 0));
             victim = id(p);
             act = [t = p->QueryTransform()] { t->SetLocalRotation(Euler(0, 30, 0)); };
         }},
        {"an awake after a move that keeps the world pose destroys the moved transform", kAwake,
         [&](std::vector<int>& roots, int& victim, std::function<void()>& act) {
             Transform *c = nullptr, *a = nullptr;
             inactiveChildAndActiveRoot(roots, c, a);
             victim = id(c->GetGameObjectPtr());
             // The move must still answer true, although C has been destroyed by the time
             // SetParent returns.
             act = [c, a] { EXPECT_TRUE(c->SetParent(a, Transform::kWorldPositionStays)); };
         }},
        {"an awake after a move that keeps the local pose destroys the moved transform", kAwake,
         [&](std::vector<int>& roots, int& victim, std::function<void()>& act) {
             Transform *c = nullptr, *a = nullptr;
             inactiveChildAndActiveRoot(roots, c, a);
             victim = id(c->GetGameObjectPtr());
             act = [c, a] { EXPECT_TRUE(c->SetParent(a, 0)); };
         }},
        {"an awake after a move destroys the new parent", kAwake,
         [&](std::vector<int>& roots, int& victim, std::function<void()>& act) {
             Transform *c = nullptr, *a = nullptr;
             inactiveChildAndActiveRoot(roots, c, a);
             // C is already linked under A when its awake runs, so destroying A takes the moved
             // transform along with the new parent.
             victim = id(a->GetGameObjectPtr());
             act = [c, a] { EXPECT_TRUE(c->SetParent(a, Transform::kWorldPositionStays)); };
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Kept as instance IDs rather than pointers, because act may destroy a root and a pointer
        // to it would dangle.
        std::vector<int> roots;
        int victim = 0;
        std::function<void()> act;
        c.setUp(roots, victim, act);
        // A failed ASSERT written directly in a setUp returns only from that lambda, before act is
        // assigned; this check then ends the test.
        ASSERT_TRUE(act);
        // Marked only now, after the set-up, so that the objects being created and linked there
        // cannot set off the destruction.
        g_DestroyOnHook = victim;
        (c.hook == kListener ? TestClasses::g_MessageHook : TestClasses::g_AwakeHook) = DestroyMarkedObject;
        act();
        // Both hooks are removed before the clean-up, so that destroying the remaining objects
        // runs no test code.
        TestClasses::g_MessageHook = nullptr;
        TestClasses::g_AwakeHook = nullptr;
        EXPECT_EQ(g_DestroyOnHook, 0) << "the hook ran";
        EXPECT_EQ(LookupInstanceID(victim), nullptr);
        // A root destroyed by the hook is no longer found and is skipped; the survivors are
        // destroyed here, as no fixture does it.
        for (int root : roots)
            if (Object* alive = LookupInstanceID(root))
                DestroyGameObjectHierarchy(static_cast<GameObject*>(alive));
    }
}

TEST_F(TransformTest, PathSearches)
{
    Transform* root = Make("root");
    Transform* a1 = Make("a", root); // has no "b"
    Transform* a2 = Make("a", root);
    Transform* b = Make("b", a2); // only the second "a" has a "b": found by backtracking
    Transform* x = Make("x", root);
    struct Case
    {
        Transform* from;
        const char* path;
        Transform* expected;
    };
    // An empty path answers the starting transform. From b, "../../x" climbs to the second a, then
    // to root, and goes down to x; above root there is nothing, so ".." there gives null.
    const Case cases[] = {
        {a1, "", a1}, {a1, "..", root}, {a1, "../x", x}, {root, "a/b", b}, {root, "a/c", nullptr},
        {root, "..", nullptr}, {root, "../x", nullptr}, {b, "../../x", x}, {root, "x", x},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from->FindRelativeTransformWithPath(c.path), c.expected) << c.path;

    // From the root objects: a leading slash accepts only roots.
    Transform* ab = Make("ab");
    // Serves the path "abc" below, which is expected to reach c under the root ab with no slash
    // between the two names.
    Transform* abc = Make("c", ab);
    Make("sleepy", nullptr, {}, false); // an inactive root
    // The from field is null because this search has no starting transform. "/a" fails since both
    // objects named a are children, and "/sleepy" fails since that root is inactive.
    const Case fromRoots[] = {
        {nullptr, "/root", root}, {nullptr, "/a", nullptr}, {nullptr, "root/x", x}, {nullptr, "abc", abc},
        {nullptr, "/sleepy", nullptr}, {nullptr, "/", nullptr}, {nullptr, "root/a/b", b},
    };
    for (const Case& c : fromRoots)
        EXPECT_EQ(FindActiveTransformWithPath(c.path), c.expected) << c.path;
}

TEST_F(TransformTest, DegenerateInputsStaySafe)
{
    Transform* p = Make("P");
    Transform* t = Make("T", p);
    // A quaternion of length zero cannot be normalised, so the setter has to store the identity
    // instead.
    t->SetLocalRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf::identity());
    // A zero scale on x cannot be inverted, so the local x is defined as 0, while y still divides
    // normally: 4 / 2 = 2.
    p->SetLocalScale(Vector3f(0, 2, 1));
    const Vector3f local = t->InverseTransformPoint(Vector3f(5, 4, 3));
    EXPECT_EQ(local.x, 0.0f);
    EXPECT_NEAR(local.y, 2.0f, kTolerance);
    t->RotateAroundAxis(Vector3f(0, 0, 0), 1.0f); // no axis: nothing
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf::identity());
    // The axis has length 2 on purpose: it must be normalised, so that pi / 2 gives a turn of
    // exactly 90 degrees.
    t->RotateAroundAxis(Vector3f(0, 2, 0), kPI / 2);
    ExpectSameRotation(t->GetLocalRotation(), Euler(0, 90, 0));
}

TEST_F(TransformTest, ConsistencyRepairFixesValuesAndLinks)
{
    Transform* father = Make("Father");
    Transform* child = Make("Child");
    // A loaded child whose father does not list it.
    child->SetParent(father, 0);
    // Emptying the list directly leaves the child's own father link in place, which is the
    // one-sided state wanted here.
    const_cast<Transform::TransformComList&>(father->GetChildren()).clear_dealloc();
    {
        LogCapture log;
        // Putting the missing link back is a silent repair, unlike the duplicates below, which are
        // reported.
        child->CheckConsistency();
        EXPECT_EQ(log.Text(), "");
    }
    EXPECT_EQ(father->FindChild(child), 0);
    // Duplicate child links are reported once and removed.
    const_cast<Transform::TransformComList&>(father->GetChildren()).push_back(PPtr<Transform>(child));
    // The list now holds three links to one child: the repaired one and two extra. A single report
    // is expected and one link remains.
    const_cast<Transform::TransformComList&>(father->GetChildren()).push_back(PPtr<Transform>(child));
    {
        LogCapture log;
        father->CheckConsistency();
        EXPECT_TRUE(log.Contains("CheckConsistency: Transform child is linked multiple times to parent"));
    }
    EXPECT_EQ(father->GetChildrenCount(), 1);
    // Values that are not finite become 0; an unusable rotation becomes the identity.
    ByteArray bytes;
    // Without the object links only the pose is written: rotation 16, position 12 and scale 12
    // bytes, 40 in all. The offsets patched below rely on this layout.
    SerializeObjectToBuffer(*child, bytes, TransferOption_SkipObjectLinks);
    ASSERT_EQ(bytes.size(), 40u);
    const float nan = std::nanf("");
    const float inf = INFINITY;
    std::memcpy(bytes.data() + 0, &nan, 4);  // rotation x
    std::memcpy(bytes.data() + 12, &inf, 4); // rotation w
    std::memcpy(bytes.data() + 16, &nan, 4); // position x
    DeserializeObjectFromBuffer(*child, bytes, TransferOption_SkipObjectLinks);
    child->CheckConsistency();
    EXPECT_EQ(child->GetLocalRotation(), Quaternionf::identity());
    EXPECT_EQ(child->GetLocalPosition().x, 0.0f);
    // Make recorded both Father and Child as roots; left under Father, the child would be
    // destroyed with it and then again through its own entry.
    child->SetParent(nullptr, 0); // back to a root, destroyed with the fixture
}

// Repeated links are found in short child lists and in long ones (which are sorted rather
// than searched pairwise); each repeated child is reported once and keeps its first place.
TEST_F(TransformTest, RepeatedChildLinksAreDroppedInShortAndLongLists)
{
    struct Case
    {
        int children;
        std::vector<int> repeatedAt; // indices of children linked once more at the end
    };
    // In the second case child 0 is added twice and child 2 once, so six links give two reports.
    // The case 39, 0, 39, 20 turns 40 links into 44 and gives three reports.
    const Case cases[] = {{3, {1}}, {3, {0, 2, 0}}, {40, {5}}, {40, {39, 0, 39, 20}}, {33, {32}}};
    for (const Case& c : cases)
    {
        Transform* father = Make("Father");
        std::vector<Transform*> kids;
        for (int i = 0; i < c.children; ++i)
            kids.push_back(Make("Kid", father));
        auto& links = const_cast<Transform::TransformComList&>(father->GetChildren());
        for (int at : c.repeatedAt)
            links.push_back(PPtr<Transform>(kids[size_t(at)]));
        const std::set<int> distinct(c.repeatedAt.begin(), c.repeatedAt.end());
        std::string text;
        {
            LogCapture log;
            father->CheckConsistency();
            text = log.Text();
        }
        size_t reports = 0;
        // Each search resumes one character past the last match, so every report in the text is
        // counted once.
        for (size_t p = text.find("linked multiple times"); p != std::string::npos; p = text.find("linked multiple times", p + 1))
            ++reports;
        EXPECT_EQ(reports, distinct.size()) << c.children << ": " << text;
        // An ASSERT, because the loop below indexes the list up to this count.
        ASSERT_EQ(father->GetChildrenCount(), c.children);
        for (int i = 0; i < c.children; ++i)
            EXPECT_EQ(father->GetChildren()[size_t(i)].GetInstanceID(), kids[size_t(i)]->GetInstanceID()) << c.children << " " << i;
        // A second check with nothing to report shows that the first one stored its repair.
        LogCapture quiet;
        father->CheckConsistency();
        EXPECT_FALSE(quiet.Contains("CheckConsistency")) << c.children;
    }
}

// Whether a parent lists each child of a load is answered from an index kept over the load
// (long lists are sorted once); children missing from a short or a long list are found,
// appended once each in the order they are repaired, and then found listed.
TEST_F(TransformTest, ChildrenMissingFromTheirParentsListAreFoundAndAppendedOnceInShortAndLongLists)
{
    struct Case
    {
        int children;
        std::vector<int> unlisted; // indices of children taken out of the parent's list
    };
    // Taking one child out of 33 and out of 34 leaves lists of 32 and 33 links; the unsorted
    // entries check that the order of removal does not matter.
    const Case cases[] = {{3, {1}}, {3, {2, 0}}, {33, {0}}, {40, {39, 5, 20}}, {34, {33}}};
    for (const Case& c : cases)
    {
        Transform* father = Make("Father");
        std::vector<Transform*> kids;
        for (int i = 0; i < c.children; ++i)
            kids.push_back(Make("Kid", father));
        // The list is edited through the constant getter, so the kids still name Father as their
        // parent while he no longer lists them.
        auto& links = const_cast<Transform::TransformComList&>(father->GetChildren());
        // Links are found by instance ID, since earlier removals shift the positions.
        for (int at : c.unlisted)
            for (size_t i = 0; i < links.size(); ++i)
                if (links[i].GetInstanceID() == kids[size_t(at)]->GetInstanceID())
                {
                    links.erase(links.begin() + ptrdiff_t(i));
                    break;
                }
        const std::set<int> unlisted(c.unlisted.begin(), c.unlisted.end());
        // One index serves the checks, the repairs and the final checks, so it has to keep up with
        // the links that the repairs append.
        Transform::ChildLinkIndex index;
        for (int i = 0; i < c.children; ++i)
        {
            const Transform* answered = nullptr;
            EXPECT_EQ(kids[size_t(i)]->IsSoundAfterLoad(answered, &index), unlisted.count(i) == 0) << c.children << " " << i;
        }
        // Children still listed keep their order and the repaired ones follow in ascending index:
        // for three children with 2 and 0 removed the result is 1, 0, 2.
        std::vector<int> expected;
        for (int i = 0; i < c.children; ++i)
            if (unlisted.count(i) == 0)
                expected.push_back(kids[size_t(i)]->GetInstanceID());
        for (int at : unlisted) // repaired in the children's order
            expected.push_back(kids[size_t(at)]->GetInstanceID());
        // The first pass appends what is missing; the second must find every child listed and
        // append nothing, which the exact comparison below would reveal.
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < c.children; ++i)
                EXPECT_EQ(kids[size_t(i)]->RepairPoseAndChildrenAfterLoad(&index), father) << c.children << " " << i;
        std::vector<int> listed;
        for (const PPtr<Transform>& link : father->GetChildren())
            listed.push_back(link.GetInstanceID());
        EXPECT_EQ(listed, expected) << c.children;
        for (int i = 0; i < c.children; ++i)
        {
            const Transform* answered = nullptr;
            EXPECT_TRUE(kids[size_t(i)]->IsSoundAfterLoad(answered, &index)) << c.children << " " << i;
            EXPECT_EQ(answered, father);
        }
    }
}

TEST_F(TransformTest, SerializedFormKeepsTheFieldsAndTheirFlags)
{
    Transform* parent = Make("P");
    Transform* t = Make("T", parent);
    t->SetLocalPosition(Vector3f(1, 2, 3));
    t->SetLocalRotation(Euler(0, 90, 0));
    t->SetLocalScale(Vector3f(-1, 2, 3));
    ByteArray bytes;
    SerializeObjectToBuffer(*t, bytes, 0);
    // game object (8), rotation (16), position (12), scale (12), children (4), father (8).
    ASSERT_EQ(bytes.size(), 60u);
    // The father link starts after 8 + 16 + 12 + 12 + 4 = 52 bytes, and the first of its two
    // integers is the parent's instance ID.
    int32_t father[2];
    std::memcpy(father, bytes.data() + 52, 8);
    EXPECT_EQ(father[0], parent->GetInstanceID());

    // Created without the fixture and therefore not among its roots, so the test destroys the copy
    // itself.
    Transform* copy = static_cast<Transform*>(Object::CreateByClassID(4, 0, kMemBaseObject, kCreateObjectDefault));
    CopyObjectSerialized(*t, *copy);
    ExpectNear(copy->GetLocalScale(), Vector3f(-1, 2, 3));
    // The kind is not among the 60 bytes, so the copy has to derive it from the scale: one
    // negative axis gives 6.
    EXPECT_EQ(copy->GetLocalScaleKind(), 6);
    EXPECT_EQ(copy->GetParent(), nullptr); // links are not copied
    DestroySingleObject(copy);

    TypeTree tree;
    GenerateTypeTree(*t, tree);
    // The same order as the fields in the byte layout above; renaming or moving one changes the
    // serialized form.
    const char* const names[] = {"m_GameObject", "m_LocalRotation", "m_LocalPosition", "m_LocalScale", "m_Children", "m_Father"};
    auto it = tree.m_Children.begin();
    for (const char* n : names)
        EXPECT_EQ((it++)->m_Name, n);
    EXPECT_EQ(FindTypeTreeNode(tree, "m_LocalRotation")->m_Type, "Quaternionf");
    EXPECT_EQ(FindTypeTreeNode(tree, "m_LocalRotation")->m_MetaFlag, 0x200800u);
    // A dotted path steps into nested nodes, here from the scale to its z component.
    EXPECT_EQ(FindTypeTreeNode(tree, "m_LocalScale.z")->m_MetaFlag, 0x800u);
    EXPECT_EQ(FindTypeTreeNode(tree, "m_Children.Array.data")->m_Type, "PPtr<Transform>");
    EXPECT_EQ(FindTypeTreeNode(tree, "m_Father")->m_MetaFlag, 0x10001u);
    EXPECT_EQ(FindTypeTreeNode(tree, "m_LocalPosition")->m_ByteSize, 12);
}

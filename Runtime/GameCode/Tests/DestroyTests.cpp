/*
 * Checks the order in which objects are destroyed, when destruction is refused, and what happens
 * when it is requested from inside a running destroy or deactivation. Results come from the
 * journal of watched objects, from the log and from looking up instance ids, which are mostly
 * stored beforehand because a pointer is useless once its object is gone. The static Light hooks
 * let a test act in the middle of an operation. They capture local variables by reference, so they
 * must be set back to null before the test ends.
 */
#include "Runtime/GameCode/Tests/SceneTestEnvironment.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <algorithm>

using namespace SceneTest;

namespace
{
// A game object with its components watched under "<name>.<class>" and itself under <name>.
Quarn::GameObject* Watched(const char* name, std::initializer_list<int> classIDs)
{
    Quarn::GameObject* go = MakeGameObject(name, classIDs);
    // In the journal a watched component then shows up as, for example,
    // "destroyed:first.MeshFilter".
    for (int i = 0; i < go->GetComponentCount(); ++i)
        WatchDestruction(go->GetComponentAtIndex(i),
                         std::string(name) + "." + Object::ClassNameForID(go->GetComponentClassIDAtIndex(i)));
    WatchDestruction(*go, name);
    return go;
}
} // namespace

// Each child is finished completely, components first, before the next one starts, and the parent
// follows last. The whole sequence is compared, so a change in order fails as surely as a missing
// entry.
TEST(Destruction, HierarchyGoesDeepestFirstComponentsBeforeTheirGameObject)
{
    Quarn::GameObject* parent = Watched("parent", {4});
    Quarn::GameObject* first = Watched("first", {4, 33, 23});
    Quarn::GameObject* second = Watched("second", {4, 33, 23});
    SetParent(*first, *parent);
    SetParent(*second, *parent);
    Journal().clear();
    DestroyObjectChecked(parent, false);
    const std::vector<std::string> expected = {
        "destroyed:first.Transform",  "destroyed:first.MeshFilter",  "destroyed:first.MeshRenderer",  "destroyed:first",
        "destroyed:second.Transform", "destroyed:second.MeshFilter", "destroyed:second.MeshRenderer", "destroyed:second",
        "destroyed:parent.Transform", "destroyed:parent",
    };
    EXPECT_EQ(Journal(), expected);
}

TEST(Destruction, RefusalsLeaveEverythingInPlace)
{
    struct Case
    {
        const char* name;
        std::vector<int> components;
        int destroyIndex; // component index, or -1 for the game object
        // The two joint rows differ only here: without force the dependency check keeps the
        // Rigidbody, with force it is destroyed.
        bool force;
        bool disableImmediate;
        bool destroyed;
        const char* message;
    };
    const Case cases[] = {
        {"the transform", {4, 23}, 0, false, false, false, "Can't destroy Transform component of 'go'."},
        {"a rigid body under a joint", {4, 54, 138}, 1, false, false, false, "Can't remove Rigidbody because FixedJoint depends on it"},
        {"a rigid body under a joint, forced", {4, 54, 138}, 1, true, false, true, nullptr},
        {"a component inside a physics callback", {4, 23}, 1, false, true, false,
         "Destroying components immediately is not permitted during physics trigger/contact"},
        {"a game object inside a physics callback", {4, 23}, -1, false, true, false,
         "Destroying GameObjects immediately is not permitted during physics trigger/contact"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Quarn::GameObject* go = MakeGameObject("go", {});
        for (int classID : c.components)
        {
            auto* component = static_cast<Quarn::Component*>(Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault));
            component->Reset();
            go->AddComponentInternal(component);
        }
        // The cast gives both branches the common type Object*, which a game object pointer and a
        // component pointer do not share by themselves.
        Object* victim = c.destroyIndex < 0 ? static_cast<Object*>(go) : &go->GetComponentAtIndex(c.destroyIndex);
        const int id = victim->GetInstanceID();
        const int count = go->GetComponentCount();
        LogCapture log;
        SetDisableImmediateDestruction(c.disableImmediate ? 1 : 0);
        DestroyObjectChecked(victim, c.force);
        // Switched back at once, since the game object is destroyed at the end of the loop and
        // would be refused too.
        SetDisableImmediateDestruction(0);
        log.Text();
        EXPECT_EQ(LookupInstanceID(id) == nullptr, c.destroyed);
        // The game object is read here in every row, so it must have survived. A row that really
        // destroys the game object itself could not use this check.
        EXPECT_EQ(go->GetComponentCount(), c.destroyed ? count - 1 : count);
        if (c.message)
        {
            EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        }
        DestroyObjectChecked(go, true);
    }
}

TEST(Destruction, AssetBundlesAreNeverDestroyedDirectly)
{
    Object* bundle = Object::CreateByClassID(142, 0, kMemBaseObject, kCreateObjectDefault);
    LogCapture log;
    // Refused even with force set; the deletion at the end goes through DestroySingleObject
    // instead.
    DestroyObjectChecked(bundle, true);
    log.Text();
    EXPECT_EQ(LookupInstanceID(bundle->GetInstanceID()), bundle);
    EXPECT_TRUE(log.Contains("Destroying AssetBundle directly is not permitted."));
    DestroySingleObject(bundle);
}

TEST(Destruction, DestroyingAgainFromInsideItsOwnDestroyMessagesIsRefused)
{
    Quarn::GameObject* go = MakeGameObject("go", {4, 108});
    Quarn::GameObject* other = MakeGameObject("other", {4, 23});
    const int id = go->GetInstanceID();
    const int otherID = other->GetInstanceID();
    int calls = 0;
    // Runs while go is being destroyed, when the light can still reach its game object.
    Light::onWillDestroy = [&](Light& light) {
        ++calls;
        DestroyObjectChecked(light.GetGameObjectPtr(), false); // refused: already being destroyed
        DestroyObjectChecked(other, false);                    // another object may go
    };
    LogCapture log;
    DestroyObjectChecked(go, false);
    Light::onWillDestroy = nullptr;
    log.Text();
    // Had the refused inner call started a second destruction, the hook could have run again. The
    // other object has no light and so does not add to the count.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(LookupInstanceID(id), nullptr);
    EXPECT_EQ(LookupInstanceID(otherID), nullptr);
    EXPECT_TRUE(log.Contains("Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy."));
}

namespace
{
// Every reference a transform holds.
class CollectIDs : public GenerateIDFunctor
{
public:
    int GenerateInstanceID(int instanceID, uint32_t) override
    {
        ids.push_back(instanceID);
        // Returning the id unchanged makes the pass read-only: references are recorded but not
        // redirected.
        return instanceID;
    }
    std::vector<int> ids;
};
} // namespace

// The parent is destroyed while its child is in the middle of deactivation. The child cannot be
// destroyed at that moment, so it has to outlive the parent and keep its own subtree.
TEST(Destruction, ASurvivingActivatingChildBecomesARootThatNoLongerNamesItsParent)
{
    Quarn::GameObject* parent = MakeGameObject("parent", {4});
    Quarn::GameObject* child = MakeGameObject("child", {4, 108});
    Quarn::GameObject* grandchild = MakeGameObject("grandchild", {4});
    SetParent(*child, *parent);
    SetParent(*grandchild, *child);
    const int parentID = parent->GetInstanceID();
    // The child's light destroys the parent while the child is being deactivated.
    Light::onDeactivate = [&](Light&) {
        Light::onDeactivate = nullptr;
        DestroyObjectChecked(parent, false);
    };
    LogCapture log;
    child->Deactivate(0);
    Light::onDeactivate = nullptr;
    log.Text();
    EXPECT_EQ(LookupInstanceID(parentID), nullptr);
    ASSERT_NE(LookupInstanceID(child->GetInstanceID()), nullptr);
    // The survivor must not lose its children when it is cut off from the parent.
    EXPECT_EQ(grandchild->QueryTransform()->GetParent(), child->QueryTransform());
    EXPECT_TRUE(log.Contains("Cannot destroy GameObject while it is being activated or deactivated."));

    Transform& root = *child->QueryTransform();
    EXPECT_EQ(root.GetParent(), nullptr);
    CollectIDs collect;
    RemapPPtrTransfer remap(0, false);
    remap.SetGenerateIDFunctor(&collect);
    // A null GetParent alone would not show a stale id held elsewhere in the transform, so the
    // transfer passes its references to the collector, and the parent's id must not be among them.
    root.RemapTransfer(remap, 0);
    EXPECT_EQ(std::count(collect.ids.begin(), collect.ids.end(), parentID), 0);
    // The grandchild is still attached and goes with the child.
    DestroyObjectChecked(child, false);
}

/*
 * Builds small game objects from lists of class IDs and checks how components are linked and
 * awakened, how activation travels through the transform hierarchy, which active list an object
 * sits in, how damaged component lists are repaired, and what the serialized bytes look like.
 * MakeGameObject adds components in the order of the given IDs, so the tests address them by
 * index. Results are read from the shared Journal, from counters on the renderer and from a
 * LogCapture that must exist before the call whose messages it is to hold. The journal and the
 * message hook are global, so a test clears the journal right before the step it measures and
 * resets the hook after use.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tests/ObjectTestEnvironment.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <cstring>
#include <gtest/gtest.h>

using Quarn::Component;
using Quarn::GameObject;
using TestClasses::DestroyGameObjectHierarchy;
using TestClasses::Journal;
using TestClasses::MakeGameObject;
using TestClasses::MeshRenderer;

namespace
{
// Makes a component that belongs to no game object yet. The cast is unchecked, so classID must
// name a component class; Reset runs before the caller attaches the component.
Component* NewComponent(int classID)
{
    auto* c = static_cast<Component*>(Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault));
    c->Reset();
    return c;
}
// Dereferences the query result directly, so go must carry a MeshRenderer (class 23 in the lists
// below).
MeshRenderer& RendererOf(GameObject* go) { return *go->QueryComponent<MeshRenderer>(); }
} // namespace

TEST(GameObject, AddComponentInternalLinksAwakensAndAnnounces)
{
    struct Case
    {
        bool active;
        int awakeMode;
    };
    // An active holder awakens the newcomer with the activation mode, an inactive one with the
    // default mode; the remaining expectations are the same for both.
    for (const Case& c : {Case{true, kActivateAwakeFromLoad}, Case{false, kDefaultAwakeFromLoad}})
    {
        GameObject* go = MakeGameObject("Holder", {4, 33}, c.active);
        // Set before the component is added, so that finding 5 on the renderer proves it took over
        // the holder's flags.
        go->SetHideFlags(5);
        Journal().clear();
        auto* renderer = static_cast<MeshRenderer*>(NewComponent(MeshRenderer::kClassID));
        go->AddComponentInternal(renderer);
        EXPECT_EQ(renderer->GetGameObjectPtr(), go);
        EXPECT_EQ(renderer->GetHideFlags(), 5);
        EXPECT_EQ(renderer->lastAwakeMode, c.awakeMode);
        // The holder starts with class 4 at index 0 and class 33 at index 1, so the renderer is
        // appended at index 2.
        EXPECT_EQ(go->GetComponentCount(), 3);
        EXPECT_EQ(go->GetComponentClassIDAtIndex(2), MeshRenderer::kClassID);
        // The mesh filter hears of the new component, with the component as data.
        const std::string heard = "Holder#" + std::to_string(go->GetComponentAtIndex(1).GetInstanceID()) +
                                  ":OnDidAddComponent(" + std::to_string(reinterpret_cast<intptr_t>(renderer)) + ")";
        EXPECT_NE(std::find(Journal().begin(), Journal().end(), heard), Journal().end());
        // Class 25 is the renderer's base class: the exact lookup compares the class itself and
        // misses, while the derived lookup accepts the subclass. In the same way class 2 is a base
        // of the three components here, hence the count of 3.
        EXPECT_EQ(go->FindComponentExact(25), nullptr);
        EXPECT_EQ(go->FindComponentDerived(25), renderer);
        EXPECT_EQ(go->CountDerivedComponents(2), 3);
        EXPECT_EQ(go->IndexOfComponent(renderer), 2);
        // Removal by index unlinks the component but does not destroy it. From here on the holder
        // no longer reaches it, which is why it gets its own DestroySingleObject below.
        go->RemoveComponentAtIndex(2);
        EXPECT_EQ(renderer->GetGameObjectPtr(), nullptr);
        EXPECT_EQ(go->IndexOfComponent(renderer), -1);
        // A detached component is named after its class.
        EXPECT_STREQ(renderer->GetName(), "MeshRenderer");
        DestroySingleObject(renderer);
        DestroyGameObjectHierarchy(go);
    }
}

TEST(GameObject, LayersAboveThirtyOneAreRefused)
{
    GameObject* go = MakeGameObject("Layered", {4});
    struct Case
    {
        uint32_t layer;
        uint32_t after;
        bool refused;
    };
    // The cases share one object and depend on their order, because a refused value leaves the
    // previous layer in place: 32 is refused and 31 stays, then 0 is accepted, and 4000 leaves
    // that 0.
    for (const Case& c : {Case{31, 31, false}, Case{32, 31, true}, Case{0, 0, false}, Case{4000, 0, true}})
    {
        // A new capture per case keeps the message of a refused layer from being found in the case
        // after it.
        LogCapture log;
        go->SetLayer(c.layer);
        EXPECT_EQ(go->GetLayer(), c.after);
        EXPECT_EQ(log.Contains("A game object can only be in one layer. The layer needs to be in the range [0...31]"), c.refused);
    }
    DestroyGameObjectHierarchy(go);
}

TEST(GameObject, ActivationFollowsTheHierarchy)
{
    // The three objects start with their own flag cleared and are linked before anything is
    // activated, so each later change of state comes from the SetActive or SetParent call just
    // before it.
    GameObject* parent = MakeGameObject("Parent", {4, 23}, false);
    GameObject* child = MakeGameObject("Child", {4, 23}, false);
    GameObject* grandchild = MakeGameObject("Grandchild", {4, 23}, false);
    ASSERT_TRUE(child->QueryTransform()->SetParent(parent->QueryTransform()));
    ASSERT_TRUE(grandchild->QueryTransform()->SetParent(child->QueryTransform()));

    // An active child under an inactive parent stays inactive.
    child->SetActive(true);
    // IsSelfActive reads the object's own flag, while IsActive also depends on the ancestors; here
    // the two differ because the parent is still inactive.
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(child->IsActive());
    EXPECT_EQ(RendererOf(child).awakeCount, 0);

    // Activating the parent activates the child too, and awakens both renderers with
    // mode 8 in instance-ID order; the grandchild keeps its own flag cleared.
    Journal().clear();
    parent->SetActive(true);
    EXPECT_TRUE(parent->IsActive());
    EXPECT_TRUE(child->IsActive());
    EXPECT_FALSE(grandchild->IsActive());
    EXPECT_EQ(RendererOf(grandchild).awakeCount, 0);
    EXPECT_EQ(RendererOf(parent).lastAwakeMode, kActivateAwakeFromLoad);
    EXPECT_EQ(RendererOf(child).lastAwakeMode, kActivateAwakeFromLoad);
    const int pid = RendererOf(parent).GetInstanceID(), cid = RendererOf(child).GetInstanceID();
    const std::vector<std::string> order = {"Parent#" + std::to_string(pid) + ":awake", "Child#" + std::to_string(cid) + ":awake"};
    std::vector<std::string> awakes;
    // The journal may hold other messages as well, so the awake entries are picked out before the
    // order is compared.
    for (const std::string& e : Journal())
        if (e.find(":awake") != std::string::npos)
            awakes.push_back(e);
    // The smaller ID is expected first, whichever object has it. With pid -12 and cid -14, for
    // example, the child awakens before its parent, so the order must not be taken from the
    // hierarchy.
    EXPECT_EQ(awakes, pid < cid ? order : std::vector<std::string>({order[1], order[0]}));

    // Deactivating the parent deactivates the active components below it.
    parent->SetActive(false);
    EXPECT_FALSE(child->IsActive());
    EXPECT_EQ(RendererOf(parent).deactivateCount, 1);
    EXPECT_EQ(RendererOf(child).deactivateCount, 1);
    // The grandchild was never active, so there is nothing to deactivate and its count stays 0.
    EXPECT_EQ(RendererOf(grandchild).deactivateCount, 0);

    // Setting the whole hierarchy active.
    parent->SetActiveRecursively(true);
    EXPECT_TRUE(grandchild->IsActive());
    EXPECT_EQ(RendererOf(grandchild).awakeCount, 1);

    // Moving an active child under an inactive root deactivates it.
    GameObject* inactiveRoot = MakeGameObject("InactiveRoot", {4}, false);
    // The child keeps its subtree when it moves, so the grandchild loses its active state along
    // with it.
    ASSERT_TRUE(child->QueryTransform()->SetParent(inactiveRoot->QueryTransform()));
    EXPECT_FALSE(child->IsActive());
    EXPECT_FALSE(grandchild->IsActive());
    EXPECT_EQ(RendererOf(grandchild).deactivateCount, 1);
    // The child and grandchild now hang below inactiveRoot, so destroying the old parent does not
    // reach them and both roots have to be torn down.
    DestroyGameObjectHierarchy(parent);
    DestroyGameObjectHierarchy(inactiveRoot);
}

namespace
{
// The hook is a plain function that receives just the message's receiver, so the object to
// activate is handed over through this global.
GameObject* g_Reentrant = nullptr;
void ActivateAgain(Object*) { g_Reentrant->SetActive(true); }
} // namespace

TEST(GameObject, ActivationDuringActivationIsRefused)
{
    GameObject* go = MakeGameObject("Reentrant", {4, 23});
    // The renderer's deactivation tries to activate the object again.
    g_Reentrant = go;
    // Installed after the object is built and removed right after SetActive, so that neither
    // creation nor teardown runs the nested activation.
    TestClasses::g_MessageHook = ActivateAgain;
    LogCapture log;
    go->SetActive(false);
    TestClasses::g_MessageHook = nullptr;
    EXPECT_TRUE(log.Contains("GameObject is already being activated or deactivated."));
    EXPECT_EQ(RendererOf(go).deactivateCount, 1);
    // The refused inner call must not leave the object marked as activating, or later activations
    // would be refused too.
    EXPECT_FALSE(go->IsActivating());
    DestroyGameObjectHierarchy(go);
}

TEST(GameObject, ActiveListsHoldActiveObjectsByTag)
{
    auto& lists = Quarn::GetActiveGameObjectLists();
    // Walks from First to the end node, which is not an entry itself. Membership is tested instead
    // of list sizes because the lists are global and may hold objects from elsewhere.
    auto contains = [](const Quarn::GameObjectList& list, GameObject* go) {
        for (const Quarn::GameObjectListNode* n = list.First(); n != list.End(); n = n->next)
            if (n->owner == go)
                return true;
        return false;
    };
    // The node before the end node is the last entry; this needs a list that is not empty.
    auto last = [](const Quarn::GameObjectList& list) { return list.End()->prev->owner; };
    GameObject* a = MakeGameObject("A", {4});
    GameObject* b = MakeGameObject("B", {4});
    // b is tagged before a. When a later gets the lower tag 3 it still lands behind b, so the
    // tagged list follows the order of insertion and not the tag value.
    b->SetTag(5);
    GameObject* inactive = MakeGameObject("Inactive", {4}, false);
    EXPECT_TRUE(contains(lists.untagged, a));
    EXPECT_FALSE(contains(lists.tagged, a));
    EXPECT_FALSE(contains(lists.untagged, inactive));
    EXPECT_FALSE(contains(lists.tagged, inactive));
    a->SetTag(3);
    EXPECT_FALSE(contains(lists.untagged, a));
    EXPECT_EQ(last(lists.tagged), a); // moved to the end of the tagged list
    a->SetActive(false);
    EXPECT_FALSE(contains(lists.tagged, a));
    DestroyGameObjectHierarchy(a);
    DestroyGameObjectHierarchy(b);
    DestroyGameObjectHierarchy(inactive);
    // b is already destroyed here; contains compares its address with the owners and does not read
    // through it.
    EXPECT_FALSE(contains(lists.tagged, b));
}

TEST(GameObject, ConsistencyRepairGivesEveryObjectExactlyOneTransform)
{
    // No transform: one is added.
    GameObject* bare = MakeGameObject("Bare", {33}, false);
    {
        LogCapture log;
        bare->CheckConsistency();
        EXPECT_TRUE(log.Contains("Transform component could not be found on game object. Adding one!"));
    }
    EXPECT_EQ(bare->CountDerivedComponents(4), 1);

    // Two transforms: the second goes to a new game object.
    GameObject* twice = MakeGameObject("Twice", {4, 33, 4}, false);
    // Fetched before the repair, because afterwards index 2 of this object no longer leads to the
    // second transform.
    Component* second = &twice->GetComponentAtIndex(2);
    {
        LogCapture log;
        twice->CheckConsistency();
        EXPECT_TRUE(log.Contains("Object has multiple transform components. Created dummy GameObject and added transform to it!"));
    }
    EXPECT_EQ(twice->CountDerivedComponents(4), 1);
    GameObject* orphan = second->GetGameObjectPtr();
    ASSERT_NE(orphan, nullptr);
    EXPECT_NE(orphan, twice);
    EXPECT_STREQ(orphan->GetName(), "!! ORPHAN TRANSFORM !!");

    // Persistent objects only report.
    GameObject* persistent = MakeGameObject("Persistent", {4, 4}, false);
    // On a persistent object the same duplicate is logged but left alone, so the count below stays
    // 2 instead of dropping to 1.
    persistent->SetIsPersistent(true);
    {
        LogCapture log;
        persistent->CheckConsistency();
        EXPECT_TRUE(log.Contains("Object has multiple transform components!"));
    }
    EXPECT_EQ(persistent->CountDerivedComponents(4), 2);
    persistent->SetIsPersistent(false);

    // A component that belongs to another game object is removed; a broken back link is fixed.
    GameObject* mixed = MakeGameObject("Mixed", {4}, false);
    GameObject* other = MakeGameObject("Other", {4}, false);
    Component* foreign = NewComponent(33);
    mixed->AddComponentToVector(foreign);
    other->AddComponentToVector(foreign); // now linked to other, listed by both
    Component* broken = NewComponent(23);
    mixed->AddComponentToVector(broken);
    // The detour through other is what breaks the link: adding the component there points it at
    // other, and removing it there clears the pointer while mixed keeps its entry.
    other->AddComponentToVector(broken);
    other->RemoveComponentAtIndex(other->IndexOfComponent(broken)); // listed by mixed, linked to none
    {
        LogCapture log;
        mixed->CheckConsistency();
        EXPECT_TRUE(log.Contains("Failed to load component (MeshFilter)! Removing it!"));
        EXPECT_TRUE(log.Contains("Component (MeshRenderer) has a broken GameObject reference. Fixing!"));
    }
    EXPECT_EQ(mixed->IndexOfComponent(foreign), -1);
    EXPECT_EQ(foreign->GetHideFlags(), 13);
    EXPECT_EQ(broken->GetGameObjectPtr(), mixed);
    // Of the three entries, the transform and the relinked renderer remain.
    EXPECT_EQ(mixed->GetComponentCount(), 2);
    // other still lists foreign, so the mesh filter that mixed dropped needs no separate
    // destruction.
    DestroyGameObjectHierarchy(other);

    // orphan was created by the repair and is not part of twice, so it has to be named here to be
    // torn down.
    for (GameObject* go : {bare, twice, orphan, persistent, mixed})
        DestroyGameObjectHierarchy(go);
}

// An entry recorded as one class whose object is another is removed before the transform
// count: a mesh filter recorded as a second transform is never treated as one (detached from
// a parent, given an orphan game object), and the real transform stays.
TEST(GameObject, ConsistencyRepairRemovesAnEntryWhoseObjectIsNotItsRecordedClass)
{
    GameObject* go = MakeGameObject("Swapped", {4, 33}, false);
    // Both pointers are taken while the list is still correct, to tell afterwards which object
    // stayed and which was dropped.
    Component* transform = &go->GetComponentAtIndex(0);
    Component* filter = &go->GetComponentAtIndex(1);
    ByteArray bytes;
    SerializeObjectToBuffer(*go, bytes, 0);
    const int32_t transformClass = 4;
    // The count takes 4 bytes and the first entry 12, so byte 16 is the class ID of the second
    // entry. Its reference is left as it was and still leads to the mesh filter.
    std::memcpy(bytes.data() + 4 + 12, &transformClass, 4); // the second entry now says Transform
    DeserializeObjectFromBuffer(*go, bytes, 0);
    // The recorded class is what the index lookup reports, so it says 4 although the object behind
    // it is a mesh filter.
    ASSERT_EQ(go->GetComponentClassIDAtIndex(1), 4);
    {
        LogCapture log;
        go->CheckConsistency();
        EXPECT_TRUE(log.Contains("The component Transform of game object \"Swapped\" loaded as MeshFilter. Removing it!")) << log.Text();
        EXPECT_FALSE(log.Contains("multiple transform")) << log.Text();
    }
    ASSERT_EQ(go->GetComponentCount(), 1);
    EXPECT_EQ(&go->GetComponentAtIndex(0), transform);
    EXPECT_EQ(filter->GetGameObjectPtr(), go); // untouched: it is not given an orphan game object
    // The repair took the filter out of the list, so the teardown of go would not reach it, even
    // though its back link still names go.
    DestroySingleObject(filter);
    DestroyGameObjectHierarchy(go);
}

TEST(GameObject, SerializedFormAndRoundTrip)
{
    GameObject* go = MakeGameObject("Hero", {4, 33}, false);
    go->SetLayer(9);
    go->SetTag(3);
    ByteArray bytes;
    SerializeObjectToBuffer(*go, bytes, 0);
    // count, (class, file, path) x 2, layer, name length, "Hero", tag (2) + active (1).
    ASSERT_EQ(bytes.size(), 4u + 2 * 12 + 4 + 4 + 4 + 3);
    // Ten words cover the first 40 of the 43 bytes: the count, three words per entry, the layer at
    // byte 28, the name length at 32 and the four name bytes at 36.
    int32_t words[10];
    std::memcpy(words, bytes.data(), sizeof(words));
    EXPECT_EQ(words[0], 2);
    EXPECT_EQ(words[1], 4);
    // In this in-memory form the file slot holds the component's instance ID and the path slot is
    // 0.
    EXPECT_EQ(words[2], go->GetComponentAtIndex(0).GetInstanceID());
    EXPECT_EQ(words[3], 0);
    EXPECT_EQ(words[4], 33);
    EXPECT_EQ(words[7], 9);
    EXPECT_EQ(words[8], 4);
    EXPECT_EQ(std::memcmp(bytes.data() + 36, "Hero", 4), 0);
    // The tag fills bytes 40 and 41 with its low byte first, which puts the active flag at byte
    // 42.
    EXPECT_EQ(bytes[40], 3);
    EXPECT_EQ(bytes[42], 0);

    GameObject* copy = static_cast<GameObject*>(Object::CreateByClassID(1, 0, kMemBaseObject, kCreateObjectDefault));
    DeserializeObjectFromBuffer(*copy, bytes, 0);
    EXPECT_STREQ(copy->GetName(), "Hero");
    EXPECT_EQ(copy->GetLayer(), 9u);
    EXPECT_EQ(copy->GetTag(), 3);
    EXPECT_EQ(copy->GetComponentCount(), 2);
    // Reading resolves the stored instance IDs, so the copy lists the very same component objects
    // and not duplicates.
    EXPECT_EQ(&copy->GetComponentAtIndex(1), &go->GetComponentAtIndex(1));
    // Without the links, only the own fields travel.
    ByteArray linkless;
    SerializeObjectToBuffer(*go, linkless, TransferOption_SkipObjectLinks);
    // The 28 missing bytes are the 4-byte count and two 12-byte entries.
    EXPECT_EQ(linkless.size(), bytes.size() - 28);
    // The copy shares its components with go, so it is destroyed as a single object; tearing down
    // its hierarchy would take components that go still lists.
    DestroySingleObject(copy);

    TypeTree tree;
    GenerateTypeTree(*go, tree);
    EXPECT_EQ(tree.m_Type, "GameObject");
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Version, 4);
    const char* const names[] = {"m_Component", "m_Layer", "m_Name", "m_Tag", "m_IsActive"};
    // Must hold before the loop, which advances the iterator once per name and would otherwise run
    // past the last child.
    ASSERT_EQ(tree.m_Children.size(), 5u);
    auto it = tree.m_Children.begin();
    for (const char* n : names)
        EXPECT_EQ((it++)->m_Name, n);
    const TypeTree* second = FindTypeTreeNode(tree, "m_Component.Array.data.second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_Type, "PPtr<Component>");
    // Masking lets the node carry further flags; what is required is that the bits of 0x10041 are
    // all set.
    EXPECT_EQ(FindTypeTreeNode(tree, "m_Component")->m_MetaFlag & 0x10041u, 0x10041u);
    EXPECT_EQ(FindTypeTreeNode(tree, "m_Tag")->m_Type, "UInt16");
    DestroyGameObjectHierarchy(go);
}

// A damaged file may store any byte as the active flag: a non-zero byte reads as active.
TEST(GameObject, AStoredActiveByteOtherThanOneReadsAsActive)
{
    GameObject* go = MakeGameObject("Hero", {4}, false);
    ByteArray bytes;
    // Leaving out the links gives the active byte a fixed place, the last of 15. With them, the
    // count and one entry would push it 16 bytes further, to 30.
    SerializeObjectToBuffer(*go, bytes, TransferOption_SkipObjectLinks);
    // layer, name length, "Hero", tag (2), then the active byte.
    ASSERT_EQ(bytes.size(), 4u + 4 + 4 + 3);
    EXPECT_EQ(bytes[14], 0);
    bytes[14] = 160;
    GameObject* copy = static_cast<GameObject*>(Object::CreateByClassID(1, 0, kMemBaseObject, kCreateObjectDefault));
    DeserializeObjectFromBuffer(*copy, bytes, TransferOption_SkipObjectLinks);
    EXPECT_TRUE(copy->IsSelfActive());
    ByteArray again;
    SerializeObjectToBuffer(*copy, again, TransferOption_SkipObjectLinks);
    // Writing the copy turns the flag back into 1, so the odd value 160 is not carried into the
    // next file.
    EXPECT_EQ(again[14], 1);
    DestroySingleObject(copy);
    DestroyGameObjectHierarchy(go);
}

/*
 * Covers how game objects come into being and are found again: creation from component names,
 * primitives and clones, then lookups by tag, main camera, hierarchy and path, and a broadcast to
 * active objects. Results are read from component lists, from pointers to known objects and, for
 * the broadcast, from the shared Journal, which is cleared just before the step being measured.
 * Several lookups search all live objects and are compared with exact lists, so each test destroys
 * what it made; a leftover active object could appear in another test's result.
 */
#include "Runtime/GameCode/Tests/SceneTestEnvironment.h"

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Filters/Mesh/Primitives.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <cmath>

using namespace SceneTest;

namespace
{
// Keeps index order, so the comparisons below also pin down where each component sits.
std::vector<std::string> CloneComponentNames(const Quarn::GameObject& go)
{
    std::vector<std::string> names;
    for (int i = 0; i < go.GetComponentCount(); ++i)
        names.push_back(Object::ClassNameForID(go.GetComponentClassIDAtIndex(i)));
    return names;
}
using V = std::vector<std::string>;
} // namespace

TEST(Creation, GameObjectsFromComponentNames)
{
    struct Case
    {
        std::vector<std::string> names;
        bool activate;
        V components;
    };
    // The second row shows that a missing Transform is supplied in front of the Camera. In the
    // third, the MonoBehaviour fails but the names after it are still added, so three names give
    // two components.
    const Case cases[] = {
        {{"Transform", "Camera"}, true, {"Transform", "Camera"}},
        {{"Camera"}, true, {"Transform", "Camera"}},
        {{"MonoBehaviour", "Transform", "Camera"}, false, {"Transform", "Camera"}}, // the script has no script: logged
        {{"Transform", "MonoBehaviour"}, false, {"Transform"}},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Quarn::GameObject* go = CreateGameObjectWithHideFlags("made", c.activate, 0, c.names);
        // The text is read and dropped, because the wording of a failed MonoBehaviour is not what
        // this test compares.
        log.Text();
        EXPECT_EQ(CloneComponentNames(*go), c.components);
        EXPECT_EQ(go->IsActive(), c.activate);
        DestroyObjectChecked(go, false);
    }
    // An inactive game object's scripts are attached but not registered.
    Quarn::GameObject* go = CreateGameObjectWithHideFlags("inactive", false, 0, {"Transform"});
    // Created directly, since the rows above show that adding a MonoBehaviour by name yields no
    // component here.
    auto* script = static_cast<Script*>(Object::CreateByClassID(114, 0, kMemBaseObject, kCreateObjectDefault));
    go->AddComponentInternal(script);
    EXPECT_FALSE(script->IsAddedToManager());
    // Activation is the step that registers the script, which the checks on both sides of it show.
    go->Activate();
    EXPECT_TRUE(script->IsAddedToManager());
    DestroyObjectChecked(go, false);
}

TEST(Queries, TagsCamerasAndComponentsInTheHierarchy)
{
    Quarn::GameObject* disabledCamera = CreateGameObjectWithComponents("disabled", {"Camera"});
    Quarn::GameObject* camera = CreateGameObjectWithComponents("camera", {"Camera"});
    Quarn::GameObject* inactive = CreateGameObjectWithComponents("inactive", {"Camera"});
    // All three carry the same tag, so the lookups below can differ only through the enabled and
    // active states.
    for (Quarn::GameObject* go : {disabledCamera, camera, inactive})
        go->SetTag(kMainCameraTag);
    // This turns off the camera component but leaves its game object active. The object is still
    // found by tag, yet it must be passed over as main camera.
    static_cast<Behaviour*>(disabledCamera->FindComponentExact(20))->SetEnabled(false);
    inactive->Deactivate(0);

    std::vector<Quarn::GameObject*> tagged;
    FindActiveGameObjectsWithTag(kMainCameraTag, tagged);
    EXPECT_EQ(tagged, (std::vector<Quarn::GameObject*>{disabledCamera, camera}));
    EXPECT_EQ(FindActiveGameObjectWithTag(kMainCameraTag), disabledCamera);
    // Of the three tagged cameras the first is disabled and the third is on an inactive object,
    // which leaves the middle one.
    EXPECT_EQ(FindMainCamera(), camera->FindComponentExact(20));

    // Components below a game object, with and without inactive ones.
    SetParent(*camera, *inactive);
    dynamic_array<Quarn::Component*> found(kMemTempAlloc);
    inactive->GetComponentsDerived(false, 20, found);
    EXPECT_TRUE(found.empty());
    inactive->GetComponentsDerived(true, 20, found);
    EXPECT_EQ(found.size(), 2u);
    // The search starts at the object itself: both it and its parent have a camera, and its own is
    // returned.
    EXPECT_EQ(FindComponentInParents(*camera, 20), camera->FindComponentExact(20));
    EXPECT_EQ(FindComponentInParents(*camera, 23), nullptr);

    // Found by path from the root.
    Quarn::GameObject* root = CreateGameObjectWithComponents("root", {"Transform"});
    Quarn::GameObject* child = CreateGameObjectWithComponents("child", {"Transform"});
    Quarn::GameObject* leaf = CreateGameObjectWithComponents("leaf", {"Transform"});
    SetParent(*child, *root);
    SetParent(*leaf, *child);
    struct PathCase
    {
        const char* path;
        Quarn::GameObject* expected;
    };
    // A leading slash ties the path to a root, so "/root/child" matches and "/child" does not.
    // Without it the path may start lower down, as "child/leaf" does. Each name must be a direct
    // child of the one before, so "root/leaf" finds nothing.
    const PathCase paths[] = {{"root/child/leaf", leaf}, {"/root/child", child}, {"child/leaf", leaf}, {"/child", nullptr},
                              {"root/leaf", nullptr}};
    for (const PathCase& p : paths)
    {
        Transform* t = FindActiveTransformWithPath(p.path);
        EXPECT_EQ(t ? t->GetGameObjectPtr() : nullptr, p.expected) << p.path;
    }

    std::string text;
    ObjectToDescription(text, nullptr);
    EXPECT_EQ(text, "null");
    // The same string is passed again while it still holds "null"; the exact comparison shows that
    // the description replaces the old text instead of being appended.
    ObjectToDescription(text, camera);
    EXPECT_EQ(text, "camera (QuarnEngine.GameObject)");

    // The camera, child and leaf are not listed because they now hang below inactive and root and
    // go with them.
    for (Quarn::GameObject* go : {disabledCamera, inactive, root})
        DestroyObjectChecked(go, false);
}

TEST(Queries, BroadcastReachesActiveObjectsByAscendingID)
{
    // Run-time ids are negative and count down: the newest has the lowest id.
    Quarn::GameObject* older = CreateGameObjectWithComponents("older", {"MeshFilter"});
    Quarn::GameObject* newer = CreateGameObjectWithComponents("newer", {"MeshFilter"});
    Quarn::GameObject* off = CreateGameObjectWithComponents("off", {"MeshFilter"});
    off->Deactivate(0);
    // Makes sure that id order and creation order really differ; otherwise the expected sequence
    // could not tell one from the other.
    ASSERT_LT(newer->GetInstanceID(), older->GetInstanceID());
    // Drops whatever was recorded during setup, since the whole journal is compared below.
    Journal().clear();
    MessageData data;
    SendMessageToAllActiveGameObjects(kLayersChanged, data);
    EXPECT_EQ(Journal(), (V{"newer:OnLayersChanged", "older:OnLayersChanged"}));
    for (Quarn::GameObject* go : {older, newer, off})
        DestroyObjectChecked(go, false);
}

// Builds outside > Enemy > Weapon with one script on Enemy and one on Weapon, then clones from the
// middle. That makes Weapon part of the copied hierarchy and outside not part of it, so both kinds
// of reference can be checked in one pass.
TEST(Cloning, HierarchyWithInternalAndExternalReferences)
{
    Quarn::GameObject* outside = CreateGameObjectWithComponents("outside", {"Transform"});
    Quarn::GameObject* enemy = CreateGameObjectWithComponents("Enemy", {"Transform"});
    Quarn::GameObject* weapon = CreateGameObjectWithComponents("Weapon", {"MeshFilter"});
    SetParent(*enemy, *outside);
    SetParent(*weapon, *enemy);
    auto* toInside = static_cast<Script*>(Object::CreateByClassID(114, 0, kMemBaseObject, kCreateObjectDefault));
    auto* toOutside = static_cast<Script*>(Object::CreateByClassID(114, 0, kMemBaseObject, kCreateObjectDefault));
    enemy->AddComponentInternal(toInside);
    weapon->AddComponentInternal(toOutside);
    // Points at the MeshFilter on Weapon, inside the part that is cloned. The other script points
    // at the parent above Enemy, which is not cloned.
    toInside->reference = weapon->FindComponentExact(33);
    toInside->value = 7;
    toOutside->reference = outside;
    weapon->Deactivate(0);

    const Vector3f position(1.0f, 2.0f, 3.0f);
    // A quarter turn about the y axis: the sine and cosine of half the angle, 45 degrees, are both
    // about 0.7071.
    const Quaternionf rotation(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    // Cloning a component copies its game object's whole hierarchy and answers the copy of
    // the component.
    Object* copy = CloneObject(*toInside, position, rotation);
    auto* copiedScript = DynamicCast<Script>(copy);
    ASSERT_NE(copiedScript, nullptr);
    ASSERT_NE(copiedScript, toInside);
    Quarn::GameObject* copiedEnemy = copiedScript->GetGameObjectPtr();
    ASSERT_NE(copiedEnemy, nullptr);
    EXPECT_STREQ(copiedEnemy->GetName(), "Enemy(Clone)");
    EXPECT_EQ(copiedScript->value, 7);
    Transform* root = copiedEnemy->QueryTransform();
    // The original Enemy is below outside, but its copy has to be a root of its own.
    EXPECT_EQ(root->GetParent(), nullptr);
    const Vector3f p = root->GetPosition();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);
    // The sign is ignored because a quaternion and its negative describe the same rotation.
    EXPECT_NEAR(std::fabs(root->GetRotation().y), 0.70710677f, 1e-5f);

    ASSERT_EQ(root->GetChildrenCount(), 1);
    Quarn::GameObject* copiedWeapon = root->GetChildPtr(0)->GetGameObjectPtr();
    ASSERT_NE(copiedWeapon, weapon);
    // Only the root of the copy gets the "(Clone)" suffix; names further down stay as they were.
    EXPECT_STREQ(copiedWeapon->GetName(), "Weapon");
    EXPECT_FALSE(copiedWeapon->IsActive()); // the copy of an inactive game object stays inactive
    EXPECT_TRUE(copiedEnemy->IsActive());
    EXPECT_EQ(copiedScript->reference.Resolve(), copiedWeapon->FindComponentExact(33)); // inside: the copy
    auto* copiedToOutside = static_cast<Script*>(copiedWeapon->FindComponentExact(114));
    ASSERT_NE(copiedToOutside, nullptr);
    EXPECT_EQ(copiedToOutside->reference.Resolve(), outside); // outside: unchanged
    // Registration follows the active state of each copied object: the script on the active Enemy
    // is registered, the one on the inactive Weapon is not.
    EXPECT_TRUE(copiedScript->IsAddedToManager());
    EXPECT_FALSE(copiedToOutside->IsAddedToManager());

    // Cloning the copy adds the suffix again.
    Object* again = CloneObject(*copiedEnemy, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1));
    EXPECT_STREQ(again->GetName(), "Enemy(Clone)(Clone)");
    // Each of these is a root, so destroying it also takes its children, such as Weapon and its
    // copy.
    for (Object* go : {static_cast<Object*>(outside), static_cast<Object*>(copiedEnemy), again})
        DestroyObjectChecked(go, false);
}

// Clones an object that belongs to no hierarchy. A position and rotation are still passed, but
// only the name and the identity of the copy are checked, along with the original keeping its
// name.
TEST(Cloning, AnAssetIsCopiedAlone)
{
    Object* bundle = Object::CreateByClassID(142, 0, kMemBaseObject, kCreateObjectDefault);
    bundle->SetName("Skin");
    Object* copy = CloneObject(*bundle, Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 1));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, bundle);
    EXPECT_STREQ(copy->GetName(), "Skin(Clone)");
    EXPECT_STREQ(bundle->GetName(), "Skin");
    // DestroyObjectChecked refuses objects of this class, as the destruction tests show, so both
    // are deleted with DestroySingleObject.
    DestroySingleObject(copy);
    DestroySingleObject(bundle);
}

// Builds primitives with hooks that supply plain named objects in place of real meshes and
// materials. Each row checks the name, the component order and the mesh requested for that type.
TEST(Primitives, BuiltWithWhatIsRegistered)
{
    struct Case
    {
        unsigned type;
        const char* name;
        V components;
        const char* mesh;
    };
    const Case cases[] = {
        {4, "Plane", {"Transform", "MeshFilter", "MeshCollider", "MeshRenderer"}, "New-Plane.fbx"},
        {5, "Quad", {"Transform", "MeshFilter", "MeshCollider", "MeshRenderer"}, "Quad.fbx"},
        {3, "Cube", {"Transform", "MeshFilter", "BoxCollider", "MeshRenderer"}, "Cube.fbx"},
        {0, "Sphere", {"Transform", "MeshFilter", "MeshRenderer"}, "New-Sphere.fbx"}, // no sphere collider class here
        {2, "Cylinder", {"Transform", "MeshFilter", "MeshRenderer"}, "New-Cylinder.fbx"},
    };
    // The hook lambdas capture nothing, so what they record is kept in static locals, which they
    // can use without a capture.
    static std::string s_Mesh;
    static int s_Materials = 0;
    static Object* s_Material = nullptr;
    static std::vector<Object*> s_Meshes;
    s_Material = Object::CreateByClassID(142, 0, kMemBaseObject, kCreateObjectDefault);
    PrimitiveHooks hooks;
    hooks.findBuiltinMesh = [](const char* name) -> Object* {
        Object* mesh = Object::CreateByClassID(142, 0, kMemBaseObject, kCreateObjectDefault);
        mesh->SetName(name);
        // Remembered so that every mesh handed out can be destroyed at the end of the test.
        s_Meshes.push_back(mesh);
        return mesh;
    };
    hooks.setSharedMesh = [](Quarn::Component& filter, Object* mesh) {
        EXPECT_EQ(filter.GetClassID(), 33);
        s_Mesh = mesh->GetName();
    };
    hooks.getDefaultDiffuseMaterial = []() { return s_Material; };
    hooks.setMaterial = [](Quarn::Component& renderer, int index, Object* material) {
        EXPECT_EQ(renderer.GetClassID(), 23);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(material, s_Material);
        ++s_Materials;
    };
    SetPrimitiveHooks(hooks);
    for (const Case& c : cases)
    {
        // Without this, a primitive that never set its mesh could pass on the name left by the
        // previous row.
        s_Mesh.clear();
        LogCapture log;
        Quarn::GameObject* go = CreatePrimitive(c.type);
        log.Text();
        ASSERT_NE(go, nullptr);
        EXPECT_STREQ(go->GetName(), c.name);
        EXPECT_EQ(CloneComponentNames(*go), c.components);
        EXPECT_EQ(s_Mesh, c.mesh);
        DestroyObjectChecked(go, false);
    }
    // One material per row: each of the five primitives sets index 0 of its renderer once.
    EXPECT_EQ(s_Materials, 5);
    std::vector<Object*> before;
    Object::FindObjectsOfType(1, &before, false);
    // An unsupported type must give null and leave nothing half-built behind, so the objects of
    // class id 1 are counted before and after.
    EXPECT_EQ(CreatePrimitive(6), nullptr);
    std::vector<Object*> after;
    Object::FindObjectsOfType(1, &after, false);
    EXPECT_EQ(before.size(), after.size());
    // The hooks are removed before the meshes and the material are destroyed, because they would
    // otherwise still hand out s_Material afterwards.
    SetPrimitiveHooks({});
    for (Object* mesh : s_Meshes)
        DestroySingleObject(mesh);
    DestroySingleObject(s_Material);
}

// Feeds outside bytes to the engine as a level file, and goes on where the serialized-file
// fuzzer stops: the objects enter the instance-ID map, are repaired and awakened as a scene's
// are, and then used as a running scene uses them. Every game object is looked up (its
// transform, each component by the class its list records), sent messages, deactivated and
// activated again; every renderer becomes visible and invisible as culling reports it. Then the
// scene is destroyed and the file forgotten. It registers the object model and the classes a
// game object's list holds most (transforms, mesh filters and renderers), whose awake calls and
// message handlers trust that list; classes the serialized-file fuzzer covers are read there.
#include "Runtime/Serialize/Fuzz/FuzzInputBlock.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Transform/Transform.h"

#include <cstring>
#include <vector>

namespace
{
constexpr const char* kScenePath = "fuzz-scene";
constexpr int kFirstSceneID = 20000;

bool Initialize()
{
    StartObjectModel([] {
        RegisterClassCallbacks_Object();
        RegisterClassCallbacks_EditorExtension();
        RegisterClassCallbacks_NamedObject();
        RegisterClassCallbacks_GameObject();
        RegisterClassCallbacks_Component();
        RegisterClassCallbacks_Behaviour();
        RegisterClassCallbacks_Transform();
        RegisterClassCallbacks_Renderer();
        RegisterClassCallbacks_MeshFilter();
        RegisterClassCallbacks_MeshRenderer();
    });
    new PathNamePersistentManager();
    return true;
}

// What a running scene asks of a game object and its components.
void Use(Quarn::GameObject& go)
{
    const int id = go.GetInstanceID();
    if (Transform* transform = go.QueryTransform())
    {
        (void)transform->GetPosition();
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChildPtr(i))
                (void)child->GetGameObjectPtr();
    }
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        const int classID = go.GetComponentClassIDAtIndex(i);
        (void)go.GetComponentAtIndex(i).GetClassID();
        (void)go.FindComponentDerived(classID);
    }
    (void)go.QueryComponent<Renderer>();
    (void)go.QueryComponent<MeshFilter>();
    MessageData none;
    go.SendMessageAny(kLayersChanged, none);
    go.SendMessageAny(kTransformChanged, none);
    MessageData added = MessageData::FromObject(go.QueryTransform(), Quarn::Component::kClassID);
    go.SendMessageAny(kDidAddComponent, added);
    if (LookupInstanceIDNoLock(id) != &go)
        return;
    go.SetActive(false);
    go.SetActive(true);
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (IsDerivedFromClassID(go.GetComponentClassIDAtIndex(i), Renderer::kClassID))
        {
            auto& renderer = static_cast<Renderer&>(go.GetComponentAtIndex(i));
            renderer.RendererBecameVisible();
            renderer.RendererBecameInvisible();
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialized = Initialize();
    (void)initialized;
    FuzzInputBlock input;
    if (!input.Assign(data, size))
        return 0;
    unsigned char** blocks = input.Blocks();

    PersistentManager& manager = GetPersistentManager();
    // Each input starts from the same IDs: a damaged file's highest path ID reserves a block
    // that may reach the top of the range.
    manager.GetRemapper().m_HighestID = kFirstSceneID;
    if (!manager.LoadSerializedFile(kScenePath, blocks, 0, size))
        return 0;
    std::vector<int> ids;
    if (!manager.LoadFileObjectsOnLoadingThread(kScenePath, nullptr, ids, -1, true, nullptr))
    {
        AwakeAfterLoadQueue queue(kMemTempAlloc);
        manager.TakeThreadLoadedObjects(queue);
        queue.RegisterObjectInstanceIDs();
        queue.SetFileName(kScenePath);
        queue.AwakeQueuesInOrder(kDidLoadThreaded);
        for (int id : ids)
            if (auto* go = DynamicCast<Quarn::GameObject>(LookupInstanceIDNoLock(id)))
                Use(*go);
        // The scene goes as a level does: its game objects (with those the repair made) with
        // their components and children, then whatever else it read.
        std::vector<int> gameObjects;
        Object::FindInstanceIDsOfType(Quarn::GameObject::kClassID, &gameObjects, true);
        for (int id : gameObjects)
            if (Object* go = LookupInstanceIDNoLock(id))
                DestroyObjectChecked(go, true);
        for (int id : ids)
            if (Object* object = LookupInstanceIDNoLock(id))
                DestroyObjectChecked(object, true);
    }
    manager.UnloadStream(kScenePath);
    manager.ForgetFileInstanceIDs(kScenePath);
    return 0;
}

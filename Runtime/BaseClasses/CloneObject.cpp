/*
 * Clones an object, or the whole game object hierarchy under it, in separate passes. Empty copies
 * of all objects are produced first, and each source and copy ID pair goes into the remap table;
 * then each source is written to memory, read into its copy, and the copy's references are
 * remapped through the table. Producing everything first matters because a reference may lead to
 * any object of the hierarchy. The copies are awakened last, by AwakeAndActivateClonedObjects,
 * from the same table.
 */
#include "Runtime/BaseClasses/CloneObject.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <string>

using Quarn::Component;
using Quarn::GameObject;

namespace
{
bool SourceLess(const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) { return a.first < b.first; }
} // namespace

// The binary search needs the table sorted by source ID, as CollectAndProduceClonedIsland leaves
// it. An ID not in the table comes back unchanged, so references to objects outside the cloned
// hierarchy still lead to the originals.
int RemapFunctorTempRemapTable::GenerateInstanceID(int instanceID, uint32_t)
{
    auto it = std::lower_bound(m_Table.begin(), m_Table.end(), std::make_pair(int32_t(instanceID), int32_t(0)), SourceLess);
    return it != m_Table.end() && it->first == instanceID ? it->second : instanceID;
}

// ---- BlockMemoryCacheWriter ----

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelId label) : m_Label(label) { m_Blocks.reserve(256); }

BlockMemoryCacheWriter::~BlockMemoryCacheWriter() { ResizeBlocks(0); }

// Shrinks and grows at the back only, so the remaining blocks keep their addresses and contents.
// Growing the vector moves the pointers, not the blocks.
void BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        QUARN_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
    while (m_Blocks.size() < count)
        m_Blocks.push_back(static_cast<unsigned char*>(QUARN_MALLOC_ALIGNED(m_Label, kBlockSize, 16)));
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Length = size;
    // Always keeps one block more than the full ones: a size of exactly two blocks keeps three,
    // and a size of zero keeps one.
    ResizeBlocks(size / kBlockSize + 1);
    return true;
}

void BlockMemoryCacheWriter::AcquireBlock(size_t block, unsigned char** begin, unsigned char** end)
{
    if (m_Blocks.size() < block + 1)
        ResizeBlocks(block + 1);
    *begin = m_Blocks[block];
    *end = *begin + kBlockSize;
    ++m_LockCount;
}

// ---- Cloning ----

Object* ProduceClone(Object& source)
{
    Object* copy = Object::CreateByClassID(source.GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
    // The script is handed over now, before CloneObjectImpl reads the source's data into the copy.
    if (copy && copy->GetClassID() == kMonoBehaviourClassID)
    {
        const ScriptComponentHooks& h = GetScriptComponentHooks();
        if (h.getScript && h.setScript)
            h.setScript(*static_cast<Component*>(copy), h.getScript(*static_cast<Component*>(&source)));
    }
    return copy;
}

// Copies one game object with its components, then recurses into the children. Returns the copy's
// Transform for the caller to link under its own, or null when there is none.
Transform* CollectAndProduceGameObjectHierarchy(GameObject& go, Transform* transform, TempRemapTable& table)
{
    auto* copy = static_cast<GameObject*>(Object::CreateByClassID(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    table.push_back(std::make_pair(go.GetInstanceID(), copy->GetInstanceID()));
    // The copy's lists hold only what could be copied: an entry whose component or child is
    // gone (destroyed, or never loaded) is left out rather than copied as a reference to
    // nothing, so positions after it move up by one.
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Component* component = go.GetComponentContainer()[size_t(i)].second;
        if (!component)
            continue;
        Object* produced = ProduceClone(*component);
        if (!produced)
            continue;
        copy->AddComponentToVector(static_cast<Component*>(produced));
        table.push_back(std::make_pair(component->GetInstanceID(), produced->GetInstanceID()));
    }
    if (!transform)
        return nullptr;
    // Asked for only after the loop above has added the copied components.
    Transform* copyTransform = copy->QueryTransform();
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChildPtr(i);
        GameObject* childGO = child ? child->GetGameObjectPtr() : nullptr;
        if (!childGO)
            continue;
        Transform* childCopy = CollectAndProduceGameObjectHierarchy(*childGO, child, table);
        // The hierarchy is linked here, while the objects are produced; the later data transfers
        // run with TransferOption_SkipObjectLinks.
        if (childCopy && copyTransform)
            copyTransform->AppendChildLink(*childCopy);
    }
    return copyTransform;
}

void CollectAndProduceClonedIsland(Object& source, TempRemapTable& table)
{
    table.reserve(64);
    GameObject* go = DynamicCast<GameObject>(&source);
    // Cloning a component clones its whole game object, children included; a component without one
    // is copied alone.
    if (!go)
        if (Component* component = DynamicCast<Component>(&source))
            go = component->GetGameObjectPtr();
    if (go)
        CollectAndProduceGameObjectHierarchy(*go, static_cast<Transform*>(go->FindComponentExact(Transform::kClassID)), table);
    else if (Object* copy = ProduceClone(source))
        table.push_back(std::make_pair(source.GetInstanceID(), copy->GetInstanceID()));
    // Entries were added in hierarchy order, but the lookup in GenerateInstanceID needs them
    // ordered by source ID.
    std::sort(table.begin(), table.end(), SourceLess);
}

Object* CloneObjectImpl(Object& source, TempRemapTable& table)
{
    CollectAndProduceClonedIsland(source, table);
    // One writer serves all pairs, so blocks kept from one object are reused for the next.
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(table);
    RemapPPtrTransfer remap(TransferOption_SkipObjectLinks, true);
    remap.SetGenerateIDFunctor(&functor);
    for (const auto& pair : table)
    {
        Object* from = LookupInstanceID(pair.first);
        Object* to = LookupInstanceID(pair.second);
        if (!from || !to)
            continue;
        BinaryWriteTransfer write;
        write.Initialize(TransferOption_SkipObjectLinks).InitWrite(writer);
        from->WriteTransfer(write);
        write.GetCachedWriter().CompleteWriting();

        // Reads straight from the writer's blocks, so this must finish before the next pair
        // overwrites them.
        MemoryCacherReadBlocks blocks(writer.GetBlocks(), writer.TotalLength(), BlockMemoryCacheWriter::kBlockSize);
        BinaryReadTransfer read(TransferOption_SkipObjectLinks);
        read.GetCachedReader().Attach(&blocks, 0, writer.TotalLength());
        to->ReadTransfer(read);
        read.GetCachedReader().Finish();

        // Has to follow the read, which brings in the source's references and would undo an
        // earlier remapping.
        to->RemapTransfer(remap, 0);
    }
    // An unchanged ID means the source has no entry in the table, hence no copy to return.
    const int copyID = functor.GenerateInstanceID(source.GetInstanceID(), 0);
    return copyID == source.GetInstanceID() ? nullptr : LookupInstanceID(copyID);
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& table)
{
    Object* copy = CloneObjectImpl(source, table);
    if (!copy)
        return nullptr;
    // A source named "Tree" yields "Tree(Clone)"; only the returned object is renamed, not its
    // children.
    const std::string name = std::string(copy->GetName()) + "(Clone)";
    copy->SetName(name.c_str());
    GameObject* go = DynamicCast<GameObject>(copy);
    if (!go)
        if (Component* component = DynamicCast<Component>(copy))
            go = component->GetGameObjectPtr();
    if (go)
        if (Transform* transform = go->QueryTransform())
        {
            // Placed before the copies are awakened, so they wake at their final position. For a
            // cloned component it is the game object's Transform that moves.
            transform->SetPosition(position);
            transform->SetRotationSafe(rotation);
        }
    return copy;
}

void AwakeAndActivateClonedObjects(TempRemapTable& table)
{
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Reserve(table.size());
    for (const auto& pair : table)
        if (Object* copy = LookupInstanceID(pair.second))
        {
            // All flags are cleared in this loop, ahead of AwakeAll, so no copy is awakened while
            // another still carries its old ones.
            copy->SetHideFlags(0);
            queue.Add(*copy);
        }
    queue.AwakeAll(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

Object* CloneObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    // Starts empty and is filled by InstantiateObject; the awakening step then finds the copies
    // through it.
    TempRemapTable table(kMemTempAlloc);
    Object* copy = InstantiateObject(source, position, rotation, table);
    AwakeAndActivateClonedObjects(table);
    return copy;
}

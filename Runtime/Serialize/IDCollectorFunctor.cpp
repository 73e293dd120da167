/*
 * Walks the graph of strong references from a starting ID and records what it reaches in the
 * caller's set, which doubles as the visited mark. Each object's references are found by running
 * its own remap transfer with a functor that only notes IDs.
 */
#include "Runtime/Serialize/IDCollectorFunctor.h"

#include "Runtime/BaseClasses/BaseObject.h"

#include <vector>

int IDCollectorFunctor::GenerateInstanceID(int instanceID, uint32_t metaFlags)
{
    if (!(metaFlags & MetaFlag_StrongReference) || instanceID == 0)
        return instanceID;
    // An explicit work list instead of recursion: chains of any length use no stack.
    std::vector<int> pending{instanceID};
    RemapPPtrTransfer transfer(0, false);
    while (!pending.empty())
    {
        const int id = pending.back();
        pending.pop_back();
        Object* object = LookupInstanceIDNoLock(id);
        if (!object)
            object = LoadObjectForInstanceID(id);
        // The null test comes first, so an ID without an object never enters the set. A failed
        // insert means already visited, which ends cycles such as 5 to 7 to 5.
        if (!object || !m_IDs->insert(id).second)
            continue;
        // Collect the object's strong references into the work list.
        struct Gather final : GenerateIDFunctor
        {
            std::vector<int>* out;
            int GenerateInstanceID(int reference, uint32_t flags) override
            {
                if ((flags & MetaFlag_StrongReference) && reference != 0)
                    out->push_back(reference);
                return reference;
            }
        } gather;
        gather.out = &pending;
        // The functor lives for one pass of the loop, so the shared transfer is pointed at the new
        // one before each walk.
        transfer.SetGenerateIDFunctor(&gather);
        object->RemapTransfer(transfer, 0);
    }
    return instanceID;
}

void CollectReferencedObjects(Object& object, std::set<int>& ids)
{
    IDCollectorFunctor collector(ids);
    collector.GenerateInstanceID(object.GetInstanceID(), MetaFlag_StrongReference);
}

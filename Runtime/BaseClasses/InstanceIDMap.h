// The instance-ID map: instance ID to live object, over sparsehash's dense hash map (-1 the
// empty key, -2 the deleted key), bucket storage under the label BaseObject. Exposed so the
// hot paths (reference dereferences, message dispatch) probe it inline.
#pragma once

#include "Runtime/BaseClasses/DenseHashAllocator.h"

#include <cstdint>
#include <sparsehash/dense_hash_map>

class Object;

namespace Quarn::detail
{
// Robert Jenkins' 32-bit integer hash.
struct InstanceIDHash
{
    size_t operator()(int key) const
    {
        uint32_t a = uint32_t(key);
        a = (a + 0x7ed55d16) + (a << 12);
        a = (a ^ 0xc761c23c) ^ (a >> 19);
        a = (a + 0x165667b1) + (a << 5);
        a = (a + 0xd3a2646c) ^ (a << 9);
        a = (a + 0xfd7046c5) + (a << 3);
        a = (a ^ 0xb55a4f09) ^ (a >> 16);
        return a;
    }
};

using InstanceIDMap = google::dense_hash_map<int, Object*, InstanceIDHash, std::equal_to<int>,
                                             DenseHashAllocator<std::pair<const int, Object*>, kMemBaseObject>>;

extern InstanceIDMap* g_IDToPointer;

// One probe sequence, no lock: the live object of an ID, or null.
inline Object* ProbeInstanceID(int instanceID)
{
    InstanceIDMap* map = g_IDToPointer;
    if (!map || instanceID == -1 || instanceID == -2)
        return nullptr;
    auto it = map->find(instanceID);
    return it != map->end() ? it->second : nullptr;
}
} // namespace Quarn::detail

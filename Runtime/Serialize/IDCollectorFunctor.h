// Collects the objects an object reaches through strong references.
#pragma once

#include "Runtime/Serialize/RemapPPtrTransfer.h"

#include <set>

class Object;

class IDCollectorFunctor final : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int>& ids) : m_IDs(&ids) {}
    // Follows a strong reference to a live (or loadable) object that is not yet in the set:
    // adds it and walks its references in turn. Answers the ID unchanged.
    int GenerateInstanceID(int instanceID, uint32_t metaFlags) override;

private:
    std::set<int>* m_IDs;
};

// Adds the object's own instance ID and those of every object it reaches through strong
// references.
void CollectReferencedObjects(Object& object, std::set<int>& ids);

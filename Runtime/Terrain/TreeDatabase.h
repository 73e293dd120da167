// The tree part of a terrain: tree prototypes (prefabs), placed instances, and the run-time
// record of each prototype the tree drawer and colliders use.
#pragma once

#include "Runtime/Terrain/TerrainStructs.h"

class TerrainData;

class TerrainTreeData
{
public:
    explicit TerrainTreeData(TerrainData* owner) : m_Owner(owner) {}
    TerrainData* GetOwner() const { return m_Owner; }

    dynamic_array<TreeInstance>& GetInstances() { return m_Instances; }
    const dynamic_array<TreeInstance>& GetInstances() const { return m_Instances; }
    dynamic_array<TreePrototype>& GetPrototypes() { return m_Prototypes; }
    const dynamic_array<TreePrototype>& GetPrototypes() const { return m_Prototypes; }

private:
    TerrainData* m_Owner;
    dynamic_array<TreeInstance> m_Instances{kMemTerrain};
    dynamic_array<TreePrototype> m_Prototypes{kMemTerrain};
};

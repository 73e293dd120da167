/*
 * Gives the layer table its default values, answers cost lookups by index and serializes each
 * layer under a field name built from its index. Reset fills the same array that Transfer reads or
 * writes, and LayerFieldName supplies the key for each element.
 */
#include "Runtime/NavMesh/NavMeshLayers.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>

void NavMeshLayers::Reset()
{
    Super::Reset();
    struct Builtin
    {
        const char* name;
        float cost;
        int32_t editType;
    };
    // An editType of 2 has only bit 1 set, so Default and Jump keep a fixed name but an editable
    // cost; 0 locks both for Not Walkable.
    static const Builtin kBuiltin[3] = {{"Default", 1.0f, 2}, {"Not Walkable", 1.0f, 0}, {"Jump", 2.0f, 2}};
    for (int i = 0; i < kLayerCount; ++i)
    {
        NavMeshLayerData& layer = m_Layers[i];
        if (i < 3)
        {
            layer.name = kBuiltin[i].name;
            layer.cost = kBuiltin[i].cost;
            layer.editType = kBuiltin[i].editType;
        }
        else
        {
            // Layers from 3 up get cost and edit mask only; their names stay as they were.
            layer.cost = 1.0f;
            layer.editType = 3;
        }
    }
}

float NavMeshLayers::GetLayerCost(unsigned int index) const
{
    // The index is unsigned, so a negative value converted by the caller becomes huge and is
    // rejected here too.
    if (index >= static_cast<unsigned int>(kLayerCount))
    {
        ErrorString("Index out of bounds");
        return 0.0f;
    }
    return m_Layers[index].cost;
}

std::string NavMeshLayers::LayerFieldName(int index)
{
    char name[32];
    if (index < 3)
        std::snprintf(name, sizeof(name), "Built-in Layer %d", index);
    else
        std::snprintf(name, sizeof(name), "User Layer %d", index - 3);
    return name;
}

template <typename TransferFunction>
void NavMeshLayers::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    for (int i = 0; i < kLayerCount; ++i)
    {
        const std::string name = LayerFieldName(i);
        transfer.Transfer(m_Layers[i], name.c_str());
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(NavMeshLayers)

NavMeshLayers* GetNavMeshLayers() { return static_cast<NavMeshLayers*>(GetGlobalManagerPointer(kNavMeshLayers)); }

namespace
{
void RegisterNavMeshLayers() { RegisterObjectClass<NavMeshLayers>(); }
} // namespace

void RegisterClassCallbacks_NavMeshLayers() { RegisterClassCallbacks(NavMeshLayers::kClassID, RegisterNavMeshLayers, nullptr, nullptr, nullptr); }

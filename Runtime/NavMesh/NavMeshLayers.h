// The project-wide navigation layers (global manager slot 15): a name, a traversal cost and an
// edit mask for each of the 32 layers. A polygon's area number is its layer; agents copy the
// costs into their path filter when they enter the crowd, so a later change reaches an agent
// only when it enters the crowd again.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>
#include <string>

struct NavMeshLayerData
{
    std::string name;
    float cost = 1.0f;
    int32_t editType = 3;  // bit 0: the name may be edited; bit 1: the cost may be edited

    static const char* GetTypeString() { return "NavMeshLayerData"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name", (editType & 1) ? 0u : 0x10u);
        transfer.Align();
        transfer.Transfer(cost, "cost", (editType & 2) ? 0u : 0x10u);
        transfer.Transfer(editType, "editType", 0x11u);
    }
};

class NavMeshLayers : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(NavMeshLayers, GlobalGameManager, 126, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kLayerCount = 32;

    using GlobalGameManager::GlobalGameManager;

    void Reset() override;
    // The cost of a layer below 32; otherwise "Index out of bounds" is logged and 0 returned.
    float GetLayerCost(unsigned int index) const;
    const NavMeshLayerData& GetLayer(int index) const { return m_Layers[index]; }
    NavMeshLayerData& GetLayer(int index) { return m_Layers[index]; }
    // The serialized field name of a layer: "Built-in Layer %d" for 0-2, "User Layer %d" after.
    static std::string LayerFieldName(int index);

private:
    NavMeshLayerData m_Layers[kLayerCount];
};

NavMeshLayers* GetNavMeshLayers();

void RegisterClassCallbacks_NavMeshLayers();

// The asset that lists what a scene needs loaded before its own objects: the scene's
// shared-assets file holds one at path id 1, and the scene load reads its references first.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <vector>

class PreloadData : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(PreloadData, NamedObject, 150, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    PreloadData(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    // A list of what to load, not a user of it: the unused-asset scan does not follow it.
    bool IsIgnoredByUnusedAssetScan() const override { return true; }

    std::vector<int> GetAssetInstanceIDs() const;
    std::vector<PPtr<Object>> m_Assets;
};

void RegisterClassCallbacks_PreloadData();

/*
 * Stores the list of asset references and turns it into the plain instance ids that a scene load
 * reads first.
 */
#include "Runtime/Misc/PreloadData.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

std::vector<int> PreloadData::GetAssetInstanceIDs() const
{
    std::vector<int> ids;
    ids.reserve(m_Assets.size());
    // Keeps the list's order and any duplicates, one id for each entry; an empty list gives an
    // empty vector.
    for (const PPtr<Object>& asset : m_Assets)
        ids.push_back(asset.GetInstanceID());
    return ids;
}

template <typename TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(PreloadData)

void RegisterClassCallbacks_PreloadData()
{
    RegisterClassCallbacks(PreloadData::kClassID, [] { RegisterObjectClass<PreloadData>(); }, nullptr, nullptr, nullptr);
}

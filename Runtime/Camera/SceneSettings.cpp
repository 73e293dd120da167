/*
 * Holds a level's baked occlusion data, loads it from and writes it to the serialized stream, and
 * tells the renderer scene when to rebuild from it. Reading replaces the tome through SetPVSData;
 * waking then only marks the scene's occlusion dirty, and the scene fetches the tome and object
 * list when it next updates. The renderer scene is created and destroyed with this class's
 * registration, so its pointer is tested before use.
 */
#include "Runtime/Camera/SceneSettings.h"

#include "Platform/Umbra/Umbra.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Logging/LogAssert.h"

SceneSettings::SceneSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

SceneSettings::~SceneSettings()
{
    RendererScene* scene = GetRendererScenePtr();
    // The scene's query works on this tome, so the scene must let go of it before ReleaseTome
    // frees it. A scene using another tome is left alone.
    if (scene && m_Tome && scene->GetTome() == m_Tome)
        scene->SetOcclusionDirty();
    ReleaseTome();
}

// Frees the tome only when it is owned, then resets to an empty, owning state, so a second call
// does nothing.
void SceneSettings::ReleaseTome()
{
    if (m_Tome && m_TomeOwned)
        Umbra::TomeLoader::FreeTome(m_Tome);
    m_Tome = nullptr;
    m_TomeOwned = true;
}

void SceneSettings::SetPVSData(const uint8_t* bytes, size_t count)
{
    ReleaseTome();
    // Empty data is valid and means no occlusion culling: the tome stays null.
    if (count == 0)
        return;
    const Umbra::Tome* tome = Umbra::TomeLoader::LoadFromStream(bytes, count, nullptr);
    if (tome && tome->GetStatus() != 0)
    {
        WarningString("Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.");
        Umbra::TomeLoader::FreeTome(tome);
        tome = nullptr;
    }
    m_Tome = tome;
}

void SceneSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    LevelGameManager::AwakeAfterLoad(mode);
    if (RendererScene* scene = GetRendererScenePtr())
        scene->SetOcclusionDirty();
}

template <typename TransferFunction>
void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Remapping concerns object references only, so the occlusion bytes are left out.
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
        transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
    }
    else
    {
        dynamic_array<uint8_t> data(kMemDynamicArray);
        // Only writing fills the buffer, and only reading loads a tome from it; other transfer
        // kinds pass an empty array.
        if constexpr (TransferFunction::kKind == TransferKind::BinaryWrite)
            if (m_Tome && m_Tome->GetSize() > 0)
                data.assign(m_Tome->GetData(), m_Tome->GetData() + m_Tome->GetSize());
        transfer.Transfer(data, "m_PVSData");
        // The byte array can have any length, so the stream is aligned before the next field.
        // Reading and writing share this field order.
        transfer.Align();
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
            SetPVSData(data.data(), data.size());
        transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
        transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(SceneSettings)

SceneSettings* GetSceneSettings() { return DynamicCast<SceneSettings>(GetGlobalManagerPointer(kSceneSettings)); }

void RegisterClassCallbacks_SceneSettings()
{
    RegisterClassCallbacks(SceneSettings::kClassID, [] { RegisterObjectClass<SceneSettings>(); }, CreateRendererScene, nullptr,
                           DestroyRendererScene);
}

/*
 * Carries a terrain's parts from a serialized read to use: the read ends in a consistency check, a
 * loading-thread step prepares the base map and detail atlas, and a main-thread step finishes the
 * databases, notifies the users and updates physics. Users are kept as PPtrs and resolved when a
 * message is sent, so the set owns none of them. The registration at the end ties the terrain
 * manager's lifetime to this class.
 */
#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Terrain/TerrainManager.h"

#include <string>
#include <vector>

TerrainData::TerrainData(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_SplatDatabase(this), m_TreeDatabase(this), m_DetailDatabase(this, &m_TreeDatabase), m_Heightmap(this)
{
}

TerrainData::~TerrainData()
{
    // Sent while the databases and the heightmap are still whole, because members are destroyed
    // only after this body; the user set is emptied afterwards.
    NotifyUsers(kTerrainChangedWillBeDestroyed);
    m_Users.clear();
    // The tree records' material copies go before the rest of the data.
    m_TreeDatabase.ReleasePrototypeData();
}

template <typename TransferFunction>
void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", 1);
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", 1);
    transfer.Transfer(m_Heightmap, "m_Heightmap", 1);
    // The check belongs to the binary-read instantiation alone and comes last, since it needs all
    // three parts in place.
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        CheckPartsAfterRead();
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(TerrainData)

void TerrainData::CheckPartsAfterRead()
{
    m_Heightmap.CheckConsistency(GetInstanceID());
    m_DetailDatabase.CheckConsistency(GetInstanceID());
    // Fewer alpha textures than groups of four splats: the missing ones weigh 0.
    m_SplatDatabase.GrowAlphaTexturesToSplatCount();
}

void TerrainData::NotifyUsers(int flags)
{
    // A user's handler may change the set: send to a copy.
    std::vector<PPtr<Quarn::GameObject>> users(m_Users.begin(), m_Users.end());
    // Resolving inside the loop skips a user that an earlier handler has destroyed.
    for (const PPtr<Quarn::GameObject>& user : users)
        if (Quarn::GameObject* go = user.Resolve())
        {
            MessageData data = MessageData::FromInt(flags);
            go->SendMessageAny(kTerrainChanged, data);
        }
}

void TerrainData::AwakeAfterLoadOnLoadingThread()
{
    Super::AwakeAfterLoadOnLoadingThread();
    m_SplatDatabase.BuildBaseMap(false);
    m_DetailDatabase.MarkPrototypesDirty();
    m_DetailDatabase.PreloadAtlas();
}

void TerrainData::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_SplatDatabase.CreateMissingAlphaTextures(mode);
    m_DetailDatabase.MarkPrototypesDirty();
    if ((mode & 2) != 0)
    {
        m_DetailDatabase.RebuildPrototypesIfDirty();
        m_TreeDatabase.RebuildPrototypeData();
        NotifyUsers(kTerrainChangedFlushEverythingImmediately);
        m_Heightmap.UpdatePhysics();
        // Uploads the base map built by the loading-thread step; the other branch leaves it to the
        // dirty flag.
        m_SplatDatabase.UploadBaseMap();
    }
    else
    {
        m_TreeDatabase.RebuildPrototypeData();
        NotifyUsers(kTerrainChangedFlushEverythingImmediately);
        m_Heightmap.UpdatePhysics();
        m_SplatDatabase.UpdateBaseMapIfDirty();
    }
}

void RegisterClassCallbacks_TerrainData()
{
    RegisterClassCallbacks(
        TerrainData::kClassID, [] { RegisterObjectClass<TerrainData>(); }, [] { CreateTerrainManager(); }, nullptr,
        [] { DestroyTerrainManager(); });
}

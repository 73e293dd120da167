// Deep copies of objects: a game object (or any of its components) is copied with its whole
// hierarchy, references among the copies redirected to the copies; any other object is
// copied alone. The data is copied by writing each source and reading it into its copy.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"

#include <utility>

class Transform;
namespace Quarn
{
class GameObject;
}

// (source instance ID, copy instance ID), sorted by source with unique keys.
using TempRemapTable = dynamic_array<std::pair<int32_t, int32_t>>;

class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(table) {}
    int GenerateInstanceID(int instanceID, uint32_t metaFlags) override;

private:
    const TempRemapTable& m_Table;
};

// An in-memory sink of 256-byte blocks.
class BlockMemoryCacheWriter final : public CacheWriterBase
{
public:
    static constexpr size_t kBlockSize = 256;
    explicit BlockMemoryCacheWriter(MemLabelId label);
    ~BlockMemoryCacheWriter() override;
    bool CompleteWriting(size_t size) override;
    void AcquireBlock(size_t block, unsigned char** begin, unsigned char** end) override;
    void ReleaseBlock(size_t) override { --m_LockCount; }
    size_t BlockSize() const override { return kBlockSize; }
    const char* SourceName() const override { return "MemoryStream"; }
    size_t TotalLength() const override { return m_Length; }
    unsigned char** GetBlocks() { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    int GetLockCount() const { return m_LockCount; }

private:
    void ResizeBlocks(size_t count);
    size_t m_Length = 0;
    int m_LockCount = 0;
    MemLabelId m_Label;
    dynamic_array<unsigned char*> m_Blocks{kMemFile};
};

Object* CloneObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& table);
Object* CloneObjectImpl(Object& source, TempRemapTable& table);
void CollectAndProduceClonedIsland(Object& source, TempRemapTable& table);
Transform* CollectAndProduceGameObjectHierarchy(Quarn::GameObject& go, Transform* transform, TempRemapTable& table);
Object* ProduceClone(Object& source);
void AwakeAndActivateClonedObjects(TempRemapTable& table);

#include "Runtime/Serialize/TransferUtility.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

void GenerateTypeTree(Object& object, TypeTree& outTree, uint32_t options)
{
    outTree = TypeTree();
    const ClassRecord* record = Object::FindClassRecord(object.GetClassID());
    TypeTreeTransfer transfer(outTree, options, &object, record ? record->size : 0);
    object.TypeTreeTransfer(transfer);
}

void SerializeObjectToBuffer(Object& object, ByteArray& outBytes, uint32_t options)
{
    outBytes.clear();
    MemoryCacheWriter cacher(outBytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(options, -2, 0).InitWrite(cacher);
    object.WriteTransfer(transfer);
    const size_t written = transfer.GetCachedWriter().GetPosition();
    if (!transfer.GetCachedWriter().CompleteWriting() || written != outBytes.size())
        ErrorString("Error while writing serialized data.");
}

size_t DeserializeObjectFromBuffer(Object& object, const ByteArray& bytes, uint32_t options)
{
    MemoryCacheReader cacher(bytes);
    BinaryReadTransfer transfer(options);
    transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
    object.ReadTransfer(transfer);
    const size_t consumed = transfer.GetCachedReader().Finish();
    if (consumed > bytes.size())
        ErrorString("Error while reading serialized data.");
    return consumed;
}

void CopyObjectSerialized(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        ErrorString("Source and Destination Types do not match");
        return;
    }
    if (source.HasPerObjectTypeTree())
    {
        TypeTree a, b;
        GenerateTypeTree(source, a, TransferOption_SkipObjectLinks);
        GenerateTypeTree(destination, b, TransferOption_SkipObjectLinks);
        if (!CompareTypeTrees(a, b))
        {
            ErrorString("Source and Destination Types do not match");
            return;
        }
    }
    ByteArray bytes(kMemTempAlloc);
    SerializeObjectToBuffer(source, bytes, TransferOption_SkipObjectLinks);
    DeserializeObjectFromBuffer(destination, bytes, TransferOption_SkipObjectLinks);
    destination.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

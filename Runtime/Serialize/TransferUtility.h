// Object-level helpers over the transfers: an object's type tree, its serialized bytes,
// and copying one object's serialized state onto another.
#pragma once

#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TypeTree.h"

class Object;

void GenerateTypeTree(Object& object, TypeTree& outTree, uint32_t options = 0);
void SerializeObjectToBuffer(Object& object, ByteArray& outBytes, uint32_t options = 0);
// Answers the number of bytes the object read.
size_t DeserializeObjectFromBuffer(Object& object, const ByteArray& bytes, uint32_t options = 0);
void CopyObjectSerialized(Object& source, Object& destination);

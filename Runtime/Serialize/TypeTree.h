// The description of a serialized layout: one node per field, in transfer order.
#pragma once

#include <cstdint>
#include <list>
#include <string>

class TypeTree
{
public:
    using Children = std::list<TypeTree>;

    TypeTree() = default;
    TypeTree(const TypeTree& other) { CopyNode(other); }
    TypeTree& operator=(const TypeTree& other)
    {
        if (this != &other)
            CopyNode(other);
        return *this;
    }

    // Deep copy of `other`'s subtree into this node (the father stays as it is).
    void CopyNode(const TypeTree& other);
    void DestroyChildren() { m_Children.clear(); }
    TypeTree& AddChild();

    Children m_Children;
    TypeTree* m_Father = nullptr;
    std::string m_Type;
    std::string m_Name;
    int32_t m_ByteSize = -1;
    int32_t m_Index = -1;
    int32_t m_IsArray = 0;
    int32_t m_Version = 1;
    uint32_t m_MetaFlag = 0;
    int32_t m_ByteOffset = -1;
    void* m_DirectPtr = nullptr;
};

// True when both trees describe the same layout (names, types, sizes, versions and the
// align-after bit, recursively).
bool CompareTypeTrees(const TypeTree& a, const TypeTree& b);
// The node reached by a dotted path of field names, or null.
const TypeTree* FindTypeTreeNode(const TypeTree& root, const char* path);
// True for a "bool" field and for a "UInt8" field marked as holding a truth value.
bool IsTruthValueNode(const TypeTree& node);

// Renames a serialized layout may be read under; registered at start-up, queried by nobody yet.
void RegisterTypeRename(const char* oldTypeName, const char* newTypeName);
void RegisterFieldRename(const char* className, const char* oldFieldName, const char* newFieldName);
void RegisterBuiltinTypeRenames();
void ClearRenameRegistries();
// Every name `typeName` may be read as, in registration order.
void GetTypeRenames(const char* typeName, std::list<const char*>& out);
// Old names registered for (class, new field name), in string order.
void GetFieldRenames(const char* className, const char* newFieldName, std::list<const char*>& out);

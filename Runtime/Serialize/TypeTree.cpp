#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <cstring>
#include <map>
#include <set>
#include <utility>

void TypeTree::CopyNode(const TypeTree& other)
{
    m_Type = other.m_Type;
    m_Name = other.m_Name;
    m_ByteSize = other.m_ByteSize;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    m_MetaFlag = other.m_MetaFlag;
    m_ByteOffset = other.m_ByteOffset;
    m_DirectPtr = other.m_DirectPtr;
    m_Children.clear();
    for (const TypeTree& child : other.m_Children)
        AddChild().CopyNode(child);
}

TypeTree& TypeTree::AddChild()
{
    m_Children.emplace_back();
    TypeTree& child = m_Children.back();
    child.m_Father = this;
    return child;
}

bool CompareTypeTrees(const TypeTree& a, const TypeTree& b)
{
    if (a.m_ByteSize != b.m_ByteSize || a.m_Name != b.m_Name || a.m_Type != b.m_Type || a.m_Version != b.m_Version ||
        ((a.m_MetaFlag ^ b.m_MetaFlag) & 0x4000) != 0)
        return false;
    if (a.m_Children.size() != b.m_Children.size())
        return false;
    auto i = a.m_Children.begin();
    auto j = b.m_Children.begin();
    for (; i != a.m_Children.end(); ++i, ++j)
        if (!CompareTypeTrees(*i, *j))
            return false;
    return true;
}

const TypeTree* FindTypeTreeNode(const TypeTree& root, const char* path)
{
    const TypeTree* node = &root;
    for (;;)
    {
        const char* dot = std::strchr(path, '.');
        const size_t length = dot ? size_t(dot - path) : std::strlen(path);
        const TypeTree* found = nullptr;
        for (const TypeTree& child : node->m_Children)
            if (child.m_Name.size() == length && std::memcmp(child.m_Name.data(), path, length) == 0)
            {
                found = &child;
                break;
            }
        if (!found)
            return nullptr;
        node = found;
        if (!dot)
            return node;
        path = dot + 1;
    }
}

namespace
{
struct StringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
struct ClassFieldLess
{
    bool operator()(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) const
    {
        const int c = std::strcmp(a.first, b.first);
        return c != 0 ? c < 0 : std::strcmp(a.second, b.second) < 0;
    }
};
// The registries keep the callers' string constants, not copies.
std::multimap<const char*, const char*, StringLess>& TypeRenames()
{
    static std::multimap<const char*, const char*, StringLess> renames;
    return renames;
}
std::map<std::pair<const char*, const char*>, std::set<const char*, StringLess>, ClassFieldLess>& FieldRenames()
{
    static std::map<std::pair<const char*, const char*>, std::set<const char*, StringLess>, ClassFieldLess> renames;
    return renames;
}
} // namespace

void RegisterTypeRename(const char* oldTypeName, const char* newTypeName)
{
    TypeRenames().emplace(oldTypeName, newTypeName); // after any equal keys
}

void RegisterFieldRename(const char* className, const char* oldFieldName, const char* newFieldName)
{
    FieldRenames()[{className, newFieldName}].insert(oldFieldName);
}

void ClearRenameRegistries()
{
    TypeRenames().clear();
    FieldRenames().clear();
}

void GetTypeRenames(const char* typeName, std::list<const char*>& out)
{
    auto range = TypeRenames().equal_range(typeName);
    for (auto it = range.first; it != range.second; ++it)
        out.push_back(it->second);
}

void GetFieldRenames(const char* className, const char* newFieldName, std::list<const char*>& out)
{
    auto it = FieldRenames().find({className, newFieldName});
    if (it != FieldRenames().end())
        for (const char* name : it->second)
            out.push_back(name);
}

void RegisterBuiltinTypeRenames()
{
    static const char* const kRenames[][2] = {
        {"PPtr<TransformComponent>", "PPtr<Transform>"},
        {"PPtr<FileTexture>", "PPtr<Texture2D>"},
        {"PPtr<FileTexture>", "PPtr<Texture>"},
        {"PPtr<Animation>", "PPtr<AnimationClip>"},
        {"PPtr<GOComponent>", "PPtr<Component>"},
        {"PPtr<Script>", "PPtr<TextAsset>"},
        {"UniqueIdentifier", "GUID"},
        {"Vector3f", "Vector2f"},
        {"Vector3f", "Vector4f"},
        {"vector_set", "set"},
        {"vector_map", "map"},
        {"map", "vector"},
        {"set", "vector"},
        {"list", "vector"},
        {"deque", "vector"},
        {"dynamic_array", "vector"},
        {"TypelessData", "dynamic_array"},
        {"tricky_vector", "vector"},
        {"PPtr<DataTemplate>", "PPtr<Prefab>"},
        {"PPtr<EditorExtension>", "PPtr<Object>"},
        {"GUIStyle", "vector"},
        {"Generic Mono", "GUIStyle"},
        {"Generic Mono", "RectOffset"},
        {"Generic Mono", "GUIStyleState"},
        {"PPtr<$Texture2D>", "PPtr<Texture2D>"},
        {"PPtr<$Font>", "PPtr<Font>"},
        {"PPtr<AvatarBodyMask>", "PPtr<AvatarMask>"},
        {"PPtr<AnimationSet>", "PPtr<AnimatorOverrideController>"},
        {"AvatarSkeletonMaskElement", "TransformMaskElement"},
        {"HumanLayerConstant", "LayerConstant"},
        {"PPtr<AnimatorController>", "PPtr<RuntimeAnimatorController>"},
    };
    for (const auto& rename : kRenames)
        RegisterTypeRename(rename[0], rename[1]);
}

bool IsTruthValueNode(const TypeTree& node)
{
    return node.m_Type == "bool" || (node.m_Type == "UInt8" && (node.m_MetaFlag & MetaFlag_TruthValue));
}

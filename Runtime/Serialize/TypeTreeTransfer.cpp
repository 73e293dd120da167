#include "Runtime/Serialize/TypeTreeTransfer.h"

TypeTreeTransfer::TypeTreeTransfer(TypeTree& root, uint32_t options, void* object, int objectSize)
    : TransferBase(options), m_Root(root), m_ObjectBase(static_cast<char*>(object)), m_ObjectSize(objectSize)
{
}

void TypeTreeTransfer::BeginTransfer(const char* name, const char* typeName, void* data, uint32_t metaFlags)
{
    TypeTree* node;
    if (!m_ActiveFather)
    {
        node = &m_Root;
        node->m_Father = nullptr;
        node->m_MetaFlag = metaFlags;
    }
    else
    {
        node = &m_ActiveFather->AddChild();
        node->m_MetaFlag = (m_ActiveFather->m_MetaFlag | metaFlags) & ~uint32_t(MetaFlag_ChildAligns);
    }
    node->m_Type = typeName;
    node->m_Name = name;
    node->m_ByteSize = 0;
    if ((node->m_MetaFlag & MetaFlag_Hideable) && (m_Flags & TransferOption_HideFlaggedFields))
        node->m_Index = -1;
    else
        node->m_Index = m_Index++;
    m_ActiveFather = node;

    char* pointer = static_cast<char*>(data);
    if (pointer && m_ObjectBase && pointer >= m_ObjectBase && pointer < m_ObjectBase + m_ObjectSize)
        node->m_ByteOffset = int32_t(pointer - m_ObjectBase);
    node->m_DirectPtr = data;
}

void TypeTreeTransfer::EndTransfer()
{
    TypeTree* child = m_ActiveFather;
    TypeTree* father = child->m_Father;
    if (!father)
        return;
    if (child->m_ByteSize == -1 || father->m_ByteSize == -1)
        father->m_ByteSize = -1;
    else
        father->m_ByteSize += child->m_ByteSize;
    if (child->m_MetaFlag & MetaFlag_ChildAligns)
        father->m_MetaFlag |= MetaFlag_ChildAligns;
    m_ActiveFather = father;
}

void TypeTreeTransfer::BeginArrayTransfer(const char* name, const char* typeName, int32_t* size, uint32_t metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_ActiveFather->m_IsArray = 1;
    BeginTransfer("size", "int", size, 0);
    m_ActiveFather->m_ByteSize = 4;
    EndTransfer();
}

void TypeTreeTransfer::EndArrayTransfer()
{
    m_ActiveFather->m_ByteSize = -1;
    EndTransfer();
}

void TypeTreeTransfer::Align()
{
    if (m_ActiveFather && !m_ActiveFather->m_Children.empty())
    {
        m_ActiveFather->m_Children.back().m_MetaFlag |= MetaFlag_AlignAfter;
        m_ActiveFather->m_MetaFlag |= MetaFlag_ChildAligns;
    }
}

void TypeTreeTransfer::TransferTypeless(int32_t* size, const char* name, uint32_t metaFlags)
{
    uint8_t element = 0;
    BeginArrayTransfer(name, "TypelessData", size, metaFlags);
    BeginTransfer("data", "UInt8", &element, metaFlags);
    m_ActiveFather->m_ByteSize = 1;
    EndTransfer();
    m_Typeless = true;
    m_ActiveFather->m_ByteSize = -1;
    EndTransfer();
    Align();
}

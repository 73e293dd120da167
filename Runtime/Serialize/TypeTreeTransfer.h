// Builds a TypeTree from the field descriptions of a transfer function.
#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TypeTree.h"

class TypeTreeTransfer : public TransferBase
{
public:
    static constexpr TransferKind kKind = TransferKind::TypeTree;

    TypeTreeTransfer(TypeTree& root, uint32_t options, void* object, int objectSize);

    void BeginTransfer(const char* name, const char* typeName, void* data, uint32_t metaFlags);
    void EndTransfer();
    void BeginArrayTransfer(const char* name, const char* typeName, int32_t* size, uint32_t metaFlags);
    void EndArrayTransfer();
    void SetVersion(int version) { m_ActiveFather->m_Version = version; }
    void Align();
    void TransferTypeless(int32_t* size, const char* name, uint32_t metaFlags = 0);
    void TransferTypelessData(int32_t, void*) { m_Typeless = false; }

    template <typename T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0)
    {
        BeginTransfer(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }
    // For fields whose type name is given by the caller (records named by their class).
    template <typename T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, uint32_t metaFlags = 0)
    {
        BeginTransfer(name, typeName, &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }
    template <typename T>
    void TransferBasicData(T&)
    {
        m_ActiveFather->m_ByteSize = int32_t(sizeof(T));
    }
    template <typename Container>
    void TransferSTLStyleArray(Container&, uint32_t metaFlags = 0)
    {
        int32_t size = 0;
        BeginArrayTransfer("Array", "Array", &size, metaFlags);
        typename Container::value_type element{};
        Transfer(element, "data");
        EndArrayTransfer();
    }

    TypeTree* GetActiveNode() const { return m_ActiveFather; }

private:
    TypeTree& m_Root;
    TypeTree* m_ActiveFather = nullptr;
    int32_t m_Index = 0;
    char* m_ObjectBase;
    int m_ObjectSize;
    bool m_Typeless = false;
};

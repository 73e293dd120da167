// Visits every object reference of an object and hands its instance ID, with the meta
// flags in force, to a functor that may answer a replacement.
#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"

// Decides the replacement for each reference a RemapPPtrTransfer visits. It is called through the
// base pointer the transfer holds.
class GenerateIDFunctor
{
public:
    // metaFlags is the OR of the non-zero flags on the fields that enclose the reference, not just
    // those of the innermost field.
    virtual int GenerateInstanceID(int instanceID, uint32_t metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};

class RemapPPtrTransfer : public TransferBase
{
public:
    static constexpr TransferKind kKind = TransferKind::RemapPPtr;

    RemapPPtrTransfer(uint32_t options, bool writeBack) : TransferBase(options), m_WriteBack(writeBack)
    {
        m_MetaFlags.reserve(4);
        // The bottom entry 0 keeps back() valid while no flags are in force. Each PopMetaFlag must
        // match an earlier PushMetaFlag, or this entry is lost.
        m_MetaFlags.push_back(0);
    }

    // The functor is not owned. It must be set before the first reference is visited, since
    // GenerateInstanceID calls it without a null check.
    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }
    bool IsWritingPPtr() const { return m_WriteBack; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }

    // Flags accumulate with depth: pushing 2 inside 1 gives 3, and the pop restores 1.
    void PushMetaFlag(uint32_t flags) { m_MetaFlags.push_back(flags | m_MetaFlags.back()); }
    void PopMetaFlag() { m_MetaFlags.pop_back(); }
    uint32_t GetMetaFlags() const { return m_MetaFlags.back(); }

    // The functor's answer for one reference's instance ID, under the current meta flags.
    int GenerateInstanceID(int instanceID) { return m_Functor->GenerateInstanceID(instanceID, GetMetaFlags()); }

    template <typename T>
    void Transfer(T& data, const char*, uint32_t metaFlags = 0)
    {
        // A basic value cannot hold a reference, so for such a field no visiting code is
        // generated.
        if constexpr (!SerializeTraits<T>::kIsBasicType)
        {
            if (metaFlags)
                PushMetaFlag(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags)
                PopMetaFlag();
        }
    }
    template <typename T>
    void TransferWithTypeString(T& data, const char* name, const char*, uint32_t metaFlags = 0)
    {
        Transfer(data, name, metaFlags);
    }
    template <typename T>
    void TransferBasicData(T&)
    {
    }
    template <typename Container>
    void TransferSTLStyleArray(Container& data, uint32_t metaFlags = 0)
    {
        using Element = typename Container::value_type;
        // Tested per element type, so an array of basic elements, such as a string's characters,
        // is not even looped over.
        if constexpr (!SerializeTraits<Element>::kIsBasicType)
        {
            if (metaFlags)
                PushMetaFlag(metaFlags);
            for (Element& e : data)
                Transfer(e, "data");
            if (metaFlags)
                PopMetaFlag();
        }
    }
    void TransferTypeless(int32_t*, const char*, uint32_t = 0) {}
    void TransferTypelessData(int32_t, const void*) {}

private:
    GenerateIDFunctor* m_Functor = nullptr;
    dynamic_array<uint32_t> m_MetaFlags{kMemTempAlloc};
    bool m_WriteBack;
};

// Object references. A reference keeps only the target's instance ID, never a resolved
// address: every dereference is one probe of the instance-ID map (then, on a miss, a load from
// the target's file). So a reference to a destroyed object answers null, never the freed
// memory, and a failed dereference leaves the ID in place rather than emptying the reference.
// A live object of a class that does not derive from T also answers null: a damaged file
// cannot turn a reference into a pointer of the wrong type.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <string>

template <typename T>
class PPtr
{
public:
    PPtr() = default;
    PPtr(const T* object) : m_InstanceID(object ? object->GetInstanceID() : 0) {}
    static PPtr FromInstanceID(int instanceID)
    {
        PPtr p;
        p.m_InstanceID = instanceID;
        return p;
    }

    PPtr& operator=(const T* object)
    {
        m_InstanceID = object ? object->GetInstanceID() : 0;
        return *this;
    }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    int GetInstanceID() const { return m_InstanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    T* Resolve() const
    {
        if (m_InstanceID == 0)
            return nullptr;
        Object* object = Quarn::detail::ProbeInstanceID(m_InstanceID);
        if (!object)
            object = LoadObjectForInstanceID(m_InstanceID);
        return object && IsDerivedFromClassID(object->GetCachedClassID(), T::kClassID) ? static_cast<T*>(object) : nullptr;
    }
    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }
    T& operator*() const { return *Resolve(); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }

    // "PPtr<" + the class name + ">", built once per class.
    static const char* GetTypeString()
    {
        // Appended in place: gcc 12 reports a false out-of-bounds copy in the moves that
        // chained operator+ inlines here.
        static const std::string name = [] {
            std::string text("PPtr<");
            text += T::GetClassStringStatic();
            text += '>';
            return text;
        }();
        return name.c_str();
    }

    // The reference's four transfer steps (TransferTypeTree, TransferWrite, TransferRead,
    // TransferRemap) are the four branches below.
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::kKind == TransferKind::TypeTree)
        {
            int32_t fileID = 0, pathID = 0;
            transfer.Transfer(fileID, "m_FileID", MetaFlag_ReferenceWord);
            transfer.Transfer(pathID, "m_PathID", MetaFlag_ReferenceWord);
        }
        else if constexpr (TransferFunction::kKind == TransferKind::BinaryWrite)
        {
            LocalSerializedObjectIdentifier id;
            if (transfer.NeedsInstanceIDRemapping())
                InstanceIDToFileIDAndPathID(m_InstanceID, id);
            else
                id.localSerializedFileIndex = m_InstanceID;
            transfer.TransferBasicData(id.localSerializedFileIndex);
            transfer.TransferBasicData(id.localIdentifierInFile);
        }
        else if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        {
            LocalSerializedObjectIdentifier id;
            transfer.TransferBasicData(id.localSerializedFileIndex);
            transfer.TransferBasicData(id.localIdentifierInFile);
            if (transfer.NeedsInstanceIDRemapping())
                FileIDAndPathIDToInstanceID(id, m_InstanceID);
            else
                m_InstanceID = id.localSerializedFileIndex;
        }
        else
        {
            const int remapped = transfer.GenerateInstanceID(m_InstanceID);
            if (transfer.IsWritingPPtr())
                m_InstanceID = remapped;
        }
    }

private:
    int32_t m_InstanceID = 0;
};

// The abstract base of every asset that has a name.
#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/InternedName.h"

class NamedObject : public EditorExtension
{
    QUARN_DECLARE_OBJECT_CLASS(NamedObject, EditorExtension, 130, true)
public:
    NamedObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;

    // The four transfer steps (TransferTypeTree, TransferRead, TransferWrite, TransferRemap)
    // are this one template: m_Name after Object's fields, and nothing more for the remap.
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    InternedName m_Name;
};

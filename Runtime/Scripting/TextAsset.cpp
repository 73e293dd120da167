#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Scripting/TextAssetText.h"

bool TextAsset::SetScriptText(const std::string& text, bool keepAsIs)
{
    m_Script = TextAssetTextToStore(text, keepAsIs);
    return true;
}

const std::string& TextAsset::GetScriptClassName() const
{
    static const std::string s_Empty;
    return s_Empty;
}

// The four transfers (TransferWrite, TransferRead, TransferRemap, TransferTypeTree) are this one
// template, instantiated for each transfer kind.
template <typename TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A text asset refers to no other object: the remap visits the named part only.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Script, "m_Script", MetaFlag_ReferenceWord);
        transfer.Transfer(m_PathName, "m_PathName", MetaFlag_ReferenceWord);
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

namespace
{
void RegisterClass_TextAsset() { RegisterObjectClass<TextAsset>(); }
} // namespace

void RegisterClassCallbacks_TextAsset() { RegisterClassCallbacks(TextAsset::kClassID, &RegisterClass_TextAsset, nullptr, nullptr, nullptr); }

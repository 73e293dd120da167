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

void RegisterClassCallbacks_TextAsset()
{
    RegisterClassCallbacks(TextAsset::kClassID, [] { RegisterObjectClass<TextAsset>(); }, nullptr, nullptr, nullptr);
}

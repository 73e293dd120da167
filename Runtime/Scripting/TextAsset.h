// An asset that carries a text or raw bytes into the player (level tables, texts, data
// files read by scripts); also the base of script assets and shaders, which keep their
// source text in the same field.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

#include <string>

class TextAsset : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(TextAsset, NamedObject, 49, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    TextAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    // Stores the text (see TextAssetTextToStore); always true.
    virtual bool SetScriptText(const std::string& text, bool keepAsIs);
    virtual bool SetScriptTextDefault(const std::string& text) { return SetScriptText(text, false); }
    // The managed class a script asset names; empty for a plain text asset.
    virtual const std::string& GetScriptClassName() const;

    const std::string& GetScript() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& path) { m_PathName = path; }

protected:
    std::string m_PathName;
    std::string m_Script;
};

void RegisterClassCallbacks_TextAsset();

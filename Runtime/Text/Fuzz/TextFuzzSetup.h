// The object model with fonts and textures for the text fuzzers, and a dynamic font over the
// given bytes with its own glyph texture (no device: uploads are skipped).
#pragma once

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"

#include <vector>

// Both fuzzers run this as the initialiser of a function-local static, so the object model starts
// once per process and before the first FuzzFont is made.
inline bool InitializeTextFuzzing()
{
    StartObjectModel([] {
        RegisterClassCallbacks_Object();
        RegisterClassCallbacks_EditorExtension();
        RegisterClassCallbacks_NamedObject();
        RegisterClassCallbacks_Texture();
        RegisterClassCallbacks_Texture2D();
        RegisterClassCallbacks_Mesh();
        RegisterClassCallbacks_Font();
    });
    return true;
}

// Owns both objects from constructor to destructor through plain pointers, so hand it on by
// pointer or reference.
struct FuzzFont
{
    Font* font;
    Texture2D* texture;
    FuzzFont(const uint8_t* data, size_t size, int fontSize)
    {
        font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        font->Reset();
        texture->Reset();
        font->SetConvertCase(Font::kDynamicFont);
        font->SetFontSize(fontSize);
        font->SetTexture(texture);
        font->GetFontNamesForWrite() = {"Fuzz"};
        // The bytes are copied into a vector, so the font does not point into the fuzzer's input
        // buffer.
        font->SetFontData(std::vector<char>(data, data + size));
        // Comes last: after new font data the face map stays empty until this call opens the
        // faces.
        font->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }
    ~FuzzFont()
    {
        // The font goes first because it was given the texture.
        DestroySingleObject(font);
        DestroySingleObject(texture);
    }
};

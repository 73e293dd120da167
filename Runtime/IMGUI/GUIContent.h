// What a GUI control shows: a text, an image and a tooltip. Scripts pass their
// QuarnEngine.GUIContent, which the bindings convert into one shared scratch content per call
// (the texts borrow the managed strings' characters, valid during that call only).
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Text/UTF16String.h"

class Texture;

struct GUIContent
{
    UTF16String m_Text;
    UTF16String m_Tooltip;
    PPtr<Texture> m_Image;

    Texture* GetImage() const;
};

// The draw records that the managed GUI styles pass by reference, laid out as the managed
// structs are on a 64-bit runtime: the style's address takes 8 bytes and aligns the record.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

#include <cstddef>
#include <cstdint>

struct GUIStyle;

// QuarnEngine.Internal_DrawArguments.
struct GUIStyleDrawArguments
{
    GUIStyle* target;
    Rectf position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};
static_assert(sizeof(GUIStyleDrawArguments) == 40, "the managed draw record");
static_assert(offsetof(GUIStyleDrawArguments, isHover) == 24, "the managed draw record");

// QuarnEngine.Internal_DrawWithTextSelectionArguments.
struct GUIStyleTextSelectionArguments
{
    GUIStyle* target;
    Rectf position;
    int32_t firstPos;
    int32_t lastPos;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
    int32_t drawSelectionAsComposition;
};
static_assert(sizeof(GUIStyleTextSelectionArguments) == 88, "the managed text-selection draw record");
static_assert(offsetof(GUIStyleTextSelectionArguments, isHover) == 64, "the managed text-selection draw record");

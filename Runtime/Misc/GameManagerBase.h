// The managers' base classes, and reference types for classes whose owners are not linked
// into this area (only their class id and name are needed to describe and carry a reference).
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

namespace Quarn::ReferencedClass
{
struct Texture2D
{
    static constexpr int kClassID = 28;
    static const char* GetClassStringStatic() { return "Texture2D"; }
};
struct Shader
{
    static constexpr int kClassID = 48;
    static const char* GetClassStringStatic() { return "Shader"; }
};
struct Material
{
    static constexpr int kClassID = 21;
    static const char* GetClassStringStatic() { return "Material"; }
};
} // namespace Quarn::ReferencedClass

// Drawing for the native side's UIKit: bitmap image contexts over cairo, the current drawing
// colours, and the drawing of views over the engine's frame.
#pragma once

#include "Platform/PexlaNative/UIKit.h"

#include <cairo.h>

namespace pexla
{
namespace uikit
{
// The innermost image context (UIGraphicsBeginImageContext), null when there is none.
struct Context
{
    std::string id;
    cairo_surface_t* surface;
    cairo_t* cairo;
    Color* fill;
    Color* stroke;
};
Context* CurrentContext();
// A new context of that many pixels becomes the current one; its id names a CGContext object.
std::string PushImageContext(int width, int height);
void PopImageContext();
} // namespace uikit
} // namespace pexla

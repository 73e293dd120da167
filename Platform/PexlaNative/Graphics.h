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

// A CGImage object of RGBA pixels, top row first.
Object& NewCGImage(int width, int height, std::vector<uint8_t> rgba);

// Fonts: a face by its PostScript name ("DejaVuSans") at a size in points.
struct Font
{
    std::string name;
    double size = 17;
};
bool FontOf(const Object* fontObject, Font& font);
// The id of a shared system font object of that size, kept by the native side.
std::string SharedSystemFont(float size);
double TextWidth(const Font& font, const std::string& text);

// Text laid out in lines: wrapped at spaces (or anywhere for char wrapping) to `width` when
// more than one line is allowed, at most `maxLines` lines (0: any), the last cut with an
// ellipsis by the truncating line-break modes.
struct TextLine
{
    std::string text;
    double width = 0;
};
struct TextLayout
{
    std::vector<TextLine> lines;
    double lineHeight = 0, ascender = 0, width = 0, height = 0;
};
TextLayout LayOutText(const Font& font, const std::string& text, double width, int maxLines, int lineBreakMode);
// Draws the lines centred vertically in `rect`, aligned left (0), centred (1) or right (2).
void DrawText(cairo_t* cr, const Font& font, const TextLayout& layout, const Rect& rect, int alignment, const Color& color);
// Draws a label's text as the label shows it in `rect` (its font, colours, alignment, shadow).
void DrawLabel(cairo_t* cr, const Object& label, const Rect& rect);
} // namespace uikit
} // namespace pexla

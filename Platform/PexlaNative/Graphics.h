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
// The cairo drawing of a live image context by its CGContext id; null for any other object.
cairo_t* ContextCairo(const std::string& id);

// Draws a CGImage object scaled into `rect`.
void DrawCGImage(cairo_t* cr, const Object& image, const Rect& rect);
// Draws a layer as it renders into a context: its background and contents over its bounds
// (rounded by its corner radius), its border, then its sublayers, all at its opacity. A layer's
// values are those set by key: "bounds" (or "frame"), "backgroundColor", "borderColor"
// (colours), "borderWidth", "cornerRadius", "opacity", "contents" (a CGImage or UIImage) and
// "sublayers" (an array of layers).
void DrawLayer(cairo_t* cr, const Object& layer);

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
// The native views over the engine's frame: the views scripts put on the key window (not the
// engine's own view) and the shown alert, drawn into one premultiplied ARGB32 image (cairo's,
// rows from the top) of the frame's pixel size. A shown alert dims the whole frame: the image
// then holds its dim everywhere. Only `bounds` holds anything; `changed` is what differs from
// the image of version - 1 (a spinner's turn).
struct PixelRect
{
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};
// A part of the overlay's bounds as the frame draws it: a flat premultiplied ARGB colour (the
// colour every pixel of it holds), or sampled from the image where its pixels differ.
struct OverlayPiece
{
    PixelRect rect;
    bool sampled = false;
    uint32_t colour = 0;
};
struct OverlayImage
{
    const uint8_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
    uint64_t version = 0;
    PixelRect bounds, changed;
    // Where the image holds more than a flat dim: all of `bounds` unless an alert dims the
    // frame, then the views' and the alert's box, outside which every pixel of `bounds` is
    // black at alpha `dim` (0: no dim).
    PixelRect content;
    uint8_t dim = 0;
    // `bounds` as flat and sampled pieces, each pixel in at most one; pixels in none are clear.
    std::vector<OverlayPiece> pieces;
};
// The parts of `bounds` outside `content` (a rectangle within it), as up to four bands that
// with `content` cover `bounds` once: above, below, and left and right of `content`.
std::vector<PixelRect> BandsAround(const PixelRect& bounds, const PixelRect& content);
// The pieces of `bounds` in an image whose pixels outside `content` are all black at alpha
// `dim`: the bands around `content` flat, and `content` in cells of `cell` pixels, each flat
// where all its pixels are equal (left out where they are clear), else sampled; neighbours in
// a row of cells alike are joined.
std::vector<OverlayPiece> SplitOverlay(const uint8_t* pixels, int stride, const PixelRect& bounds, const PixelRect& content, uint8_t dim,
                                       int cell);
// Brings the overlay up to date for a frame of that many pixels at that time (spinners turn
// with it); null while nothing is shown.
const OverlayImage* UpdateOverlay(int width, int height, double seconds);
// Blends the overlay over RGBA pixels whose first row is the frame's bottom (as GL reads them).
void BlendOverlay(uint8_t* rgba, int width, int height, double seconds);
// A touch at a window point, phase 0 began, 1 moved, 2 ended, 3 cancelled: whether the
// overlay takes it (a shown alert takes all; a view with interaction on takes those on it). A
// touch that ends on a button of the shown alert taps it.
bool OverlayTouch(int phase, double x, double y);
// The shown alert's button rectangles in window points (empty when no alert is shown).
std::vector<Rect> AlertButtonRects();
} // namespace uikit
} // namespace pexla

// Drawing contexts: the stack of bitmap image contexts (cairo image surfaces) that UIKit's
// drawing calls draw into, and the current fill and stroke colours.
#include "Platform/PexlaNative/Graphics.h"

#include "Registration/PexlaCoreRegistration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace pexla
{
namespace uikit
{
namespace
{
// Holds raw cairo pointers and has no destructor, so copying it into g_States copies only the
// pointers; PopImageContext is what destroys them. A new context starts with opaque black for both
// colours.
struct ContextState
{
    cairo_surface_t* surface = nullptr;
    cairo_t* cairo = nullptr;
    Color fill{0, 0, 0, 1}, stroke{0, 0, 0, 1};
};

// Main thread only: the context ids, innermost last, and their cairo state.
std::vector<std::string> g_Stack;
std::map<std::string, ContextState> g_States;
} // namespace

// The result points at one static Context that the next call overwrites, so use it before calling
// again. Its fill and stroke point into the g_States entry, so writing through them changes the
// context itself; std::map keeps entries in place when others are added, and the pointers hold
// until that entry is erased.
Context* CurrentContext()
{
    static Context current;
    // Ids whose object is no longer live are dropped from the top, so an enclosing live context
    // becomes current again.
    while (!g_Stack.empty() && !Find(g_Stack.back()))
        g_Stack.pop_back();
    if (g_Stack.empty())
        return nullptr;
    ContextState& s = g_States[g_Stack.back()];
    current = {g_Stack.back(), s.surface, s.cairo, &s.fill, &s.stroke};
    return &current;
}

std::string PushImageContext(int width, int height)
{
    Object& o = NewObject("CGContext");
    Retain(o); // the stack's reference
    ContextState s;
    s.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    s.cairo = cairo_create(s.surface);
    g_States[o.id] = s;
    g_Stack.push_back(o.id);
    return o.id;
}

cairo_t* ContextCairo(const std::string& id)
{
    // Both tests count: the id must have cairo state here and its object must still be live.
    auto it = g_States.find(id);
    return it == g_States.end() || !Find(id) ? nullptr : it->second.cairo;
}

void DrawCGImage(cairo_t* cr, const Object& cg, const Rect& r)
{
    // Reads four bytes per pixel, so a 10 by 10 image needs at least 400 bytes; with fewer, or
    // with an empty image or target, nothing is drawn.
    if (cg.width <= 0 || cg.height <= 0 || r.width <= 0 || r.height <= 0 || cg.bytes.size() < size_t(cg.width) * size_t(cg.height) * 4)
        return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cg.width, cg.height);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < cg.height; ++y)
        for (int x = 0; x < cg.width; ++x)
        {
            const uint8_t* p = &cg.bytes[(size_t(y) * size_t(cg.width) + size_t(x)) * 4];
            const uint32_t a = p[3];
            // Cairo wants colour premultiplied by alpha in one native-endian word, alpha in the
            // high byte. RGBA (255, 128, 0, 128) gives 128, 64, 0 and so 0x80804000.
            const uint32_t px = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
            std::memcpy(data + size_t(y) * size_t(stride) + size_t(x) * 4, &px, 4);
        }
    // The pixels were written directly to memory, so cairo must be told before it uses the surface
    // as a source.
    cairo_surface_mark_dirty(s);
    cairo_save(cr);
    // Translating before scaling keeps r.x and r.y in the caller's units. A 50 by 50 image drawn
    // into 100 by 100 at (10, 20) puts its pixel corner (25, 25) at (60, 70).
    cairo_translate(cr, r.x, r.y);
    cairo_scale(cr, r.width / cg.width, r.height / cg.height);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

namespace
{
double LayerNumber(const Object& layer, const char* key, double otherwise)
{
    nlohmann::json v = PropertyValue(layer, "CALayer", key);
    return v.is_number() ? v.get<double>() : otherwise;
}

void LayerPath(cairo_t* cr, const Rect& r, double radius)
{
    // Limits the radius to half the shorter side so that opposite corners cannot overlap: 30 on a
    // 100 by 40 rectangle becomes 20.
    radius = std::max(0.0, std::min(radius, std::min(r.width, r.height) / 2));
    if (radius <= 0)
    {
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        return;
    }
    // Without a new sub-path, cairo would join any existing current point to the first arc with a
    // line. The straight edges come from the lines cairo adds between consecutive arcs.
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.x + r.width - radius, r.y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, r.x + r.width - radius, r.y + r.height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, r.x + radius, r.y + r.height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, r.x + radius, r.y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void DrawLayerAt(cairo_t* cr, const Object& layer, int depth)
{
    // Ends the recursion when a layer is, directly or through others, its own sublayer.
    if (depth > 64)
        return;
    auto form = [&](const char* key) {
        auto it = layer.properties.find(key);
        return it == layer.properties.end() ? nlohmann::json() : *it;
    };
    Rect r = RectOf(form("bounds"));
    if (r.width <= 0 || r.height <= 0)
        r = RectOf(form("frame"));
    const double opacity = std::clamp(LayerNumber(layer, "opacity", 1.0), 0.0, 1.0);
    const double radius = LayerNumber(layer, "cornerRadius", 0);
    cairo_save(cr);
    // Everything up to the matching pop is drawn into a temporary group at full strength and then
    // faded once. At opacity 0.5, the background therefore does not show through opaque contents
    // lying over it.
    cairo_push_group(cr);
    Color c;
    if (ColorOf(PropertyObject(layer, "CALayer", "backgroundColor"), c))
    {
        LayerPath(cr, r, radius);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_fill(cr);
    }
    Object* contents = PropertyObject(layer, "CALayer", "contents");
    // A UIImage is unwrapped to the CGImage it holds; contents of any other class are skipped.
    if (contents && IsKindOf(contents->className, "UIImage"))
        contents = PropertyObject(*contents, "UIImage", "CGImage");
    if (contents && contents->className == "CGImage")
    {
        // A cairo clip can only shrink, so the save and restore keep the rounded clip off the
        // border and the sublayers, which may extend past this layer.
        cairo_save(cr);
        LayerPath(cr, r, radius);
        cairo_clip(cr);
        DrawCGImage(cr, *contents, r);
        cairo_restore(cr);
    }
    const double border = LayerNumber(layer, "borderWidth", 0);
    if (border > 0 && ColorOf(PropertyObject(layer, "CALayer", "borderColor"), c))
    {
        // The border lies inside the bounds.
        LayerPath(cr, {r.x + border / 2, r.y + border / 2, r.width - border, r.height - border}, std::max(0.0, radius - border / 2));
        // The stroke straddles its path, hence the inset by half the width. For a 100 by 50 layer
        // with border 4 and radius 10, the path is 96 by 46 with radius 8, and the stroke's outer
        // edge meets the bounds.
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_set_line_width(cr, border);
        cairo_stroke(cr);
    }
    nlohmann::json sublayers = PropertyValue(layer, "CALayer", "sublayers");
    if (sublayers.is_array())
        for (const auto& e : sublayers)
            if (e.is_object() && e["value"].is_string())
                if (Object* sub = Find(e["value"].get<std::string>()); sub && IsKindOf(sub->className, "CALayer"))
                {
                    cairo_save(cr);
                    // Sublayer rectangles are relative to this layer's top left corner.
                    cairo_translate(cr, r.x, r.y);
                    DrawLayerAt(cr, *sub, depth + 1);
                    cairo_restore(cr);
                }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, opacity);
    cairo_restore(cr);
}
} // namespace

void DrawLayer(cairo_t* cr, const Object& layer) { DrawLayerAt(cr, layer, 0); }

void PopImageContext()
{
    if (g_Stack.empty())
        return;
    // Copied, not referenced, because pop_back destroys the string and the id is still needed
    // below.
    const std::string id = g_Stack.back();
    g_Stack.pop_back();
    auto it = g_States.find(id);
    if (it != g_States.end())
    {
        cairo_destroy(it->second.cairo);
        cairo_surface_destroy(it->second.surface);
        g_States.erase(it);
    }
    // Gives back the reference PushImageContext took, once the state is gone.
    Release(id);
}
} // namespace uikit
} // namespace pexla

using namespace pexla;
using namespace pexla::uikit;

namespace
{
// Makes the colour the current context's fill or stroke colour (or both).
void SetColor(const char* id, const char* selector, bool fill, bool stroke)
{
    const std::string entry = std::string("PX_UIColor_") + selector;
    if (!PX_ENTER(entry + "(" + Arg(id) + ")", entry.c_str()))
        return;
    Object* o = Receiver(id, "UIColor", selector);
    Color c;
    // A missing receiver or an unreadable colour leaves the context's colours as they were.
    if (!o || !ColorOf(o, c))
        return;
    Context* context = CurrentContext();
    if (!context)
    {
        std::fprintf(stdout, "CGContextSetFillColorWithColor: invalid context 0x0\n");
        return;
    }
    if (fill)
        *context->fill = c;
    if (stroke)
        *context->stroke = c;
}
} // namespace

extern "C" {
void PX_UIColor_set(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); SetColor(id, "set", true, true); }
void PX_UIColor_setFill(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); SetColor(id, "setFill", true, false); }
void PX_UIColor_setStroke(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); SetColor(id, "setStroke", false, true); }
} // extern "C"

// --- image contexts ---------------------------------------------------------------------

namespace
{
constexpr int kMaxContextSide = 8192;

// The current context's pixels as an RGBA image, top row first (cairo keeps premultiplied
// native-endian ARGB).
std::vector<uint8_t> ContextPixels(cairo_surface_t* surface, int& width, int& height)
{
    // Completes any pending drawing before the pixels are read directly.
    cairo_surface_flush(surface);
    width = cairo_image_surface_get_width(surface);
    height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint32_t p;
            std::memcpy(&p, data + size_t(y) * size_t(stride) + size_t(x) * 4, 4);
            const uint32_t a = p >> 24;
            uint8_t* out = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // Undoes the premultiplication, rounding to nearest: 64 at alpha 128 gives (16320 +
            // 64) / 128 = 128. Zero alpha gives 0 instead of dividing by zero, and the cap keeps
            // the result within a byte.
            auto un = [a](uint32_t c) { return uint8_t(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0); };
            out[0] = un((p >> 16) & 255);
            out[1] = un((p >> 8) & 255);
            out[2] = un(p & 255);
            out[3] = uint8_t(a);
        }
    return rgba;
}
} // namespace

extern "C" {
void PX_UIGraphics_UIGraphicsBeginImageContext(const char* size)
{
    if (!PX_ENTER("PX_UIGraphics_UIGraphicsBeginImageContext(" + Arg(size) + ")", "PX_UIGraphics_UIGraphicsBeginImageContext"))
        return;
    double w = 0, h = 0;
    try
    {
        nlohmann::json form = ReadTypedForm(Arg(size));
        if (form["type"] != "Size")
            throw TypedFormError("an image context takes a Size");
        w = form["value"]["width"].get<double>();
        h = form["value"]["height"].get<double>();
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return;
    }
    // Written as a negated test so that NaN, which fails every comparison, is rejected too.
    // Nothing is pushed in that case.
    if (!(w > 0 && h > 0 && w <= kMaxContextSide && h <= kMaxContextSide))
    {
        std::fprintf(stdout, "UIGraphicsBeginImageContext() failed to allocate CGBitampContext: size={%g, %g}\n", w, h);
        return;
    }
    // Fractional sizes round up, so 100.5 by 20 gives 101 by 20 pixels. The limit is a whole
    // number, so rounding cannot exceed it.
    PushImageContext(int(std::ceil(w)), int(std::ceil(h)));
}

char* PX_UIGraphics_UIGraphicsGetCurrentContext()
{
    if (!PX_ENTER("PX_UIGraphics_UIGraphicsGetCurrentContext()", "PX_UIGraphics_UIGraphicsGetCurrentContext"))
        return nullptr;
    Context* c = CurrentContext();
    Object* o = c ? Find(c->id) : nullptr;
    return o ? HandOut(*o) : nullptr;
}

char* PX_UIGraphics_UIGraphicsGetImageFromCurrentImageContext()
{
    if (!PX_ENTER("PX_UIGraphics_UIGraphicsGetImageFromCurrentImageContext()", "PX_UIGraphics_UIGraphicsGetImageFromCurrentImageContext"))
        return nullptr;
    Context* c = CurrentContext();
    if (!c)
        return nullptr;
    int w = 0, h = 0;
    // The pixels are a copy, so later drawing does not alter the returned image, and the context
    // stays current until it is ended.
    std::vector<uint8_t> rgba = ContextPixels(c->surface, w, h);
    Object& cg = NewCGImage(w, h, std::move(rgba));
    Object& image = NewObject("UIImage");
    StoreProperty(image, "CGImage", {{"type", "CGImage"}, {"value", cg.id}});
    return HandOut(image);
}

void PX_UIGraphics_UIGraphicsEndImageContext()
{
    if (PX_ENTER("PX_UIGraphics_UIGraphicsEndImageContext()", "PX_UIGraphics_UIGraphicsEndImageContext"))
        PopImageContext();
}
} // extern "C"

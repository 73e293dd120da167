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

Context* CurrentContext()
{
    static Context current;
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

void PopImageContext()
{
    if (g_Stack.empty())
        return;
    const std::string id = g_Stack.back();
    g_Stack.pop_back();
    auto it = g_States.find(id);
    if (it != g_States.end())
    {
        cairo_destroy(it->second.cairo);
        cairo_surface_destroy(it->second.surface);
        g_States.erase(it);
    }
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
    if (!(w > 0 && h > 0 && w <= kMaxContextSide && h <= kMaxContextSide))
    {
        std::fprintf(stdout, "UIGraphicsBeginImageContext() failed to allocate CGBitampContext: size={%g, %g}\n", w, h);
        return;
    }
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

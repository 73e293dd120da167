// Drawing contexts: the stack of bitmap image contexts (cairo image surfaces) that UIKit's
// drawing calls draw into, and the current fill and stroke colours.
#include "Platform/PexlaNative/Graphics.h"

#include "Registration/PexlaCoreRegistration.h"

#include <cstdio>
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
    if (!Enter(entry + "(" + Arg(id) + ")", entry.c_str()))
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
void PX_UIColor_set(const char* id) { SetColor(id, "set", true, true); }
void PX_UIColor_setFill(const char* id) { SetColor(id, "setFill", true, false); }
void PX_UIColor_setStroke(const char* id) { SetColor(id, "setStroke", false, true); }
} // extern "C"

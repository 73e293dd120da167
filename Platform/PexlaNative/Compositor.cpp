// The native views over the engine's frame: the key window's view tree (the root controller's
// view stands for the engine's and is not drawn; what scripts add to it is) and the shown
// alert, drawn with cairo into one image of the frame's size. It is drawn again only when a
// view changed or the shown alert changed, and where a spinning indicator stands when it
// moved on a step.
#include "Platform/PexlaNative/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pexla
{
namespace uikit
{
namespace
{
constexpr int kCell = 16; // the side of the cells the overlay is split into (pixels)
constexpr double kAlertWidth = 270, kButtonHeight = 44, kMargin = 16, kCorner = 7, kAlertDim = 0.4;

struct Compositor
{
    cairo_surface_t* surface = nullptr;
    int width = 0, height = 0;
    uint64_t drawnGeneration = ~uint64_t{0};
    std::string drawnAlert;
    long drawnStep = -1;
    bool empty = true;
    PixelRect spinners; // where the spinning indicators stand (empty: none spins)
    OverlayImage image;
    uint64_t version = 0;
};

// What one drawing put down, in window points.
struct Drawn
{
    bool any = false;
    Rect box;
    std::vector<Rect> spinners;

    void Add(const Rect& r)
    {
        if (r.width <= 0 || r.height <= 0)
            return;
        if (!any)
            box = r;
        else
        {
            const double x0 = std::min(box.x, r.x), y0 = std::min(box.y, r.y);
            const double x1 = std::max(box.x + box.width, r.x + r.width), y1 = std::max(box.y + box.height, r.y + r.height);
            box = {x0, y0, x1 - x0, y1 - y0};
        }
        any = true;
    }
};

PixelRect Unite(const PixelRect& a, const PixelRect& b)
{
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Points to the pixels they cover, a little wider for antialiased edges and shadows, within
// the image.
PixelRect ToPixels(const Rect& r, double sx, double sy, int width, int height)
{
    const int x0 = std::max(0, int(std::floor(r.x * sx)) - 2), y0 = std::max(0, int(std::floor(r.y * sy)) - 2);
    const int x1 = std::min(width, int(std::ceil((r.x + r.width) * sx)) + 2);
    const int y1 = std::min(height, int(std::ceil((r.y + r.height) * sy)) + 2);
    return x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
}

Compositor& C()
{
    static Compositor c;
    return c;
}

bool Flag(const Object& o, const char* cls, const char* key, bool otherwise)
{
    nlohmann::json v = PropertyValue(o, cls, key);
    return v.is_boolean() ? v.get<bool>() : otherwise;
}

double Number(const Object& o, const char* cls, const char* key, double otherwise)
{
    nlohmann::json v = PropertyValue(o, cls, key);
    return v.is_number() ? v.get<double>() : otherwise;
}

void WindowSize(double& w, double& h)
{
    Rect r = FrameOf(KeyWindow());
    w = r.width > 0 ? r.width : 480;
    h = r.height > 0 ? r.height : 320;
}

// --- the alert's layout -------------------------------------------------------------------

struct AlertLayout
{
    Rect box, title, message;
    std::vector<Rect> fields;
    std::vector<Rect> buttons;
    TextLayout titleText, messageText;
    Font titleFont{"DejaVuSans-Bold", 17}, messageFont{"DejaVuSans", 13};
};

std::string TextOf(const Object& o, const char* key)
{
    nlohmann::json v = PropertyValue(o, "UIAlertView", key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

AlertLayout LayOutAlert(const Object& alert, double windowW, double windowH)
{
    AlertLayout l;
    const double inner = kAlertWidth - 2 * kMargin;
    l.titleText = LayOutText(l.titleFont, TextOf(alert, "title"), inner, 0, 0);
    l.messageText = LayOutText(l.messageFont, TextOf(alert, "message"), inner, 0, 0);
    double y = 20;
    l.title = {kMargin, y, inner, l.titleText.height};
    y += l.titleText.height + (l.messageText.lines.empty() || TextOf(alert, "message").empty() ? 0 : 4);
    l.message = {kMargin, y, inner, TextOf(alert, "message").empty() ? 0 : l.messageText.height};
    y += l.message.height + 20;
    const int style = int(Number(alert, "UIAlertView", "alertViewStyle", 0));
    const int fields = style == 3 ? 2 : style == 1 || style == 2 ? 1 : 0;
    for (int i = 0; i < fields; ++i)
    {
        l.fields.push_back({kMargin, y - 8, inner, 26});
        y += 30;
    }
    const size_t n = AlertButtonTitles(alert).size();
    if (n == 2)
    {
        l.buttons.push_back({0, y, kAlertWidth / 2, kButtonHeight});
        l.buttons.push_back({kAlertWidth / 2, y, kAlertWidth / 2, kButtonHeight});
        y += kButtonHeight;
    }
    else
        for (size_t i = 0; i < n; ++i)
        {
            l.buttons.push_back({0, y, kAlertWidth, kButtonHeight});
            y += kButtonHeight;
        }
    l.box = {std::round((windowW - kAlertWidth) / 2), std::round((windowH - y) / 2), kAlertWidth, y};
    auto place = [&](Rect& r) {
        r.x += l.box.x;
        r.y += l.box.y;
    };
    place(l.title);
    place(l.message);
    for (Rect& r : l.fields)
        place(r);
    for (Rect& r : l.buttons)
        place(r);
    return l;
}

void RoundedRect(cairo_t* cr, const Rect& r, double radius)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.x + r.width - radius, r.y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, r.x + r.width - radius, r.y + r.height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, r.x + radius, r.y + r.height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, r.x + radius, r.y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Draws the alert's box (the dim under it is the frame's, see UpdateOverlay); answers the box.
Rect DrawAlert(cairo_t* cr, const Object& alert, double windowW, double windowH)
{
    AlertLayout l = LayOutAlert(alert, windowW, windowH);
    RoundedRect(cr, l.box, kCorner);
    cairo_set_source_rgba(cr, 0.97, 0.97, 0.97, 0.98);
    cairo_fill(cr);
    DrawText(cr, l.titleFont, l.titleText, l.title, 1, {0, 0, 0, 1});
    DrawText(cr, l.messageFont, l.messageText, l.message, 1, {0, 0, 0, 1});
    for (const Rect& f : l.fields)
    {
        cairo_rectangle(cr, f.x + 0.5, f.y + 0.5, f.width - 1, f.height - 1);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    const std::vector<std::string> titles = AlertButtonTitles(alert);
    const int cancel = int(Number(alert, "UIAlertView", "cancelButtonIndex", -1));
    const int firstOther = int(Number(alert, "UIAlertView", "firstOtherButtonIndex", -1));
    const bool otherEnabled = Flag(alert, "UIAlertView", "firstOtherButtonEnabled", true);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
    cairo_set_line_width(cr, 1);
    for (size_t i = 0; i < l.buttons.size() && i < titles.size(); ++i)
    {
        const Rect& b = l.buttons[i];
        cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
        cairo_move_to(cr, b.x, std::round(b.y) + 0.5);
        cairo_line_to(cr, b.x + b.width, std::round(b.y) + 0.5);
        if (b.x > l.box.x)
        {
            cairo_move_to(cr, std::round(b.x) + 0.5, b.y);
            cairo_line_to(cr, std::round(b.x) + 0.5, b.y + b.height);
        }
        cairo_stroke(cr);
        const Font font{int(i) == cancel ? "DejaVuSans-Bold" : "DejaVuSans", 17};
        const bool disabled = int(i) == firstOther && !otherEnabled;
        TextLayout text = LayOutText(font, titles[i], b.width - 2 * kMargin, 1, 4);
        DrawText(cr, font, text, {b.x + kMargin, b.y, b.width - 2 * kMargin, b.height}, 1,
                 disabled ? Color{0.6, 0.6, 0.6, 1} : Color{0, 0.478, 1, 1});
    }
    return l.box;
}

// --- views --------------------------------------------------------------------------------

// One spinner step a twelfth of a turn, twelve a second, as the platform's indicator turns.
long SpinnerStep(double seconds) { return long(std::floor(seconds * 12)) % 12; }

void DrawSpinner(cairo_t* cr, const Object& view, const Rect& r, long step)
{
    const int style = int(Number(view, "UIActivityIndicatorView", "activityIndicatorViewStyle", 1));
    Color c = style == 2 ? Color{0.5, 0.5, 0.5, 1} : Color{1, 1, 1, 1};
    ColorOf(PropertyObject(view, "UIActivityIndicatorView", "color"), c);
    const double size = std::min(r.width, r.height), cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    const double outer = size / 2, inner = outer * 0.45, thick = std::max(1.5, size / 10);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, thick);
    for (int i = 0; i < 12; ++i)
    {
        // The spoke the turn has reached is darkest, the others fade behind it.
        const int age = int((i - step + 12) % 12);
        const double a = (i * 30.0 - 90.0) * M_PI / 180.0;
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * (1.0 - age / 14.0));
        cairo_move_to(cr, cx + std::cos(a) * inner, cy + std::sin(a) * inner);
        cairo_line_to(cr, cx + std::cos(a) * (outer - thick / 2), cy + std::sin(a) * (outer - thick / 2));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void DrawImage(cairo_t* cr, const Object& image, const Rect& r)
{
    if (Object* cg = PropertyObject(image, "UIImage", "CGImage"))
        DrawCGImage(cr, *cg, r);
}

// Draws a view and its subviews at (ox, oy), noting what it put down.
void DrawView(cairo_t* cr, const Object& view, double ox, double oy, long step, Drawn& drawn, int depth)
{
    if (depth > 64)
        return;
    Rect f = FrameOf(view);
    f.x += ox;
    f.y += oy;
    Color bg;
    if (ColorOf(PropertyObject(view, "UIView", "backgroundColor"), bg) && bg.a > 0)
    {
        cairo_rectangle(cr, f.x, f.y, f.width, f.height);
        cairo_set_source_rgba(cr, bg.r, bg.g, bg.b, bg.a);
        cairo_fill(cr);
        drawn.Add(f);
    }
    if (IsKindOf(view.className, "UILabel"))
    {
        nlohmann::json text = PropertyValue(view, "UILabel", "text");
        if (text.is_string() && !text.get<std::string>().empty())
        {
            DrawLabel(cr, view, f);
            drawn.Add(f);
        }
    }
    else if (IsKindOf(view.className, "UIActivityIndicatorView"))
    {
        const bool animating = Flag(view, "UIActivityIndicatorView", "animating", false);
        if (animating || !Flag(view, "UIActivityIndicatorView", "hidesWhenStopped", true))
        {
            DrawSpinner(cr, view, f, animating ? step : 0);
            drawn.Add(f);
            if (animating)
                drawn.spinners.push_back(f);
        }
    }
    else if (IsKindOf(view.className, "UIImageView"))
    {
        Object* image = PropertyObject(view, "UIImageView", Flag(view, "UIImageView", "highlighted", false) ? "highlightedImage" : "image");
        if (image)
        {
            DrawImage(cr, *image, f);
            drawn.Add(f);
        }
    }
    for (const std::string& id : Subviews(view))
        if (Object* child = Find(id))
            DrawView(cr, *child, f.x, f.y, step, drawn, depth + 1);
}

// The views scripts put over the engine: the window's views except the engine's own.
void DrawWindow(cairo_t* cr, long step, Drawn& drawn)
{
    Object& window = KeyWindow();
    Object& rootView = ViewOf(RootViewController());
    for (const std::string& id : Subviews(window))
    {
        Object* v = Find(id);
        if (!v)
            continue;
        if (v->id == rootView.id)
        {
            // The engine's view itself is the game; only what lies on it is drawn.
            const Rect f = FrameOf(*v);
            for (const std::string& child : Subviews(*v))
                if (Object* c = Find(child))
                    DrawView(cr, *c, f.x, f.y, step, drawn, 1);
        }
        else
            DrawView(cr, *v, 0, 0, step, drawn, 1);
    }
}

// The topmost view under a window point that takes touches, below the engine's view.
bool TakesTouch(const Object& view, double px, double py, double ox, double oy, int depth)
{
    if (depth > 64)
        return false;
    Rect f = FrameOf(view);
    f.x += ox;
    f.y += oy;
    for (const std::string& id : Subviews(view))
        if (Object* child = Find(id))
            if (TakesTouch(*child, px, py, f.x, f.y, depth + 1))
                return true;
    if (!f.Contains(px, py))
        return false;
    const bool passive = IsKindOf(view.className, "UILabel") || IsKindOf(view.className, "UIImageView");
    const char* cls = IsKindOf(view.className, "UILabel") ? "UILabel" : IsKindOf(view.className, "UIImageView") ? "UIImageView" : "UIView";
    return Flag(view, cls, "userInteractionEnabled", !passive);
}

// The alpha of the alert's dim as the image stores it, read at a corner of the frame outside
// the box of the views and the alert (a box holds all four corners only when it covers the
// frame, and then no pixel is dim alone: 0).
uint8_t DimAlpha(cairo_surface_t* surface, const PixelRect& box, int width, int height)
{
    const uint8_t* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int corners[4][2] = {{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}};
    for (const auto& p : corners)
    {
        const bool inside = p[0] >= box.x && p[0] < box.x + box.width && p[1] >= box.y && p[1] < box.y + box.height;
        if (box.Empty() || !inside)
        {
            uint32_t v;
            std::memcpy(&v, pixels + size_t(p[1]) * size_t(stride) + size_t(p[0]) * 4, 4);
            return uint8_t(v >> 24);
        }
    }
    return 0;
}
} // namespace

std::vector<PixelRect> BandsAround(const PixelRect& b, const PixelRect& c)
{
    if (c.Empty())
        return b.Empty() ? std::vector<PixelRect>{} : std::vector<PixelRect>{b};
    const int cx1 = c.x + c.width, cy1 = c.y + c.height, bx1 = b.x + b.width, by1 = b.y + b.height;
    std::vector<PixelRect> bands;
    for (const PixelRect& r : {PixelRect{b.x, b.y, b.width, c.y - b.y}, PixelRect{b.x, cy1, b.width, by1 - cy1},
                               PixelRect{b.x, c.y, c.x - b.x, c.height}, PixelRect{cx1, c.y, bx1 - cx1, c.height}})
        if (!r.Empty())
            bands.push_back(r);
    return bands;
}

std::vector<OverlayPiece> SplitOverlay(const uint8_t* pixels, int stride, const PixelRect& bounds, const PixelRect& content, uint8_t dim,
                                       int cell)
{
    std::vector<OverlayPiece> pieces;
    if (dim > 0)
        for (const PixelRect& band : BandsAround(bounds, content))
            pieces.push_back({band, false, uint32_t(dim) << 24});
    // Cells on a grid of whole multiples of `cell`, so that the pieces' edges fall on the
    // rasterizer's blocks; a piece grows down into the row below where that row has a piece
    // alike over the same columns (few, large pieces draw fastest).
    const PixelRect& c = content;
    std::vector<OverlayPiece> growing, row, next; // the pieces reaching the row's top, by x; the row's
    for (int y = c.y; y < c.y + c.height;)
    {
        const int h = std::min((y / cell + 1) * cell, c.y + c.height) - y;
        row.clear();
        bool open = false; // whether the row's last piece may grow to the right
        for (int x = c.x; x < c.x + c.width;)
        {
            const int w = std::min((x / cell + 1) * cell, c.x + c.width) - x;
            const uint8_t* first = pixels + size_t(y) * size_t(stride) + size_t(x) * 4;
            uint32_t colour;
            std::memcpy(&colour, first, 4);
            bool flat = true;
            for (int r = 0; r < h && flat; ++r)
            {
                const uint8_t* p = first + size_t(r) * size_t(stride);
                for (int i = 0; i < w && flat; ++i)
                    flat = std::memcmp(p + size_t(i) * 4, &colour, 4) == 0;
            }
            const OverlayPiece cellPiece{{x, y, w, h}, !flat, flat ? colour : 0};
            if (flat && colour == 0)
                open = false;
            else if (open && row.back().sampled == cellPiece.sampled && row.back().colour == cellPiece.colour)
                row.back().rect.width += w;
            else
            {
                row.push_back(cellPiece);
                open = true;
            }
            x += w;
        }
        next.clear();
        size_t g = 0;
        for (const OverlayPiece& piece : row)
        {
            while (g < growing.size() && growing[g].rect.x < piece.rect.x)
                pieces.push_back(growing[g++]);
            if (g < growing.size() && growing[g].rect.x == piece.rect.x && growing[g].rect.width == piece.rect.width &&
                growing[g].sampled == piece.sampled && growing[g].colour == piece.colour)
            {
                next.push_back(growing[g++]);
                next.back().rect.height += h;
            }
            else
                next.push_back(piece);
        }
        pieces.insert(pieces.end(), growing.begin() + std::ptrdiff_t(g), growing.end());
        growing.swap(next);
        y += h;
    }
    pieces.insert(pieces.end(), growing.begin(), growing.end());
    return pieces;
}

const OverlayImage* UpdateOverlay(int width, int height, double seconds)
{
    Compositor& c = C();
    if (width <= 0 || height <= 0)
        return nullptr;
    const std::string alert = ShownAlert();
    const long step = SpinnerStep(seconds);
    const bool resized = c.surface == nullptr || width != c.width || height != c.height;
    const bool full = resized || c.drawnGeneration != PropertyGeneration() || c.drawnAlert != alert;
    const bool turned = !full && !c.spinners.Empty() && step != c.drawnStep;
    if (!full && !turned)
        return c.empty ? nullptr : &c.image;
    if (resized)
    {
        if (c.surface)
            cairo_surface_destroy(c.surface);
        c.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        c.width = width;
        c.height = height;
    }
    // A turn draws everything again, but only where the spinners stand.
    const PixelRect region = full ? PixelRect{0, 0, width, height} : c.spinners;
    cairo_t* cr = cairo_create(c.surface);
    cairo_rectangle(cr, region.x, region.y, region.width, region.height);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    double ww, wh;
    WindowSize(ww, wh);
    const double sx = width / ww, sy = height / wh;
    cairo_scale(cr, sx, sy);
    Drawn drawn;
    DrawWindow(cr, step, drawn);
    Object* a = alert.empty() ? nullptr : Find(alert);
    if (a)
    {
        // The alert dims all under it, the views and the frame alike: the image carries the dim
        // over its whole size, so the frame takes the image in one pass.
        cairo_set_source_rgba(cr, 0, 0, 0, kAlertDim);
        cairo_paint(cr);
        drawn.Add(DrawAlert(cr, *a, ww, wh));
    }
    cairo_destroy(cr);
    cairo_surface_flush(c.surface);
    c.drawnGeneration = PropertyGeneration();
    c.drawnAlert = alert;
    c.drawnStep = step;
    PixelRect bounds = c.image.bounds, changed = region, content = c.image.content;
    uint8_t dim = c.image.dim;
    if (full)
    {
        const PixelRect box = drawn.any ? ToPixels(drawn.box, sx, sy, width, height) : PixelRect{};
        bounds = a ? PixelRect{0, 0, width, height} : box;
        content = a ? box : bounds;
        dim = a ? DimAlpha(c.surface, content, width, height) : 0;
        if (dim == 0)
            content = bounds;
        changed = content;
        c.spinners = {};
        for (const Rect& s : drawn.spinners)
            c.spinners = Unite(c.spinners, ToPixels(s, sx, sy, width, height));
    }
    c.empty = bounds.Empty();
    const uint8_t* pixels = cairo_image_surface_get_data(c.surface);
    const int stride = cairo_image_surface_get_stride(c.surface);
    // The frame draws flat colours far more cheaply than it samples the image, and most of
    // the views and the alert is flat: only the cells with edges, text or a spinner sample.
    std::vector<OverlayPiece> pieces = SplitOverlay(pixels, stride, bounds, content, dim, kCell);
    c.image = {pixels, width, height, stride, ++c.version, bounds, changed, content, dim, std::move(pieces)};
    return c.empty ? nullptr : &c.image;
}

void BlendOverlay(uint8_t* rgba, int width, int height, double seconds)
{
    const OverlayImage* o = UpdateOverlay(width, height, seconds);
    if (!o)
        return;
    const PixelRect& b = o->bounds;
    for (int y = b.y; y < b.y + b.height; ++y)
    {
        const uint8_t* src = o->pixels + size_t(y) * size_t(o->stride);
        uint8_t* row = rgba + size_t(height - 1 - y) * size_t(width) * 4; // the frame's rows start at the bottom
        for (int x = b.x; x < b.x + b.width; ++x)
        {
            uint8_t* dst = row + size_t(x) * 4;
            uint32_t p;
            std::memcpy(&p, src + size_t(x) * 4, 4);
            const uint32_t a = p >> 24;
            if (a == 0)
                continue;
            const uint32_t keep = 255 - a;
            dst[0] = uint8_t(((p >> 16) & 255) + (dst[0] * keep + 127) / 255);
            dst[1] = uint8_t(((p >> 8) & 255) + (dst[1] * keep + 127) / 255);
            dst[2] = uint8_t((p & 255) + (dst[2] * keep + 127) / 255);
            dst[3] = uint8_t(a + (dst[3] * keep + 127) / 255);
        }
    }
}

bool OverlayTouch(int phase, double x, double y)
{
    const std::string alert = ShownAlert();
    if (Object* a = alert.empty() ? nullptr : Find(alert))
    {
        // A shown alert takes every touch; a touch that ends on a button taps it.
        if (phase == 2)
        {
            double ww, wh;
            WindowSize(ww, wh);
            AlertLayout l = LayOutAlert(*a, ww, wh);
            for (size_t i = 0; i < l.buttons.size(); ++i)
                if (l.buttons[i].Contains(x, y))
                    TapAlertButton(int(i));
        }
        return true;
    }
    if (phase != 0)
        return true; // only touches the overlay took come back here
    Object& window = KeyWindow();
    Object& rootView = ViewOf(RootViewController());
    const Rect rf = FrameOf(rootView);
    for (const std::string& id : Subviews(rootView))
        if (Object* v = Find(id))
            if (TakesTouch(*v, x, y, rf.x, rf.y, 1))
                return true;
    for (const std::string& id : Subviews(window))
        if (Object* v = Find(id); v && v->id != rootView.id && TakesTouch(*v, x, y, 0, 0, 1))
            return true;
    return false;
}

std::vector<Rect> AlertButtonRects()
{
    const std::string alert = ShownAlert();
    Object* a = alert.empty() ? nullptr : Find(alert);
    if (!a)
        return {};
    double ww, wh;
    WindowSize(ww, wh);
    return LayOutAlert(*a, ww, wh).buttons;
}
} // namespace uikit
} // namespace pexla

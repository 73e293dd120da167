// Bezier paths (and the CGPath objects they give and take): lists of move, line, curve and
// close elements in UIKit's coordinates (y down), drawn with cairo into the current image
// context with the context's colours; and layers rendered into a context.
#include "Platform/PexlaNative/Graphics.h"

#include "Registration/PexlaCoreRegistration.h"

#include <cmath>
#include <cstdio>

namespace pexla
{
namespace uikit
{
namespace
{
using Elements = nlohmann::json; // [["M",x,y], ["L",x,y], ["C",x1,y1,x2,y2,x,y], ["Q",cx,cy,x,y], ["Z"]]

constexpr double kPi = 3.14159265358979323846;

// Returns a copy, and an empty list when the object has none yet. Changes to it reach the path
// only through SetElements.
Elements ElementsOf(const Object& o)
{
    auto it = o.properties.find("elements");
    return it == o.properties.end() ? Elements::array() : *it;
}

// Changes to an existing path are stored here, so that TouchProperties follows each of them.
// Writing the property directly would miss that call.
void SetElements(Object& o, Elements e)
{
    o.properties["elements"] = std::move(e);
    TouchProperties();
}

// False means the caller must stop. A malformed or wrong form also raises an exception, while a
// point with an infinite or NaN coordinate is refused without one.
bool ReadPoint(const char* text, double& x, double& y)
{
    try
    {
        nlohmann::json form = ReadTypedForm(Arg(text));
        if (form["type"] != "Point")
            throw TypedFormError("a point is needed");
        x = form["value"]["x"].get<double>();
        y = form["value"]["y"].get<double>();
        return std::isfinite(x) && std::isfinite(y);
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return false;
    }
}

// Works like ReadPoint for a Rectangle form: the wrong type is thrown and caught in here, so both
// kinds of bad input raise the same exception.
bool ReadRect(const char* text, Rect& r)
{
    try
    {
        nlohmann::json form = ReadTypedForm(Arg(text));
        if (form["type"] != "Rectangle")
            throw TypedFormError("a rectangle is needed");
        r = RectOf(form);
        return true;
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return false;
    }
}

// The last point of the elements (the start of the subpath after a close); false when empty.
bool LastPoint(const Elements& e, double& x, double& y)
{
    // Set by elements that carry a point, not by a close, so a list without any point reports
    // false. For an empty list x and y are left untouched.
    bool have = false;
    // Start of the current subpath, which is where drawing continues after a close.
    double sx = 0, sy = 0;
    for (const auto& el : e)
    {
        const std::string k = el[0];
        if (k == "Z")
        {
            x = sx;
            y = sy;
            continue;
        }
        // Move, line, curve and quad elements all end with their end point, whatever comes before
        // it.
        x = el[el.size() - 2];
        y = el[el.size() - 1];
        if (k == "M")
        {
            sx = x;
            sy = y;
        }
        have = true;
    }
    return have;
}

// Appends an arc as cubic curves, with angles in radians. As y points down, growing angles turn
// clockwise on screen, so a clockwise sweep is made positive and the other negative. From 0 to
// -pi/2 clockwise, the sweep of -pi/2 becomes 3pi/2 and is drawn as three quarter turns.
void Arc(Elements& e, double cx, double cy, double r, double start, double end, bool clockwise)
{
    double sweep = end - start;
    if (clockwise)
        while (sweep < 0)
            sweep += 2 * kPi;
    else
        while (sweep > 0)
            sweep -= 2 * kPi;
    // Sweeps beyond one turn are cut to a full circle: 0 to 5pi clockwise draws 2pi.
    if (std::fabs(sweep) > 2 * kPi)
        sweep = clockwise ? 2 * kPi : -2 * kPi;
    const double x0 = cx + r * std::cos(start), y0 = cy + r * std::sin(start);
    double lx, ly;
    // An existing path is joined to the arc's start by a straight line; an empty one begins there
    // with a move.
    if (LastPoint(e, lx, ly))
        e.push_back({"L", x0, y0});
    else
        e.push_back({"M", x0, y0});
    // One cubic covers at most a quarter turn, which keeps it close to the true circle. The 1e-9
    // stops rounding error from adding a piece, so a sweep of pi/2 gives one, and a zero sweep
    // still gives one.
    const int pieces = std::max(1, int(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
    const double step = sweep / pieces;
    double a = start;
    for (int i = 0; i < pieces; ++i)
    {
        // Length of the control arms relative to the radius. A quarter turn gives 4/3 * tan(pi/8),
        // about 0.5523. A negative step makes k negative, which turns the arms the other way
        // without a separate case.
        const double b = a + step, k = 4.0 / 3.0 * std::tan(step / 4);
        const double ax = cx + r * std::cos(a), ay = cy + r * std::sin(a), bx = cx + r * std::cos(b), by = cy + r * std::sin(b);
        // The control points lie on the tangents at both ends. For a unit circle at the origin and
        // a quarter from angle 0, the curve runs from (1,0) by (1,0.5523) and (0.5523,1) to (0,1).
        e.push_back({"C", ax - k * r * std::sin(a), ay + k * r * std::cos(a), bx + k * r * std::sin(b), by - k * r * std::cos(b), bx, by});
        a = b;
    }
}

// Builds a closed outline clockwise on screen, starting on the top edge. The corner bits are 1 top
// left, 2 top right, 4 bottom left and 8 bottom right. Radii of half the sides with all bits set
// leave straight edges of no length, which is how the oval is made.
Elements RoundedRect(const Rect& r, uint32_t corners, double rx, double ry)
{
    // Limits each radius to half its side, so that opposite corners can't overlap, and raises
    // negative ones to 0. A 100 by 40 rectangle with radii of 30 gets rx 30 and ry 20.
    rx = std::max(0.0, std::min(rx, r.width / 2));
    ry = std::max(0.0, std::min(ry, r.height / 2));
    const double k = 0.5522847498; // a quarter circle as one cubic
    const double x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    // A corner is curved only if its bit is set and both radii are positive. Otherwise the lines
    // on both sides run to the corner point itself and no curve is added.
    auto round = [&](uint32_t bit) { return (corners & bit) && rx > 0 && ry > 0; };
    Elements e = Elements::array();
    e.push_back({"M", round(1) ? x0 + rx : x0, y0});
    e.push_back({"L", round(2) ? x1 - rx : x1, y0});
    if (round(2))
        e.push_back({"C", x1 - rx + k * rx, y0, x1, y0 + ry - k * ry, x1, y0 + ry});
    e.push_back({"L", x1, round(8) ? y1 - ry : y1});
    if (round(8))
        e.push_back({"C", x1, y1 - ry + k * ry, x1 - rx + k * rx, y1, x1 - rx, y1});
    e.push_back({"L", round(4) ? x0 + rx : x0, y1});
    if (round(4))
        e.push_back({"C", x0 + rx - k * rx, y1, x0, y1 - ry + k * ry, x0, y1 - ry});
    // Leads back to the start, or to the beginning of the last curve when the top left corner is
    // round, so the close that follows adds no visible edge.
    e.push_back({"L", x0, round(1) ? y0 + ry : y0});
    if (round(1))
        e.push_back({"C", x0, y0 + ry - k * ry, x0 + rx - k * rx, y0, x0 + rx, y0});
    e.push_back({"Z"});
    return e;
}

// Replays the elements into cairo's current path without painting, so the caller picks fill,
// stroke, clip or a hit test.
void Trace(cairo_t* cr, const Elements& e)
{
    // Cairo's path is not part of what cairo_save stores, so whatever the context still holds must
    // be dropped first.
    cairo_new_path(cr);
    for (const auto& el : e)
    {
        const std::string k = el[0];
        if (k == "M")
            cairo_move_to(cr, el[1], el[2]);
        else if (k == "L")
            cairo_line_to(cr, el[1], el[2]);
        else if (k == "C")
            cairo_curve_to(cr, el[1], el[2], el[3], el[4], el[5], el[6]);
        else if (k == "Q")
        {
            // Cairo has only cubic curves, so the quad is raised to an equal cubic whose control
            // points lie two thirds of the way from each end to the quad's control point. From
            // (0,0) by (3,3) to (6,0) they become (2,2) and (4,2). The start comes from cairo, as
            // the element stores only where it ends.
            double x0, y0;
            cairo_get_current_point(cr, &x0, &y0);
            const double cx = el[1], cy = el[2], x = el[3], y = el[4];
            cairo_curve_to(cr, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), x + 2.0 / 3 * (cx - x), y + 2.0 / 3 * (cy - y), x, y);
        }
        else if (k == "Z")
            cairo_close_path(cr);
    }
}

// Gives the fallback when the property's value is not a number.
double Number(const Object& path, const char* key, double otherwise)
{
    nlohmann::json v = PropertyValue(path, "UIBezierPath", key);
    return v.is_number() ? v.get<double>() : otherwise;
}

// Puts the path's drawing properties into the cairo context. Nothing is restored here: Paint wraps
// the call in a save and restore, and containsPoint: uses a context of its own.
void Style(cairo_t* cr, const Object& path)
{
    cairo_set_line_width(cr, Number(path, "lineWidth", 1));
    cairo_set_miter_limit(cr, Number(path, "miterLimit", 10));
    // The order of both tables is the meaning of the stored numbers, so entries must keep their
    // places.
    static const cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
    static const cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL};
    const int cap = int(Number(path, "lineCapStyle", 0)), join = int(Number(path, "lineJoinStyle", 0));
    // Numbers outside the table fall back to its first entry, so a cap style of 5 draws as butt.
    cairo_set_line_cap(cr, caps[cap >= 0 && cap < 3 ? cap : 0]);
    cairo_set_line_join(cr, joins[join >= 0 && join < 3 ? join : 0]);
    nlohmann::json evenOdd = PropertyValue(path, "UIBezierPath", "usesEvenOddFillRule");
    // Only a JSON true selects even-odd; another value, null included, leaves the winding rule.
    cairo_set_fill_rule(cr, evenOdd == true ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // Smaller tolerances make cairo split curves into more pieces, so a flatness of 0 is raised to
    // 0.01.
    cairo_set_tolerance(cr, std::max(0.01, Number(path, "flatness", 0.6)));
}

// The blend mode is an index into the table, so the order must not change. Numbers outside it,
// negative ones included, paint with plain OVER.
cairo_operator_t Operator(int mode)
{
    static const cairo_operator_t ops[] = {
        CAIRO_OPERATOR_OVER,       CAIRO_OPERATOR_MULTIPLY,   CAIRO_OPERATOR_SCREEN,      CAIRO_OPERATOR_OVERLAY,   CAIRO_OPERATOR_DARKEN,
        CAIRO_OPERATOR_LIGHTEN,    CAIRO_OPERATOR_COLOR_DODGE, CAIRO_OPERATOR_COLOR_BURN, CAIRO_OPERATOR_SOFT_LIGHT, CAIRO_OPERATOR_HARD_LIGHT,
        CAIRO_OPERATOR_DIFFERENCE, CAIRO_OPERATOR_EXCLUSION,  CAIRO_OPERATOR_HSL_HUE,     CAIRO_OPERATOR_HSL_SATURATION, CAIRO_OPERATOR_HSL_COLOR,
        CAIRO_OPERATOR_HSL_LUMINOSITY, CAIRO_OPERATOR_CLEAR,  CAIRO_OPERATOR_SOURCE,      CAIRO_OPERATOR_IN,        CAIRO_OPERATOR_OUT,
        CAIRO_OPERATOR_ATOP,       CAIRO_OPERATOR_DEST_OVER,  CAIRO_OPERATOR_DEST_IN,     CAIRO_OPERATOR_DEST_OUT,  CAIRO_OPERATOR_DEST_ATOP,
        CAIRO_OPERATOR_XOR,        CAIRO_OPERATOR_DARKEN,     CAIRO_OPERATOR_ADD};
    return mode >= 0 && mode < int(sizeof ops / sizeof ops[0]) ? ops[mode] : CAIRO_OPERATOR_OVER;
}

// Fills or strokes the path into the current context; no context is the platform's logged no-op.
void Paint(const Object& path, bool fill, int mode, double alpha)
{
    Context* c = CurrentContext();
    if (!c)
    {
        std::fprintf(stdout, "%s: invalid context 0x0\n", fill ? "CGContextFillPath" : "CGContextStrokePath");
        return;
    }
    cairo_t* cr = c->cairo;
    // Keeps the style, colour and operator set below from leaking into later drawing in the same
    // context.
    cairo_save(cr);
    Style(cr, path);
    Trace(cr, ElementsOf(path));
    const Color& col = fill ? *c->fill : *c->stroke;
    // The given alpha multiplies the colour's own, after being held to 0 to 1. A colour alpha of
    // 0.5 with alpha 0.5 paints at 0.25, with alpha 3 at 0.5. An infinite or NaN alpha counts as
    // 1.
    cairo_set_source_rgba(cr, col.r, col.g, col.b, col.a * (std::isfinite(alpha) ? std::min(1.0, std::max(0.0, alpha)) : 1.0));
    cairo_set_operator(cr, Operator(mode));
    if (fill)
        cairo_fill(cr);
    else
        cairo_stroke(cr);
    cairo_restore(cr);
}

// The list is copied into a new object, so the result shares no elements with the path it was
// taken from.
Object& NewPath(const Elements& e)
{
    Object& o = NewObject("UIBezierPath");
    o.properties["elements"] = e;
    return o;
}

// Common entry of the instance methods: logs the call and resolves the receiver. A null result
// means the caller must do nothing more.
Object* Path(const char* id, const char* selector, const std::string& args = std::string(), bool hasArgs = false)
{
    std::string entry = std::string("PX_UIBezierPath_") + selector;
    // The exported name is the selector with its colons turned into underscores: "addLineToPoint:"
    // gives "PX_UIBezierPath_addLineToPoint_".
    for (char& ch : entry)
        if (ch == ':')
            ch = '_';
    // hasArgs tells a call without arguments from one whose argument is empty: the first logs
    // "(id)", the second "(id,)".
    if (!PX_ENTER(entry + "(" + Arg(id) + (hasArgs ? "," + args : std::string()) + ")", entry.c_str()))
        return nullptr;
    return Receiver(id, "UIBezierPath", selector);
}

// Each subpath walked backwards; a closed one stays closed.
Elements Reversed(const Elements& e)
{
    Elements out = Elements::array();
    size_t start = 0;
    while (start < e.size())
    {
        // Starts one past the subpath's first element, so that its own move is not taken for the
        // next subpath's.
        size_t end = start + 1;
        while (end < e.size() && e[end][0] != "M")
            ++end;
        bool closed = false;
        std::vector<nlohmann::json> segments;
        std::vector<std::pair<double, double>> points;
        for (size_t i = start; i < end; ++i)
        {
            const std::string k = e[i][0];
            if (k == "Z")
            {
                closed = true;
                continue;
            }
            // For a subpath opening with a move, points[0] is the move's target and segments[s]
            // runs from points[s] to points[s + 1]. The backward walk relies on this offset.
            points.emplace_back(e[i][e[i].size() - 2], e[i][e[i].size() - 1]);
            if (k != "M")
                segments.push_back(e[i]);
        }
        // A stretch holding only a close has no points and leaves nothing in the result.
        if (!points.empty())
        {
            // The old end becomes the new start. Moving to (0,0), lines to (10,0) and (10,5) and a
            // close come out as a move to (10,5), lines to (10,0) and (0,0) and a close. The
            // subpaths keep their order.
            out.push_back({"M", points.back().first, points.back().second});
            for (size_t s = segments.size(); s-- > 0;)
            {
                const auto& seg = segments[s];
                const double px = points[s].first, py = points[s].second;
                const std::string k = seg[0];
                if (k == "L")
                    out.push_back({"L", px, py});
                else if (k == "C")
                    out.push_back({"C", seg[3], seg[4], seg[1], seg[2], px, py});
                else if (k == "Q")
                    out.push_back({"Q", seg[1], seg[2], px, py});
            }
            if (closed)
                out.push_back({"Z"});
        }
        start = end;
    }
    return out;
}

// Number text for the logged calls. A float is widened first, so 0.1f shows as
// 0.10000000149011612; NaN and infinity show as null.
std::string Shown(double v) { return nlohmann::json(v).dump(); }
} // namespace
} // namespace uikit
} // namespace pexla

using namespace pexla;
using namespace pexla::uikit;

extern "C" {
char* PX_UIBezierPath_bezierPath()
{
    return PX_ENTER("PX_UIBezierPath_bezierPath()", "PX_UIBezierPath_bezierPath") ? HandOut(NewPath(Elements::array())) : nullptr;
}

char* PX_UIBezierPath_bezierPathWithArcCenter_radius_startAngle_endAngle_clockwise_(const char* center, float radius, float start, float end,
                                                                                    int32_t clockwise)
{
    if (!PX_ENTER("PX_UIBezierPath_bezierPathWithArcCenter_radius_startAngle_endAngle_clockwise_(" + Arg(center) + "," + Shown(radius) + "," +
                   Shown(start) + "," + Shown(end) + "," + std::to_string(clockwise != 0) + ")",
               "PX_UIBezierPath_bezierPathWithArcCenter_radius_startAngle_endAngle_clockwise_"))
        return nullptr;
    double x, y;
    // Infinite angles must not reach Arc: adding 2pi to minus infinity changes nothing, and its
    // loop would not end.
    if (!ReadPoint(center, x, y) || !std::isfinite(radius) || !std::isfinite(start) || !std::isfinite(end))
        return nullptr;
    Elements e = Elements::array();
    Arc(e, x, y, radius, start, end, clockwise != 0);
    return HandOut(NewPath(e));
}

char* PX_UIBezierPath_bezierPathWithCGPath_(const char* cgPath)
{
    if (!PX_ENTER("PX_UIBezierPath_bezierPathWithCGPath_(" + Arg(cgPath) + ")", "PX_UIBezierPath_bezierPathWithCGPath_"))
        return nullptr;
    // A null or empty id gives an empty path. So does an id that Receiver does not resolve to a
    // CGPath, as the new path is handed out either way.
    Object* p = cgPath && *cgPath ? Receiver(cgPath, "CGPath", "bezierPathWithCGPath:") : nullptr;
    return HandOut(NewPath(p ? ElementsOf(*p) : Elements::array()));
}

char* PX_UIBezierPath_bezierPathWithOvalInRect_(const char* rect)
{
    if (!PX_ENTER("PX_UIBezierPath_bezierPathWithOvalInRect_(" + Arg(rect) + ")", "PX_UIBezierPath_bezierPathWithOvalInRect_"))
        return nullptr;
    Rect r;
    if (!ReadRect(rect, r))
        return nullptr;
    // With radii of half the sides, the four corner curves meet and form the ellipse.
    return HandOut(NewPath(RoundedRect(r, 0xF, r.width / 2, r.height / 2)));
}

char* PX_UIBezierPath_bezierPathWithRect_(const char* rect)
{
    if (!PX_ENTER("PX_UIBezierPath_bezierPathWithRect_(" + Arg(rect) + ")", "PX_UIBezierPath_bezierPathWithRect_"))
        return nullptr;
    Rect r;
    if (!ReadRect(rect, r))
        return nullptr;
    // With no corner bits the radii play no part and the outline is four straight lines.
    return HandOut(NewPath(RoundedRect(r, 0, 0, 0)));
}

char* PX_UIBezierPath_bezierPathWithRoundedRect_byRoundingCorners_cornerRadii_(const char* rect, uint32_t corners, const char* radii)
{
    if (!PX_ENTER("PX_UIBezierPath_bezierPathWithRoundedRect_byRoundingCorners_cornerRadii_(" + Arg(rect) + "," + std::to_string(corners) + "," +
                   Arg(radii) + ")",
               "PX_UIBezierPath_bezierPathWithRoundedRect_byRoundingCorners_cornerRadii_"))
        return nullptr;
    Rect r;
    if (!ReadRect(rect, r))
        return nullptr;
    // Width and height of the Size are the horizontal and vertical radius. They may be larger than
    // the rectangle allows, as RoundedRect limits them.
    double rx = 0, ry = 0;
    try
    {
        nlohmann::json form = ReadTypedForm(Arg(radii));
        if (form["type"] != "Size")
            throw TypedFormError("corner radii are a Size");
        rx = form["value"]["width"].get<double>();
        ry = form["value"]["height"].get<double>();
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return nullptr;
    }
    return HandOut(NewPath(RoundedRect(r, corners, rx, ry)));
}

char* PX_UIBezierPath_bezierPathWithRoundedRect_cornerRadius_(const char* rect, float radius)
{
    if (!PX_ENTER("PX_UIBezierPath_bezierPathWithRoundedRect_cornerRadius_(" + Arg(rect) + "," + Shown(radius) + ")",
               "PX_UIBezierPath_bezierPathWithRoundedRect_cornerRadius_"))
        return nullptr;
    Rect r;
    if (!ReadRect(rect, r))
        return nullptr;
    // One radius serves both directions and all four corners; it may still come out different in
    // each after RoundedRect's limits.
    return HandOut(NewPath(RoundedRect(r, 0xF, radius, radius)));
}

// The box around the stored points, control points included, so it can be larger than the drawn
// curve. A cubic from (0,0) by (0,10) and (10,10) to (10,0) gives a height of 10, though the curve
// only reaches 7.5.
char* PX_UIBezierPath_get_bounds(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* p = Path(id, "get_bounds");
    if (!p)
        return nullptr;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The first point sets the box; starting from zeros would pull the origin into it. An empty
    // path keeps the zero rectangle.
    bool first = true;
    // Coordinates come in pairs after the letter. A close has none, so the inner loop skips it.
    for (const auto& el : ElementsOf(*p))
        for (size_t i = 1; i + 1 < el.size(); i += 2)
        {
            const double x = el[i], y = el[i + 1];
            x0 = first ? x : std::min(x0, x);
            y0 = first ? y : std::min(y0, y);
            x1 = first ? x : std::max(x1, x);
            y1 = first ? y : std::max(y1, y);
            first = false;
        }
    return CopyText(RectForm({x0, y0, x1 - x0, y1 - y0}).dump());
}

char* PX_UIBezierPath_get_CGPath(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* p = Path(id, "get_CGPath");
    if (!p)
        return nullptr;
    Object& cg = NewObject("CGPath");
    // A copy of the elements: later changes to the bezier path don't reach this CGPath.
    cg.properties["elements"] = ElementsOf(*p);
    return HandOut(cg);
}

void PX_UIBezierPath_set_CGPath(uint8_t* idUtf8, const char* cgPath)
{
    const char* id = pexla::IdText(idUtf8);
    Object* p = Path(id, "set_CGPath", Arg(cgPath), true);
    if (!p)
        return;
    // Null or empty text clears the path, and so does an id that is not resolved to a CGPath. Only
    // the elements are replaced; line width and the other properties stay.
    Object* cg = cgPath && *cgPath ? Receiver(cgPath, "CGPath", "setCGPath:") : nullptr;
    SetElements(*p, cg ? ElementsOf(*cg) : Elements::array());
}

char* PX_UIBezierPath_get_currentPoint(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* p = Path(id, "get_currentPoint");
    if (!p)
        return nullptr;
    // These zeros are the answer for an empty path, as LastPoint then leaves them alone and its
    // result is not looked at.
    double x = 0, y = 0;
    LastPoint(ElementsOf(*p), x, y);
    return CopyText(nlohmann::json({{"type", "Point"}, {"value", {{"x", x}, {"y", y}}}}).dump());
}

int32_t PX_UIBezierPath_get_empty(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* p = Path(id, "get_empty");
    // A path holding only a move is not empty. An unresolved receiver answers 0, the same as a
    // path with elements.
    return p && ElementsOf(*p).empty();
}

void PX_UIBezierPath_addArcWithCenter_radius_startAngle_endAngle_clockwise_(uint8_t* idUtf8, const char* center, float radius, float start,
                                                                           float end, int32_t clockwise)
{
    const char* id = pexla::IdText(idUtf8);
    Object* p = Path(id, "addArcWithCenter:radius:startAngle:endAngle:clockwise:",
                     Arg(center) + "," + Shown(radius) + "," + Shown(start) + "," + Shown(end) + "," + std::to_string(clockwise != 0), true);
    double x, y;
    if (!p || !ReadPoint(center, x, y) || !std::isfinite(radius) || !std::isfinite(start) || !std::isfinite(end))
        return;
    // Arc works on a copy that is stored afterwards. The path's last point decides whether the arc
    // is joined by a line or starts with a move.
    Elements e = ElementsOf(*p);
    Arc(e, x, y, radius, start, end, clockwise != 0);
    SetElements(*p, e);
}

void PX_UIBezierPath_addClip(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* p = Path(id, "addClip");
    if (!p)
        return;
    Context* c = CurrentContext();
    if (!c)
    {
        std::fprintf(stdout, "CGContextClip: invalid context 0x0\n");
        return;
    }
    // Clipping uses the fill rule and tolerance set here.
    Style(c->cairo, *p);
    Trace(c->cairo, ElementsOf(*p));
    // Intersects with the clip already in place, so repeated calls can only narrow it. There is no
    // save and restore around it, as the clip has to last for the drawing that follows.
    cairo_clip(c->cairo);
}

namespace
{
// Shared by the methods that add one element. An element that needs a current point raises on a
// path without one and leaves the path unchanged; a move passes false, since it is what sets the
// first point.
void AddElement(const char* id, const char* selector, const std::string& args, nlohmann::json element, bool needsCurrentPoint)
{
    Object* p = Path(id, selector, args, true);
    if (!p)
        return;
    Elements e = ElementsOf(*p);
    double x, y;
    if (needsCurrentPoint && !LastPoint(e, x, y))
    {
        // The platform's answer to drawing without a current point.
        Throw("NSInternalInconsistencyException: " + std::string(selector) + " needs a current point");
        return;
    }
    e.push_back(std::move(element));
    SetElements(*p, e);
}
} // namespace

void PX_UIBezierPath_addCurveToPoint_controlPoint1_controlPoint2_(uint8_t* idUtf8, const char* end, const char* c1, const char* c2)
{
    const char* id = pexla::IdText(idUtf8);
    double x, y, x1, y1, x2, y2;
    if (!ReadPoint(end, x, y) || !ReadPoint(c1, x1, y1) || !ReadPoint(c2, x2, y2))
        return;
    // The log keeps the order of the call, end point first, but the element stores the end point
    // last, where LastPoint and Reversed look for it.
    AddElement(id, "addCurveToPoint:controlPoint1:controlPoint2:", Arg(end) + "," + Arg(c1) + "," + Arg(c2), {"C", x1, y1, x2, y2, x, y}, true);
}

void PX_UIBezierPath_addLineToPoint_(uint8_t* idUtf8, const char* point)
{
    const char* id = pexla::IdText(idUtf8);
    double x, y;
    if (ReadPoint(point, x, y))
        AddElement(id, "addLineToPoint:", Arg(point), {"L", x, y}, true);
}

void PX_UIBezierPath_addQuadCurveToPoint_controlPoint_(uint8_t* idUtf8, const char* end, const char* control)
{
    const char* id = pexla::IdText(idUtf8);
    double x, y, cx, cy;
    // As with the cubic, the control point is stored before the end point.
    if (ReadPoint(end, x, y) && ReadPoint(control, cx, cy))
        AddElement(id, "addQuadCurveToPoint:controlPoint:", Arg(end) + "," + Arg(control), {"Q", cx, cy, x, y}, true);
}

void PX_UIBezierPath_moveToPoint_(uint8_t* idUtf8, const char* point)
{
    const char* id = pexla::IdText(idUtf8);
    double x, y;
    if (ReadPoint(point, x, y))
        AddElement(id, "moveToPoint:", Arg(point), {"M", x, y}, false);
}

void PX_UIBezierPath_appendPath_(uint8_t* idUtf8, const char* other)
{
    const char* id = pexla::IdText(idUtf8);
    Object* p = Path(id, "appendPath:", Arg(other), true);
    Object* o = p && other && *other ? Receiver(other, "UIBezierPath", "appendPath:") : nullptr;
    if (!p || !o)
        return;
    // Both lists are copies, so a path can be appended to itself and simply doubles. No connecting
    // line is added; the other path's own first move starts its subpath.
    Elements e = ElementsOf(*p);
    for (const auto& el : ElementsOf(*o))
        e.push_back(el);
    SetElements(*p, e);
}

void PX_UIBezierPath_applyTransform_(uint8_t* idUtf8, const char* transform)
{
    const char* id = pexla::IdText(idUtf8);
    Object* p = Path(id, "applyTransform:", Arg(transform), true);
    if (!p)
        return;
    double a, b, c, d, tx, ty;
    // The whole transform is read before the path is touched, so a bad form raises and changes
    // nothing.
    try
    {
        nlohmann::json form = ReadTypedForm(Arg(transform));
        if (form["type"] != "AffineTransform")
            throw TypedFormError("a transform is needed");
        const auto& v = form["value"];
        a = v["a"];
        b = v["b"];
        c = v["c"];
        d = v["d"];
        tx = v["tx"];
        ty = v["ty"];
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return;
    }
    Elements e = ElementsOf(*p);
    // Moving the control points with the end points gives the transformed curve exactly, because
    // the map is affine. Closes have no coordinates and stay as they are.
    for (auto& el : e)
        for (size_t i = 1; i + 1 < el.size(); i += 2)
        {
            // Both old values are read before either is overwritten, since each new coordinate
            // depends on both. With a and d 0, b 1, c -1 and no shift, (3,4) becomes (-4,3).
            const double x = el[i], y = el[i + 1];
            el[i] = a * x + c * y + tx;
            el[i + 1] = b * x + d * y + ty;
        }
    SetElements(*p, e);
}

char* PX_UIBezierPath_bezierPathByReversingPath(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* p = Path(id, "bezierPathByReversingPath");
    // The result is a new path; the receiver keeps its own direction.
    return p ? HandOut(NewPath(Reversed(ElementsOf(*p)))) : nullptr;
}

void PX_UIBezierPath_closePath(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); AddElement(id, "closePath", "", {"Z"}, true); }

int32_t PX_UIBezierPath_containsPoint_(uint8_t* idUtf8, const char* point)
{
    const char* id = pexla::IdText(idUtf8);
    Object* p = Path(id, "containsPoint:", Arg(point), true);
    double x, y;
    if (!p || !ReadPoint(point, x, y))
        return 0;
    // The test needs a cairo context but draws nothing. One pixel is enough, as cairo_in_fill
    // ignores the surface's size and clip, and no current image context is required.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    // Needed for the fill rule, which decides whether a point in a hole or overlap counts as
    // inside.
    Style(cr, *p);
    Trace(cr, ElementsOf(*p));
    const bool inside = cairo_in_fill(cr, x, y);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return inside;
}

void PX_UIBezierPath_fill(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (Object* p = Path(id, "fill"))
        Paint(*p, true, 0, 1);
}

void PX_UIBezierPath_stroke(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (Object* p = Path(id, "stroke"))
        Paint(*p, false, 0, 1);
}

void PX_UIBezierPath_fillWithBlendMode_alpha_(uint8_t* idUtf8, int32_t mode, float alpha)
{
    const char* id = pexla::IdText(idUtf8);
    // The alpha is not checked here; Paint limits it and sends unknown modes to OVER.
    if (Object* p = Path(id, "fillWithBlendMode:alpha:", std::to_string(mode) + "," + Shown(alpha), true))
        Paint(*p, true, mode, alpha);
}

void PX_UIBezierPath_strokeWithBlendMode_alpha_(uint8_t* idUtf8, int32_t mode, float alpha)
{
    const char* id = pexla::IdText(idUtf8);
    if (Object* p = Path(id, "strokeWithBlendMode:alpha:", std::to_string(mode) + "," + Shown(alpha), true))
        Paint(*p, false, mode, alpha);
}

void PX_UIBezierPath_removeAllPoints(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    // Only the elements go; line width, fill rule and the other properties stay for the next
    // outline.
    if (Object* p = Path(id, "removeAllPoints"))
        SetElements(*p, Elements::array());
}
} // extern "C"

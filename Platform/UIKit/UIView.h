// Stand-in for the views of the platform: a rectangle in points with a content scale. The
// engine view, the splash and the loading indicator are such views; on Linux they are drawn,
// if at all, by GL into the window of their screen.
#pragma once

namespace Quarn
{
struct Rect
{
    float x = 0, y = 0, width = 0, height = 0;
};

struct UIView
{
    Rect frame;  // in window points: where the view sits
    Rect bounds; // the view's own size in points (origin 0, 0)
    float contentScaleFactor = 1.0f;
    // The rotation of the view's content in radians (the view's transform).
    float rotation = 0.0f;
    UIView* superview = nullptr;
};

// A point given in window points, in the coordinates of `view`.
inline void LocationInView(const UIView& view, float windowX, float windowY, float& x, float& y)
{
    x = windowX - view.frame.x;
    y = windowY - view.frame.y;
}
} // namespace Quarn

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
    Rect bounds;
    float contentScaleFactor = 1.0f;
    // The rotation of the view's content in radians (the view's transform).
    float rotation = 0.0f;
    UIView* superview = nullptr;
};
} // namespace Quarn

// The immediate-mode GUI's clip stack: the rectangles that groups, scroll views and windows
// push, the GUI matrix and its inverse. It expresses the current event's pointer in the
// innermost clip's local coordinates, tells whether the pointer lies inside it, gives the
// visible rectangle that drawing is culled against, and on repaint sets the projection so that
// local coordinates land on the right pixels. Drawn pixels are clipped by a 16 x 16 clip
// texture that the GUI shaders sample through the "_GUIClipTextureMatrix" built-in matrix
// (SetGUIClipRect). Main thread only; misuse from scripts is logged and changes nothing.
#pragma once

#include "Runtime/BaseClasses/InputEvent.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <vector>

class Texture2D;

struct GUIClipEntry
{
    Rectf physicalRect;       // absolute GUI coordinates, cut to the parent's
    Vector2f scrollOffset;
    Vector2f renderOffset;    // absolute
};

struct GUIClipState
{
    std::vector<GUIClipEntry> stack;
    Matrix4x4f matrix = Matrix4x4f::identity;
    Matrix4x4f inverseMatrix = Matrix4x4f::identity;
    Vector2f absoluteMousePosition{0.0f, 0.0f};
    Vector2f absoluteLastMousePosition{0.0f, 0.0f};
    Rectf visibleRect;
    bool insideTop = false;
};

namespace GUIClip
{
void BeginOnGUI(GUIClipState& state, InputEvent& event);
void EndOnGUI(GUIClipState& state, InputEvent& event);
void EndThroughException(GUIClipState& state);
void Push(GUIClipState& state, InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset, const Vector2f& renderOffset,
          bool resetOffset);
void Pop(GUIClipState& state, InputEvent& event);
Vector2f Unclip(const GUIClipState& state, const Vector2f& point);
Vector2f Clip(const GUIClipState& state, const Vector2f& point);
// False (and logged) for a matrix that cannot be inverted.
bool SetMatrix(GUIClipState& state, InputEvent& event, const Matrix4x4f& matrix);
} // namespace GUIClip

// A GUI point through a matrix with perspective division: (0, 0) when |w| is at most 1e-7.
Vector2f TransformGUIPoint(const Matrix4x4f& m, const Vector2f& p);

// Maps the rectangle onto the clip texture's opaque interior; everything outside it samples
// the transparent border. An empty rectangle clips everything away.
void SetGUIClipRect(const Rectf& rect);
const Rectf& GetGUIClipRect();
// Creates and registers the clip texture ("_GUIClipTexture") once.
void InitializeGUIClipTexture();
Texture2D* GetGUIClipTexture();
// Forgets the clip texture (tests and shut-down; the object itself is destroyed by the caller).
void ResetGUIClipTextureForTests();
// The size of the render target drawn to: the active render texture, else the screen.
void GetGUIRenderTargetSize(float& width, float& height);

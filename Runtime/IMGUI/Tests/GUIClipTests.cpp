/*
 * Checks the GUI clip stack and the graphics data that clips drawing to a rectangle. The stack
 * tests start a GUI pass on a state and an event, push rectangles or set a matrix, and then read
 * back both, because those calls also rewrite the event's pointer and delta into the coordinates
 * of the top clip. The last two tests use no such state: they set the global clip rectangle and
 * read the matrix given to the device, and look at the texels of the clip texture which that
 * matrix addresses.
 */
#include "Runtime/GfxDevice/Tests/LogCapture.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/Textures/Texture2D.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// A started GUI pass with its root clip already on the stack. Nothing ends the pass on
// destruction, so a test may leave clips pushed.
struct Clip
{
    GUIClipState state;
    InputEvent event;
    Clip(Vector2f mouse = Vector2f(0, 0), Vector2f delta = Vector2f(0, 0), int type = InputEvent::kMouseDrag)
    {
        // The event has to be filled in before the pass begins, as the conversion to clip
        // coordinates starts from these values.
        event.type = type;
        event.mousePosition = mouse;
        event.delta = delta;
        GUIClip::BeginOnGUI(state, event);
    }
    void Push(Rectf r, Vector2f scroll = Vector2f(0, 0)) { GUIClip::Push(state, event, r, scroll, Vector2f(0, 0), false); }
    const GUIClipEntry& Top() const { return state.stack.back(); }
};

} // namespace

TEST(GUIClip, RootLocalCoordinatesAreGUICoordinates)
{
    Clip c(Vector2f(30, 40), Vector2f(2, 3));
    EXPECT_EQ(c.event.mousePosition, Vector2f(30, 40));
    EXPECT_EQ(c.event.delta, Vector2f(2, 3));
    EXPECT_TRUE(c.state.insideTop);
    // With an identity matrix Clip and Unclip invert each other.
    EXPECT_EQ(GUIClip::Unclip(c.state, GUIClip::Clip(c.state, Vector2f(7, -9))), Vector2f(7, -9));
}

TEST(GUIClip, PushCutsAtTheParentAndTheScrollAbsorbsTheCut)
{
    Clip c(Vector2f(25, 30), Vector2f(5, 5));
    c.Push(Rectf(10, 10, 100, 100));
    EXPECT_EQ(c.event.mousePosition, Vector2f(15, 20));
    // The parent starts at (10, 10), so this spans x -10 to 40 and y 15 to 45. Cutting at the
    // parent's left edge leaves x 10 to 40, and the 20 units lost become a scroll of -20.
    c.Push(Rectf(-20, 5, 50, 30));
    EXPECT_EQ(c.Top().physicalRect, Rectf(10, 15, 30, 30));
    EXPECT_EQ(c.Top().scrollOffset, Vector2f(-20, 0));
    // The content does not move: its origin stays where the unclipped rectangle put it.
    EXPECT_EQ(GUIClip::Unclip(c.state, Vector2f(0, 0)), Vector2f(-10, 15));
    // The visible part in the clip's own coordinates: the content origin is at x -10 and the cut
    // edge at 10, so it begins at 20.
    EXPECT_EQ(c.state.visibleRect, Rectf(20, 0, 30, 30));
    EXPECT_TRUE(c.state.insideTop);

    // Entirely outside the parent: empty, and the pointer is not inside.
    c.Push(Rectf(500, 500, 10, 10));
    EXPECT_EQ(c.Top().physicalRect.width, 0.0f);
    EXPECT_EQ(c.Top().physicalRect.height, 0.0f);
    EXPECT_FALSE(c.state.insideTop);
}

TEST(GUIClip, ScrollWheelKeepsItsDeltaOtherEventsGetItInClipCoordinates)
{
    Matrix4x4f scale;
    scale.SetIdentity();
    scale.Get(0, 0) = 2.0f;
    scale.Get(1, 1) = 2.0f;
    // Type 6 is the scroll wheel. Under the doubling matrix the drag's (4, 6) becomes (2, 3),
    // while the wheel's stays (4, 6).
    for (int type : {int(InputEvent::kMouseDrag), 6})
    {
        Clip c(Vector2f(40, 40), Vector2f(4, 6), type);
        ASSERT_TRUE(GUIClip::SetMatrix(c.state, c.event, scale));
        EXPECT_EQ(c.event.delta, type == 6 ? Vector2f(4, 6) : Vector2f(2, 3)) << type;
    }
}

TEST(GUIClip, MisuseIsLoggedAndChangesNothing)
{
    LogCapture log;
    Clip c;
    // Only the root clip is left, and it cannot be popped: the stack keeps its one entry.
    GUIClip::Pop(c.state, c.event);
    EXPECT_NE(log.Text().find("Invalid GUIClip stack popping"), std::string::npos);
    EXPECT_EQ(c.state.stack.size(), 1u);

    Matrix4x4f flat;
    flat.SetIdentity();
    // A zero scale on z makes the matrix singular, so it has no inverse to take the pointer into
    // clip coordinates. The identity set before stays.
    flat.Get(2, 2) = 0.0f;
    EXPECT_FALSE(GUIClip::SetMatrix(c.state, c.event, flat));
    EXPECT_NE(log.Text().find("Ignoring invalid matrix assinged to GUI.matrix"), std::string::npos);
    EXPECT_EQ(c.state.matrix.Get(2, 2), 1.0f);

    c.Push(Rectf(0, 0, 10, 10));
    GUIClip::EndOnGUI(c.state, c.event);
    EXPECT_NE(log.Text().find("You are pushing more GUIClips than you are popping"), std::string::npos);
    // This leaves the stack empty, which the two calls after it depend on: the push is refused and
    // the end reports the opposite imbalance.
    GUIClip::EndThroughException(c.state);
    GUIClip::Push(c.state, c.event, Rectf(0, 0, 1, 1), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_NE(log.Text().find("GUIClip pushing empty stack not allowed."), std::string::npos);
    EXPECT_TRUE(c.state.stack.empty());
    GUIClip::EndOnGUI(c.state, c.event);
    EXPECT_NE(log.Text().find("You are popping more GUIClips than you are pushing"), std::string::npos);
}

// The clip matrix maps the rectangle's edges onto 1/16 and 15/16; an empty rectangle maps
// everything onto the transparent border with finite values (not +infinity).
TEST(GUIClip, ClipRectMatrixMapsEdgesInsideTheTextureAndEmptyRectsOntoTheBorder)
{
    gfxtest::ScopedRecordingDevice scope;
    // Applies the column-major matrix to a point with z 0. For the first rectangle x is scaled by
    // (14/16)/100 = 0.00875 and shifted by -0.025, so 10 gives 1/16 and 110 gives 15/16.
    auto texcoord = [&](float x, float y) {
        const float* m = scope.device.GetBuiltinParamValues().GetMatrixParam(kShaderMatGUIClip);
        return Vector2f(m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]);
    };
    SetGUIClipRect(Rectf(10, 20, 100, 50));
    EXPECT_FLOAT_EQ(texcoord(10, 20).x, 1.0f / 16);
    EXPECT_FLOAT_EQ(texcoord(110, 70).x, 15.0f / 16);
    EXPECT_FLOAT_EQ(texcoord(110, 70).y, 15.0f / 16);
    for (Rectf empty : {Rectf(10, 20, 0, 50), Rectf(10, 20, 100, -3), Rectf(0, 0, 0, 0)})
    {
        SetGUIClipRect(empty);
        const float* m = scope.device.GetBuiltinParamValues().GetMatrixParam(kShaderMatGUIClip);
        for (int i = 0; i < 16; ++i)
            ASSERT_TRUE(std::isfinite(m[i])) << i;
        const Vector2f t = texcoord(55, 30);
        // A coordinate below 1/16 falls in the first row or column of texels, which is
        // transparent; one axis there is enough to hide the point.
        EXPECT_TRUE(t.x * 16 < 1.0f || t.y * 16 < 1.0f);
    }
    EXPECT_EQ(GetGUIClipRect(), Rectf(0, 0, 0, 0));
}

TEST(GUIClip, ClipTextureIsAnOpaqueSquareWithATransparentBorder)
{
    InitializeGUIClipTexture();
    Texture2D* texture = GetGUIClipTexture();
    ASSERT_NE(texture, nullptr);
    // A second call must keep the existing texture, not replace it.
    InitializeGUIClipTexture();
    EXPECT_EQ(GetGUIClipTexture(), texture);
    const uint8_t* texels = texture->GetRawImageData();
    ASSERT_NE(texels, nullptr);
    // One byte per texel, 16 to a row, at index y * 16 + x: 17 is the first texel inside the
    // border and 238, at (14, 14), the last.
    EXPECT_EQ(texels[0], 0);
    EXPECT_EQ(texels[15], 0);
    EXPECT_EQ(texels[16 + 1], 255);
    EXPECT_EQ(texels[14 * 16 + 14], 255);
    EXPECT_EQ(texels[15 * 16 + 7], 0);
}

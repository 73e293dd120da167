// The lower-resolution blit: a half-size target stretched over the whole framebuffer.
#include "Runtime/Textures/LowerResBlit.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

#include "Runtime/BaseClasses/BaseObject.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>

using namespace texturetest;

namespace
{
// Draws small textures over the whole framebuffer with the blit and reads pixels back.
// QuadrantTexture makes a square GL texture with one colour per quarter, in the order lower left,
// lower right, upper left, upper right, so a flipped or shifted blit shows a wrong colour. It
// creates the texture with direct GL calls, hence the device's state is invalidated afterwards;
// the caller owns the name and deletes it. The tests also follow the texture object that the blit
// keeps between calls, through a change of size and through its destruction.
GLuint QuadrantTexture(int side, const uint8_t colours[4][4])
{
    std::vector<uint8_t> px(size_t(side) * size_t(side) * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            // Bit 0 is the right half and bit 1 the upper half: with side 8, pixel (5, 1) gives 1
            // and pixel (5, 6) gives 3.
            const int q = (y < side / 2 ? 0 : 2) + (x < side / 2 ? 0 : 1);
            std::memcpy(px.data() + (size_t(y) * size_t(side) + size_t(x)) * 4, colours[q], 4);
        }
    GLuint name = 0;
    glGenTextures(1, &name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    gfxtest::Device().InvalidateState();
    return name;
}

TEST(LowerResBlit, AHalfSizeTargetFillsTheFramebuffer)
{
    const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    // The texture is square while the blit is told kWidth / 2 by kHeight / 2, so the test relies
    // on a square framebuffer; hi below serves both axes for the same reason.
    const GLuint half = QuadrantTexture(gfxtest::kWidth / 2, colours);
    gfxtest::ResetForDrawing();
    gfxtest::ClearTo(0.5f, 0.5f, 0.5f, 1);
    // An odd little viewport, unlike the one a full-screen draw needs, so that the check at the
    // end can tell whether the blit put it back.
    gfxtest::Device().SetViewport(3, 4, 5, 6);
    BlitLowerResTargetToBackbuffer(half, gfxtest::kWidth / 2, gfxtest::kHeight / 2, gfxtest::kWidth, gfxtest::kHeight);
    // Each quadrant of the framebuffer shows its colour, away from the filtered edges.
    const int lo = 8, hi = gfxtest::kWidth - 9;
    EXPECT_EQ(gfxtest::ReadPixel(lo, lo), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(gfxtest::ReadPixel(hi, lo), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(gfxtest::ReadPixel(lo, hi), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(gfxtest::ReadPixel(hi, hi), (RGBA{255, 255, 0, 255}));
    EXPECT_EQ(gfxtest::ReadPixel(0, 0), (RGBA{255, 0, 0, 255})); // clamped edges reach the corners
    int viewport[4];
    gfxtest::Device().GetViewport(viewport);
    EXPECT_EQ(viewport[0], 3); // the caller's viewport comes back
    EXPECT_EQ(viewport[3], 6);

    // A second display of another size: the instance is retargeted.
    const uint8_t others[4][4] = {{9, 9, 9, 255}, {9, 9, 9, 255}, {9, 9, 9, 255}, {9, 9, 9, 255}};
    const GLuint quarter = QuadrantTexture(gfxtest::kWidth / 4, others);
    BlitLowerResTargetToBackbuffer(quarter, gfxtest::kWidth / 4, gfxtest::kHeight / 4, gfxtest::kWidth, gfxtest::kHeight);
    // This pixel was yellow after the first blit, so the 9s can only come from the second one.
    EXPECT_EQ(gfxtest::ReadPixel(hi, hi), (RGBA{9, 9, 9, 255}));
    glDeleteTextures(1, &half);
    glDeleteTextures(1, &quarter);
    gfxtest::Device().InvalidateState();
}

// The blit's texture object is an ordinary object: a clean-up that destroys every object, or
// a script's destroy, takes it. The next blit makes a new one instead of using the freed one.
TEST(LowerResBlit, ABlitAfterItsTextureObjectWasDestroyedMakesANewOne)
{
    const uint8_t red[4][4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    const uint8_t blue[4][4] = {{0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};
    const GLuint first = QuadrantTexture(gfxtest::kWidth / 2, red);
    const GLuint second = QuadrantTexture(gfxtest::kWidth / 2, blue);
    gfxtest::ResetForDrawing();
    BlitLowerResTargetToBackbuffer(first, gfxtest::kWidth / 2, gfxtest::kHeight / 2, gfxtest::kWidth, gfxtest::kHeight);
    std::vector<Object*> blitTextures;
    Object::FindObjectsOfType(LowerResBlitTexture::kClassID, &blitTextures, false);
    int destroyed = 0;
    // Works on a list of pointers collected beforehand, so destroying an object does not disturb
    // the loop. The cast picks out the blit's own type from whatever the search returns.
    for (Object* o : blitTextures)
        if (dynamic_cast<LowerResBlitTexture*>(o))
        {
            DestroySingleObject(o);
            ++destroyed;
        }
    // Exactly one object must have been there; with none destroyed, the rest of the test would
    // prove nothing.
    ASSERT_EQ(destroyed, 1);

    BlitLowerResTargetToBackbuffer(second, gfxtest::kWidth / 2, gfxtest::kHeight / 2, gfxtest::kWidth, gfxtest::kHeight);
    EXPECT_EQ(gfxtest::ReadPixel(gfxtest::kWidth / 2, gfxtest::kHeight / 2), (RGBA{0, 0, 255, 255}));
    // The list still holds the pointer to the destroyed object, which the cast in the count below
    // must not touch.
    blitTextures.clear();
    Object::FindObjectsOfType(LowerResBlitTexture::kClassID, &blitTextures, false);
    // One object again: the second blit made a single replacement.
    EXPECT_EQ(std::count_if(blitTextures.begin(), blitTextures.end(), [](Object* o) { return dynamic_cast<LowerResBlitTexture*>(o) != nullptr; }), 1);
    glDeleteTextures(1, &first);
    glDeleteTextures(1, &second);
    gfxtest::Device().InvalidateState();
}
} // namespace

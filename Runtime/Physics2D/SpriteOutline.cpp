/*
 * Turns part of a texture into outline paths in three stages: pick whole texels, trace their bytes
 * with an OutlineTracer, then move and scale the traced lattice points. GenerateSpriteOutline only
 * unpacks the sprite and settles the extrusion before handing over. A missing sprite or texture
 * leaves the caller's paths as they were, while an unusable region or a failed texel read empties
 * them.
 */
#include "Runtime/Physics2D/SpriteOutline.h"

#include "Runtime/Physics2D/OutlineTracer.h"
#include "Runtime/Physics2D/Sprite.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>

void GenerateSpriteOutline(Sprite* sprite, float detail, uint8_t alphaTolerance, bool holeDetection, std::vector<std::vector<Vector2f>>& paths,
                           int extrude)
{
    if (!sprite)
        return;
    if (extrude < 0)
        extrude = sprite->m_Extrude;
    GenerateOutlineFromTexture(sprite->GetRenderData().texture.Resolve(), sprite->m_PixelsToUnits, sprite->m_Rect, sprite->m_Offset, detail,
                               alphaTolerance, holeDetection, extrude, paths);
}

void GenerateOutlineFromTexture(Texture2D* texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset, float detail,
                                uint8_t alphaTolerance, bool holeDetection, int extrude, std::vector<std::vector<Vector2f>>& paths)
{
    if (!texture)
        return;
    const int W = texture->GetPixelWidth(), H = texture->GetPixelHeight();
    // Rounding outward keeps partly covered texels: x = 1.5 with width 2 spans 1.5 to 3.5 and
    // takes columns 1 to 3.
    const float fx0 = std::floor(rect.x), fy0 = std::floor(rect.y);
    const float fx1 = std::ceil(rect.x + rect.width), fy1 = std::ceil(rect.y + rect.height);
    // A region that is not finite traces nothing; one starting left of or below the image is
    // clamped to it (the texels there do not exist).
    if (!std::isfinite(fx0) || !std::isfinite(fy0) || !std::isfinite(fx1) || !std::isfinite(fy1) || !(pixelsToUnits > 0.0f))
    {
        // The negated comparison also brings a NaN pixelsToUnits here.
        paths.clear();
        return;
    }
    // Clamped while still float, because converting a float beyond int's range is undefined.
    const int x0 = int(std::clamp(fx0, 0.0f, float(W))), y0 = int(std::clamp(fy0, 0.0f, float(H)));
    const int x1 = int(std::clamp(fx1, 0.0f, float(W))), y1 = int(std::clamp(fy1, 0.0f, float(H)));
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
    {
        paths.clear();
        return;
    }
    std::vector<ColorRGBA32> image(size_t(W) * size_t(H));
    if (!texture->GetPixels32(0, image.data()))
    {
        paths.clear();
        return;
    }
    std::vector<uint8_t> region(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // The source row is W texels long and the copy's row is w, so the two indices use
            // different strides.
            const ColorRGBA32& c = image[size_t(x0 + x) + size_t(y0 + y) * size_t(W)];
            uint8_t* out = &region[(size_t(x) + size_t(y) * size_t(w)) * 4];
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
            out[3] = c.a;
        }
    image.clear();
    // Detail from 0 to 1 is inverted into a tolerance: 0.25 gives 0.75, and 1 or more gives 0. A
    // negative detail goes to the tracer unchanged.
    const float tolerance = detail >= 0.0f ? 1.0f - std::min(detail, 1.0f) : detail;
    // 0 becomes 1 and 1 to 32 stay. The unsigned cast turns negative values into huge ones, so
    // they become 32 like anything above it.
    const int dilation = extrude == 0 ? 1 : uint32_t(extrude) > 32u ? 32 : extrude;
    OutlineTracer tracer;
    tracer.Trace(region.data(), w, h, tolerance, alphaTolerance, holeDetection, dilation, 1.0f);
    // Centred as for the region that starts at the rect's own first texel; a region clamped to
    // the image starts further in, and its lattice columns and rows are shifted to match.
    const float s = 1.0f / pixelsToUnits;
    const float wu = float(x1) - fx0, hu = float(y1) - fy0;
    // For rect.x = -2, width 10, no offset and an image at least 8 wide, fx0 = -2, x0 = 0 and wu =
    // 10, so cx = 5 - 2 = 3: image column 3 is the rect's middle. Adding the offset here subtracts
    // it from the points, as CalculateSpriteBounds does.
    const float cx = wu * 0.5f + offset.x - (rect.x - fx0) - (float(x0) - fx0);
    const float cy = hu * 0.5f + offset.y - (rect.y - fy0) - (float(y0) - fy0);
    const auto& traced = tracer.GetPaths();
    paths.resize(traced.size());
    for (size_t i = 0; i < traced.size(); ++i)
    {
        // Arrays that survive the resize still hold the caller's old points.
        paths[i].clear();
        for (const OutlinePoint& p : traced[i].points)
            paths[i].push_back(Vector2f((p.x - cx) * s, (p.y - cy) * s));
    }
}

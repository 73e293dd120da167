// Outline tracing, its simplification, sprite outlines and sprite bounds.
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Filters/Mesh/GameObjectBounds.h"
#include "Runtime/Physics2D/OutlineTracer.h"
#include "Runtime/Physics2D/Sprite.h"
#include "Runtime/Physics2D/SpriteOutline.h"
#include "Runtime/Textures/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace physics2dtest;

namespace
{
// An RGBA image whose alpha follows `opaque`.
struct Mask
{
    int w, h;
    std::vector<uint8_t> rgba;
    Mask(int width, int height) : w(width), h(height), rgba(size_t(width) * size_t(height) * 4, 0) {}
    // x1 and y1 are exclusive and nothing is clipped, so the rectangle must lie inside the image.
    // Alpha is the fourth byte of a pixel: in a mask 20 wide, pixel (6, 6) has it at index (6 + 6
    // * 20) * 4 + 3 = 507.
    void Fill(int x0, int y0, int x1, int y1, uint8_t alpha)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                rgba[(size_t(x) + size_t(y) * size_t(w)) * 4 + 3] = alpha;
    }
};

// One character for each path, in the order they are stored: '+' for an outline, '-' for a hole,
// and an empty string when nothing was traced.
std::string Signs(const OutlineTracer& t)
{
    std::string s;
    for (const OutlinePath& p : t.GetPaths())
        s += char(p.sign);
    return s;
}

OutlinePath StraightSquarePath(int side)
{
    // A square of side 10 with 10 points on each edge, 40 in all, running the "+" way.
    OutlinePath p;
    p.width = p.height = 100;
    p.sign = '+';
    // Each loop adds its edge's first corner but not its last, which opens the next edge, so no
    // point is doubled: side 10 gives 40 points, side 1 just the four corners.
    for (int i = 0; i < side; ++i)
        p.points.push_back(OutlinePoint{float(i), 0.0f});
    for (int i = 0; i < side; ++i)
        p.points.push_back(OutlinePoint{float(side), float(i)});
    for (int i = 0; i < side; ++i)
        p.points.push_back(OutlinePoint{float(side - i), float(side)});
    for (int i = 0; i < side; ++i)
        p.points.push_back(OutlinePoint{0.0f, float(side - i)});
    p.ComputeBounds();
    // Simplify works from referencePoints, so they must hold the full path before it is called.
    p.referencePoints = p.points;
    return p;
}
} // namespace

TEST(Physics2DOutlines, TracingTables)
{
    struct Case
    {
        const char* name;
        Mask image;
        float tolerance;
        bool holes;
        const char* signs;
    };
    std::vector<Case> cases;
    {
        Mask one(1, 1);
        one.Fill(0, 0, 1, 1, 255);
        cases.push_back({"1x1", one, 0.0f, true, ""});
    }
    {
        // Alpha 128 against a threshold of 128 traces nothing: a pixel counts as opaque only above
        // the threshold.
        Mask flat(8, 8);
        flat.Fill(0, 0, 8, 8, 128);
        cases.push_back({"alpha at the threshold", flat, 0.0f, true, ""});
    }
    // The hole is 8 x 8 pixels. It is kept at tolerance 0, while a negative tolerance, the
    // automatic choice, drops it; the 4 x 4 hole further down is dropped even at tolerance 0.
    Mask holed(20, 20);
    holed.Fill(0, 0, 20, 20, 255);
    holed.Fill(6, 6, 14, 14, 0);
    cases.push_back({"8x8 hole", holed, 0.0f, true, "+-"});
    cases.push_back({"8x8 hole, holes off", holed, 0.0f, false, "+"});
    cases.push_back({"8x8 hole, automatic", holed, -1.0f, true, "+"});
    Mask small(20, 20);
    small.Fill(0, 0, 20, 20, 255);
    small.Fill(8, 8, 12, 12, 0);
    cases.push_back({"4x4 hole", small, 0.0f, true, "+"});
    // Columns 8 to 10 are empty, three in all, and the two blocks are traced as one outline; a
    // fourth empty column, in gap4, keeps them apart.
    Mask gap3(20, 6);
    gap3.Fill(2, 1, 8, 5, 255);
    gap3.Fill(11, 1, 17, 5, 255);
    cases.push_back({"gap of 3", gap3, 0.0f, true, "+"});
    Mask gap4(20, 6);
    gap4.Fill(2, 1, 8, 5, 255);
    gap4.Fill(12, 1, 18, 5, 255);
    cases.push_back({"gap of 4", gap4, 0.0f, true, "++"});
    for (const Case& c : cases)
    {
        OutlineTracer t;
        t.Trace(c.image.rgba.data(), c.image.w, c.image.h, c.tolerance, 128, c.holes, 1, 1.0f);
        EXPECT_EQ(Signs(t), c.signs) << c.name;
        for (const OutlinePath& p : t.GetPaths())
            for (const OutlinePoint& q : p.points)
            {
                // Points lie on pixel corners, not on centres, so they are whole numbers and the
                // far edge is allowed: an image 20 wide may give x 20.
                EXPECT_EQ(q.x, std::floor(q.x)) << c.name;
                EXPECT_GE(q.x, 0.0f) << c.name;
                EXPECT_LE(q.x, float(c.image.w)) << c.name;
                EXPECT_GE(q.y, 0.0f) << c.name;
                EXPECT_LE(q.y, float(c.image.h)) << c.name;
            }
    }
}

TEST(Physics2DOutlines, SimplificationTargets)
{
    struct Case
    {
        float tolerance;
        size_t expected;
    } cases[] = {{0.0f, 39}, {0.75f, 9}};
    // The removal that brings the count to the target (40 for tolerance 0, 10 for 0.75) is
    // followed by one more: the loop stops once the count before a removal is at the target.
    for (const Case& c : cases)
    {
        OutlinePath p = StraightSquarePath(10);
        ASSERT_EQ(p.points.size(), 40u);
        p.Simplify(c.tolerance);
        EXPECT_EQ(p.points.size(), c.expected) << "tolerance " << c.tolerance;
        // Simplifying again from the reference points gives the same result.
        const size_t first = p.points.size();
        // Had this run begun with the points left by the first, 39 would drop to 38 by the same
        // rule. It begins with the 40 reference points, so repeated calls do not wear the path
        // down.
        p.Simplify(c.tolerance);
        EXPECT_EQ(p.points.size(), first);
    }
    // Tolerance 1 aims at 5; the square's corners cannot go without cutting the opaque area.
    OutlinePath most = StraightSquarePath(10);
    // Only a range is checked here: no fewer points than the four corners, and no more than
    // tolerance 0.75 leaves.
    most.Simplify(1.0f);
    EXPECT_LE(most.points.size(), 9u);
    EXPECT_GE(most.points.size(), 4u);
    OutlinePath four = StraightSquarePath(1);
    four.Simplify(1.0f);
    EXPECT_EQ(four.points.size(), 4u) << "fewer than 5 points: nothing is removed";
}

TEST(Physics2DOutlines, ARemovalThatWouldCrossTheOutlineIsSkipped)
{
    // A notch whose cheapest vertex, removed, would cut through the far side of a thin slot.
    OutlinePath p;
    p.width = p.height = 100;
    p.sign = '-';
    // The slot runs from y 10 down to y 1 between x 4 and x 6, which leaves a strip only 1 high
    // beneath it.
    const float pts[][2] = {{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 1}, {4, 1}, {4, 10}, {0, 10}};
    for (const auto& q : pts)
        p.points.push_back(OutlinePoint{q[0], q[1]});
    p.referencePoints = p.points;
    p.Simplify(1.0f);
    for (size_t i = 0; i < p.points.size(); ++i)
    {
        const OutlinePoint& a = p.points[i];
        // The modulo joins the last point to the first, so the closing edge is checked too.
        // Neighbouring edges share a point, which SegmentCrossesPath must not report as a
        // crossing.
        const OutlinePoint& b = p.points[(i + 1) % p.points.size()];
        EXPECT_FALSE(p.SegmentCrossesPath(a.x, a.y, b.x, b.y)) << "edge " << i << " crosses the outline";
    }
}

TEST(Physics2DOutlines, RandomMasksTraceToBoundedWholeNumbers)
{
    // The fixed seed gives the same masks in every run, so a failure can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 60; ++round)
    {
        const int w = 1 + int(random() % 40), h = 1 + int(random() % 40);
        Mask image(w, h);
        for (size_t i = 0; i < size_t(w * h); ++i)
            image.rgba[i * 4 + 3] = random() % 3 == 0 ? 255 : 0;
        OutlineTracer t;
        // Odd rounds use the automatic tolerance and even rounds 0.5, while the last argument but
        // one goes through 1, 2 and 3. Six rounds in a row cover all the combinations of the two.
        t.Trace(image.rgba.data(), w, h, round % 2 ? -1.0f : 0.5f, 128, true, 1 + round % 3, 1.0f);
        for (const OutlinePath& p : t.GetPaths())
            for (const OutlinePoint& q : p.points)
            {
                ASSERT_TRUE(q.x >= 0.0f && q.x <= float(w) && q.x == std::floor(q.x));
                ASSERT_TRUE(q.y >= 0.0f && q.y <= float(h) && q.y == std::floor(q.y));
            }
    }
}

namespace
{
// The colour is white throughout and only the alpha comes from the mask. The caller has to destroy
// the texture.
Texture2D* MakeTexture(const Mask& image)
{
    auto* t = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    t->Reset();
    // EXPECT rather than ASSERT, because gtest's ASSERT returns without a value and so does not
    // compile in a function that returns a pointer.
    EXPECT_TRUE(t->Allocate(image.w, image.h, kTexFormatRGBA32, 0, 1, 0));
    std::vector<ColorRGBA32> colours;
    for (size_t i = 0; i < size_t(image.w * image.h); ++i)
        colours.push_back(ColorRGBA32(255, 255, 255, image.rgba[i * 4 + 3]));
    t->SetPixels32(0, colours.data(), int(colours.size()));
    return t;
}

// The texture may be null where a test needs only the rectangle, as for bounds. The caller
// destroys the sprite; the tests do so before they destroy its texture.
Sprite* MakeSprite(Texture2D* texture, const Rectf& rect, const Vector2f& offset, float pixelsToUnits)
{
    auto* s = static_cast<Sprite*>(Object::CreateByClassID(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    s->Reset();
    s->m_Rect = rect;
    s->m_Offset = offset;
    s->m_RD.texture = texture;
    s->m_PixelsToUnits = pixelsToUnits;
    return s;
}

void Bounds(const std::vector<Vector2f>& path, Vector2f& min, Vector2f& max)
{
    // Starting from the first point, and not from zero, keeps the box from being stretched to the
    // origin. The path must therefore not be empty.
    min = max = path[0];
    for (const Vector2f& p : path)
    {
        min = Vector2f(std::min(min.x, p.x), std::min(min.y, p.y));
        max = Vector2f(std::max(max.x, p.x), std::max(max.y, p.y));
    }
}
} // namespace

TEST(Physics2DOutlines, SpriteOutlineNumbers)
{
    Mask opaque(32, 32);
    opaque.Fill(0, 0, 32, 32, 255);
    Texture2D* texture = MakeTexture(opaque);
    // The origin is the rectangle's centre moved by the offset, and 32 pixels make a unit. With
    // the pivot at a corner, -16 - 16 = -32 pixels gives -1 and 16 - 16 gives 0. In the last case
    // the rectangle spans x -8 to 24 with its centre at 8, but the image begins at 0, so the
    // outline runs from (0 - 8) / 32 = -0.25 to (24 - 8) / 32 = 0.5.
    struct Case
    {
        const char* name;
        Rectf rect;
        Vector2f offset;
        Vector2f min, max;
    } cases[] = {
        {"centred", Rectf(0, 0, 32, 32), Vector2f(0, 0), Vector2f(-0.5f, -0.5f), Vector2f(0.5f, 0.5f)},
        {"pivot at a corner", Rectf(0, 0, 32, 32), Vector2f(16, 16), Vector2f(-1, -1), Vector2f(0, 0)},
        {"left of the image", Rectf(-8, 0, 32, 32), Vector2f(0, 0), Vector2f(-0.25f, -0.5f), Vector2f(0.5f, 0.5f)},
    };
    for (const Case& c : cases)
    {
        Sprite* sprite = MakeSprite(texture, c.rect, c.offset, 32.0f);
        std::vector<std::vector<Vector2f>> paths;
        GenerateSpriteOutline(sprite, 0.25f, 200, true, paths, 0);
        ASSERT_EQ(paths.size(), 1u) << c.name;
        Vector2f min, max;
        Bounds(paths[0], min, max);
        EXPECT_NEAR(min.x, c.min.x, 1e-5f) << c.name;
        EXPECT_NEAR(min.y, c.min.y, 1e-5f) << c.name;
        EXPECT_NEAR(max.x, c.max.x, 1e-5f) << c.name;
        EXPECT_NEAR(max.y, c.max.y, 1e-5f) << c.name;
        DestroyObjectChecked(sprite, true);
    }
    // Non-finite or empty regions trace nothing.
    Sprite* broken = MakeSprite(texture, Rectf(std::nanf(""), 0, 32, 32), Vector2f(0, 0), 32.0f);
    // Starts with three paths, so an empty result shows that the function clears what it is given
    // even when it traces nothing.
    std::vector<std::vector<Vector2f>> paths(3);
    GenerateSpriteOutline(broken, 0.25f, 200, true, paths, 0);
    EXPECT_TRUE(paths.empty());
    DestroyObjectChecked(broken, true);
    DestroyObjectChecked(texture, true);

    Mask clear(16, 16);
    Texture2D* transparent = MakeTexture(clear);
    Sprite* ghost = MakeSprite(transparent, Rectf(0, 0, 16, 16), Vector2f(0, 0), 16.0f);
    GenerateSpriteOutline(ghost, 0.25f, 200, true, paths, 0);
    EXPECT_TRUE(paths.empty());
    DestroyObjectChecked(ghost, true);
    DestroyObjectChecked(transparent, true);
}

TEST(Physics2DOutlines, SpriteBounds)
{
    // Bounds need no texture: 64 x 32 pixels at 32 to a unit are 2 x 1 units, and the extents are
    // half of that, with 0.1 for the depth. The later offset of 32 pixels moves the centre one
    // unit the other way, to -1.
    Sprite* sprite = MakeSprite(nullptr, Rectf(0, 0, 64, 32), Vector2f(0, 0), 32.0f);
    AABB box;
    CalculateSpriteBounds(box, *sprite, 0.0f, 0.0f);
    EXPECT_EQ(box.GetCenter(), Vector3f(0, 0, 0));
    EXPECT_EQ(box.GetExtent(), Vector3f(1.0f, 0.5f, 0.1f));
    sprite->m_Offset = Vector2f(32, 0);
    CalculateSpriteBounds(box, *sprite, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(box.GetCenter().x, -1.0f);
    DestroyObjectChecked(sprite, true);
}

// A sprite renderer's sprite gives a game object's world bounds whether the renderer draws or
// not (switched off, the mesh filter and then the sprite are asked); the local bounds, which
// size colliders, take no sprite.
TEST(Physics2DOutlines, ASpriteRendererGivesTheObjectsBoundsEvenWhenSwitchedOff)
{
    Scene scene;
    Sprite* sprite = MakeSprite(nullptr, Rectf(0, 0, 64, 32), Vector2f(0, 0), 32.0f);
    struct Case
    {
        const char* name;
        bool withSprite;
        bool enabled;
        bool found;
    };
    const Case cases[] = {
        {"drawn", true, true, true},
        {"switched off", true, false, true},
        {"no sprite", false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Quarn::GameObject* go = scene.NewObject(c.name, {"SpriteRenderer"}, nullptr, Vector3f(3, -2, 0));
        auto* renderer = go->QueryComponent<SpriteRenderer>();
        if (c.withSprite)
            renderer->SetSprite(sprite);
        renderer->SetEnabled(c.enabled);
        // Filled with values that no case expects, so the zero box of the last case must have been
        // written by the call.
        AABB world(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
        EXPECT_EQ(GetGameObjectBounds(world, *go), c.found);
        EXPECT_EQ(world.GetCenter(), c.found ? Vector3f(3, -2, 0) : Vector3f::zero);
        EXPECT_EQ(world.GetExtent(), c.found ? Vector3f(1.0f, 0.5f, 0.1f) : Vector3f::zero);
        if (!c.enabled)
        {
            AABB local;
            EXPECT_FALSE(CalculateLocalAABB(*go, local));
        }
    }
    DestroyObjectChecked(sprite, true);
}

TEST(Physics2DOutlines, APolygonColliderAddedToASpriteTracesItsBlobAndHole)
{
    SettingsScope scope;
    Scene scene;
    Mask blob(32, 32);
    blob.Fill(2, 2, 30, 30, 255);
    blob.Fill(10, 10, 22, 22, 0);
    Texture2D* texture = MakeTexture(blob);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 32, 32), Vector2f(0, 0), 32.0f);
    Quarn::GameObject* go = scene.NewObject("blob", {"SpriteRenderer"});
    go->QueryComponent<SpriteRenderer>()->SetSprite(sprite);
    // Added after the sprite is set, because a new polygon collider takes its outline from the
    // renderer's sprite at that moment.
    AddComponentByName(*go, "PolygonCollider2D", nullptr);
    auto* poly = go->QueryComponent<PolygonCollider2D>();
    ASSERT_EQ(poly->GetPoly().GetPathCount(), 2) << "the outline and its hole";
    EXPECT_FALSE(poly->GetFixtures().empty());
    // Pixel p lies at (p - 16) / 32, which puts the ring's outer edge at 0.4375 from the centre
    // and the hole's edge at 0.1875. So -0.375 falls between the two, 0 in the hole and 0.49
    // beyond the blob.
    EXPECT_TRUE(poly->OverlapPoint(Vector2f(-0.375f, 0.0f))) << "inside the ring";
    EXPECT_FALSE(poly->OverlapPoint(Vector2f(0.0f, 0.0f))) << "inside the hole";
    EXPECT_FALSE(poly->OverlapPoint(Vector2f(0.49f, 0.49f))) << "outside the blob";
    DestroyObjectChecked(sprite, true);
    DestroyObjectChecked(texture, true);
}

// An offset moves every traced point by itself; none leaves them where tracing put them.
TEST(Physics2DOutlines, GenerateFromAddsTheOffsetToEveryPoint)
{
    SettingsScope scope;
    Mask blob(32, 32);
    blob.Fill(4, 6, 28, 20, 255);
    blob.Fill(12, 10, 20, 16, 0);
    Texture2D* texture = MakeTexture(blob);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 32, 32), Vector2f(0, 0), 32.0f);
    Polygon2D plain, shifted;
    plain.GenerateFrom(sprite, Vector2f(0, 0), 0.25f, 200, true);
    shifted.GenerateFrom(sprite, Vector2f(0.5f, 0), 0.25f, 200, true);
    ASSERT_EQ(plain.GetPathCount(), 2);
    ASSERT_EQ(shifted.GetPathCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(plain.GetPath(i).size(), shifted.GetPath(i).size());
        for (size_t k = 0; k < plain.GetPath(i).size(); ++k)
        {
            // An exact comparison works here: whole pixels divided by 32 have no rounding error in
            // a float, and neither has adding 0.5.
            EXPECT_EQ(shifted.GetPath(i)[k].x, plain.GetPath(i)[k].x + 0.5f);
            EXPECT_EQ(shifted.GetPath(i)[k].y, plain.GetPath(i)[k].y);
        }
    }
    shifted.GenerateFrom(sprite, Vector2f(0, -1), 0.25f, 200, true);
    ASSERT_EQ(shifted.GetPathCount(), 2) << "the old paths go first";
    EXPECT_EQ(shifted.GetPath(0)[0].y, plain.GetPath(0)[0].y - 1.0f);
    DestroyObjectChecked(sprite, true);
    DestroyObjectChecked(texture, true);
}

// A new collider on a sprite that traces to nothing (all transparent) falls back to a
// pentagon round the renderer's bounds; without any bounds, to the unit pentagon.
TEST(Physics2DOutlines, ANewPolygonColliderWithoutAnOutlineTakesAPentagon)
{
    SettingsScope scope;
    Scene scene;
    Mask clear(32, 16);
    Texture2D* texture = MakeTexture(clear);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 32, 16), Vector2f(0, 0), 16.0f); // 2 x 1 units
    Quarn::GameObject* ghost = scene.NewObject("ghost", {"SpriteRenderer"});
    ghost->QueryComponent<SpriteRenderer>()->SetSprite(sprite);
    AddComponentByName(*ghost, "PolygonCollider2D", nullptr);
    const Polygon2D& around = ghost->QueryComponent<PolygonCollider2D>()->GetPoly();
    ASSERT_EQ(around.GetPathCount(), 1);
    ASSERT_EQ(around.GetPath(0).size(), 5u);
    // Bounds of 2 x 1 units have extents of 1 and 0.5, hence the radius of 1. The pentagon's first
    // point is its top, straight above the centre.
    EXPECT_NEAR(around.GetPath(0)[0].y, 1.0f, 1e-6f) << "radius: the larger extent of the bounds";
    EXPECT_NEAR(around.GetPath(0)[0].x, 0.0f, 1e-6f);

    Quarn::GameObject* bare = scene.NewObject("bare", {});
    AddComponentByName(*bare, "PolygonCollider2D", nullptr);
    const Polygon2D& unit = bare->QueryComponent<PolygonCollider2D>()->GetPoly();
    ASSERT_EQ(unit.GetPathCount(), 1);
    // The second point is 72 degrees on from the top, and the sine of 72 degrees is 0.9510565.
    EXPECT_NEAR(unit.GetPath(0)[1].x, 0.9510565f, 1e-6f);
    EXPECT_NEAR(unit.GetPath(0)[0].y, 1.0f, 1e-6f);
    DestroyObjectChecked(sprite, true);
    DestroyObjectChecked(texture, true);
}

// A path too long for the scratch on the stack builds the same way, and a build keeps no
// temporary memory once its fixtures exist.
TEST(Physics2DOutlines, LongPathsBuildAndLeaveNoTemporaryMemory)
{
    SettingsScope scope;
    Scene scene;
    Quarn::GameObject* go = scene.NewObject("star", {"PolygonCollider2D"});
    auto* poly = go->QueryComponent<PolygonCollider2D>();
    for (int points : {40, 600})
    {
        Polygon2D::Path star;
        for (int i = 0; i < points; ++i)
        {
            const float a = float(i) * 6.2831853f / float(points);
            // Radii of 1.6 and 2 in turn make each inner point a concave corner, so the star
            // cannot be built as one convex shape.
            const float r = i % 2 ? 2.0f : 1.6f;
            star.push_back(Vector2f(r * std::cos(a), r * std::sin(a)));
        }
        poly->GetPoly().SetPathCount(1);
        poly->GetPoly().SetPath(0, star);
        BaseAllocator* temp = GetMemoryLabelManager().AllocatorForLabel(kMemTempAlloc);
        // Counted after the path is set, so that only what CreateShapes takes and gives back can
        // change the number. If the label has no allocator, the comparison is left out.
        const int before = temp ? temp->AllocationCount() : 0;
        poly->CreateShapes(nullptr);
        EXPECT_GT(poly->GetFixtures().size(), 1u) << points;
        EXPECT_TRUE(poly->OverlapPoint(Vector2f(0, 0))) << points;
        EXPECT_FALSE(poly->OverlapPoint(Vector2f(2.1f, 0))) << points;
        if (temp)
            EXPECT_EQ(temp->AllocationCount(), before) << points;
    }
}

/*
 * Turns collider parameters into Box2D shapes and passes them to the base class, which makes the
 * fixtures. The CreateShapes methods share one order: BeginCreate drops the old fixtures,
 * FindAttachedBody supplies the body and the matrix into its space, the parameters are scaled and
 * moved there, and FinalizeCreate builds the new fixtures. A return between the first and last
 * step therefore leaves the collider with no fixtures, which is how unusable input ends. Polygon
 * paths take a longer way: they are thinned, cut into convex pieces, and each piece must pass
 * IsValidPolygon before Box2D sees it.
 */
#include "Runtime/Physics2D/Colliders2D.h"

#include "Platform/Box2DKit/Tessellator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Filters/Mesh/GameObjectBounds.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Sprite.h"
#include "Runtime/Physics2D/SpriteOutline.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
constexpr float kEdgeSlop2 = 0.00005025f;
constexpr float kPolygonSlop2 = 0.000025f;

bool Finite2(const Vector2f& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
float Sqr(const b2Vec2& a, const b2Vec2& b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
// NaN fails both comparisons and comes back as NaN, which is why the circle's CreateShapes tests
// for it before calling.
float ClampRadius(float r) { return r < 0.0001f ? 0.0001f : std::min(r, 1000000.0f); }

// The Z angle (0..2pi) of the rotation held in M.
float MatrixAngle(const Matrix4x4f& m)
{
    Quaternionf q;
    MatrixToQuaternion(m, q);
    float angle = QuaternionToEuler(q).z;
    constexpr float kTwoPi = 6.2831855f;
    // fmod keeps the sign of its input, so a quarter turn clockwise arrives as -1.571 and needs a
    // full turn added to become 4.712.
    angle = std::fmod(angle, kTwoPi);
    return angle < 0.0f ? angle + kTwoPi : angle;
}
} // namespace

// ---- Box --------------------------------------------------------------------------------

template <typename TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The RemapPPtr pass skips these plain values; the base class is still transferred in that
    // pass because it holds the material reference.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_Center, "m_Center");
    }
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)

void BoxCollider2D::CheckConsistency()
{
    // One component that is not finite resets both axes to 1. Otherwise each axis is raised to at
    // least 0.0001 on its own, so (-2, 3) becomes (0.0001, 3).
    Super::CheckConsistency();
    if (!Finite2(m_Size))
        m_Size = Vector2f(1.0f, 1.0f);
    else
    {
        m_Size.x = m_Size.x > 0.0001f ? m_Size.x : 0.0001f;
        m_Size.y = m_Size.y > 0.0001f ? m_Size.y : 0.0001f;
    }
    if (!Finite2(m_Center))
        m_Center = Vector2f::zero;
}

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
    m_Center = Vector2f::zero;
}

// Fits the box to the game object's local bounds. An extent is half a side, so extents (0.5, 1)
// give size (1, 2). A flat object may leave an axis at 0 here; CreateShapes applies the minimum
// when it builds.
void BoxCollider2D::ResetForNewComponent()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    AABB bounds;
    if (go && CalculateLocalAABB(*go, bounds))
    {
        m_Size = Vector2f(2.0f * bounds.GetExtent().x, 2.0f * bounds.GetExtent().y);
        m_Center = Vector2f(bounds.GetCenter().x, bounds.GetCenter().y);
        return;
    }
    m_Size = Vector2f(1.0f, 1.0f);
    m_Center = Vector2f::zero;
}

// The matrix carries only rotation and translation, so the scale goes into the half sizes and the
// centre, and the rotation reaches the box as an angle.
void BoxCollider2D::CreateShapes(Rigidbody2D* ignore)
{
    if (!BeginCreate())
        return;
    b2Body* body = nullptr;
    Matrix4x4f m;
    FindAttachedBody(ignore, body, m);
    const Vector2f s = GetScale2D();
    const b2Vec2 c = ToBodySpace(m, m_Center, s);
    // A mirrored axis has a negative scale, hence fabs: size 2 at scale -3 gives a half size of 3.
    // The computed value must stay the first argument of std::max, which returns its first
    // argument when that is NaN; the isfinite test below can then catch it.
    const float hx = 0.5f * std::max(std::fabs(m_Size.x * s.x), 0.0001f);
    const float hy = 0.5f * std::max(std::fabs(m_Size.y * s.y), 0.0001f);
    if (!std::isfinite(hx) || !std::isfinite(hy) || !std::isfinite(c.x) || !std::isfinite(c.y))
        return;
    b2PolygonShape box;
    box.SetAsBox(hx, hy, c, MatrixAngle(m));
    b2FixtureDef def;
    // Box2D clones a shape into the fixture it creates, so the shape and the definition can live
    // on the stack.
    def.shape = &box;
    FinalizeCreate(def, body);
}

// ---- Circle -----------------------------------------------------------------------------

template <typename TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Center, "m_Center");
    }
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // NaN is treated like a radius that is too small and becomes 0.0001.
    m_Radius = m_Radius < 0.0001f || std::isnan(m_Radius) ? 0.0001f : std::min(m_Radius, 1000000.0f);
    if (!Finite2(m_Center))
        m_Center = Vector2f::zero;
}

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector2f::zero;
}

// Takes the larger half side of the local bounds as radius: extents (1, 0.5) give 1. The circle
// spans the longer side of the bounds but need not reach their corners.
void CircleCollider2D::ResetForNewComponent()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    AABB bounds;
    if (go && CalculateLocalAABB(*go, bounds))
    {
        m_Radius = ClampRadius(std::max(bounds.GetExtent().x, bounds.GetExtent().y));
        m_Center = Vector2f(bounds.GetCenter().x, bounds.GetCenter().y);
        return;
    }
    m_Radius = 0.5f;
    m_Center = Vector2f::zero;
}

void CircleCollider2D::CreateShapes(Rigidbody2D* ignore)
{
    if (!BeginCreate())
        return;
    b2Body* body = nullptr;
    Matrix4x4f m;
    FindAttachedBody(ignore, body, m);
    const Vector2f s = GetScale2D();
    b2CircleShape circle;
    circle.m_p = ToBodySpace(m, m_Center, s);
    // A Box2D circle cannot become an ellipse, so under uneven scale the larger absolute factor
    // wins: radius 0.5 at scale (2, -3) becomes 1.5.
    const float r = m_Radius * std::max(std::fabs(s.x), std::fabs(s.y));
    circle.m_radius = std::isnan(r) ? 0.0001f : ClampRadius(r);
    // A bad radius can be replaced by the smallest one, but a bad centre has no usable substitute,
    // so no fixture is made.
    if (!std::isfinite(circle.m_p.x) || !std::isfinite(circle.m_p.y))
        return;
    b2FixtureDef def;
    def.shape = &circle;
    FinalizeCreate(def, body);
}

// ---- Edge -------------------------------------------------------------------------------

template <typename TransferFunction>
void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
        transfer.Transfer(m_Points, "m_Points");
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(EdgeCollider2D)

void EdgeCollider2D::Reset()
{
    Super::Reset();
    m_Points = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
}

// Lays a horizontal segment through the middle of the local bounds: centre (1, 2) with extents (3,
// 1) gives (-2, 2) to (4, 2). Without a game object or bounds the points stay as they were. The
// path through SetPoints also builds fixtures at once, while the unit segment for very narrow
// bounds is only stored.
void EdgeCollider2D::ResetForNewComponent()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    AABB bounds;
    if (!go || !CalculateLocalAABB(*go, bounds))
        return;
    const Vector3f c = bounds.GetCenter(), e = bounds.GetExtent();
    if (e.x >= kEdgeSlop2)
    {
        const float y = ((c.y - e.y) + (c.y + e.y)) * 0.5f;
        const Vector2f points[2] = {Vector2f(c.x - e.x, y), Vector2f(c.x + e.x, y)};
        SetPoints(points, 2);
    }
    else
        m_Points = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
}

// True means that the points were stored, not that fixtures exist: CreateShapes may still reject
// them or find the object inactive. The input must not point into m_Points, because vector assign
// does not allow a range from the vector itself.
bool EdgeCollider2D::SetPoints(const Vector2f* points, int count)
{
    if (count < 2 || !points)
        return false;
    m_Points.assign(points, points + count);
    CreateShapes(nullptr);
    return true;
}

void EdgeCollider2D::CreateShapes(Rigidbody2D* ignore)
{
    // BeginCreate has to stand first in this test: it then releases the old fixtures even when
    // there are too few points to build new ones.
    if (!BeginCreate() || m_Points.size() < 2)
        return;
    b2Body* body = nullptr;
    Matrix4x4f m;
    FindAttachedBody(ignore, body, m);
    const Vector2f s = GetScale2D();
    std::vector<b2Vec2> kept;
    kept.reserve(m_Points.size());
    for (const Vector2f& p : m_Points)
    {
        const b2Vec2 q = ToBodySpace(m, p, s);
        // A point that is not finite would reach Box2D's asserts: the polyline makes no edge.
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            return;
        // The distance is measured from the last kept point, not from the previous input point, so
        // small steps add up. With points at x = 0, 0.005 and 0.01 the second is dropped
        // (0.000025) and the third is kept (0.0001).
        if (kept.empty() || Sqr(q, kept.back()) > kEdgeSlop2)
            kept.push_back(q);
    }
    if (kept.size() < 2)
        return;
    for (size_t i = 0; i + 1 < kept.size(); ++i)
        if (Sqr(kept[i], kept[i + 1]) < kEdgeSlop2)
            return;
    // The shape list points into this vector, so the pointers are taken only after it is
    // completely filled, since growth would move the edges. Both must last until FinalizeCreate
    // returns.
    std::vector<b2EdgeShape> edges;
    Box2DKit::MakeTwoSidedEdges(kept.data(), int(kept.size()), edges);
    std::vector<b2Shape*> shapes;
    for (b2EdgeShape& e : edges)
        shapes.push_back(&e);
    b2FixtureDef def;
    FinalizeCreate(def, body, &shapes);
}

// ---- Polygons ---------------------------------------------------------------------------

Polygon2D::Polygon2D() { m_Paths.push_back({Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1)}); }

void Polygon2D::SetPath(int index, const Path& points)
{
    if (index == 0 && m_Paths.empty())
        m_Paths.emplace_back();
    if (index < 0 || index >= int(m_Paths.size()))
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    m_Paths[size_t(index)] = points;
}

// The old paths are gone even if the sprite yields no outline, so callers must check GetPathCount
// afterwards, as ResetForNewComponent does.
void Polygon2D::GenerateFrom(Sprite* sprite, const Vector2f& offset, float detail, uint8_t alphaTolerance, bool holeDetection)
{
    m_Paths.clear();
    GenerateSpriteOutline(sprite, detail, alphaTolerance, holeDetection, m_Paths, 0);
    if (offset == Vector2f::zero)
        return;
    for (Path& path : m_Paths)
        for (Vector2f& p : path)
            p += offset;
}

template <typename TransferFunction>
void Polygon2D::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Paths, "m_Paths");
}

// Runs in three stages: weld close points, walk the convex hull, then check the hull's edges and
// area. The input need not be convex, since only its hull is judged; points inside the hull or
// along its sides are passed over.
bool PolygonColliderBase2D::IsValidPolygon(const b2Vec2* input, int count)
{
    if (count < 3 || count > 8)
        return false;
    // Box2D 2.4.1 first welds points closer than half its linear slop, then builds the hull of
    // what is left: the same here, so that no welded remainder can fail its asserts.
    b2Vec2 points[8];
    // Each point is compared with all the points kept so far, not just its neighbour. With Box2D's
    // default slop of 0.005 the welding distance is 0.0025.
    int welded = 0;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
        for (int j = 0; j < welded && unique; ++j)
            unique = b2DistanceSquared(input[i], points[j]) >= (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
        if (unique)
            points[welded++] = input[i];
    }
    count = welded;
    if (count < 3)
        return false;
    // The rightmost point, the lowest one on a tie, is certain to be a hull corner, so the walk
    // can begin and end there.
    int start = 0;
    for (int i = 1; i < count; ++i)
        if (points[i].x > points[start].x || (points[i].x == points[start].x && points[i].y < points[start].y))
            start = i;
    int hull[8];
    int m = 0;
    int current = start;
    for (;;)
    {
        // An octagon closes before a ninth step. Getting here means that rounding kept the walk
        // from returning to its start, and another step would write past the end of hull.
        if (m == 8)
            return false;
        hull[m++] = current;
        int candidate = 0;
        for (int j = 1; j < count; ++j)
        {
            // The search starts at index 0, which may be the current point itself. Its direction
            // would be zero and every cross product with it zero, so the next index takes its
            // place first.
            if (candidate == current)
            {
                candidate = j;
                continue;
            }
            const b2Vec2 r = points[candidate] - points[current];
            const b2Vec2 v = points[j] - points[current];
            const float c = r.x * v.y - r.y * v.x;
            // A negative cross product puts j to the right of the line to the candidate, so j
            // replaces it and the hull runs counter-clockwise. In the unit square, from (1, 0)
            // with candidate (0, 0), the point (1, 1) gives -1 and wins. On a tie the farther
            // point wins, which skips corners in the middle of a straight side.
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared()))
                candidate = j;
        }
        current = candidate;
        if (current == start)
            break;
    }
    // Points on one line end here: the walk goes to the far end and straight back, giving a hull
    // of 2.
    if (m < 3)
        return false;
    // The limit is the square of the single-precision epsilon 1.1920929e-7, because the lengths
    // compared are squared too.
    for (int i = 0; i < m; ++i)
        if ((points[hull[(i + 1) % m]] - points[hull[i]]).LengthSquared() <= 1.4210855e-14f)
            return false;
    // The area summed as Box2D sums it (triangles from the first hull vertex, in single
    // precision), so that its own area assert sees exactly this value.
    float area = 0.0f;
    const b2Vec2 s = points[hull[0]];
    for (int i = 0; i < m; ++i)
    {
        const b2Vec2 e1 = points[hull[i]] - s;
        const b2Vec2 e2 = (i + 1 < m ? points[hull[i + 1]] : points[hull[0]]) - s;
        area += 0.5f * b2Cross(e1, e2);
    }
    // The isfinite test also turns away an infinite area, which would pass the comparison alone.
    return std::isfinite(area) && area > 1.1920929e-7f;
}

namespace
{
// A path's transformed points: on the stack while they take less than 2,000 bytes, from the
// TempAlloc label beyond.
class PathScratch
{
public:
    explicit PathScratch(size_t count)
    {
        // The 15 spare bytes count towards the limit: if a point takes 8 bytes, 248 points fit
        // (1,984 + 15 = 1,999) and 249 use the allocator.
        if (sizeof(Box2DKit::TessPoint) * count + 15 < sizeof(m_Stack))
            m_Points = reinterpret_cast<Box2DKit::TessPoint*>(m_Stack);
        else
        {
            m_Heap = AllocateMemory(sizeof(Box2DKit::TessPoint) * count, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
            m_Points = static_cast<Box2DKit::TessPoint*>(m_Heap);
        }
    }
    ~PathScratch() { FreeMemory(m_Heap, kMemTempAlloc); }
    // A copy would point into the other object's stack buffer, or free the same heap block twice.
    PathScratch(const PathScratch&) = delete;
    PathScratch& operator=(const PathScratch&) = delete;
    Box2DKit::TessPoint* Points() const { return m_Points; }

private:
    alignas(16) unsigned char m_Stack[2000];
    void* m_Heap = nullptr;
    Box2DKit::TessPoint* m_Points = nullptr;
};
} // namespace

// The scratch buffer lasts for one path only, while the tessellator gathers the contours of all
// paths, so that holes and outlines are cut together. A caller that gets a block must give it back
// through FreePolygonShapes with the same list.
b2PolygonShape* PolygonColliderBase2D::CreatePolygonShapes(const std::vector<Polygon2D::Path>& paths, const Matrix4x4f& matrix, const Vector2f& scale,
                                                           std::vector<b2Shape*>& shapes)
{
    shapes.clear();
    Box2DKit::Tessellator tess;
    bool any = false;
    for (const Polygon2D::Path& path : paths)
    {
        if (path.size() < 3)
            continue;
        any = true;
        PathScratch scratch(path.size());
        Box2DKit::TessPoint* kept = scratch.Points();
        int count = 0;
        for (const Vector2f& p : path)
        {
            const Vector3f q = matrix.MultiplyPoint3(Vector3f(p.x * scale.x, p.y * scale.y, 0.0f));
            // One bad point empties the whole contour, but the other paths still count. The limit
            // is on the squared length, so 1e12 means 1,000,000 units from the body's origin.
            if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || q.x * q.x + q.y * q.y + q.z * q.z > 1e12f)
            {
                count = 0;
                break;
            }
            if (count > 0)
            {
                const float dx = q.x - kept[count - 1].x, dy = q.y - kept[count - 1].y;
                if (dx * dx + dy * dy <= kPolygonSlop2)
                    continue;
            }
            kept[count++] = Box2DKit::TessPoint{q.x, q.y};
        }
        tess.AddContour(kept, count);
    }
    if (!any || !tess.Tessellate(b2_maxPolygonVertices) || tess.GetPolygons().empty())
        return nullptr;
    const auto& vertices = tess.GetVertices();
    const size_t elements = tess.GetPolygons().size();
    // The block has room for every piece the tessellator made. Rejected pieces merely leave unused
    // space at its end.
    auto* block = static_cast<b2PolygonShape*>(
        AllocateMemory(sizeof(b2PolygonShape) * elements, alignof(b2PolygonShape), kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    shapes.reserve(elements);
    for (const std::vector<int>& element : tess.GetPolygons())
    {
        b2Vec2 piece[b2_maxPolygonVertices];
        int n = 0;
        for (int index : element)
        {
            if (n == b2_maxPolygonVertices)
                break;
            const b2Vec2 v(vertices[size_t(index)].x, vertices[size_t(index)].y);
            // Tessellation can put vertices close together again, so each piece is thinned once
            // more before it is tested.
            if (n > 0 && Sqr(v, piece[n - 1]) <= kPolygonSlop2)
                continue;
            piece[n++] = v;
        }
        if (n < 3 || !IsValidPolygon(piece, n))
            continue;
        // The number of accepted shapes is also the next free slot, so the shapes lie without
        // gaps: if the second of three pieces fails, the third goes into slot 1.
        b2PolygonShape* shape = new (block + shapes.size()) b2PolygonShape();
        shape->Set(piece, n);
        shapes.push_back(shape);
    }
    if (shapes.empty())
    {
        // No shape has been constructed at this point, so the raw memory goes back without any
        // destructor call.
        FreeMemory(block, kMemTempAlloc);
        return nullptr;
    }
    return block;
}

// The shapes were built with placement new, so their destructors must be called by hand, and
// before the memory goes. The list must hold exactly the shapes that live in this block.
void PolygonColliderBase2D::FreePolygonShapes(b2PolygonShape* block, std::vector<b2Shape*>& shapes)
{
    for (b2Shape* shape : shapes)
        static_cast<b2PolygonShape*>(shape)->~b2PolygonShape();
    shapes.clear();
    FreeMemory(block, kMemTempAlloc);
}

void PolygonColliderBase2D::CreateShapes(Rigidbody2D* ignore)
{
    if (!BeginCreate())
        return;
    const std::vector<Polygon2D::Path>& paths = GetPolygonPaths();
    // The first path decides for all: if it has fewer than 3 points, nothing is built even when
    // later paths are longer.
    if (paths.empty() || paths.front().size() < 3)
        return;
    b2Body* body = nullptr;
    Matrix4x4f m;
    FindAttachedBody(ignore, body, m);
    std::vector<b2Shape*> shapes;
    b2PolygonShape* block = CreatePolygonShapes(paths, m, GetScale2D(), shapes);
    if (!block)
        return;
    b2FixtureDef def;
    FinalizeCreate(def, body, &shapes);
    // This must follow FinalizeCreate, which still reads the shapes; the fixtures keep their own
    // clones.
    FreePolygonShapes(block, shapes);
}

template <typename TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
        transfer.Transfer(m_Poly, "m_Poly");
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(PolygonCollider2D)

void PolygonCollider2D::CreatePrimitive(int sides, float radiusX, float radiusY, float centerX, float centerY, Polygon2D& polygon)
{
    Polygon2D::Path points;
    // The first point is at the top and the rest follow clockwise. With 5 sides and radius 1 the
    // step is 1.2566 and the second point is about (0.951, 0.309). With no sides the path stays
    // empty.
    const float step = 6.2831855f / float(sides);
    float a = 0.0f;
    for (int i = 0; i < sides; ++i, a += step)
        points.push_back(Vector2f(centerX + radiusX * std::sin(a), centerY + radiusY * std::cos(a)));
    // Setting the count first drops any other paths and makes index 0 valid.
    polygon.SetPathCount(1);
    polygon.SetPath(0, points);
}

void PolygonCollider2D::Reset()
{
    Super::Reset();
    CreatePrimitive(5, 1.0f, 1.0f, 0.0f, 0.0f, m_Poly);
}

// Tries the sprite's outline first, then a pentagon around the local bounds, and last a pentagon
// of radius 1. A sprite without any traced path falls through to the bounds.
void PolygonCollider2D::ResetForNewComponent()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    if (!go)
    {
        CreatePrimitive(5, 1.0f, 1.0f, 0.0f, 0.0f, m_Poly);
        return;
    }
    if (auto* renderer = static_cast<SpriteRenderer*>(go->FindComponentExact(SpriteRenderer::kClassID)))
        if (Sprite* sprite = renderer->GetSprite())
        {
            m_Poly.GenerateFrom(sprite, Vector2f::zero, 0.25f, 200, true);
            if (m_Poly.GetPathCount() > 0)
                return;
        }
    AABB bounds;
    if (CalculateLocalAABB(*go, bounds))
    {
        const float r = std::max(bounds.GetExtent().x, bounds.GetExtent().y);
        // Both radii use the larger extent, so the pentagon stays regular: extents (2, 0.5) give
        // radius 2. Bounds without size would collapse it to a point, so radius 1 is used instead.
        CreatePrimitive(5, r > 0.0f ? r : 1.0f, r > 0.0f ? r : 1.0f, bounds.GetCenter().x, bounds.GetCenter().y, m_Poly);
        return;
    }
    CreatePrimitive(5, 1.0f, 1.0f, 0.0f, 0.0f, m_Poly);
}

void RegisterClassCallbacks_BoxCollider2D()
{
    RegisterClassCallbacks(BoxCollider2D::kClassID, &RegisterObjectClass<BoxCollider2D>, nullptr, nullptr, nullptr);
}
void RegisterClassCallbacks_CircleCollider2D()
{
    RegisterClassCallbacks(CircleCollider2D::kClassID, &RegisterObjectClass<CircleCollider2D>, nullptr, nullptr, nullptr);
}
void RegisterClassCallbacks_EdgeCollider2D()
{
    RegisterClassCallbacks(EdgeCollider2D::kClassID, &RegisterObjectClass<EdgeCollider2D>, nullptr, nullptr, nullptr);
}
// The base has its own class id although no object of exactly this type can exist, as
// GetPolygonPaths is pure virtual.
void RegisterClassCallbacks_PolygonColliderBase2D()
{
    RegisterClassCallbacks(PolygonColliderBase2D::kClassID, &RegisterObjectClass<PolygonColliderBase2D>, nullptr, nullptr, nullptr);
}
void RegisterClassCallbacks_PolygonCollider2D()
{
    RegisterClassCallbacks(PolygonCollider2D::kClassID, &RegisterObjectClass<PolygonCollider2D>, nullptr, nullptr, nullptr);
}

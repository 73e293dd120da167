// The concrete 2D colliders: a (rotated) box, a circle, an open polyline of two-sided edges,
// and polygon colliders whose closed paths (with holes, possibly concave) are tessellated into
// convex pieces of at most 8 vertices. Parameters live in the collider's Transform space before
// scale; each build scales them by the Transform's lossy scale and brings them into the space
// of the body the base class chose. Degenerate input never reaches Box2D: sizes and radii are
// clamped, edges closer than Box2D's slop are dropped, every polygon piece passes the same
// hull and area rules Box2D asserts on. Not registered by this build's class list; the 2D
// module's registration step registers them.
#pragma once

#include "Runtime/Physics2D/Collider2D.h"

#include <vector>

class Sprite;

class BoxCollider2D : public Collider2D
{
    QUARN_DECLARE_OBJECT_CLASS(BoxCollider2D, Collider2D, 61, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    BoxCollider2D(MemLabelId label, ObjectCreationMode mode) : Collider2D(label, mode) {}
    void CheckConsistency() override;
    void Reset() override;
    void ResetForNewComponent() override;
    void CreateShapes(Rigidbody2D* rigidbodyToIgnore) override;

    Vector2f m_Size = Vector2f::zero;
    Vector2f m_Center = Vector2f::zero;
};

class CircleCollider2D : public Collider2D
{
    QUARN_DECLARE_OBJECT_CLASS(CircleCollider2D, Collider2D, 58, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    CircleCollider2D(MemLabelId label, ObjectCreationMode mode) : Collider2D(label, mode) {}
    void CheckConsistency() override;
    void Reset() override;
    void ResetForNewComponent() override;
    void CreateShapes(Rigidbody2D* rigidbodyToIgnore) override;

    float m_Radius = 0.0f;
    Vector2f m_Center = Vector2f::zero;
};

class EdgeCollider2D : public Collider2D
{
    QUARN_DECLARE_OBJECT_CLASS(EdgeCollider2D, Collider2D, 68, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    EdgeCollider2D(MemLabelId label, ObjectCreationMode mode) : Collider2D(label, mode) {}
    void Reset() override;
    void ResetForNewComponent() override;
    void CreateShapes(Rigidbody2D* rigidbodyToIgnore) override;
    // False (nothing changed) with fewer than 2 points; otherwise replaces the points and rebuilds.
    bool SetPoints(const Vector2f* points, int count);
    const std::vector<Vector2f>& GetPoints() const { return m_Points; }

private:
    std::vector<Vector2f> m_Points;
};

// Closed outlines in Transform space; the last point of each path joins its first.
class Polygon2D
{
public:
    using Path = std::vector<Vector2f>;
    Polygon2D();
    void SetPathCount(int count) { m_Paths.resize(size_t(count < 0 ? 0 : count)); }
    int GetPathCount() const { return int(m_Paths.size()); }
    // Logs "Failed setting path. Index is out of bounds." for an index outside the list (index 0
    // of an empty list appends the first path).
    void SetPath(int index, const Path& points);
    const Path& GetPath(int index) const { return m_Paths[size_t(index)]; }
    const std::vector<Path>& GetPaths() const { return m_Paths; }
    void Clear() { m_Paths.clear(); }
    // The traced outlines of the sprite (detail, alpha tolerance, holes), shifted by `offset`.
    void GenerateFrom(Sprite* sprite, const Vector2f& offset, float detail, uint8_t alphaTolerance, bool holeDetection);

    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "Polygon2D"; }

private:
    std::vector<Path> m_Paths;
};

class PolygonColliderBase2D : public Collider2D
{
    QUARN_DECLARE_OBJECT_CLASS(PolygonColliderBase2D, Collider2D, 69, true)
public:
    PolygonColliderBase2D(MemLabelId label, ObjectCreationMode mode) : Collider2D(label, mode) {}
    void CreateShapes(Rigidbody2D* rigidbodyToIgnore) override;
    virtual const std::vector<Polygon2D::Path>& GetPolygonPaths() const = 0;

    // The convex pieces of the paths in body space, listed in `shapes` (empty when nothing valid
    // remains). They lie in one block taken from the TempAlloc label, returned (null when no
    // piece was made) for FreePolygonShapes once the fixtures have copied them.
    static b2PolygonShape* CreatePolygonShapes(const std::vector<Polygon2D::Path>& paths, const Matrix4x4f& matrix, const Vector2f& scale,
                                               std::vector<b2Shape*>& shapes);
    static void FreePolygonShapes(b2PolygonShape* block, std::vector<b2Shape*>& shapes);
    // Whether Box2D accepts the points as a polygon (its own hull walk and area rule).
    static bool IsValidPolygon(const b2Vec2* points, int count);
};

class PolygonCollider2D : public PolygonColliderBase2D
{
    QUARN_DECLARE_OBJECT_CLASS(PolygonCollider2D, PolygonColliderBase2D, 60, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    PolygonCollider2D(MemLabelId label, ObjectCreationMode mode) : PolygonColliderBase2D(label, mode) {}
    void Reset() override;
    void ResetForNewComponent() override;
    const std::vector<Polygon2D::Path>& GetPolygonPaths() const override { return m_Poly.GetPaths(); }
    Polygon2D& GetPoly() { return m_Poly; }
    // One regular polygon path: point i at (cx + rx sin a, cy + ry cos a), a = i x 2pi / sides.
    static void CreatePrimitive(int sides, float radiusX, float radiusY, float centerX, float centerY, Polygon2D& polygon);

private:
    Polygon2D m_Poly;
};

void RegisterClassCallbacks_BoxCollider2D();
void RegisterClassCallbacks_CircleCollider2D();
void RegisterClassCallbacks_EdgeCollider2D();
void RegisterClassCallbacks_PolygonColliderBase2D();
void RegisterClassCallbacks_PolygonCollider2D();

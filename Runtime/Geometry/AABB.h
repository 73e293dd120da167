// Axis-aligned boxes: AABB by centre and half size (extents never negative for a valid box),
// MinMaxAABB by its corners (the empty box is (+inf, +inf, +inf) .. (-inf, -inf, -inf)).
#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

struct MinMaxAABB;

struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    constexpr AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}
    explicit AABB(const MinMaxAABB& box) { FromMinMaxAABB(box); }

    Vector3f& GetCenter() { return m_Center; }
    const Vector3f& GetCenter() const { return m_Center; }
    Vector3f& GetExtent() { return m_Extent; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
    void SetCenterAndExtent(const Vector3f& c, const Vector3f& e) { m_Center = c; m_Extent = e; }

    void FromMinMaxAABB(const MinMaxAABB& box);
    // Corner k has +extent on x when bit 0 of k is set, on y for bit 1, on z for bit 2.
    void GetCorners(Vector3f outCorners[8]) const;
    // Grows the box (through its min/max form) to contain p.
    void Encapsulate(const Vector3f& p);
    bool IsInside(const Vector3f& p) const;

    constexpr bool operator==(const AABB& o) const { return m_Center == o.m_Center && m_Extent == o.m_Extent; }
    constexpr bool operator!=(const AABB& o) const { return !(*this == o); }

    static const AABB zero;
};

inline constexpr AABB AABB::zero{};

struct MinMaxAABB
{
    Vector3f m_Min = Vector3f::infinityVec;
    Vector3f m_Max = -Vector3f::infinityVec;

    constexpr MinMaxAABB() = default;
    constexpr MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxAABB(const AABB& box) : m_Min(box.GetMin()), m_Max(box.GetMax()) {}

    const Vector3f& GetMin() const { return m_Min; }
    const Vector3f& GetMax() const { return m_Max; }
    Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5f; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5f; }

    // Back to the empty box.
    void Init() { *this = MinMaxAABB(); }
    // Empty when min is +inf on all three axes or max is -inf on all three axes.
    bool IsEmpty() const
    {
        return (m_Min.x == kInfinity && m_Min.y == kInfinity && m_Min.z == kInfinity) ||
               (m_Max.x == -kInfinity && m_Max.y == -kInfinity && m_Max.z == -kInfinity);
    }
    bool IsValid() const { return !IsEmpty(); }
    void Encapsulate(const Vector3f& p)
    {
        m_Min = min(m_Min, p);
        m_Max = max(m_Max, p);
    }
    // The min-z face counter-clockwise, then the max-z face in the same order.
    void GetCorners(Vector3f outCorners[8]) const;
};

inline void AABB::FromMinMaxAABB(const MinMaxAABB& box)
{
    m_Center = (box.m_Min + box.m_Max) * 0.5f;
    m_Extent = (box.m_Max - box.m_Min) * 0.5f;
}

// Squared distance from p to the box; 0 inside.
float SqrDistancePointAABB(const Vector3f& p, const AABB& box);
// out = a unless a is empty (then the empty box), grown by b's corners unless b is empty.
void CombineMinMaxAABBs(MinMaxAABB& out, const MinMaxAABB& a, const MinMaxAABB& b);
// Box of the transformed box through rows 0-2 of an affine matrix (the fast, exact-for-affine form).
void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out);
// The same through the eight transformed corners.
void TransformAABBSlow(const AABB& box, const Matrix4x4f& m, AABB& out);
void TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& q, AABB& out);
void InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& q, AABB& out);

/*
 * Grows, measures and transforms boxes held as centre and half size or as min and max corners.
 * Growing goes through the min/max form, where adding a point is a per-axis min and max, and
 * converts back. The fast transforms map the centre as a point and the half size through absolute
 * matrix entries; the slow one bounds the eight mapped corners instead. Nothing is kept between
 * calls.
 */
#include "Runtime/Geometry/AABB.h"

#include "Runtime/Math/Matrix3x3.h"

void AABB::GetCorners(Vector3f out[8]) const
{
    for (int k = 0; k < 8; ++k)
    {
        // k = 5 (binary 101) gives +x, -y, +z.
        out[k] = Vector3f(m_Center.x + ((k & 1) ? m_Extent.x : -m_Extent.x),
                          m_Center.y + ((k & 2) ? m_Extent.y : -m_Extent.y),
                          m_Center.z + ((k & 4) ? m_Extent.z : -m_Extent.z));
    }
}

void AABB::Encapsulate(const Vector3f& p)
{
    MinMaxAABB box(*this);
    box.Encapsulate(p);
    FromMinMaxAABB(box);
}

bool AABB::IsInside(const Vector3f& p) const
{
    const Vector3f d = Abs(p - m_Center);
    return d.x <= m_Extent.x && d.y <= m_Extent.y && d.z <= m_Extent.z;
}

void MinMaxAABB::GetCorners(Vector3f out[8]) const
{
    out[0] = Vector3f(m_Min.x, m_Min.y, m_Min.z);
    out[1] = Vector3f(m_Max.x, m_Min.y, m_Min.z);
    out[2] = Vector3f(m_Max.x, m_Max.y, m_Min.z);
    out[3] = Vector3f(m_Min.x, m_Max.y, m_Min.z);
    out[4] = Vector3f(m_Min.x, m_Min.y, m_Max.z);
    out[5] = Vector3f(m_Max.x, m_Min.y, m_Max.z);
    out[6] = Vector3f(m_Max.x, m_Max.y, m_Max.z);
    out[7] = Vector3f(m_Min.x, m_Max.y, m_Max.z);
}

float SqrDistancePointAABB(const Vector3f& p, const AABB& box)
{
    const Vector3f d = p - box.m_Center;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float e = box.m_Extent[i];
        if (d[i] < -e)
        {
            // Only the overshoot past the face counts: e = 1 and d = -3 give t = -2, which adds 4.
            const float t = d[i] + e;
            sum += t * t;
        }
        else if (d[i] > e)
        {
            const float t = d[i] - e;
            sum += t * t;
        }
    }
    return sum;
}

void CombineMinMaxAABBs(MinMaxAABB& out, const MinMaxAABB& a, const MinMaxAABB& b)
{
    // out is written before b is read, so it may be the same object as a but not as b.
    if (a.IsEmpty())
        out = MinMaxAABB();
    else
        out = a;
    if (!b.IsEmpty())
    {
        out.Encapsulate(b.m_Min);
        out.Encapsulate(b.m_Max);
    }
}

namespace
{
// Extent of a box after a linear map r: sum over j of |r(i, j) * e[j]|.
template <typename M>
Vector3f RotateExtents(const M& r, const Vector3f& e)
{
    Vector3f out;
    // Absolute values take the worst sign of each term: a 45 degree turn about z takes extents (1,
    // 1, 1) to about (1.414, 1.414, 1).
    for (int i = 0; i < 3; ++i)
        out[i] = std::fabs(r.Get(i, 0) * e.x) + std::fabs(r.Get(i, 1) * e.y) + std::fabs(r.Get(i, 2) * e.z);
    return out;
}
} // namespace

void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    const Vector3f extent = RotateExtents(m, box.m_Extent);
    out.m_Center = m.MultiplyPoint3(box.m_Center);
    out.m_Extent = extent;
}

void TransformAABBSlow(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    Vector3f corners[8];
    box.GetCorners(corners);
    MinMaxAABB bounds;
    for (const Vector3f& c : corners)
        bounds.Encapsulate(m.MultiplyPoint3(c));
    out.FromMinMaxAABB(bounds);
}

void TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& q, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(q, r);
    const Vector3f extent = RotateExtents(r, box.m_Extent);
    out.m_Center = r.MultiplyVector3(box.m_Center) + position;
    out.m_Extent = extent;
}

void InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& q, AABB& out)
{
    Matrix3x3f r;
    // The conjugate is the inverse rotation only for a unit quaternion.
    QuaternionToMatrix3x3(Conjugate(q), r);
    const Vector3f extent = RotateExtents(r, box.m_Extent);
    // The position comes off before the rotation, the reverse of the forward order.
    out.m_Center = r.MultiplyVector3(box.m_Center - position);
    out.m_Extent = extent;
}

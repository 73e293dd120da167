// How the math records are described to the transfers: "Vector2f", "Vector3f", "Vector4f"
// "Quaternionf" and "ColorRGBA" (r, g, b, a), floats each, whose own node (not its fields) is
// marked 0x200000; "Matrix4x4f", "AABB" and "Rectf" (x, y, width, height); "BitField" (a
// layer mask as one "m_Bits" word).
#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TypeTree.h"

namespace Quarn::detail
{
// Called last in a record's Transfer, once its fields have been described, so that the active node
// is meant to be the record's own again. Calling it between fields would break that pairing.
template <typename TransferFunction>
void MarkMathRecord(TransferFunction& transfer)
{
    // Only the type tree transfer has a node to mark. The constexpr test drops the branch for the
    // other kinds, which therefore need no GetActiveNode. The flag is OR-ed in, so flags already
    // on the node stay, and despite its name it goes on vectors and colours too.
    if constexpr (TransferFunction::kKind == TransferKind::TypeTree)
        transfer.GetActiveNode()->m_MetaFlag |= MetaFlag_QuaternionValue;
}
} // namespace Quarn::detail

// One Transfer serves every kind of transfer, so the described layout and the data moved follow
// the same field order. Renaming or reordering a field here changes both together.
template <>
struct SerializeTraits<Vector3f>
{
    static const char* GetTypeString() { return "Vector3f"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(Vector3f& v, TransferFunction& transfer)
    {
        transfer.Transfer(v.x, "x");
        transfer.Transfer(v.y, "y");
        transfer.Transfer(v.z, "z");
        Quarn::detail::MarkMathRecord(transfer);
    }
};

// The scalar part w goes last, after x, y and z. The four floats pass as they are: this function
// does no normalising.
template <>
struct SerializeTraits<Quaternionf>
{
    static const char* GetTypeString() { return "Quaternionf"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(Quaternionf& q, TransferFunction& transfer)
    {
        transfer.Transfer(q.x, "x");
        transfer.Transfer(q.y, "y");
        transfer.Transfer(q.z, "z");
        transfer.Transfer(q.w, "w");
        Quarn::detail::MarkMathRecord(transfer);
    }
};

template <>
struct SerializeTraits<Vector2f>
{
    static const char* GetTypeString() { return "Vector2f"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(Vector2f& v, TransferFunction& transfer)
    {
        transfer.Transfer(v.x, "x");
        transfer.Transfer(v.y, "y");
        Quarn::detail::MarkMathRecord(transfer);
    }
};

// Has the same four field names in the same order as Quaternionf and gets the same mark, so the
// type string is what tells the two apart.
template <>
struct SerializeTraits<Vector4f>
{
    static const char* GetTypeString() { return "Vector4f"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(Vector4f& v, TransferFunction& transfer)
    {
        transfer.Transfer(v.x, "x");
        transfer.Transfer(v.y, "y");
        transfer.Transfer(v.z, "z");
        transfer.Transfer(v.w, "w");
        Quarn::detail::MarkMathRecord(transfer);
    }
};

// "Matrix4x4f": sixteen floats e00, e01, .. e33, row by row (memory is column by column).
template <>
struct SerializeTraits<Matrix4x4f>
{
    static const char* GetTypeString() { return "Matrix4x4f"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(Matrix4x4f& m, TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        // Going through Get(row, column) keeps the stored order independent of the order in
        // memory. The name index is row * 4 + column: row 1, column 2 gives 6, which is "e12".
        // Unlike the vectors, the matrix node gets no mark.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(m.Get(row, column), kNames[row * 4 + column]);
    }
};

// "AABB": "m_Center", "m_Extent".
template <>
struct SerializeTraits<AABB>
{
    static const char* GetTypeString() { return "AABB"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(AABB& box, TransferFunction& transfer)
    {
        // The box passes as a center and an extent, not as two corners, and its own node is left
        // unmarked.
        transfer.Transfer(box.m_Center, "m_Center");
        transfer.Transfer(box.m_Extent, "m_Extent");
    }
};

// "Rectf": "x", "y", "width", "height".
template <>
struct SerializeTraits<Rectf>
{
    static const char* GetTypeString() { return "Rectf"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(Rectf& r, TransferFunction& transfer)
    {
        // Width and height are sizes, not the far corner: a rectangle from (10, 20) to (40, 60)
        // passes as 10, 20, 30, 40. No mark is set here either.
        transfer.Transfer(r.x, "x");
        transfer.Transfer(r.y, "y");
        transfer.Transfer(r.width, "width");
        transfer.Transfer(r.height, "height");
    }
};

// A float colour: "ColorRGBA" of "r", "g", "b", "a".
template <>
struct SerializeTraits<ColorRGBAf>
{
    // The type string has no trailing "f", unlike the C++ type, so the two names can't be used
    // interchangeably when matching a type tree.
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(ColorRGBAf& c, TransferFunction& transfer)
    {
        transfer.Transfer(c.r, "r");
        transfer.Transfer(c.g, "g");
        transfer.Transfer(c.b, "b");
        transfer.Transfer(c.a, "a");
        Quarn::detail::MarkMathRecord(transfer);
    }
};

// A layer mask as stored: one "m_Bits" word.
struct BitField
{
    // Starts at zero, so a mask that nothing fills in has no bit set.
    uint32_t m_Bits = 0;
    static const char* GetTypeString() { return "BitField"; }
    // A member of the struct itself, where the records above use a SerializeTraits specialization.
    // The whole mask moves as one number: bits 0 and 3 set pass as 9.
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

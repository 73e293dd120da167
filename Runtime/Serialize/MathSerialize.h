// How the math records are described to the transfers: "Vector3f" (x, y, z) and
// "Quaternionf" (x, y, z, w), floats each; the record's own node (not its fields) is marked
// 0x200000.
#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TypeTree.h"

namespace Quarn::detail
{
template <typename TransferFunction>
void MarkMathRecord(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kKind == TransferKind::TypeTree)
        transfer.GetActiveNode()->m_MetaFlag |= MetaFlag_QuaternionValue;
}
} // namespace Quarn::detail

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

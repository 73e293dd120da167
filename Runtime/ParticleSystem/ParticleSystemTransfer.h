// How particle curves, gradients and modules are described to the four transfers. Included by
// the sources that define a module's or the system's Transfer; each module source
// instantiates its Transfer for the four transfer kinds with QUARN_INSTANTIATE_TRANSFERS.
#pragma once

#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CurveSerialize.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

// A stored value into [low, high] after a read: below the range, and NaN, give `low`.
inline float ClampOrLow(float v, float low, float high) { return v > high ? high : (v >= low ? v : low); }

// "scalar", "maxCurve", "minCurve", "minMaxState", aligned; a read rebuilds the fast forms
// and marks them valid only when both could be built.
template <typename TransferFunction>
void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar, "scalar");
    transfer.Transfer(maxCurve, "maxCurve");
    transfer.Transfer(minCurve, "minCurve");
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        isOptimized = BuildCurves();
}

template <typename TransferFunction>
void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxGradient, "maxGradient");
    transfer.Transfer(minGradient, "minGradient");
    transfer.Transfer(minColor, "minColor");
    transfer.Transfer(maxColor, "maxColor");
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
}

#define QUARN_INSTANTIATE_TRANSFERS(ClassName)                                \
    template void ClassName::Transfer(BinaryReadTransfer&);                   \
    template void ClassName::Transfer(BinaryWriteTransfer&);                  \
    template void ClassName::Transfer(RemapPPtrTransfer&);                    \
    template void ClassName::Transfer(TypeTreeTransfer&);

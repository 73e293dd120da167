// How keyframed curves, gradients and packed colours are described to the transfers.
//
// A curve: "m_Curve" (a vector of "Keyframe": "time", "value", "inSlope", "outSlope"), then
// "m_PreInfinity" and "m_PostInfinity" ("int"); node version 2. Reading a curve invalidates
// its evaluation caches.
// A gradient: "key0".."key7" ("ColorRGBA", one "rgba" word), "ctime0".."ctime7",
// "atime0".."atime7" ("UInt16"), "m_NumColorKeys", "m_NumAlphaKeys" ("UInt8"), every field
// with meta flag 0x1, then alignment to 4; reading repairs the key counts. The type-tree, read
// and write transfers of each record (GradientNEW::TransferTypeTree, TransferRead and
// TransferWrite) are its one Transfer below, run by each kind of transfer.
#pragma once

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/SerializeTraits.h"

template <>
struct SerializeTraits<ColorRGBA32>
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(ColorRGBA32& color, TransferFunction& transfer)
    {
        uint32_t rgba = color.GetUInt32();
        transfer.Transfer(rgba, "rgba");
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
            color = ColorRGBA32(rgba);
    }
};

template <typename T>
struct SerializeTraits<KeyframeTpl<T>>
{
    static const char* GetTypeString() { return "Keyframe"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(KeyframeTpl<T>& key, TransferFunction& transfer)
    {
        transfer.Transfer(key.time, "time");
        transfer.Transfer(key.value, "value");
        transfer.Transfer(key.inSlope, "inSlope");
        transfer.Transfer(key.outSlope, "outSlope");
    }
};

template <typename T>
struct SerializeTraits<AnimationCurveTpl<T>>
{
    static const char* GetTypeString() { return "AnimationCurve"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(AnimationCurveTpl<T>& curve, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(curve.m_Curve, "m_Curve");
        transfer.Transfer(curve.m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(curve.m_PostInfinity, "m_PostInfinity");
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
            curve.InvalidateCache();
    }
};

template <>
struct SerializeTraits<GradientNEW>
{
    static const char* GetTypeString() { return "GradientNEW"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(GradientNEW& gradient, TransferFunction& transfer)
    {
        static const char* const keyNames[] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        static const char* const ctimeNames[] = {"ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const atimeNames[] = {"atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7"};
        for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
            transfer.Transfer(gradient.key[i], keyNames[i], MetaFlag_ReferenceWord);
        for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
            transfer.Transfer(gradient.ctime[i], ctimeNames[i], MetaFlag_ReferenceWord);
        for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
            transfer.Transfer(gradient.atime[i], atimeNames[i], MetaFlag_ReferenceWord);
        transfer.Transfer(gradient.m_NumColorKeys, "m_NumColorKeys", MetaFlag_ReferenceWord);
        transfer.Transfer(gradient.m_NumAlphaKeys, "m_NumAlphaKeys", MetaFlag_ReferenceWord);
        transfer.Align();
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
            gradient.FixupKeyCounts();
    }
};

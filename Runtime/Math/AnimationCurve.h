// Keyframed curves: AnimationCurve (float), Vector3Curve and QuaternionCurve. Between two keys
// a curve is a cubic Hermite segment of the keys' values and tangents; a segment whose tangent
// is +infinity is stepped (holds the left key's value). Outside its keys the float curve
// ping-pongs, repeats or clamps, per side.
//
// Evaluation is the hot path of animation sampling: each curve caches the cubic coefficients
// of the segment it last evaluated and finds the next segment from that hint before falling
// back to a binary search. The caches make evaluation a mutating operation: a curve must not
// be evaluated from two threads at once.
#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <utility>

template <class T>
struct KeyframeTpl
{
    float time = 0.0f;
    T value = Zero();
    T inSlope = Zero();  // tangent arriving at the key (per component)
    T outSlope = Zero(); // tangent leaving the key; +infinity in a component steps the segment

    KeyframeTpl() = default;
    // Slopes 0.
    KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue), inSlope(Zero()), outSlope(Zero()) {}

    static T Zero()
    {
        if constexpr (std::is_same_v<T, Quaternionf>)
            return Quaternionf(0, 0, 0, 0);
        else
            return T{};
    }
};

using Keyframe = KeyframeTpl<float>;

// The cubic of one segment over a time range: value(t) = ((a * u + b) * u + c) * u + d with
// u = t - time, for time <= t < timeEnd.
template <class T>
struct AnimationCurveCache
{
    int index = 0; // left key of the cached segment: the search hint (-1: none)
    float time = kInfinity;
    float timeEnd = kInfinity;
    T coeff[4] = {}; // a, b, c, d

    void Invalidate()
    {
        index = 0;
        time = kInfinity;
        timeEnd = kInfinity;
    }
};

// Stored wrap modes (m_PreInfinity, m_PostInfinity).
enum CurveWrapMode
{
    kCurveWrapPingPong = 0,
    kCurveWrapRepeat = 1,
    kCurveWrapClamp = 2,
};

// Stepped-segment helpers: a component of the segment (L, R) is stepped when L.outSlope or
// R.inSlope is exactly +infinity (-infinity does not step).
void ApplySteppedValue(const KeyframeTpl<float>& l, const KeyframeTpl<float>& r, float& value);
void ApplySteppedSlope(const KeyframeTpl<float>& l, const KeyframeTpl<float>& r, float& slope);
void ApplySteppedCoefficients(const KeyframeTpl<float>& l, const KeyframeTpl<float>& r, AnimationCurveCache<float>& cache);
// Per component.
void ApplySteppedValue(const KeyframeTpl<Vector3f>& l, const KeyframeTpl<Vector3f>& r, Vector3f& value);
void ApplySteppedSlope(const KeyframeTpl<Vector3f>& l, const KeyframeTpl<Vector3f>& r, Vector3f& slope);
void ApplySteppedCoefficients(const KeyframeTpl<Vector3f>& l, const KeyframeTpl<Vector3f>& r, AnimationCurveCache<Vector3f>& cache);
// A quaternion holds as a whole when any component is stepped (its slopes per component).
void ApplySteppedValue(const KeyframeTpl<Quaternionf>& l, const KeyframeTpl<Quaternionf>& r, Quaternionf& value);
void ApplySteppedSlope(const KeyframeTpl<Quaternionf>& l, const KeyframeTpl<Quaternionf>& r, Quaternionf& slope);
void ApplySteppedCoefficients(const KeyframeTpl<Quaternionf>& l, const KeyframeTpl<Quaternionf>& r, AnimationCurveCache<Quaternionf>& cache);

template <class T>
class AnimationCurveTpl
{
public:
    using Keyframe = KeyframeTpl<T>;
    using Cache = AnimationCurveCache<T>;
    using KeyframeContainer = dynamic_array<Keyframe>;

    // No keys, caches invalidated, clamp on both sides.
    AnimationCurveTpl() : m_Curve(kMemAnimation) {}

    void InvalidateCache()
    {
        m_Cache.Invalidate();
        m_ClampCache.Invalidate();
    }

    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }
    // Replaces every key (sorted by time, no two at one time).
    void Assign(const Keyframe* begin, const Keyframe* end)
    {
        m_Curve.assign(begin, end);
        InvalidateCache();
    }
    // Replaces one key, keeping its position (the caller keeps the keys sorted).
    void SetKey(int index, const Keyframe& key)
    {
        m_Curve[index] = key;
        InvalidateCache();
    }

    // Times of the first and last key; (+inf, -inf) without keys.
    std::pair<float, float> GetRange() const
    {
        if (m_Curve.empty())
            return {kInfinity, -kInfinity};
        return {m_Curve[0].time, m_Curve.back().time};
    }

    // The float curve applies its wrap modes; the vector and quaternion curves clamp to their
    // keys (through the clamp cache) and the quaternion result is not normalised.
    T Evaluate(float t);
    // Clamped to the key range, through the clamp cache. No keys give 0.
    T EvaluateClamp(float t);
    // t mapped into [first, last] by the wrap modes. No keys give t.
    float WrapTime(float t) const;

    // Inserts in time order and returns the new key's index; -1 (nothing added) when a key
    // with the same time exists.
    int AddKey(const Keyframe& key);
    // Removes the keys [first, last); returns the new key count.
    int RemoveKeys(int first, int last);

    // Script wrap values: 2 repeat, 4 ping-pong, anything else clamp.
    void SetPreInfinity(int scriptValue)
    {
        m_PreInfinity = FromScriptWrapMode(scriptValue);
        InvalidateCache();
    }
    void SetPostInfinity(int scriptValue)
    {
        m_PostInfinity = FromScriptWrapMode(scriptValue);
        InvalidateCache();
    }
    // 2 repeat, 4 ping-pong, 8 clamp.
    int GetPreInfinity() const { return ToScriptWrapMode(m_PreInfinity); }
    int GetPostInfinity() const { return ToScriptWrapMode(m_PostInfinity); }

    // The segment (lhs, rhs) holding t, searched from cache.index first.
    void FindIndex(const Cache& cache, float t, int& lhs, int& rhs) const;
    // Fills the cache with the cubic of the segment (lhs, rhs), its time range shifted by timeOffset.
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;
    // -1 without keys or for t <= first or t >= last; else the segment's left key.
    int FindSegmentIndex(float t) const;
    // The segment's left key, searched near *hint first; never -1.
    int FindSegmentIndexWithHint(const int* hint, float t) const;
    // Time scaled by s: key times times s, slopes divided by s.
    void ScaleTime(float s);

    static T EvaluateCache(const Cache& cache, float t)
    {
        const float u = t - cache.time;
        return ((cache.coeff[0] * u + cache.coeff[1]) * u + cache.coeff[2]) * u + cache.coeff[3];
    }

    // Serialized fields (the transfer reads "m_Curve", "m_PreInfinity", "m_PostInfinity" in
    // this order and then calls InvalidateCache).
    Cache m_Cache;      // wrap-mode evaluation of the float curve
    Cache m_ClampCache; // clamped evaluation
    KeyframeContainer m_Curve;
    int m_PreInfinity = kCurveWrapClamp;
    int m_PostInfinity = kCurveWrapClamp;

private:
    static int FromScriptWrapMode(int v) { return v == 2 ? kCurveWrapRepeat : v == 4 ? kCurveWrapPingPong : kCurveWrapClamp; }
    static int ToScriptWrapMode(int v) { return v == kCurveWrapRepeat ? 2 : v == kCurveWrapPingPong ? 4 : 8; }
    static void SetConstant(Cache& cache, float time, float timeEnd, const T& value)
    {
        cache.time = time;
        cache.timeEnd = timeEnd;
        cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = Keyframe::Zero();
        cache.coeff[3] = value;
    }
    float EvaluateUncached(float t);
};

using AnimationCurve = AnimationCurveTpl<float>;
using Vector3Curve = AnimationCurveTpl<Vector3f>;
using QuaternionCurve = AnimationCurveTpl<Quaternionf>;

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;

/*
 * Evaluates, searches and edits keyframed curves. A sample first tries the cached cubic; on a miss
 * FindIndex picks the keys around the time, CalculateCacheData turns them into coefficients and
 * EvaluateCache computes the value. The float curve resolves its wrap modes around m_Cache, while
 * the other curves go through EvaluateClamp and m_ClampCache. Infinite tangents spoil the cubic
 * arithmetic, so the stepped helpers overwrite its result afterwards. The searches rely on keys
 * sorted by time, and every edit here drops both caches.
 */
#include "Runtime/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
// Either side is enough. The left key's inSlope and the right key's outSlope belong to the
// neighbouring segments and play no part.
inline bool IsStepped(float outSlope, float inSlope) { return outSlope == kInfinity || inSlope == kInfinity; }

template <class T>
inline bool AnyStepped(const KeyframeTpl<T>& l, const KeyframeTpl<T>& r, int components)
{
    for (int i = 0; i < components; ++i)
        if (IsStepped(l.outSlope[i], r.inSlope[i]))
            return true;
    return false;
}
} // namespace

void ApplySteppedValue(const KeyframeTpl<float>& l, const KeyframeTpl<float>& r, float& value)
{
    if (IsStepped(l.outSlope, r.inSlope))
        value = l.value;
}

// The result is infinity and not the 0 of a flat line, so a key given this slope makes its own
// segment stepped as well.
void ApplySteppedSlope(const KeyframeTpl<float>& l, const KeyframeTpl<float>& r, float& slope)
{
    if (IsStepped(l.outSlope, r.inSlope))
        slope = kInfinity;
}

void ApplySteppedCoefficients(const KeyframeTpl<float>& l, const KeyframeTpl<float>& r, AnimationCurveCache<float>& cache)
{
    if (IsStepped(l.outSlope, r.inSlope))
    {
        // With a, b and c at 0 the cubic returns d for every time in the cached range.
        cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = 0.0f;
        cache.coeff[3] = l.value;
    }
}

void ApplySteppedValue(const KeyframeTpl<Vector3f>& l, const KeyframeTpl<Vector3f>& r, Vector3f& value)
{
    for (int i = 0; i < 3; ++i)
        if (IsStepped(l.outSlope[i], r.inSlope[i]))
            value[i] = l.value[i];
}

void ApplySteppedSlope(const KeyframeTpl<Vector3f>& l, const KeyframeTpl<Vector3f>& r, Vector3f& slope)
{
    for (int i = 0; i < 3; ++i)
        if (IsStepped(l.outSlope[i], r.inSlope[i]))
            slope[i] = kInfinity;
}

void ApplySteppedCoefficients(const KeyframeTpl<Vector3f>& l, const KeyframeTpl<Vector3f>& r, AnimationCurveCache<Vector3f>& cache)
{
    for (int i = 0; i < 3; ++i)
        if (IsStepped(l.outSlope[i], r.inSlope[i]))
        {
            cache.coeff[0][i] = cache.coeff[1][i] = cache.coeff[2][i] = 0.0f;
            cache.coeff[3][i] = l.value[i];
        }
}

void ApplySteppedValue(const KeyframeTpl<Quaternionf>& l, const KeyframeTpl<Quaternionf>& r, Quaternionf& value)
{
    // Holding only some components would mix parts of two rotations into a third, so one stepped
    // component holds all four.
    if (AnyStepped(l, r, 4))
        value = l.value;
}

void ApplySteppedSlope(const KeyframeTpl<Quaternionf>& l, const KeyframeTpl<Quaternionf>& r, Quaternionf& slope)
{
    for (int i = 0; i < 4; ++i)
        if (IsStepped(l.outSlope[i], r.inSlope[i]))
            slope[i] = kInfinity;
}

void ApplySteppedCoefficients(const KeyframeTpl<Quaternionf>& l, const KeyframeTpl<Quaternionf>& r, AnimationCurveCache<Quaternionf>& cache)
{
    if (AnyStepped(l, r, 4))
    {
        cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = Quaternionf(0, 0, 0, 0);
        cache.coeff[3] = l.value;
    }
}

template <class T>
T AnimationCurveTpl<T>::Evaluate(float t)
{
    if constexpr (!std::is_same_v<T, float>)
    {
        return EvaluateClamp(t);
    }
    else
    {
        // timeEnd is excluded, so a time exactly on a key belongs to the segment that starts
        // there. An invalidated cache starts at infinity and never matches.
        if (m_Cache.time <= t && t < m_Cache.timeEnd)
            return EvaluateCache(m_Cache, t);

        const int count = GetKeyCount();
        // Wrap modes have no effect below two keys. Leaving here also keeps the repeat length
        // below from being 0, as no two keys share a time.
        if (count < 2)
            return count == 1 ? m_Curve[0].value : 0.0f;

        const float first = m_Curve[0].time;
        const float last = m_Curve[count - 1].time;
        int mode = -1;
        if (t >= last)
        {
            mode = m_PostInfinity;
            if (mode == kCurveWrapClamp)
            {
                SetConstant(m_Cache, last, kInfinity, m_Curve[count - 1].value);
                return EvaluateCache(m_Cache, t);
            }
        }
        else if (t < first)
        {
            mode = m_PreInfinity;
            if (mode == kCurveWrapClamp)
            {
                // Starting 1000 before t lets sampling that moves further back still hit the
                // cache: t = -5 with the first key at 0 caches [-1005, 0).
                SetConstant(m_Cache, t - 1000.0f, first, m_Curve[0].value);
                return EvaluateCache(m_Cache, t);
            }
        }

        int lhs, rhs;
        if (mode == -1)
        {
            FindIndex(m_Cache, t, lhs, rhs);
            CalculateCacheData(m_Cache, lhs, rhs, 0.0f);
            return EvaluateCache(m_Cache, t);
        }
        if (mode == kCurveWrapRepeat)
        {
            // Cache the segment's copy in the current repetition.
            const float length = last - first;
            // With keys at 1 and 3, t = 6 gives 1 + (5 - 2 * 2) = 2. The offset is then 4, so the
            // segment is cached for [5, 7). Because floor rounds down, times before the first key
            // work too: t = 0 also maps to 2, with offset -2.
            const float tw = first + ((t - first) - length * std::floor((t - first) / length));
            FindIndex(m_Cache, tw, lhs, rhs);
            CalculateCacheData(m_Cache, lhs, rhs, t - tw);
            return EvaluateCache(m_Cache, t);
        }
        // Only ping-pong gets here. Every second pass runs backwards, which a cached cubic running
        // forward in t cannot represent, so nothing is stored.
        return EvaluateUncached(t);
    }
}

template <class T>
float AnimationCurveTpl<T>::EvaluateUncached(float t)
{
    if constexpr (std::is_same_v<T, float>)
    {
        const float tw = WrapTime(t);
        int lhs, rhs;
        FindIndex(m_Cache, tw, lhs, rhs);
        const Keyframe& l = m_Curve[lhs];
        const Keyframe& r = m_Curve[rhs];
        const float dx = r.time - l.time;
        float s = 0.0f, m1 = 0.0f, m2 = 0.0f;
        // At the last key FindIndex returns that key for both sides; s then stays 0 and the result
        // is the key's value, without a division by 0.
        if (dx != 0.0f)
        {
            s = (tw - l.time) / dx;
            m1 = l.outSlope * dx;
            m2 = r.inSlope * dx;
        }
        const float s2 = s * s, s3 = s2 * s;
        float value = (2 * s3 - 3 * s2 + 1) * l.value + (s3 - 2 * s2 + s) * m1 + (s3 - s2) * m2 + (-2 * s3 + 3 * s2) * r.value;
        // Has to come last: an infinite tangent turns the sum above into infinity or NaN, and this
        // puts the left key's value in its place.
        ApplySteppedValue(l, r, value);
        return value;
    }
    else
    {
        (void)t;
        return 0.0f;
    }
}

template <class T>
T AnimationCurveTpl<T>::EvaluateClamp(float t)
{
    if (m_ClampCache.time <= t && t < m_ClampCache.timeEnd)
        return EvaluateCache(m_ClampCache, t);
    const int count = GetKeyCount();
    if (count == 0)
        return Keyframe::Zero();
    const float first = m_Curve[0].time;
    const float last = m_Curve[count - 1].time;
    // t equal to last takes the segment branch instead. Both sides are then the last key and the
    // cached range is empty, so the value is right but the next call computes it again.
    if (t > last)
        SetConstant(m_ClampCache, last, kInfinity, m_Curve[count - 1].value);
    else if (t < first)
        SetConstant(m_ClampCache, t - 1000.0f, first, m_Curve[0].value);
    else
    {
        int lhs, rhs;
        FindIndex(m_ClampCache, t, lhs, rhs);
        CalculateCacheData(m_ClampCache, lhs, rhs, 0.0f);
    }
    return EvaluateCache(m_ClampCache, t);
}

template <class T>
float AnimationCurveTpl<T>::WrapTime(float t) const
{
    if (m_Curve.empty())
        return t;
    const float first = m_Curve[0].time;
    const float last = m_Curve.back().time;
    int mode;
    if (t < first)
        mode = m_PreInfinity;
    else if (t > last)
        mode = m_PostInfinity;
    else
        return t;

    if (mode == kCurveWrapClamp)
        return t < first ? first : last;
    const float length = last - first;
    if (mode == kCurveWrapPingPong)
    {
        // With keys at 0 and 2, t = 3 gives m = 3 and the result 2 - |3 - 2| = 1, on the way back.
        // For t = -0.5, m is 3.5 and the result 0.5.
        const float m = (t - first) - 2.0f * length * std::floor((t - first) / (2.0f * length));
        return first + (length - std::fabs(m - length));
    }
    return first + (t - first) - length * std::floor((t - first) / length);
}

template <class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    auto it = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                               [](const Keyframe& k, float time) { return k.time < time; });
    if (it != m_Curve.end() && it->time == key.time)
        return -1;
    // The position found keeps the order: 1.5 added to keys at 0, 1 and 2 gets index 2.
    it = m_Curve.insert(it, key);
    return static_cast<int>(it - m_Curve.begin());
}

template <class T>
int AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    InvalidateCache();
    const int count = GetKeyCount();
    // Out-of-range and reversed bounds are tolerated: with 5 keys, (3, 9) removes keys 3 and 4,
    // and (4, 2) removes nothing.
    first = std::clamp(first, 0, count);
    last = std::clamp(last, first, count);
    m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
    return GetKeyCount();
}

// Needs at least one key. The hint only saves time: an index outside the array, or a key too far
// from t, leads to the binary search.
template <class T>
void AnimationCurveTpl<T>::FindIndex(const Cache& cache, float t, int& lhs, int& rhs) const
{
    const int count = GetKeyCount();
    const int i = cache.index;
    if (i >= 0 && i < count)
    {
        if (m_Curve[i].time < t)
        {
            // Tries three segments forward. With keys at 0, 1, 2, 3, 4, hint 1 and t = 3.5, the
            // third try finds key 4 and returns (3, 4).
            for (int j = 0; j < 3; ++j)
                if (i + j + 1 < count && m_Curve[i + j + 1].time > t)
                {
                    lhs = i + j;
                    rhs = std::min(i + j + 1, count - 1);
                    return;
                }
        }
        else
        {
            for (int j = 0; j < 3; ++j)
                if (i - j >= 0 && m_Curve[i - j].time <= t)
                {
                    lhs = i - j;
                    rhs = std::min(i - j + 1, count - 1);
                    return;
                }
        }
    }
    // First key whose time is above t.
    const auto it = std::upper_bound(m_Curve.begin(), m_Curve.end(), t,
                                     [](float time, const Keyframe& k) { return time < k.time; });
    const int p = static_cast<int>(it - m_Curve.begin());
    // t before the first key (only through rounding of a wrapped time) uses the first segment.
    lhs = std::max(p - 1, 0);
    rhs = std::min(p, count - 1);
}

template <class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    const Keyframe& l = m_Curve[lhs];
    const Keyframe& r = m_Curve[rhs];
    cache.index = lhs;
    cache.time = l.time + timeOffset;
    cache.timeEnd = r.time + timeOffset;

    // The lower bound avoids a division by 0 when both sides are the same key.
    const float dx = std::max(r.time - l.time, 0.0001f);
    const T dy = r.value - l.value;
    const T m1 = l.outSlope;
    const T m2 = r.inSlope;
    const float dx2 = dx * dx;
    // For values 0 and 4 that lie 2 apart with slopes 0, a = -8 / 8 = -1 and b = 12 / 4 = 3; u = 1
    // gives 2, halfway, and u = 2 gives 4.
    cache.coeff[0] = ((m1 + m2) * dx - dy * 2.0f) / (dx2 * dx);
    cache.coeff[1] = (dy * 3.0f - m1 * (2.0f * dx) - m2 * dx) / dx2;
    cache.coeff[2] = m1;
    cache.coeff[3] = l.value;
    // Must follow the arithmetic, which leaves infinite or NaN coefficients for an infinite
    // tangent.
    ApplySteppedCoefficients(l, r, cache);
}

template <class T>
int AnimationCurveTpl<T>::FindSegmentIndex(float t) const
{
    const int count = GetKeyCount();
    if (count == 0 || t <= m_Curve[0].time || t >= m_Curve[count - 1].time)
        return -1;
    // A time exactly on an inner key yields the segment that ends there: for keys at 0, 1 and 2, t
    // = 1 gives 0, where FindIndex would start at key 1.
    const auto it = std::lower_bound(m_Curve.begin(), m_Curve.end(), t,
                                     [](const Keyframe& k, float time) { return k.time < time; });
    return std::clamp(static_cast<int>(it - m_Curve.begin()) - 1, 0, count - 2);
}

template <class T>
int AnimationCurveTpl<T>::FindSegmentIndexWithHint(const int* hint, float t) const
{
    const int count = GetKeyCount();
    const int i = *hint;
    if (i >= 0 && i < count)
    {
        // The i + 3 and i - 3 limits keep all three probes inside the array, so the loops need no
        // checks of their own. Near either end the binary search takes over.
        if (t > m_Curve[i].time && i + 3 < count)
        {
            for (int j = 0; j < 3; ++j)
                if (t < m_Curve[i + j + 1].time)
                    return i + j;
        }
        else if (t <= m_Curve[i].time && i - 3 >= 0)
        {
            for (int j = 0; j < 3; ++j)
                if (m_Curve[i - 1 - j].time < t)
                    return i - 1 - j;
        }
    }
    const auto it = std::lower_bound(m_Curve.begin(), m_Curve.end(), t,
                                     [](const Keyframe& k, float time) { return k.time < time; });
    // Times before the first key give 0, times past the last give count - 2, and a single key
    // gives 0.
    return std::max(std::min(static_cast<int>(it - m_Curve.begin()) - 1, count - 2), 0);
}

template <class T>
void AnimationCurveTpl<T>::ScaleTime(float s)
{
    for (Keyframe& k : m_Curve)
    {
        k.time *= s;
        // Values stay, so slopes shrink as time stretches: s = 2 moves a key from 1 to 2 and turns
        // slope 4 into 2. An infinite slope stays infinite for a positive s, which keeps stepped
        // segments stepped. s must be above 0 to keep the keys in order.
        k.inSlope = k.inSlope / s;
        k.outSlope = k.outSlope / s;
    }
    InvalidateCache();
}

// The member templates are defined in this source and the header declares these three extern, so
// another value type needs its own line here, an extern line there and its own stepped overloads.
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;

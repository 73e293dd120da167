/*
 * Works on curve keys in two ways: it derives tangents from neighbouring keys, and it
 * interpolates, adds, moves or cuts out keys. The tangent functions read the key array first and
 * then write a single key through SetSlopes. The range cut chains the lookup and the
 * interpolation: FindClosestKeyIndex picks the stored keys at each end, and InterpolateAt makes an
 * end key where none is close enough. Lookups are binary searches, so keys must be in ascending
 * time order. Time differences are taken in double, because key times and values are floats.
 */
#include "Runtime/Math/AnimationCurveUtility.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Key times this close count as one: SafeSlope then returns 0, and MoveCurveKey keeps the key's
// old time.
constexpr double kTimeEpsilon = 0.00001;

// The slope between two keys, 0 when their times are (nearly) equal.
double SafeSlope(const Keyframe& from, const Keyframe& to)
{
    const double dt = double(to.time) - double(from.time);
    return std::fabs(dt) > kTimeEpsilon ? (double(to.value) - double(from.value)) / dt : 0.0;
}

// Edits a copy and stores it with SetKey, so the key's other fields survive. Equal slopes on both
// sides make the curve smooth through the key, and they also replace an infinite slope, which ends
// a stepped segment there.
void SetSlopes(AnimationCurve& curve, int index, float slope)
{
    Keyframe key = curve.GetKey(index);
    key.inSlope = slope;
    key.outSlope = slope;
    curve.SetKey(index, key);
}
} // namespace

void RecalculateSplineSlope(AnimationCurve& curve, int index, float bias)
{
    const int n = curve.GetKeyCount();
    if (n < 2 || index < 0 || index >= n)
        return;
    const Keyframe* keys = curve.GetKeys().data();
    double slope;
    // An end key has a single neighbour, so its slope is that segment's slope and bias plays no
    // part.
    if (index == 0)
        slope = (double(keys[1].value) - keys[0].value) / (double(keys[1].time) - keys[0].time);
    else if (index == n - 1)
        slope = (double(keys[index].value) - keys[index - 1].value) / (double(keys[index].time) - keys[index - 1].time);
    else
    {
        // With slopes 2 on the left and 4 on the right, bias 0 gives the average 3, bias 0.5 gives
        // 0.75 * 2 + 0.25 * 4 = 2.5, and bias 1 takes the left slope alone.
        const double previous = SafeSlope(keys[index - 1], keys[index]);
        const double next = SafeSlope(keys[index], keys[index + 1]);
        slope = (1.0 + bias) * 0.5 * previous + (1.0 - bias) * 0.5 * next;
    }
    SetSlopes(curve, index, float(slope));
}

void RecalculateSplineSlopeLoop(AnimationCurve& curve, int index, float bias)
{
    const int n = curve.GetKeyCount();
    if (n < 2 || index < 0 || index >= n)
        return;
    const Keyframe* keys = curve.GetKeys().data();
    // The last key stands for the same point as key 0, so wrapping skips over it: with four keys,
    // key 3 is followed by key 1 and key 0 is preceded by key 2.
    const int next = index == n - 1 ? 1 : index + 1;
    const int previous = index == 0 ? n - 2 : index - 1;
    const double fromPrevious = SafeSlope(keys[previous], keys[index]);
    const double toNext = SafeSlope(keys[index], keys[next]);
    SetSlopes(curve, index, float((1.0 + bias) * 0.5 * fromPrevious + (1.0 - bias) * 0.5 * toNext));
}

Keyframe InterpolateKeyframe(const Keyframe& left, const Keyframe& right, float time)
{
    const double dt = double(right.time) - double(left.time);
    // Position within the segment, 0 at left and 1 at right. The small tolerance in the tests
    // below lets a time that misses an end by rounding still be interpolated.
    const double u = (double(time) - left.time) / dt;
    Keyframe key;
    key.time = time;
    if (u < -0.00001)
    {
        key.value = left.value;
        return key;
    }
    if (u > 1.00001)
    {
        key.value = right.value;
        return key;
    }
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // An infinite slope marks a stepped segment. It has to leave here, since the polynomial below
    // would turn it into infinity or NaN. Even at the right key's own time the left value is held.
    if (left.outSlope == kInf || right.inSlope == kInf)
    {
        key.value = left.value;
        key.inSlope = key.outSlope = kInf;
        return key;
    }
    const double u2 = u * u, u3 = u2 * u;
    // Slopes are per unit of time while u runs from 0 to 1, hence the factor dt. For values 0 and
    // 10, zero slopes, dt 2 and u 0.5 the value is 5 and the derivative by u is 15, which dt turns
    // into a slope of 7.5.
    const double value = (2 * u3 - 3 * u2 + 1) * left.value + (u3 - 2 * u2 + u) * dt * left.outSlope + (-2 * u3 + 3 * u2) * right.value +
                         (u3 - u2) * dt * right.inSlope;
    const double derivative = (6 * u2 - 6 * u) * left.value + (3 * u2 - 4 * u + 1) * dt * left.outSlope + (3 * u2 - 2 * u) * dt * right.inSlope +
                              (6 * u - 6 * u2) * right.value;
    // A segment of almost no length gets a fixed steep slope instead of a division by a tiny dt.
    const double slope = dt > 1.7453293e-7 ? derivative / dt : 5729578.0;
    key.value = float(value);
    key.inSlope = key.outSlope = float(slope);
    return key;
}

int FindClosestKeyIndex(const AnimationCurve& curve, float time)
{
    const auto& keys = curve.GetKeys();
    const auto it = std::lower_bound(keys.begin(), keys.end(), time, [](const Keyframe& k, float t) { return k.time < t; });
    // A time past the last key gives the last key. On a curve without keys this would be -1, which
    // callers here rule out by checking the count first.
    if (it == keys.end())
        return curve.GetKeyCount() - 1;
    const int i = int(it - keys.begin());
    const int previous = i > 0 ? i - 1 : 0;
    // The strict comparison gives a tie to the earlier key. At i = 0 both candidates are key 0.
    return std::fabs(double(keys[i].time) - time) < std::fabs(double(keys[previous].time) - time) ? i : previous;
}

namespace
{
// The key at `time` on the segment of `curve` that holds it (the curve has two keys or more).
Keyframe InterpolateAt(const AnimationCurve& curve, float time)
{
    const int n = curve.GetKeyCount();
    const auto& keys = curve.GetKeys();
    int right = int(std::lower_bound(keys.begin(), keys.end(), time, [](const Keyframe& k, float t) { return k.time < t; }) - keys.begin());
    // The search gives 0 at or before the first key and n past the last; the clamp turns these
    // into the first and last segment, so right - 1 stays a valid index. It needs n >= 2.
    right = std::clamp(right, 1, n - 1);
    return InterpolateKeyframe(keys[right - 1], keys[right], time);
}
} // namespace

bool ExtractCurveRange(const AnimationCurve& source, AnimationCurve& destination, float start, float stop)
{
    const int n = source.GetKeyCount();
    if (n < 2)
        return false;
    const auto& keys = source.GetKeys();
    const float first = keys[0].time, last = keys[n - 1].time;
    const float s = std::clamp(start, first, last);
    const float e = std::clamp(stop, first, last);
    if (std::fabs(double(s) - e) < 0.001)
        return false;
    // From here i becomes the first stored key to copy after the start key, and j the one to stop
    // before. With keys at 0, 1, 2, 3 and the range 0.4 to 2.6, i goes from 0 to 1 and j stays 3,
    // so the result is 0.4, 1, 2, 2.6, shifted to 0, 0.6, 1.6, 2.2.
    int i = FindClosestKeyIndex(source, s);
    int j = FindClosestKeyIndex(source, e);
    dynamic_array<Keyframe> out(kMemAnimation);
    out.reserve(size_t(std::max(j - i, 0) + 3));
    // A stored key within 0.001 of the cut is used itself, with its own slopes, rather than a new
    // key almost on top of it.
    if (std::fabs(double(s) - keys[i].time) < 0.001)
        out.push_back(keys[i++]);
    else
    {
        out.push_back(InterpolateAt(source, s));
        if (keys[i].time < s)
            ++i;
    }
    Keyframe endKey;
    if (std::fabs(double(e) - keys[j].time) < 0.001)
        endKey = keys[j];
    else
    {
        endKey = InterpolateAt(source, e);
        if (keys[j].time < e)
            ++j;
    }
    for (int k = i; k < j; ++k)
        out.push_back(keys[k]);
    out.push_back(endKey);
    for (Keyframe& key : out)
        key.time -= start;
    // The keys were gathered in a separate array, so the source is no longer read here and may be
    // the same curve as the destination.
    destination.Assign(out.begin(), out.end());
    return true;
}

void AddLoopingKeyframe(AnimationCurve& curve, float time)
{
    if (curve.GetKeyCount() < 2)
        return;
    const Keyframe first = curve.GetKey(0);
    Keyframe key(time, first.value);
    key.inSlope = key.outSlope = first.outSlope;
    curve.AddKey(key);
    // Both ends are recalculated because the new key changes the neighbours of each. The second
    // call addresses whichever key is last, so `time` is expected to lie after the existing keys.
    RecalculateSplineSlopeLoop(curve, 0, 0.0f);
    RecalculateSplineSlopeLoop(curve, curve.GetKeyCount() - 1, 0.0f);
}

int AddKeySmoothTangents(AnimationCurve& curve, float time, float value)
{
    const int k = curve.AddKey(Keyframe(time, value));
    if (k < 0)
        return -1;
    // The neighbours' slopes depended on each other until now and must take the new key into
    // account. When the new key is the only one, the count check in RecalculateSplineSlope leaves
    // it as added.
    if (k > 0)
        RecalculateSplineSlope(curve, k - 1, 0.0f);
    RecalculateSplineSlope(curve, k, 0.0f);
    if (k + 1 < curve.GetKeyCount())
        RecalculateSplineSlope(curve, k + 1, 0.0f);
    return k;
}

int MoveCurveKey(AnimationCurve& curve, int index, const Keyframe& key)
{
    const float old = curve.GetKey(index).time;
    // The key is taken out first so that its own old position can't count as a neighbour or block
    // the add. All indices below refer to the shortened curve.
    curve.RemoveKeys(index, index + 1);
    Keyframe moved = key;
    const int i = curve.FindSegmentIndex(moved.time);
    if (i >= 0)
    {
        const int n = curve.GetKeyCount();
        auto near = [&](int k) { return k >= 0 && k < n && std::fabs(double(curve.GetKey(k).time) - moved.time) <= kTimeEpsilon; };
        // Only the time falls back: moving a key from 1.0 to 2.000005 next to a tested key at 2.0
        // leaves it at 1.0, but with the new value and slopes. Neighbouring tangents are not
        // recalculated.
        if ((i >= 1 && near(i - 1)) || near(i) || near(i + 1) || near(n - 1))
            moved.time = old;
    }
    return curve.AddKey(moved);
}

void SmoothCurveTangents(AnimationCurve& curve, int index, float weight)
{
    RecalculateSplineSlope(curve, index, weight);
}

/*
 * Edits keys of vector and rotation curves one component at a time, in templates that the public
 * overloads near the end apply to Vector3f and Quaternionf. Tangent changes copy a key, overwrite
 * both slopes and store it with SetKey. A range is cut by locating its ends with ClosestKey and,
 * where an end falls between keys, building a key through InterpolateAt and Interpolate. Closing a
 * loop and fixing quaternion signs both finish by recomputing tangents, because these depend on
 * neighbouring values. The searches are binary, so keys must be sorted by time.
 */
#include "Runtime/Animation/CurveKeyUtility.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double kTimeEpsilon = 0.00001;
// Interpolate takes a slope equal to this as the mark of a stepped segment.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Every type but Quaternionf counts as three components, so the templates below suit only it and
// Vector3f.
template <typename T>
constexpr int ComponentCount()
{
    return std::is_same_v<T, Quaternionf> ? 4 : 3;
}

// One component of a key, as a float key.
template <typename T>
Keyframe ComponentKey(const KeyframeTpl<T>& key, int c)
{
    Keyframe k(key.time, key.value[c]);
    k.inSlope = key.inSlope[c];
    k.outSlope = key.outSlope[c];
    return k;
}

// Keys no more than kTimeEpsilon apart give 0 instead of a huge or undefined quotient.
// SplineSlopeLoop relies on this when a key is its own neighbour.
template <typename T>
double SafeSlope(const KeyframeTpl<T>& from, const KeyframeTpl<T>& to, int c)
{
    const double dt = double(to.time) - double(from.time);
    return std::fabs(dt) > kTimeEpsilon ? (double(to.value[c]) - double(from.value[c])) / dt : 0.0;
}

// Gives the key one tangent for both sides. An inner key blends the slopes of the segments before
// and after it: bias 0 averages them, 1 takes only the incoming slope and -1 only the outgoing
// one. For keys (0, 0), (1, 2) and (3, 2) with bias 0 the middle key gets 0.5 * 2 + 0.5 * 0 = 1.
// An end key has a single segment, so bias plays no part there. Curves with fewer than two keys
// and indices out of range are left alone.
template <typename T>
void SplineSlope(AnimationCurveTpl<T>& curve, int index, float bias)
{
    const int n = curve.GetKeyCount();
    if (n < 2 || index < 0 || index >= n)
        return;
    const auto* keys = curve.GetKeys().data();
    KeyframeTpl<T> key = keys[index];
    for (int c = 0; c < ComponentCount<T>(); ++c)
    {
        double slope;
        if (index == 0)
            slope = (double(keys[1].value[c]) - keys[0].value[c]) / (double(keys[1].time) - keys[0].time);
        else if (index == n - 1)
            slope = (double(keys[index].value[c]) - keys[index - 1].value[c]) / (double(keys[index].time) - keys[index - 1].time);
        else
            slope = (1.0 + bias) * 0.5 * SafeSlope(keys[index - 1], keys[index], c) + (1.0 - bias) * 0.5 * SafeSlope(keys[index], keys[index + 1], c);
        key.inSlope[c] = key.outSlope[c] = float(slope);
    }
    curve.SetKey(index, key);
}

template <typename T>
void SplineSlopeLoop(AnimationCurveTpl<T>& curve, int index, float bias)
{
    const int n = curve.GetKeyCount();
    if (n < 2 || index < 0 || index >= n)
        return;
    const auto* keys = curve.GetKeys().data();
    // The last key counts as a repeat of the first, so neighbours skip over it: with four keys,
    // key 3 is followed by key 1 and key 0 is preceded by key 2. With two keys, one neighbour is
    // the key itself.
    const int next = index == n - 1 ? 1 : index + 1;
    const int previous = index == 0 ? n - 2 : index - 1;
    KeyframeTpl<T> key = keys[index];
    for (int c = 0; c < ComponentCount<T>(); ++c)
    {
        const double slope = (1.0 + bias) * 0.5 * SafeSlope(keys[previous], keys[index], c) + (1.0 - bias) * 0.5 * SafeSlope(keys[index], keys[next], c);
        key.inSlope[c] = key.outSlope[c] = float(slope);
    }
    curve.SetKey(index, key);
}

template <typename T>
KeyframeTpl<T> Interpolate(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, float time)
{
    KeyframeTpl<T> key;
    key.time = time;
    bool anyStepped = false;
    // One stepped component sets the flag for the whole key, so all of them are looked at before
    // any result is chosen.
    for (int c = 0; c < ComponentCount<T>(); ++c)
        anyStepped |= left.outSlope[c] == kInf || right.inSlope[c] == kInf;
    for (int c = 0; c < ComponentCount<T>(); ++c)
    {
        const Keyframe k = InterpolateKeyframe(ComponentKey(left, c), ComponentKey(right, c), time);
        key.value[c] = k.value;
        key.inSlope[c] = k.inSlope;
        key.outSlope[c] = k.outSlope;
    }
    // A rotation is held as a whole when any component steps (its slopes stay per component).
    if constexpr (std::is_same_v<T, Quaternionf>)
    {
        // Holding applies only within the segment, with a little slack for rounding, and the left
        // value still holds at the right key's own time. Mixing held and interpolated components
        // would give a rotation that belongs to neither key.
        const double u = (double(time) - left.time) / (double(right.time) - left.time);
        if (anyStepped && u >= -0.00001 && u <= 1.00001)
            key.value = left.value;
    }
    return key;
}

// Takes the first key at or after the time and compares it with the one before. A tie goes to the
// earlier key: for keys at 0 and 1, time 0.5 gives index 0. Times past the end give the last key,
// and an empty curve gives -1.
template <typename T>
int ClosestKey(const AnimationCurveTpl<T>& curve, float time)
{
    const auto& keys = curve.GetKeys();
    const auto it = std::lower_bound(keys.begin(), keys.end(), time, [](const KeyframeTpl<T>& k, float t) { return k.time < t; });
    if (it == keys.end())
        return curve.GetKeyCount() - 1;
    const int i = int(it - keys.begin());
    const int previous = i > 0 ? i - 1 : 0;
    return std::fabs(double(keys[i].time) - time) < std::fabs(double(keys[previous].time) - time) ? i : previous;
}

// Needs at least two keys, which ExtractRange checks first. The clamp keeps a valid pair at the
// ends: a time equal to the first key's finds index 0 and is moved to 1, so keys 0 and 1 are used.
template <typename T>
KeyframeTpl<T> InterpolateAt(const AnimationCurveTpl<T>& curve, float time)
{
    const int n = curve.GetKeyCount();
    const auto& keys = curve.GetKeys();
    int right = int(std::lower_bound(keys.begin(), keys.end(), time, [](const KeyframeTpl<T>& k, float t) { return k.time < t; }) - keys.begin());
    right = std::clamp(right, 1, n - 1);
    return Interpolate(keys[right - 1], keys[right], time);
}

// With keys at 0, 1, 2 and 3, a cut from 0.4 to 2.6 finds i = 0 and j = 3. Key 0 lies before the
// cut, so i becomes 1, and the result is a new key, keys 1 and 2, and another new key, at times 0,
// 0.6, 1.6 and 2.2. The keys are gathered in a separate buffer, so the destination changes only on
// success.
template <typename T>
bool ExtractRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float start, float stop)
{
    const int n = source.GetKeyCount();
    if (n < 2)
        return false;
    const auto& keys = source.GetKeys();
    const float s = std::clamp(start, keys[0].time, keys[n - 1].time);
    const float e = std::clamp(stop, keys[0].time, keys[n - 1].time);
    // Also catches a range wholly outside the curve, as both ends then clamp to the same key time.
    if (std::fabs(double(s) - e) < 0.001)
        return false;
    int i = ClosestKey(source, s);
    int j = ClosestKey(source, e);
    dynamic_array<KeyframeTpl<T>> out(kMemAnimation);
    // The most that can be needed: both end keys plus keys i to j inclusive.
    out.reserve(size_t(std::max(j - i, 0) + 3));
    // An existing key this close is reused whole, and i moves past it so that it is not added
    // twice.
    if (std::fabs(double(s) - keys[i].time) < 0.001)
        out.push_back(keys[i++]);
    else
    {
        out.push_back(InterpolateAt(source, s));
        if (keys[i].time < s)
            ++i;
    }
    KeyframeTpl<T> endKey;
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
    // Subtracts the requested start, not the clamped one: a cut from 0 on a curve beginning at 1
    // still has its first key at 1.
    for (auto& key : out)
        key.time -= start;
    destination.Assign(out.begin(), out.end());
    return true;
}

// The end tangents are addressed by index, so the time should lie after the last key for the new
// key to close the loop. The key count is read again after AddKey for that reason.
template <typename T>
void LoopingKeyframe(AnimationCurveTpl<T>& curve, float time)
{
    if (curve.GetKeyCount() < 2)
        return;
    const KeyframeTpl<T> first = curve.GetKey(0);
    KeyframeTpl<T> key(time, first.value);
    key.inSlope = key.outSlope = first.outSlope;
    curve.AddKey(key);
    SplineSlopeLoop(curve, 0, 0.0f);
    SplineSlopeLoop(curve, curve.GetKeyCount() - 1, 0.0f);
}

} // namespace

void RecalculateSplineSlope(QuaternionCurve& curve, int index, float bias) { SplineSlope(curve, index, bias); }
void RecalculateSplineSlopeLoop(Vector3Curve& curve, int index, float bias) { SplineSlopeLoop(curve, index, bias); }
void RecalculateSplineSlopeLoop(QuaternionCurve& curve, int index, float bias) { SplineSlopeLoop(curve, index, bias); }
KeyframeTpl<Vector3f> InterpolateKeyframe(const KeyframeTpl<Vector3f>& left, const KeyframeTpl<Vector3f>& right, float time)
{
    return Interpolate(left, right, time);
}
KeyframeTpl<Quaternionf> InterpolateKeyframe(const KeyframeTpl<Quaternionf>& left, const KeyframeTpl<Quaternionf>& right, float time)
{
    return Interpolate(left, right, time);
}
int FindClosestKeyIndex(const Vector3Curve& curve, float time) { return ClosestKey(curve, time); }
int FindClosestKeyIndex(const QuaternionCurve& curve, float time) { return ClosestKey(curve, time); }
bool ExtractCurveRange(const Vector3Curve& source, Vector3Curve& destination, float start, float stop)
{
    return ExtractRange(source, destination, start, stop);
}
bool ExtractCurveRange(const QuaternionCurve& source, QuaternionCurve& destination, float start, float stop)
{
    return ExtractRange(source, destination, start, stop);
}
void AddLoopingKeyframe(Vector3Curve& curve, float time) { LoopingKeyframe(curve, time); }
void AddLoopingKeyframe(QuaternionCurve& curve, float time) { LoopingKeyframe(curve, time); }

void MakeLoopKeyContinuous(QuaternionCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n < 2)
        return;
    KeyframeTpl<Quaternionf> last = curve.GetKey(n - 1);
    // A quaternion and its negation are the same rotation, but a negative dot product would send
    // per-component interpolation the long way round.
    if (Dot(last.value, curve.GetKey(n - 2).value) < 0)
    {
        last.value = Quaternionf(-last.value.x, -last.value.y, -last.value.z, -last.value.w);
        curve.SetKey(n - 1, last);
    }
    SplineSlopeLoop(curve, n - 1, 0.0f);
}

void EnsureQuaternionContinuity(QuaternionCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n < 2)
        return;
    // Comparing key 0 with the last key carries the sign choice across the loop point. Each later
    // key is compared with its neighbour as already flipped, so one pass is enough.
    Quaternionf previous = curve.GetKey(n - 1).value;
    for (int i = 0; i < n; ++i)
    {
        KeyframeTpl<Quaternionf> key = curve.GetKey(i);
        if (Dot(previous, key.value) < 0)
        {
            key.value = Quaternionf(-key.value.x, -key.value.y, -key.value.z, -key.value.w);
            curve.SetKey(i, key);
        }
        previous = key.value;
    }
    // Runs only after all signs are settled, since a tangent taken from a neighbour that flips
    // later would be wrong.
    for (int i = 0; i < n; ++i)
        SplineSlope(curve, i, 0.0f);
}

/*
 * Sets, removes and copies the curves of a clip. SetCurve sends Transform properties to
 * SetTransformCurve, which merges a scalar curve into one component of a vector or quaternion
 * curve, and everything else to a float curve record of its own. A change made by SetCurve ends in
 * ClipWasModified, while EnsureQuaternionContinuity notifies only the states.
 * CopyClipCurvesInRange appends to the destination and sends no notification itself.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/CurveKeyUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>

namespace
{
// Key times closer than this count as the same key, so rounding doesn't produce two keys side by
// side.
constexpr double kSameTime = 0.000002;
const int kNoHint = 0;

// (value, inSlope, outSlope) of the float curve at a time, as the merge samples it.
void SampleForMerge(const AnimationCurve& f, float time, float& value, float& in, float& out)
{
    const int n = f.GetKeyCount();
    if (n == 0)
    {
        value = in = out = 0;
        return;
    }
    if (n == 1)
    {
        value = f.GetKey(0).value;
        in = out = 0;
        return;
    }
    // At least two keys exist from here on, as a segment needs a key at each end.
    const int i = f.FindSegmentIndexWithHint(&kNoHint, time);
    const Keyframe& l = f.GetKey(i);
    const Keyframe& r = f.GetKey(i + 1);
    // On an existing key both of its slopes are taken over, so a corner with different slopes
    // survives. Between keys the curve is smooth, and one slope serves for both sides.
    if (std::fabs(double(time) - l.time) <= kSameTime)
        value = l.value, in = l.inSlope, out = l.outSlope;
    else if (std::fabs(double(time) - r.time) <= kSameTime)
        value = r.value, in = r.inSlope, out = r.outSlope;
    else
    {
        const Keyframe k = InterpolateKeyframe(l, r, time);
        value = k.value;
        in = out = k.inSlope;
    }
}

// Vector keys hold all components at one time, so the key times have to be united first. The
// target gets a key at each source time it lacks, then component c of every target key is
// overwritten with the source sampled there. Merging source keys 0, 0.5 and 1 into target keys 0
// and 1 inserts one at 0.5.
template <typename T>
void MergeComponent(const AnimationCurve& f, int c, AnimationCurveTpl<T>& target)
{
    // The infinity modes belong to the whole curve, and the first component decides them; merging
    // y, z or w leaves them alone.
    if (c == 0)
    {
        target.m_PreInfinity = f.m_PreInfinity;
        target.m_PostInfinity = f.m_PostInfinity;
    }
    // An empty target takes the source's keys as they are, with the other components at zero until
    // they are merged in turn.
    if (target.GetKeyCount() == 0)
    {
        std::vector<KeyframeTpl<T>> keys;
        for (int i = 0; i < f.GetKeyCount(); ++i)
        {
            KeyframeTpl<T> key(f.GetKey(i).time, KeyframeTpl<T>::Zero());
            key.value[c] = f.GetKey(i).value;
            key.inSlope[c] = f.GetKey(i).inSlope;
            key.outSlope[c] = f.GetKey(i).outSlope;
            keys.push_back(key);
        }
        target.Assign(keys.data(), keys.data() + keys.size());
        target.InvalidateCache();
        return;
    }
    for (int i = 0; i < f.GetKeyCount(); ++i)
    {
        const float time = f.GetKey(i).time;
        // One key makes no segment to interpolate in, so it is copied to the new time, which holds
        // the other components constant.
        if (target.GetKeyCount() < 2)
        {
            KeyframeTpl<T> copy = target.GetKey(0);
            copy.time = time;
            target.AddKey(copy);
            continue;
        }
        const int s = target.FindSegmentIndexWithHint(&kNoHint, time);
        const auto& l = target.GetKey(s);
        const auto& r = target.GetKey(s + 1);
        // The inserted key is interpolated from the target itself, which keeps the other
        // components on their course.
        if (std::fabs(double(time) - l.time) >= kSameTime && std::fabs(double(time) - r.time) >= kSameTime)
            target.AddKey(InterpolateKeyframe(l, r, time));
    }
    for (int i = 0; i < target.GetKeyCount(); ++i)
    {
        KeyframeTpl<T> key = target.GetKey(i);
        float value, in, out;
        SampleForMerge(f, key.time, value, in, out);
        key.value[c] = value;
        key.inSlope[c] = in;
        key.outSlope[c] = out;
        target.SetKey(i, key);
    }
    target.InvalidateCache();
}

// Only the last character counts: "m_LocalPosition.y" gives 1. A w is accepted for rotations
// alone, and an empty or other name gives -1.
int ComponentOf(const std::string& property, bool withW)
{
    switch (property.empty() ? '\0' : property.back())
    {
    case 'x':
        return 0;
    case 'y':
        return 1;
    case 'z':
        return 2;
    case 'w':
        return withW ? 3 : -1;
    default:
        return -1;
    }
}

// The position, scale or rotation branch of SetCurve; false when it stopped without a change.
template <typename Records>
bool SetTransformCurve(Records& records, const std::string& path, const std::string& property, const char* wholeName, const char* aliasName,
                       const char* removePrefix, const char* removeSuffix, const AnimationCurve* curve, bool withW)
{
    auto it = std::find_if(records.begin(), records.end(), [&path](const auto& r) { return r.path == path; });
    // No curve means removal. The components share one curve, so only the whole property can be
    // removed, under either of its two names.
    if (!curve)
    {
        if (property != wholeName && property != aliasName)
        {
            ErrorString((std::string(removePrefix) + property + removeSuffix).c_str());
            return false;
        }
        // Nothing was removed, so false spares the caller a needless change notification.
        if (it == records.end())
            return false;
        records.erase(it);
        return true;
    }
    if (it == records.end())
    {
        records.emplace_back();
        records.back().path = path;
        // Adding a record may move the vector's storage, so the iterator is taken afresh.
        it = records.end() - 1;
    }
    const int c = ComponentOf(property, withW);
    if (c < 0)
        ErrorString(("Can't assign curve because " + property + " is not a valid Transform property.").c_str());
    else
        SetCurveComponent(*curve, c, it->curve);
    return true;
}

template <typename Record, typename Curve>
void CopyRange(const std::vector<Record>& from, std::vector<Record>& to, float lo, float hi, bool loop, float loopTime, bool continuous)
{
    for (const Record& source : from)
    {
        Record copy;
        // A curve that yields nothing in the range gets no record in the destination.
        if (!ExtractCurveRange(source.curve, copy.curve, lo, hi))
            continue;
        copy.path = source.path;
        copy.hash = source.hash;
        copy.curve.m_PreInfinity = copy.curve.m_PostInfinity = kCurveWrapClamp;
        if (loop)
        {
            AddLoopingKeyframe(copy.curve, loopTime);
            // Applies to rotations only: q and -q are the same rotation but interpolate along
            // different paths, so the sign of the added key matters.
            if constexpr (std::is_same_v<Curve, QuaternionCurve>)
                if (continuous)
                    MakeLoopKeyContinuous(copy.curve);
        }
        to.push_back(copy);
    }
}
} // namespace

void SetCurveComponent(const AnimationCurve& source, int component, Vector3Curve& target) { MergeComponent(source, component, target); }
void SetCurveComponent(const AnimationCurve& source, int component, QuaternionCurve& target) { MergeComponent(source, component, target); }

void AnimationClip::SetCurve(const std::string& path, int classID, ScriptPPtr script, const std::string& property, const AnimationCurve* curve)
{
    if (classID == -1)
    {
        ErrorString("Can't assign curve because the type does not inherit from Component.");
        return;
    }
    bool changed = true;
    // The prefix picks the branch, so "localRotation.x" and "m_LocalRotation.x" reach the same
    // curve. These names on a class other than 4 are ordinary float curves.
    if (classID == 4 && (BeginsWith(property, "m_LocalRotation") || BeginsWith(property, "localRotation")))
        changed = SetTransformCurve(m_RotationCurves, path, property, "m_LocalRotation", "localRotation", "Can't remove individual animation rotation curve ",
                                    " you must remove the entire animation curve with m_LocalRotation.", curve, true);
    else if (classID == 4 && (BeginsWith(property, "m_LocalPosition") || BeginsWith(property, "localPosition")))
        changed = SetTransformCurve(m_PositionCurves, path, property, "m_LocalPosition", "localPosition", "Can't remove individual position animation curve ",
                                    " you must remove the entire animation curve with m_LocalPosition.", curve, false);
    else if (classID == 4 && (BeginsWith(property, "m_LocalScale") || BeginsWith(property, "localScale")))
        changed = SetTransformCurve(m_ScaleCurves, path, property, "m_LocalScale", "localScale", "Can't remove individual scale animation curve ",
                                    " you must remove the entire animation curve with m_LocalScale.", curve, false);
    else
    {
        // Path, class, attribute and script together identify a float curve; a difference in one
        // of them makes it a separate record.
        auto it = std::find_if(m_FloatCurves.begin(), m_FloatCurves.end(), [&](const FloatCurve& c) {
            return c.classID == classID && c.path == path && c.attribute == property && c.script == script;
        });
        if (!curve)
        {
            if (it == m_FloatCurves.end())
                return;
            m_FloatCurves.erase(it);
        }
        else if (it == m_FloatCurves.end())
        {
            FloatCurve record;
            record.path = path;
            record.attribute = property;
            record.classID = classID;
            record.script = script;
            // The keys are copied, so later edits to the caller's curve don't reach the clip.
            record.curve.Assign(curve->GetKeys().begin(), curve->GetKeys().end());
            record.curve.m_PreInfinity = curve->m_PreInfinity;
            record.curve.m_PostInfinity = curve->m_PostInfinity;
            m_FloatCurves.push_back(record);
        }
        else
        {
            it->curve.Assign(curve->GetKeys().begin(), curve->GetKeys().end());
            it->curve.m_PreInfinity = curve->m_PreInfinity;
            it->curve.m_PostInfinity = curve->m_PostInfinity;
            it->curve.InvalidateCache();
        }
    }
    if (changed)
        ClipWasModified(true);
}

void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    ClipWasModified(true);
}

void AnimationClip::EnsureQuaternionContinuity()
{
    // The leading :: is needed because the member of the same name hides the free function.
    for (auto& c : m_RotationCurves)
        ::EnsureQuaternionContinuity(c.curve);
    NotifyStatesOnly();
}

void CopyClipCurvesInRange(AnimationClip& source, AnimationClip& destination, float a, float b, bool addLoopFrame)
{
    // The bounds may come in either order.
    const float lo = std::min(a, b), hi = std::max(a, b);
    // The loop key lies one sample beyond the range, timed from the range's start: 1 to 3 at 30
    // samples per second gives 2 + 1/30, about 2.033.
    const float loopTime = (hi - lo) + 1.0f / source.GetSampleRate();
    CopyRange<AnimationClip::QuaternionCurve, QuaternionCurve>(source.GetRotationCurves(), destination.GetRotationCurves(), lo, hi, addLoopFrame, loopTime, true);
    CopyRange<AnimationClip::Vector3Curve, Vector3Curve>(source.GetPositionCurves(), destination.GetPositionCurves(), lo, hi, addLoopFrame, loopTime, false);
    CopyRange<AnimationClip::Vector3Curve, Vector3Curve>(source.GetScaleCurves(), destination.GetScaleCurves(), lo, hi, addLoopFrame, loopTime, false);
    // Float records also carry attribute, class and script, which CopyRange doesn't copy, so they
    // have a loop of their own.
    for (const AnimationClip::FloatCurve& from : source.GetFloatCurves())
    {
        AnimationClip::FloatCurve copy;
        if (!ExtractCurveRange(from.curve, copy.curve, lo, hi))
            continue;
        copy.path = from.path;
        copy.attribute = from.attribute;
        copy.classID = from.classID;
        copy.script = from.script;
        copy.hash = from.hash;
        copy.curve.m_PreInfinity = copy.curve.m_PostInfinity = kCurveWrapClamp;
        if (addLoopFrame)
            AddLoopingKeyframe(copy.curve, loopTime);
        destination.GetFloatCurves().push_back(copy);
    }
}

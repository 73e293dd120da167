// Key operations on float curves beyond the curve itself: automatic (spline) tangents, adding
// and moving keys with automatic tangents, interpolating a key between two keys, the key
// closest to a time, cutting a time range out of a curve and closing a curve into a loop.
// Every operation that changes keys invalidates the curve's evaluation caches. Callers check
// key indices; a curve with fewer than two keys is left alone by every tangent operation.
#pragma once

#include "Runtime/Math/AnimationCurve.h"

// Sets key i's in- and out-slope to the automatic tangent: the slope to the neighbour at the
// ends, inside the mix (1 + bias) / 2 of the slope from the left and (1 - bias) / 2 of the
// slope to the right (a time step of 0.00001 or less counts as slope 0).
void RecalculateSplineSlope(AnimationCurve& curve, int index, float bias);
// The same on a curve whose last key repeats the first (the neighbours wrap).
void RecalculateSplineSlopeLoop(AnimationCurve& curve, int index, float bias);
// A key at `time` on the Hermite segment between `left` and `right` (value and slope);
// outside the segment it holds the nearer key's value with slopes 0; a stepped segment holds
// the left value with an infinite slope.
Keyframe InterpolateKeyframe(const Keyframe& left, const Keyframe& right, float time);
// The key nearest to `time` (ties to the earlier key); the curve must have keys.
int FindClosestKeyIndex(const AnimationCurve& curve, float time);
// Replaces `destination`'s keys by `source` between start and stop, shifted to begin at 0;
// false (destination unchanged) for fewer than two keys or an empty range.
bool ExtractCurveRange(const AnimationCurve& source, AnimationCurve& destination, float start, float stop);
// Adds a key at `time` repeating the first key and loops the tangents of both ends.
void AddLoopingKeyframe(AnimationCurve& curve, float time);
// Adds {time, value} with automatic tangents for it and its neighbours; its index, or -1
// (nothing changed) when a key exists at that time.
int AddKeySmoothTangents(AnimationCurve& curve, float time, float value);
// Moves the key at `index` to `key` (a time within 0.00001 of a neighbour keeps the old
// time); its new index, or -1 when the add is refused (the curve then has one key fewer).
int MoveCurveKey(AnimationCurve& curve, int index, const Keyframe& key);
// RecalculateSplineSlope with bias = weight.
void SmoothCurveTangents(AnimationCurve& curve, int index, float weight);

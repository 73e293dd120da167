// The key operations of Runtime/Math/AnimationCurveUtility.h for vector and rotation curves:
// automatic tangents, interpolated keys, the closest key, cutting a range, closing a loop, and
// keeping consecutive rotation keys in one hemisphere. Each applies the float rule per
// component, except where a rotation is held as a whole (a stepped quaternion segment).
#pragma once

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/AnimationCurveUtility.h"

// Automatic tangent of a rotation key (per component).
void RecalculateSplineSlope(QuaternionCurve& curve, int index, float bias);
void RecalculateSplineSlopeLoop(Vector3Curve& curve, int index, float bias);
void RecalculateSplineSlopeLoop(QuaternionCurve& curve, int index, float bias);
KeyframeTpl<Vector3f> InterpolateKeyframe(const KeyframeTpl<Vector3f>& left, const KeyframeTpl<Vector3f>& right, float time);
// Quaternion results are not normalised.
KeyframeTpl<Quaternionf> InterpolateKeyframe(const KeyframeTpl<Quaternionf>& left, const KeyframeTpl<Quaternionf>& right, float time);
int FindClosestKeyIndex(const Vector3Curve& curve, float time);
int FindClosestKeyIndex(const QuaternionCurve& curve, float time);
bool ExtractCurveRange(const Vector3Curve& source, Vector3Curve& destination, float start, float stop);
bool ExtractCurveRange(const QuaternionCurve& source, QuaternionCurve& destination, float start, float stop);
void AddLoopingKeyframe(Vector3Curve& curve, float time);
void AddLoopingKeyframe(QuaternionCurve& curve, float time);
// Flips the last rotation key into the hemisphere of the one before it, then loops its tangent.
void MakeLoopKeyContinuous(QuaternionCurve& curve);
// Flips keys so consecutive keys lie in one hemisphere (starting from the last key), then
// recomputes every tangent.
void EnsureQuaternionContinuity(QuaternionCurve& curve);

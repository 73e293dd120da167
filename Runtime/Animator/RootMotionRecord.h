// The root motion an Animator hands its GameObject with "OnAnimatorMoveBuiltin" (on the sender's
// stack for the duration of the message): a body or character controller that applies the
// motion itself sets `handled`, and the Animator then leaves the Transform alone.
#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

struct RootMotionRecord
{
    Vector3f deltaPosition = Vector3f::zero;        // world space
    Quaternionf rotation = Quaternionf::identity(); // the new world rotation
    float gravityWeight = 0.0f;
    bool handled = false;
};

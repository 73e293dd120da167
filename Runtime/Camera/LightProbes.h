// A baked light-probe set: spherical harmonics at points in space, interpolated for an
// object's position. Least form: no set is ever made here, so objects get no probe lighting.
#pragma once

#include "Runtime/Math/Vector3.h"

class Renderer;

class LightProbes
{
public:
    int GetTetrahedraSize() const { return 0; }
    // Clears the 27 coefficients and the weights; cell -1.
    void GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer, float sh[27], int& cellIndex, float weights[4],
                                   float& t) const
    {
        (void)position;
        (void)renderer;
        for (int i = 0; i < 27; ++i)
            sh[i] = 0.0f;
        for (int i = 0; i < 4; ++i)
            weights[i] = 0.0f;
        cellIndex = -1;
        t = 0.0f;
    }
};

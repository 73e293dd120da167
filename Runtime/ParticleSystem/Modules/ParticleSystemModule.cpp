/*
 * Builds the matrices between a module's space and the simulation space; GetModuleSpaceMatrices
 * takes the forward one from GetModuleToSimulationMatrix and inverts it.
 */
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

bool GetModuleToSimulationMatrix(Matrix4x4f& out, bool simulationInWorldSpace, bool moduleInWorldSpace, const Matrix4x4f& localToWorld)
{
    if (simulationInWorldSpace == moduleInWorldSpace)
    {
        // The output is written on this path too, so a caller may use it without checking the
        // result.
        out.SetIdentity();
        return false;
    }
    if (simulationInWorldSpace)
        out = localToWorld;
    else
        InvertMatrix4x4Affine(localToWorld, out);
    return true;
}

void GetModuleSpaceMatrices(Matrix4x4f& forward, Matrix4x4f& back, bool simulationInWorldSpace, bool moduleInWorldSpace,
                            const Matrix4x4f& localToWorld)
{
    if (!GetModuleToSimulationMatrix(forward, simulationInWorldSpace, moduleInWorldSpace, localToWorld))
    {
        back.SetIdentity();
        return;
    }
    InvertMatrix4x4Affine(forward, back);
}

/*
 * Stores one pointer per optional engine module and hands it back unchanged, and adds two geometry
 * helpers that keep no state. The setters neither lock nor take ownership, so a registered object
 * must outlive its use, and passing null empties the slot again. The bounds helper returns a
 * minimum and maximum corner, the form in which the overlap test takes its first box.
 */
#include "Runtime/Misc/ModuleInterfaces.h"

#include <cmath>
#include <limits>

namespace
{
IAnimationStateNetworkProvider* gAnimationStateNetworkProvider = nullptr;
IPhysics* gPhysics = nullptr;
IRaycast* gRaycast = nullptr;
ITerrainManager* gTerrainManager = nullptr;
IAudio* gAudio = nullptr;
IPhysics2D* gPhysics2D = nullptr;
IAnimation* gAnimation = nullptr;
ColorSpaceSource gColorSpaceSource = nullptr;
} // namespace

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider() { return gAnimationStateNetworkProvider; }
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider) { gAnimationStateNetworkProvider = provider; }
IPhysics* GetIPhysics() { return gPhysics; }
void SetIPhysics(IPhysics* physics) { gPhysics = physics; }
IRaycast* GetIRaycast() { return gRaycast; }
void SetIRaycast(IRaycast* raycast) { gRaycast = raycast; }
ITerrainManager* GetITerrainManager() { return gTerrainManager; }
void SetITerrainManager(ITerrainManager* terrain) { gTerrainManager = terrain; }
IAudio* GetIAudio() { return gAudio; }
void SetIAudio(IAudio* audio) { gAudio = audio; }
void SetIPhysics2D(IPhysics2D* physics2D) { gPhysics2D = physics2D; }
namespace
{
ScriptingCollision2DFactory gCollision2DFactory = nullptr;
}
void SetScriptingCollision2DFactory(ScriptingCollision2DFactory factory) { gCollision2DFactory = factory; }
ScriptingCollision2DFactory GetScriptingCollision2DFactory() { return gCollision2DFactory; }
IAnimation* GetIAnimation() { return gAnimation; }
void SetIAnimation(IAnimation* animation) { gAnimation = animation; }

void SetActiveColorSpaceSource(ColorSpaceSource source) { gColorSpaceSource = source; }

int GetActiveColorSpace()
{
    // Calls the source on each query, so a changed setting shows at once; -1 stands in until a
    // source is registered.
    return gColorSpaceSource ? gColorSpaceSource() : -1;
}

void ComputeSegmentBounds(const float* segments, size_t count, float outMin[3], float outMax[3])
{
    for (int a = 0; a < 3; ++a)
    {
        // Starting inverted lets the first point replace both limits, which is why the two tests
        // below are independent instead of an else-if.
        outMin[a] = std::numeric_limits<float>::infinity();
        outMax[a] = -std::numeric_limits<float>::infinity();
    }
    for (size_t i = 0; i < count; ++i)
    {
        const float* record = segments + i * 7;
        for (int point = 0; point < 2; ++point)
        {
            // Skips the leading value: record 1 starts at float 7, so its end points are floats 8
            // to 10 and 11 to 13.
            const float* p = record + 1 + point * 3;
            for (int a = 0; a < 3; ++a)
            {
                if (p[a] < outMin[a])
                    outMin[a] = p[a];
                if (p[a] > outMax[a])
                    outMax[a] = p[a];
            }
        }
    }
}

bool BoxOverlapsAnyBox(const float boxMin[3], const float boxMax[3], const float* centreExtentBoxes, size_t count)
{
    float centre[3];
    float extent[3];
    for (int a = 0; a < 3; ++a)
    {
        // Corners given in swapped order still work: min 4 and max 2 give half -1, centre 3 and
        // extent 1. The inverted infinite box of an empty segment list gets a NaN centre, fails
        // each comparison and overlaps nothing.
        const float half = (boxMax[a] - boxMin[a]) / 2.0f;
        centre[a] = boxMin[a] + half;
        extent[a] = std::fabs(half);
    }
    for (size_t i = 0; i < count; ++i)
    {
        const float* other = centreExtentBoxes + i * 6;
        bool overlaps = true;
        for (int a = 0; a < 3 && overlaps; ++a)
            overlaps = std::fabs(centre[a] - other[a]) <= extent[a] + other[3 + a];
        if (overlaps)
            return true;
    }
    return false;
}

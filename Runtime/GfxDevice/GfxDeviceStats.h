// Per-frame counters that every draw path of the device feeds.
#pragma once

#include <cstdint>

struct GfxDeviceStats
{
    GfxDeviceStats();
    virtual ~GfxDeviceStats() = default;

    void SetScreenParams(int width, int height, int backBytes, int frontBytes, int depthBytes, int samples);

    // Counters cleared by ResetFrameStats.
    struct Counters
    {
        int32_t reserved[5];
        int32_t drawCalls;
        int32_t triangles;
        int32_t primitives;
        int32_t vertices;
        int32_t batches;
        int32_t batchedDrawCalls;
        int32_t batchedTriangles;
        int32_t batchedVertices;
        int64_t drawTime;  // nanoseconds of the monotonic clock spent in GL draw calls
        int64_t batchTime; // nanoseconds spent building and drawing batches
        int32_t renderTargetChanges;
        int32_t uploads;
        int64_t uploadBytes;
        int32_t dynamicDrawCalls;
        int32_t dynamicPrimitives;
        int32_t dynamicVertices;
        int64_t dynamicDrawTime;
        int32_t shadowCasters; // caster draws queued for shadow maps
    };
    Counters counters;

    int32_t screenWidth;
    int32_t screenHeight;
    int32_t frontBytes;
    int32_t backBytes;
    int32_t depthBytes;
    int32_t samples;
    int32_t screenBytes;
    int32_t reservedScreen[2];
    double frameStart;
    double frameTime;
    bool insideFrameStats;

    void ResetCounters();
    void AddDrawCall(int primitives, int vertices, int64_t time)
    {
        counters.drawCalls += 1;
        counters.triangles += primitives;
        counters.primitives += primitives;
        counters.vertices += vertices;
        counters.drawTime += time;
    }
    void AddDynamicDrawCall(int primitives, int vertices, int64_t time)
    {
        AddDrawCall(primitives, vertices, time);
        counters.dynamicDrawCalls += 1;
        counters.dynamicPrimitives += primitives;
        counters.dynamicVertices += vertices;
        counters.dynamicDrawTime += time;
    }
    void AddUpload(int64_t bytes)
    {
        counters.uploads += 1;
        counters.uploadBytes += bytes;
    }
};

// Monotonic clock used for draw times (nanoseconds) and frame times (seconds).
int64_t GfxGetTicks();
double GfxGetTimeSeconds();

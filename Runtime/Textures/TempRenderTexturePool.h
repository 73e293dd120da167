// The pool of temporary render textures: render loops, image effects and grab passes borrow a
// buffer of a size and format for a moment and give it back; free buffers are reused by later
// requests with the same parameters and destroyed once unused for a number of frames. Buffers
// are referred to by instance ID, so one destroyed elsewhere simply no longer resolves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <set>

class RenderTexture;

// Flags of GetTempBuffer.
enum
{
    kTempBufferCubeMap = 1 << 0,
    kTempBufferDiscardOnReuse = 1 << 1,
    kTempBufferDepthSurfaceOption = 1 << 2
};

// Read-write modes of GetTempBuffer.
enum
{
    kRTReadWriteDefault = 0,
    kRTReadWriteLinear = 1,
    kRTReadWriteSRGB = 2
};

class TempRenderTexturePool
{
public:
    static void Create();
    static void Destroy();

    // Null when the size is 0 or less and no camera size is known (always for cube maps), for
    // cube maps not square and power-of-two sized, and for anti-aliasing other than 1, 2, 4, 8.
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat, int flags, int readWrite, int antiAliasing);
    void ReleaseTempBuffer(RenderTexture* buffer);
    // Destroys the free buffers unused for more than `maximumAge` frames (once per frame, 15).
    void GarbageCollect(int maximumAge);
    void ReleaseAll();

    size_t GetFreeCount() const { return m_Free.size(); }
    size_t GetTakenCount() const { return m_Taken.size(); }

    // Where a request of size 0 gets its size: the current camera's pixel rectangle (false
    // when there is no current camera).
    typedef bool (*CameraSizeSource)(int& width, int& height);
    static void SetCameraSizeSource(CameraSizeSource source);

private:
    struct FreeEntry
    {
        int lastUsedFrame;
        int instanceID;
    };
    std::list<FreeEntry> m_Free;
    std::set<int> m_Taken;
    int m_NameCounter = 0;
    int m_FrameCounter = 0;
};

TempRenderTexturePool& GetTempRenderTexturePool();
// The pool when it exists (null before Create and after Destroy), without making one.
TempRenderTexturePool* GetTempRenderTexturePoolPtr();

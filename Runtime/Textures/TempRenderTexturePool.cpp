/*
 * Lends out render textures for short use and keeps returned ones for later requests with the same
 * settings. GetTempBuffer searches the free list before creating a texture, ReleaseTempBuffer
 * moves one back with the current frame stamp, and GarbageCollect advances the frame counter and
 * destroys entries left unused too long. Both collections hold instance IDs, not pointers, so a
 * texture destroyed elsewhere is noticed at lookup.
 */
#include "Runtime/Textures/TempRenderTexturePool.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstdio>

namespace
{
TempRenderTexturePool* gPool = nullptr;
TempRenderTexturePool::CameraSizeSource gCameraSize = nullptr;

} // namespace

void TempRenderTexturePool::Create()
{
    if (!gPool)
        gPool = new TempRenderTexturePool();
}

void TempRenderTexturePool::Destroy()
{
    delete gPool;
    gPool = nullptr;
}

TempRenderTexturePool* GetTempRenderTexturePoolPtr() { return gPool; }

// Makes the pool on first use, while GetTempRenderTexturePoolPtr may return null.
TempRenderTexturePool& GetTempRenderTexturePool()
{
    TempRenderTexturePool::Create();
    return *gPool;
}

void TempRenderTexturePool::SetCameraSizeSource(CameraSizeSource source) { gCameraSize = source; }

RenderTexture* TempRenderTexturePool::GetTempBuffer(int width, int height, int depthFormat, int colorFormat, int flags, int readWrite,
                                                   int antiAliasing)
{
    const bool device = IsGfxDeviceCreated();
    const int defaultFormat = device ? GetGfxDevice().GetDefaultRTFormat() : kRTFormatARGB32;
    const int hdrFormat = device ? GetGfxDevice().GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    // Defaults become concrete formats first, because free textures are compared by their concrete
    // format.
    if (colorFormat == kRTFormatDefault)
        colorFormat = defaultFormat;
    else if (colorFormat == kRTFormatDefaultHDR)
        colorFormat = hdrFormat;
    const bool linear = GetActiveColorSpace() == 1;
    const bool wantsSRGB = readWrite == kRTReadWriteSRGB || (readWrite == kRTReadWriteDefault && linear);
    // Same rule as RenderTexture::SetSRGBReadWrite. If the two differed, a returned texture would
    // not match the request that created it.
    const bool srgb = wantsSRGB && linear && colorFormat != hdrFormat;
    const bool cube = (flags & kTempBufferCubeMap) != 0;
    // A size of zero or less means the camera's size. Cube maps cannot use it, and without a
    // source the request fails.
    if (width <= 0 || height <= 0)
    {
        if (cube || !gCameraSize || !gCameraSize(width, height))
            return nullptr;
    }
    if (cube && (!IsPowerOfTwoSide(width) || width != height))
        return nullptr;
    if (antiAliasing < 1 || antiAliasing > 8 || !IsPowerOfTwoSide(antiAliasing))
        return nullptr;
    const int dimension = cube ? kTexDimCUBE : kTexDim2D;
    const bool depthOption = (flags & kTempBufferDepthSurfaceOption) != 0;

    // Only an exact match is reused. Entries whose object is gone are passed over here and removed
    // by GarbageCollect.
    for (auto it = m_Free.begin(); it != m_Free.end(); ++it)
    {
        RenderTexture* rt = DynamicCast<RenderTexture>(LookupInstanceID(it->instanceID));
        if (!rt || rt->GetDepthFormat() != depthFormat || rt->GetColorFormat() != colorFormat || rt->GetTextureDimension() != dimension ||
            rt->GetSRGBReadWrite() != srgb || rt->GetAntiAliasing() != antiAliasing || rt->GetDepthSurfaceOption() != depthOption ||
            rt->GetWidth() != width || rt->GetHeight() != height)
            continue;
        // The ID is copied before the erase, which invalidates the iterator; the loop is left
        // right after.
        m_Taken.insert(it->instanceID);
        m_Free.erase(it);
        // Undoes filter or wrap changes made by the previous borrower.
        rt->GetSettings().Reset();
        rt->GetSettings().m_WrapMode = kTexWrapClamp;
        rt->ApplyTextureSettings();
        const bool discard = (flags & kTempBufferDiscardOnReuse) != 0;
        rt->SetDiscardOnReuse(discard);
        if (discard && device)
            rt->DiscardContents();
        return rt;
    }

    ++m_NameCounter;
    RenderTexture* rt = static_cast<RenderTexture*>(Object::CreateByClassID(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (!rt)
        return nullptr;
    rt->Reset();
    rt->SetHideFlags(4);
    char name[32];
    std::snprintf(name, sizeof(name), "TempBuffer %d", m_NameCounter);
    rt->SetName(name);
    // Settings come before waking, which checks them and lists the texture. The format precedes
    // the sRGB flag, which depends on it. No surfaces are made yet.
    rt->SetWidth(width);
    rt->SetHeight(height);
    rt->SetColorFormat(colorFormat);
    rt->SetDepthFormat(depthFormat);
    rt->SetDimension(dimension);
    rt->SetSRGBReadWrite(srgb);
    rt->SetAntiAliasing(antiAliasing);
    rt->SetDepthSurfaceOption(depthOption);
    rt->SetDiscardOnReuse((flags & kTempBufferDiscardOnReuse) != 0);
    rt->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    m_Taken.insert(rt->GetInstanceID());
    return rt;
}

void TempRenderTexturePool::ReleaseTempBuffer(RenderTexture* buffer)
{
    if (!buffer)
        return;
    // A second release of the same buffer also ends here, since the first took it out of the set.
    auto it = m_Taken.find(buffer->GetInstanceID());
    if (it == m_Taken.end())
    {
        ErrorStringInstanceID("Attempting to release RenderTexture that were not gotten as a temp buffer", buffer->GetInstanceID());
        return;
    }
    m_Taken.erase(it);
    m_Free.push_back({m_FrameCounter, buffer->GetInstanceID()});
}

// Each call counts as one frame. With a maximum age of 2, a buffer released at counter 10 survives
// at 11 and 12 and is destroyed at 13.
void TempRenderTexturePool::GarbageCollect(int maximumAge)
{
    ++m_FrameCounter;
    for (auto it = m_Free.begin(); it != m_Free.end();)
    {
        const int age = m_FrameCounter - it->lastUsedFrame;
        if (age > maximumAge || age < 0)
        {
            if (Object* o = LookupInstanceID(it->instanceID))
                DestroySingleObject(o);
            it = m_Free.erase(it);
        }
        else
            ++it;
    }
}

// Also destroys buffers still on loan, so borrowers must not use their pointers afterwards.
void TempRenderTexturePool::ReleaseAll()
{
    for (int id : m_Taken)
        if (Object* o = LookupInstanceID(id))
            DestroySingleObject(o);
    for (const FreeEntry& e : m_Free)
        if (Object* o = LookupInstanceID(e.instanceID))
            DestroySingleObject(o);
    m_Taken.clear();
    m_Free.clear();
}

// A camera's image filters (scripts' OnRenderImage): the camera draws into a temporary target,
// then each filter draws from the previous result into the next, ping-ponging between two
// textures, the last one into the camera's real target. Filters marked opaque run after the
// opaque objects (the transparent ones draw over their result); the others after the camera.
#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class RenderTexture;
namespace Quarn
{
class Component;
}

typedef void (*ImageFilterFunction)(Quarn::Component* component, RenderTexture* source, RenderTexture* destination);

struct ImageFilterEntry
{
    Quarn::Component* component = nullptr;
    ImageFilterFunction invoke = nullptr;
    bool transformsToLDR = false;
    bool opaque = false;
    // The component's instance id, so a run can tell a component destroyed by an earlier filter.
    int componentID = 0;
};

// The index of the component in its game object's list; -1 when it has none or is not there.
int GetComponentIndexInGameObject(const Quarn::Component& component);

class ImageFilterChain
{
public:
    ImageFilterChain() = default;
    ~ImageFilterChain();
    ImageFilterChain(const ImageFilterChain&) = delete;
    ImageFilterChain& operator=(const ImageFilterChain&) = delete;

    // Into the opaque or the final list, after every entry whose component comes no later on
    // the game object.
    void Add(const ImageFilterEntry& entry);
    // Every entry of either list with this component and function.
    void Remove(const ImageFilterEntry& entry);
    bool IsEmpty() const { return m_Opaque.empty() && m_Final.empty(); }
    const dynamic_array<ImageFilterEntry>& GetOpaqueFilters() const { return m_Opaque; }
    const dynamic_array<ImageFilterEntry>& GetFinalFilters() const { return m_Final; }

    RenderTexture* GetFirstTarget() const { return m_FirstTarget; }
    RenderTexture* GetLastTarget() const { return m_LastTarget; }
    RenderTexture* GetTargetAfterOpaque(bool copyThrough, bool grabbed) const;

    // Takes the two temporary targets a frame of filters needs.
    void Prepare(bool copyThrough, bool hdr, int antiAliasing);
    // Runs one phase's list from its source into `finalTarget` (null: the back buffer).
    void Run(RenderTexture* finalTarget, bool copyThrough, bool opaquePhase, bool grabbed, bool hdr);

    RenderTexture* ReplaceTemporary(RenderTexture* texture, bool linear);
    void ReleaseTemporary(RenderTexture*& texture);

private:
    dynamic_array<ImageFilterEntry> m_Opaque{kMemRenderer};
    dynamic_array<ImageFilterEntry> m_Final{kMemRenderer};
    RenderTexture* m_FirstTarget = nullptr;
    RenderTexture* m_SecondTarget = nullptr;
    RenderTexture* m_LastTarget = nullptr;
};

// A camera-sized temporary for filters, marked upright.
RenderTexture* GetImageFilterTemporary(bool withDepth, bool hdr, bool linear, int antiAliasing);

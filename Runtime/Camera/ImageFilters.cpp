/*
 * Keeps a camera's filter entries in component order and passes an image through them with as few
 * pooled textures as it can. Prepare takes the two member targets, Run for the opaque phase draws
 * from the first, and Run for the final phase starts from whatever GetTargetAfterOpaque names and
 * then gives both targets back. Further textures taken inside Run go back to the pool before it
 * returns. Whoever releases or replaces a texture must also update the member that points to it,
 * because the destructor releases what the members still hold.
 */
#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/GLES20/RenderSurfaceGLES20.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Materials/GraphicsBlit.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Textures/LowerResBlit.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"

namespace
{
// Shared by the chains of every camera, so the error in Prepare is logged once and not each frame.
bool g_UnsupportedLogged = false;

bool FiltersSupported() { return gGraphicsCaps.hasRenderToTexture && gGraphicsCaps.npotRenderTextureSupport != kNPOTNone; }

bool IsBackBuffer(RenderSurfaceHandle surface) { return surface && surface->backBuffer; }

// An entry with id 0 was added without a component, so it counts as alive. The others are looked
// up by id, because the raw pointer may dangle after a destroy.
bool ComponentAlive(const ImageFilterEntry& entry)
{
    return entry.componentID == 0 || PPtr<Object>::FromInstanceID(entry.componentID).Resolve() != nullptr;
}

dynamic_array<ImageFilterEntry>& ListFor(dynamic_array<ImageFilterEntry>& opaque, dynamic_array<ImageFilterEntry>& final, bool isOpaque)
{
    return isOpaque ? opaque : final;
}
} // namespace

// Compares addresses, so two components of the same type on one object still get different
// indices.
int GetComponentIndexInGameObject(const Quarn::Component& component)
{
    const Quarn::GameObject* go = component.GetGameObjectPtr();
    if (!go)
        return -1;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (&go->GetComponentAtIndex(i) == &component)
            return i;
    return -1;
}

RenderTexture* GetImageFilterTemporary(bool withDepth, bool hdr, bool linear, int antiAliasing)
{
    GfxDevice& device = GetGfxDevice();
    // The device's default follows the active target, which inside a chain may be an HDR
    // temporary: an LDR temporary never takes the HDR format from it.
    int format = hdr ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat();
    if (!hdr && format == device.GetDefaultHDRRTFormat())
        format = kRTFormatARGB32;
    // In linear colour space an LDR temporary is read and written as sRGB, while an HDR one stays
    // linear.
    RenderTexture* texture = GetTempRenderTexturePool().GetTempBuffer(-1, -1, withDepth ? kDepthFormat24 : 0, format, 0,
                                                                      linear && !hdr ? kRTReadWriteSRGB : kRTReadWriteLinear, antiAliasing);
    if (texture)
        texture->FixTexelSizeSign(true);
    return texture;
}

ImageFilterChain::~ImageFilterChain()
{
    ReleaseTemporary(m_FirstTarget);
    ReleaseTemporary(m_SecondTarget);
}

// Searches from the back for the insertion point. With components at indices 1 and 3 in the list,
// a new one at index 2 passes the 3, stops at the 1 and lands between them. Entries with equal
// indices keep the order in which they were added.
void ImageFilterChain::Add(const ImageFilterEntry& entry)
{
    ImageFilterEntry added = entry;
    // The id is taken now, while the component is known to exist; ComponentAlive depends on it
    // later.
    if (added.component && added.componentID == 0)
        added.componentID = added.component->GetInstanceID();
    dynamic_array<ImageFilterEntry>& list = ListFor(m_Opaque, m_Final, added.opaque);
    const int position = added.component ? GetComponentIndexInGameObject(*added.component) : -1;
    size_t at = list.size();
    while (at > 0)
    {
        const ImageFilterEntry& before = list[at - 1];
        // The alive test must come first, since the index lookup dereferences the component. A
        // dead entry or one without a component ends the search, so the new entry goes right after
        // it.
        if (!ComponentAlive(before) || !before.component || GetComponentIndexInGameObject(*before.component) <= position)
            break;
        --at;
    }
    list.insert(list.begin() + at, added);
}

void ImageFilterChain::Remove(const ImageFilterEntry& entry)
{
    for (dynamic_array<ImageFilterEntry>* list : {&m_Opaque, &m_Final})
        for (size_t i = list->size(); i-- > 0;)
            if ((*list)[i].component == entry.component && (*list)[i].invoke == entry.invoke)
                list->erase(list->begin() + i);
}

// With opaque filters present, this condition is the same as the one that picks the opaque phase's
// destination in Run. The two must change together, or the final phase would read a texture that
// the opaque phase did not write.
RenderTexture* ImageFilterChain::GetTargetAfterOpaque(bool copyThrough, bool grabbed) const
{
    if (!m_Opaque.empty() && (!m_Final.empty() || copyThrough) && (copyThrough || !grabbed))
        return m_SecondTarget;
    return m_FirstTarget;
}

void ImageFilterChain::Prepare(bool copyThrough, bool hdr, int antiAliasing)
{
    if (IsEmpty() && !copyThrough)
        return;
    if (!FiltersSupported())
    {
        if (!g_UnsupportedLogged)
        {
            ErrorString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
            g_UnsupportedLogged = true;
        }
        return;
    }
    const bool linear = GetActiveColorSpace() == 1;
    // Targets left from an earlier Prepare go back first, so preparing twice does not leak them.
    ReleaseTemporary(m_FirstTarget);
    ReleaseTemporary(m_SecondTarget);
    // Only the first target gets a depth buffer, as the camera draws its objects into it.
    m_FirstTarget = GetImageFilterTemporary(true, hdr, linear, antiAliasing);
    // The second target receives the result of the opaque filters, so a single one that outputs
    // LDR makes it LDR.
    bool hdr2 = hdr;
    for (const ImageFilterEntry& e : m_Opaque)
        if (e.transformsToLDR)
            hdr2 = false;
    m_SecondTarget = GetImageFilterTemporary(false, hdr2, linear, antiAliasing);
}

RenderTexture* ImageFilterChain::ReplaceTemporary(RenderTexture* texture, bool linear)
{
    if (!texture)
        return nullptr;
    // The replacement is taken before the old texture is released, so the pool cannot hand the
    // same texture straight back.
    RenderTexture* replacement = GetImageFilterTemporary(false, false, linear, 1);
    GetTempRenderTexturePool().ReleaseTempBuffer(texture);
    if (texture == m_FirstTarget)
        m_FirstTarget = replacement;
    else if (texture == m_SecondTarget)
        m_SecondTarget = replacement;
    return replacement;
}

// The argument may be one of the members or a local copy of one. The members are cleared as well,
// so that a texture released through a local is not released again by the destructor.
void ImageFilterChain::ReleaseTemporary(RenderTexture*& texture)
{
    if (!texture)
        return;
    GetTempRenderTexturePool().ReleaseTempBuffer(texture);
    if (m_FirstTarget == texture)
        m_FirstTarget = nullptr;
    if (m_SecondTarget == texture)
        m_SecondTarget = nullptr;
    texture = nullptr;
}

void ImageFilterChain::Run(RenderTexture* finalTarget, bool copyThrough, bool opaquePhase, bool grabbed, bool hdr)
{
    if (!FiltersSupported())
        return;
    const bool linear = GetActiveColorSpace() == 1;
    GfxDevice& device = GetGfxDevice();
    m_LastTarget = RenderTexture::GetActive();

    RenderTexture* source;
    RenderTexture* destination;
    if (opaquePhase)
    {
        source = m_FirstTarget;
        destination = (!m_Final.empty() && !grabbed) || copyThrough ? m_SecondTarget : finalTarget;
    }
    else
    {
        source = GetTargetAfterOpaque(copyThrough, grabbed);
        destination = finalTarget;
    }

    FilterPassState& state = GetFilterPassState();
    // The saved copy is written back at the end, so a chain run from inside another chain's filter
    // leaves the outer state as it was. A return added between the two would have to restore it
    // too.
    const FilterPassState saved = state;
    state.insideFilter = false;
    state.chainSource = source;
    state.chainFinalTarget = destination;

    // A filter may disable or destroy a filter component (its own or another's), which takes
    // entries out of the live list: the run walks the list as it was when it began and skips
    // the entries whose component is gone by their turn.
    const dynamic_array<ImageFilterEntry> list(opaquePhase ? m_Opaque : m_Final);
    // With three live filters, source A and destination D, the passes are A to B, B to A and A to
    // D. B is the only texture taken on the way.
    const size_t n = list.size();
    RenderTexture* current = source;
    RenderTexture* spare = nullptr;
    bool hdrNow = hdr;
    for (size_t k = 0; k < n; ++k)
    {
        const ImageFilterEntry& entry = list[k];
        if (!ComponentAlive(entry))
            continue;
        bool last = true;
        // The look ahead is repeated on each turn because an earlier filter may have destroyed
        // later components. Whichever entry finds no live one behind it writes to the destination.
        for (size_t j = k + 1; j < n && last; ++j)
            last = !ComponentAlive(list[j]);

        RenderTexture* into;
        if (last)
            into = destination;
        else
        {
            // From the first LDR filter on, HDR precision is not needed, so an HDR spare is
            // swapped for an LDR one. Without a spare, the next step takes an LDR texture
            // directly.
            if (entry.transformsToLDR && hdrNow)
            {
                spare = ReplaceTemporary(spare, linear);
                hdrNow = false;
            }
            if (!spare)
                spare = GetImageFilterTemporary(false, hdrNow, linear, 1);
            into = spare;
        }

        state.insideFilter = true;
        RenderSurfaceHandle color, depth;
        GetImageFilterTargetSurfaces(into, color, depth);
        // The old colour contents of a temporary are dropped before the filter draws, so a filter
        // cannot build on what was there.
        if (color && !IsBackBuffer(color))
            device.DiscardContents(color);
        if (depth)
        {
            // Depth shared with the chain's source or belonging to the back buffer may still be
            // needed, so it is kept instead of discarded.
            if ((source && depth == source->GetDepthSurfaceHandle()) || IsBackBuffer(depth))
                device.HintSurfaceReuse(depth);
            else
                device.DiscardContents(depth);
        }
        entry.invoke(entry.component, current, into);
        state.insideFilter = false;

        RenderTexture* spareBefore = spare;
        // After the switch to LDR, the texture just read is not reused as a spare, which keeps HDR
        // textures out of the later passes.
        if (entry.transformsToLDR && hdr && !hdrNow)
        {
            ReleaseTemporary(current);
            spare = nullptr;
        }
        else
        {
            spare = current;
            if (current)
                current->FixTexelSizeSign(true);
        }
        // After the last filter, `into` is the destination, which the chain must not release.
        // Current takes the old spare instead, so the cleanup below finds both temporaries.
        current = last ? spareBefore : into;
        if (last)
            break;
    }

    // With no final filters, nothing has moved the image to the camera's target yet, so it is
    // copied there.
    if (!opaquePhase && copyThrough && n == 0)
    {
        GraphicsBlitCopy(current, finalTarget);
        m_LastTarget = finalTarget;
    }
    else if (n != 0)
        m_LastTarget = destination;

    TempRenderTexturePool& pool = GetTempRenderTexturePool();
    // The two member targets are left out because the final phase still needs them after the
    // opaque one.
    auto release = [&](RenderTexture* t) {
        if (t && t != m_FirstTarget && t != m_SecondTarget)
            pool.ReleaseTempBuffer(t);
    };
    release(spare);
    if (current != spare)
        release(current);

    if (!opaquePhase)
    {
        // The second target goes back to the pool just below, so m_LastTarget gives up its pointer
        // to it.
        if (m_LastTarget == m_SecondTarget && m_SecondTarget)
            m_LastTarget = nullptr;
        ReleaseTemporary(m_FirstTarget);
        ReleaseTemporary(m_SecondTarget);
    }
    device.SetSRGBWrite(false);
    state = saved;
}

/*
 * Carries changes of a texture's settings to the two places that use them: sampling state goes to
 * the device, mip bias and UV scale go to the texture environments registered as users. A setter
 * stores the new value and calls ApplyTextureSettings, which does both the device call and the mip
 * bias notification. The anisotropy clamp, the quality limit and the map of device IDs are shared
 * by the whole process, and changing the mode or the limit walks the existing textures to bring
 * them into line. Class registration installs the hooks through which texture environments reach a
 * texture, and leaves the built-in textures until graphics has started.
 */
#include "Runtime/Textures/Texture.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/TexEnv.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/GLES20/TextureUploadGLES20.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Textures/BuiltinTextures.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// These starting values are the clamp that mode 1 sets. SetGlobalAnisoLimit returns early for an
// unchanged mode, so the three must agree from the start.
int gUserMinAniso = 1;
int gUserMaxAniso = 16;
int gAnisoMode = 1;
int gTextureQualityLimit = 0;
void (*gReloadProceduralHook)(bool, bool) = nullptr;
const int kForcedMinAniso = 9;
const int kMaxAniso = 16;

// Built on first use, so it is ready whenever the first ID is registered. The map does not own its
// textures; each entry has to be erased before its texture goes away.
std::unordered_map<TextureID, Texture*>& DeviceIDMap()
{
    static std::unordered_map<TextureID, Texture*> map;
    return map;
}
} // namespace

// --- GLTextureSettings ---

void GLTextureSettings::Validate()
{
    m_FilterMode = std::min(std::max(m_FilterMode, 0), 2);
    m_WrapMode = std::min(std::max(m_WrapMode, 0), 1);
}

// A level of 0 opts a texture out even when anisotropy is forced, while the default level of 1 is
// raised to 9 in that mode. The upper limit is applied last, so it wins if the two limits ever
// cross.
void GLTextureSettings::Apply(TextureID texture, int dimension, bool hasMipmaps, int) const
{
    int filter = m_FilterMode;
    int aniso = 1;
    if (m_Aniso != 0 && m_FilterMode != kTexFilterNearest)
        aniso = std::min(std::max(m_Aniso, gUserMinAniso), gUserMaxAniso);
    if (!IsGfxDeviceCreated())
        return;
    GetGfxDevice().SetTextureParams(texture, dimension, filter, m_WrapMode, aniso, hasMipmaps);
}

// One template serves reading and writing, so both pass the fields in the same order.
template <typename TransferFunction>
void GLTextureSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_FilterMode, "m_FilterMode");
    transfer.Transfer(m_Aniso, "m_Aniso");
    transfer.Transfer(m_MipBias, "m_MipBias");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
}

// The template body is visible only in this source file, so each transfer type used elsewhere
// needs its instantiation here to link.
template void GLTextureSettings::Transfer(BinaryReadTransfer&);
template void GLTextureSettings::Transfer(BinaryWriteTransfer&);
template void GLTextureSettings::Transfer(RemapPPtrTransfer&);
template void GLTextureSettings::Transfer(::TypeTreeTransfer&);

// --- Texture ---

Texture::Texture(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    if (IsGfxDeviceCreated())
        m_TexID = GetGfxDevice().CreateTextureID();
    else
    {
        // Without a device (tools, tests of stored data) IDs still have to be unique and non-zero.
        static uint32_t next = 0x40000000;
        // The counter is raised before use, so the first such ID is 0x40000001.
        m_TexID = TextureID(++next);
    }
}

Texture::~Texture()
{
    // Must come before the free, because it walks m_Users to clear the back-links. If
    // ReleaseMainThreadResources ran earlier, the ID and the user count are already 0 and this
    // does nothing.
    ReleaseTextureResources();
    QUARN_FREE(kMemDynamicArray, m_Users);
}

bool Texture::ReleaseMainThreadResources()
{
    ReleaseTextureResources();
    return true;
}

void Texture::ReleaseTextureResources()
{
    if (m_TexID != 0)
    {
        // The map entry goes first, so a freed ID that the device hands out again cannot lead to
        // this texture.
        UnregisterDeviceTextureID(m_TexID);
        if (IsGfxDeviceCreated())
            GetGfxDevice().FreeTextureID(m_TexID);
        m_TexID = 0;
    }
    // Users may outlive the texture, so each back-link is cleared to keep it from dangling.
    for (int i = 0; i < m_UserCount; ++i)
    {
        m_Users[i]->texture = nullptr;
        m_Users[i]->textureUserIndex = 0;
    }
    m_UserCount = 0;
}

void Texture::Reset()
{
    Super::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

int Texture::GetActiveTextureColorSpace() const { return GetActiveColorSpace() == 1 ? m_ColorSpace : 0; }

void Texture::ApplyTextureSettings()
{
    // The virtual getters let a derived class supply its own ID, dimension and mip state. The
    // device call leaves out the mip bias, hence the separate notification.
    m_TextureSettings.Apply(GetDeviceTextureID(), GetTextureDimension(), HasMipmaps(), GetActiveTextureColorSpace());
    NotifyMipBiasChanged();
}

void Texture::SetFilterMode(int mode)
{
    // Only a change made through the setters is noticed. A value written through GetSettings stays
    // unapplied, and setting that same value afterwards returns here.
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplyTextureSettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplyTextureSettings();
}

void Texture::SetMipBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplyTextureSettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    // Stored unclamped: a level of 30 stays 30 here and is cut to the current limits at each
    // apply, so it follows later changes of the mode.
    m_TextureSettings.m_Aniso = level;
    ApplyTextureSettings();
}

void Texture::SetLightmapFormat(int format)
{
    if (m_LightmapFormat == format)
        return;
    m_LightmapFormat = format;
    ApplyTextureSettings();
}

void Texture::SetSRGBAndApply(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    // SetSRGBFlag stores the same value without applying it.
    m_ColorSpace = colorSpace;
    ApplyTextureSettings();
}

// --- Users ---

int Texture::AddTexEnvUser(Chromaton::TexEnv* env)
{
    // The capacity grows 0, 1, 2, 4 and so on, which keeps repeated adds cheap.
    if (m_UserCount == m_UserCapacity)
    {
        const int capacity = m_UserCapacity ? m_UserCapacity * 2 : 1;
        auto* users = static_cast<Chromaton::TexEnv**>(QUARN_MALLOC(kMemDynamicArray, sizeof(Chromaton::TexEnv*) * size_t(capacity)));
        // With no users yet m_Users can be null, which memcpy must not be given even for zero
        // bytes.
        if (m_UserCount)
            std::memcpy(users, m_Users, sizeof(Chromaton::TexEnv*) * size_t(m_UserCount));
        QUARN_FREE(kMemDynamicArray, m_Users);
        m_Users = users;
        m_UserCapacity = capacity;
    }
    // Both back-links are overwritten without a look at the old ones, so an environment has to
    // leave its previous texture before it joins this one.
    env->texture = this;
    env->textureUserIndex = m_UserCount;
    m_Users[m_UserCount] = env;
    return m_UserCount++;
}

void Texture::RemoveTexEnvUser(Chromaton::TexEnv* env, int index)
{
    // The index must still name this very environment; a stale one would otherwise remove somebody
    // else.
    if (index < 0 || index >= m_UserCount || m_Users[index] != env)
        return;
    m_Users[index] = m_Users[m_UserCount - 1];
    // If the removed user is itself the last one, this writes to its own index, so the reset to -1
    // has to come afterwards.
    m_Users[index]->textureUserIndex = index;
    --m_UserCount;
    env->texture = nullptr;
    env->textureUserIndex = -1;
}

void Texture::NotifyMipBiasChanged()
{
    for (int i = 0; i < m_UserCount; ++i)
        m_Users[i]->SetMipBias(m_TextureSettings.m_MipBias);
}

void Texture::NotifyUVScaleChanged()
{
    for (int i = 0; i < m_UserCount; ++i)
        m_Users[i]->SetTextureScaleFactors(m_UVScaleX, m_UVScaleY);
}

// --- Global state ---

void Texture::SetAnisoLimits(int minimum, int maximum)
{
    // Takes effect at the next apply; no texture is updated from here.
    gUserMinAniso = minimum;
    gUserMaxAniso = maximum;
    if (minimum < 1)
        ErrorString("gUserMinAniso < 1");
    if (maximum > 16)
        ErrorString("gUserMaxAniso > 16");
}

void Texture::GetAnisoLimits(int& minimum, int& maximum)
{
    minimum = gUserMinAniso;
    maximum = gUserMaxAniso;
}

int Texture::GetGlobalAnisoMode() { return gAnisoMode; }

void Texture::SetGlobalAnisoLimit(int mode)
{
    if (mode == gAnisoMode)
        return;
    gAnisoMode = mode;
    if (mode == 0)
        SetAnisoLimits(1, 1);
    else if (mode == 2)
        SetAnisoLimits(kForcedMinAniso, kMaxAniso);
    else
        SetAnisoLimits(1, kMaxAniso);
    // The limits have to be in place by now, since each apply below reads them. The search by the
    // base class ID also finds derived classes such as Texture2D.
    std::vector<Object*> textures;
    Object::FindObjectsOfType(kClassID, &textures, false);
    for (Object* o : textures)
        static_cast<Texture*>(o)->ApplyTextureSettings();
}

int Texture::GetTextureQualityLimit() { return gTextureQualityLimit; }

void Texture::SetTextureQualityLimit(int limit, bool reload)
{
    if (limit == gTextureQualityLimit)
        return;
    // Stored before the reload so that the uploads below use it. Without a reload, textures
    // already on the device stay as they are until they are next uploaded.
    gTextureQualityLimit = limit;
    if (!reload)
        return;
    // Collects instance IDs and not pointers, and looks each one up at its turn, so an object that
    // no longer exists gives null and is skipped.
    std::vector<int> ids;
    Object::FindInstanceIDsOfType(kClassID, &ids, false);
    for (int id : ids)
        if (Texture* t = DynamicCast<Texture>(LookupInstanceID(id)))
        {
            t->ReleaseDeviceTexture(false);
            t->RestoreDeviceTexture();
        }
    // Both flags are true because the loop has released and restored.
    if (gReloadProceduralHook)
        gReloadProceduralHook(true, true);
}

void Texture::ReloadAllTextures(bool unload, bool reload)
{
    std::vector<int> ids;
    Object::FindInstanceIDsOfType(kClassID, &ids, true);
    for (int id : ids)
        if (Texture* t = DynamicCast<Texture>(LookupInstanceID(id)))
        {
            // When both flags are set, each texture is released and restored before the next one
            // is touched.
            if (unload)
                t->ReleaseDeviceTexture(false);
            if (reload)
                t->RestoreDeviceTexture();
        }
    if (gReloadProceduralHook)
        gReloadProceduralHook(unload, reload);
}

void Texture::SetReloadProceduralTexturesHook(void (*hook)(bool, bool)) { gReloadProceduralHook = hook; }

// Registering an ID again replaces its earlier entry.
void Texture::RegisterDeviceTextureID(TextureID id, Texture* texture) { DeviceIDMap()[id] = texture; }

void Texture::UnregisterDeviceTextureID(TextureID id) { DeviceIDMap().erase(id); }

Texture* Texture::FindTextureByDeviceID(TextureID id)
{
    auto it = DeviceIDMap().find(id);
    return it == DeviceIDMap().end() ? nullptr : it->second;
}

template <typename TransferFunction>
void Texture::Transfer(TransferFunction& transfer)
{
    // Passes on the base class's fields alone; the sampling settings are not transferred here.
    Super::Transfer(transfer);
}

template void Texture::Transfer(BinaryReadTransfer&);
template void Texture::Transfer(BinaryWriteTransfer&);
template void Texture::Transfer(RemapPPtrTransfer&);
template void Texture::Transfer(::TypeTreeTransfer&);

bool HasNPOTSupport(bool requireFull)
{
    // Restricted support satisfies only the weaker question. The comparison relies on kNPOTNone
    // being the lowest value.
    return requireFull ? gGraphicsCaps.npotSupport == kNPOTFull : gGraphicsCaps.npotSupport > kNPOTNone;
}

namespace
{
// What the texture classes need from the graphics start: the device's software decoder and the
// built-in textures.
void OnGraphicsStarted()
{
    SetTextureDecompressor(&DecompressTextureImage);
    CreateBuiltinTextures();
}

// What texture environments ask of a texture object (the shader language sits below this area).
void InstallTexEnvTextureHooks()
{
    Chromaton::TexEnvTextureHooks hooks;
    hooks.getTextureID = [](Texture* t) { return t->GetDeviceTextureID(); };
    hooks.getDimension = [](Texture* t) { return t->GetTextureDimension(); };
    hooks.getTexelSize = [](Texture* t, float out[4]) {
        out[0] = t->GetTexelSizeX();
        out[1] = t->GetTexelSizeY();
        // The last two entries are the device size, which equals the pixel size unless a derived
        // class overrides it.
        out[2] = float(t->GetDeviceWidth());
        out[3] = float(t->GetDeviceHeight());
    };
    hooks.getUVScale = [](Texture* t, float out[2]) {
        out[0] = t->GetUVScaleX();
        out[1] = t->GetUVScaleY();
    };
    hooks.getMipBias = [](Texture* t) { return t->GetMipBias(); };
    hooks.addUser = [](Texture* t, Chromaton::TexEnv* env) { return t->AddTexEnvUser(env); };
    // The hook receives only an index, so the environment is looked up from it. The range check
    // has to come first, because GetTexEnvUser reads the array unchecked.
    hooks.removeUser = [](Texture* t, int index) {
        if (index >= 0 && index < t->GetTexEnvUserCount())
            t->RemoveTexEnvUser(t->GetTexEnvUser(index), index);
    };
    Chromaton::SetTexEnvTextureHooks(hooks);
}

void InitializeTextureClasses()
{
    // The hooks are installed at once, while the decompressor and built-in textures wait for the
    // graphics callback.
    InstallTexEnvTextureHooks();
    GlobalCallbackArrays(kDidInitializeGraphicsCallbacks).Register(&OnGraphicsStarted);
}
} // namespace

void RegisterClassCallbacks_Texture()
{
    RegisterClassCallbacks(Texture::kClassID, [] { RegisterObjectClass<Texture>(); }, &InitializeTextureClasses, nullptr, nullptr);
}

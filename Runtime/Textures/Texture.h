// The abstract texture (class 27) every texture class derives from: the sampling settings
// handed to the device, the device texture ID, the texel size and UV scale, and the texture
// environments that bind the texture (kept with back-links, so that a change of mip bias or
// UV scale reaches every material showing it). Also the process-wide state that quality
// settings drive: the anisotropy clamp and mode, and the texture quality limit (top mip
// levels skipped at upload). Main thread only.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/ImageBlitter.h"

#include <cstdint>
#include <unordered_map>

namespace Chromaton
{
struct TexEnv;
}

// Serialized as "m_TextureSettings" ("GLTextureSettings").
struct GLTextureSettings
{
    int m_FilterMode = kTexFilterBilinear;
    int m_Aniso = 1;
    float m_MipBias = 0.0f;
    int m_WrapMode = kTexWrapRepeat;

    void Reset() { *this = GLTextureSettings(); }
    // Filter mode into 0..2, wrap mode into 0..1 (negative values become 0).
    void Validate();
    // Hands the settings to the device; anisotropy 1 (and filter 0) for point filtering or a
    // level of 0, else the level clamped to the global clamp. The mip bias is not sent.
    void Apply(TextureID texture, int dimension, bool hasMipmaps, int colorSpace) const;

    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class Texture : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(Texture, NamedObject, 27, true)
public:
    Texture(MemLabelId label, ObjectCreationMode mode);
    ~Texture() override;

    bool ReleaseMainThreadResources() override;
    void CheckConsistency() override { m_TextureSettings.Validate(); }
    void Reset() override;
    bool IsIgnoredByUnusedAssetScan() const override { return true; }

    // 2 two-dimensional, 3 volume, 4 cube (the device's texture dimensions).
    virtual int GetTextureDimension() const = 0;
    // Copies image `imageIndex` into the caller's image, converting and scaling.
    virtual bool CopyImageOut(ImageReference& image, int imageIndex) = 0;
    virtual TextureID GetDeviceTextureID() const { return m_TexID; }
    virtual int GetPixelWidth() const = 0;
    virtual int GetPixelHeight() const = 0;
    virtual int GetDeviceWidth() const { return GetPixelWidth(); }
    virtual int GetDeviceHeight() const { return GetPixelHeight(); }
    virtual bool HasMipmaps() const = 0;
    virtual int GetMipmapCount() const = 0;
    virtual void ApplyTextureSettings();
    virtual void ReleaseDeviceTexture(bool force) = 0;
    virtual void RestoreDeviceTexture() = 0;
    virtual void UploadPixels(bool forceFullUpload) = 0;

    // --- Settings (each re-applies when the value changed) ---
    GLTextureSettings& GetSettings() { return m_TextureSettings; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    int GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    int GetWrapMode() const { return m_TextureSettings.m_WrapMode; }
    float GetMipBias() const { return m_TextureSettings.m_MipBias; }
    int GetAnisoLevel() const { return m_TextureSettings.m_Aniso; }
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetMipBias(float bias);
    void SetAnisoLevel(int level);
    int GetLightmapFormat() const { return m_LightmapFormat; }
    void SetLightmapFormat(int format);
    int GetColorSpace() const { return m_ColorSpace; }
    void SetSRGBAndApply(int colorSpace);
    void SetSRGBFlag(int colorSpace) { m_ColorSpace = colorSpace; }
    // The colour space passed to the device: the texture's own when rendering in linear
    // space, else 0.
    int GetActiveTextureColorSpace() const;

    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }
    void SetUVScale(float x, float y)
    {
        m_UVScaleX = x;
        m_UVScaleY = y;
        NotifyUVScaleChanged();
    }

    // --- Users ---
    // Joins a texture environment to the users told of mip-bias and UV-scale changes; answers
    // the index it leaves by.
    int AddTexEnvUser(Chromaton::TexEnv* env);
    void RemoveTexEnvUser(Chromaton::TexEnv* env, int index);
    int GetTexEnvUserCount() const { return m_UserCount; }
    Chromaton::TexEnv* GetTexEnvUser(int index) const { return m_Users[index]; }
    void NotifyMipBiasChanged();
    void NotifyUVScaleChanged();

    // --- Global state ---
    static void SetAnisoLimits(int minimum, int maximum);
    static void GetAnisoLimits(int& minimum, int& maximum);
    // 0 disabled, 1 enabled, 2 forced; re-applies every texture's settings when it changes.
    static void SetGlobalAnisoLimit(int mode);
    static int GetGlobalAnisoMode();
    static void SetTextureQualityLimit(int limit, bool reload);
    static int GetTextureQualityLimit();
    // Device loss: releases (unload) and uploads again (reload) every live texture.
    static void ReloadAllTextures(bool unload, bool reload);
    // Run at the end of both reloads (procedural textures regenerate through it).
    static void SetReloadProceduralTexturesHook(void (*hook)(bool unload, bool reload));

    // The map from device texture ID to texture object that uploads fill.
    static void RegisterDeviceTextureID(TextureID id, Texture* texture);
    static void UnregisterDeviceTextureID(TextureID id);
    static Texture* FindTextureByDeviceID(TextureID id);

    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    GLTextureSettings m_TextureSettings;
    TextureID m_TexID = 0;
    int m_LightmapFormat = 0;
    int m_ColorSpace = 0;
    float m_UVScaleX = 1.0f, m_UVScaleY = 1.0f;
    float m_TexelSizeX = 1.0f, m_TexelSizeY = 1.0f;

private:
    void ReleaseTextureResources();
    Chromaton::TexEnv** m_Users = nullptr;
    int m_UserCount = 0;
    int m_UserCapacity = 0;
};

// Whether the device takes non-power-of-two textures: with `requireFull`, only at full
// support; otherwise at any support.
bool HasNPOTSupport(bool requireFull);

// Registration of the texture classes (the base with the first concrete class).
void RegisterClassCallbacks_Texture();

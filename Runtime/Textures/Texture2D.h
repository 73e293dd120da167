// The texture whose pixels live in main memory (class 28): one or more images (six for cube
// maps) of one format, each with an optional mip chain, back to back in one buffer. It uploads
// them to the device (padding or rescaling where the device cannot take the size), keeps or
// drops the pixels after upload by its readable flag, answers the script API's pixel reads and
// writes, and loads and saves itself. Stored textures are untrusted: sides, format, image count
// and byte counts are checked against what they imply before anything is allocated, and a
// texture that breaks a rule is refused with one error and left empty (never uploaded).
// Textures read on the loading thread are queued and uploaded on the main thread.
#pragma once

#include "Runtime/Graphics/Image.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>
#include <vector>

// Option bits of Texture2D::Allocate.
enum
{
    kTextureOptionMipmaps = 1 << 0,
    kTextureOptionKeepBuffer = 1 << 2,
    kTextureOptionUploadExtra = 1 << 3
};

class Texture2D : public Texture
{
    QUARN_DECLARE_OBJECT_CLASS(Texture2D, Texture, 28, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kMaxSide = 10000;

    Texture2D(MemLabelId label, ObjectCreationMode mode);
    ~Texture2D() override;

    bool ReleaseMainThreadResources() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadOnLoadingThread() override;
    void Reset() override;
    int GetRuntimeMemorySize() const override;

    int GetTextureDimension() const override { return m_TextureDimension; }
    bool CopyImageOut(ImageReference& image, int imageIndex) override { return CopyImageOut(image, imageIndex, true); }
    // Copies from the best matching mip level: bilinear scaling with `scale`, else unscaled
    // with the edges repeated. False without pixels or when the decoder declines the format.
    bool CopyImageOut(ImageReference& image, int imageIndex, bool scale);
    TextureID GetDeviceTextureID() const override { return m_PaddedUploaded ? m_SecondTexID : m_TexID; }
    int GetPixelWidth() const override { return m_Width; }
    int GetPixelHeight() const override { return m_Height; }
    int GetDeviceWidth() const override { return m_DeviceWidth; }
    int GetDeviceHeight() const override { return m_DeviceHeight; }
    bool HasMipmaps() const override { return m_MipMap; }
    int GetMipmapCount() const override;
    void ApplyTextureSettings() override;
    void ReleaseDeviceTexture(bool force) override;
    void RestoreDeviceTexture() override;
    void UploadPixels(bool forceFullUpload) override;

    // Makes a new buffer (0xCD-filled) of the given geometry. False, with a message naming the
    // texture, for a side outside 0..10000 or an invalid format; false when the size overflows.
    virtual bool Allocate(int width, int height, int format, int options, int imageCount, intptr_t nativeTexture);
    virtual void ApplyWithMipmaps();
    virtual void ApplyKeepMipmaps();
    virtual void GenerateMipmaps();

    // A view of one mip level of one image; false without pixels, for compressed formats and
    // for an image or level outside the texture.
    bool GetImageReference(ImageReference& out, int image, int mip) const;
    int CountMipmaps() const;

    // --- Script API ---
    void SetPixels(int x, int y, int blockWidth, int blockHeight, int colourCount, const ColorRGBAf* colours, int mip, int image = 0);
    // Without `colours` the block and the level are only checked (with their messages).
    bool GetPixels(int x, int y, int blockWidth, int blockHeight, ColorRGBAf* colours, int mip, int image = 0);
    bool GetPixels32(int mip, ColorRGBA32* colours, int image = 0);
    void SetPixels32(int mip, const ColorRGBA32* colours, int count, int image = 0);
    void ReadPixels(int image, int x, int y, int width, int height, int destX, int destY, bool flip, bool recalculateMipmaps);
    // PNG bytes of image 0, level 0 (ImageDecoding.cpp).
    bool EncodeToPNG(std::vector<uint8_t>& out);
    bool Resize(int width, int height, int format, bool mipmaps);
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);

    // Uploads what the loading thread queued (main thread, once per frame).
    static void UploadQueuedTextures();
    static size_t GetQueuedTextureCountForTests();

    // --- Fields ---
    uint8_t* GetRawImageData() const { return m_Data; }
    int GetTextureFormat() const { return m_TextureFormat; }
    int GetImageSize() const { return m_ImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsUnreloadable() const { return m_IsUnreloadable; }
    void SetIsUnreloadable(bool v) { m_IsUnreloadable = v; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsPaddedCopyUploaded() const { return m_PaddedUploaded; }
    TextureID GetMainTextureID() const { return m_TexID; }
    TextureID GetSecondTextureID() const { return m_SecondTexID; }
    bool IsPowerOfTwo() const { return m_IsPowerOfTwo; }
    // Why the last load refused the stored texture (null when it was accepted).
    const char* GetLoadRefusal() const { return m_LoadRefusal; }

protected:
    // False (with the readable or no-data message) when scripts may not touch the pixels.
    bool CheckReadable() const;
    void FreeBuffer();
    void ComputeDeviceSize();
    // The stored-form rule a loaded texture breaks, or null.
    const char* FindStoredFormViolation(size_t bytesLeft) const;

    uint8_t* m_Data = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    int m_TextureFormat = kTexFormatARGB32;
    int m_ImageSize = 0;
    TextureID m_SecondTexID = 0;
    int m_ImageCount = 0;
    int m_TextureDimension = 2;
    int m_DeviceWidth = 0;
    int m_DeviceHeight = 0;
    int m_Options = 0;
    bool m_MipMap = false;
    bool m_IsPowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_PaddedUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_IsUnreloadable = false;
    const char* m_LoadRefusal = nullptr;
};

int NextPowerOfTwo(int v);
bool IsPowerOfTwoSide(int v);

void RegisterClassCallbacks_Texture2D();

// Volume textures (class 117): one buffer of width x height x depth texels of an uncompressed
// format (1-9) with an optional mip chain. Uploads go to the device only when it reports volume
// textures (the OpenGL ES device does not); the pixels stay readable either way. Stored volume
// textures are untrusted: sides, format and the byte count are checked before anything is
// allocated.
#pragma once

#include "Runtime/Textures/Texture.h"

class Texture3D : public Texture
{
    QUARN_DECLARE_OBJECT_CLASS(Texture3D, Texture, 117, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    Texture3D(MemLabelId label, ObjectCreationMode mode);
    ~Texture3D() override;

    bool ReleaseMainThreadResources() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int GetRuntimeMemorySize() const override { return m_DataSize; }

    int GetTextureDimension() const override { return kTexDim3D; }
    // A bilinear copy of the first slice of level 0.
    bool CopyImageOut(ImageReference& image, int imageIndex) override;
    int GetPixelWidth() const override { return m_Width; }
    int GetPixelHeight() const override { return m_Height; }
    int GetDepth() const { return m_Depth; }
    bool HasMipmaps() const override { return m_MipMap; }
    int GetMipmapCount() const override { return m_MipMap ? CalculateMipMapCount(m_Width, m_Height, m_Depth) : 1; }
    void ReleaseDeviceTexture(bool force) override;
    void RestoreDeviceTexture() override;
    void UploadPixels(bool force) override;

    // False, with a message naming the texture, for sides that are not powers of two or above
    // 1024, and for formats other than 1-9.
    bool InitTexture(int width, int height, int depth, int format, bool mipmaps);
    void UpdateImageData(bool rebuildMipmaps);

    uint8_t* GetImageData() const { return m_Data; }
    int GetDataSize() const { return m_DataSize; }
    int GetFormat() const { return m_Format; }
    bool IsUploaded() const { return m_Uploaded; }
    const char* GetLoadRefusal() const { return m_LoadRefusal; }

private:
    void FreeBuffer();
    int64_t ChainSize() const;

    int m_Width = 0, m_Height = 0, m_Depth = 0;
    int m_Format = kTexFormatARGB32;
    uint8_t* m_Data = nullptr;
    int m_DataSize = 0;
    bool m_MipMap = false;
    bool m_Uploaded = false;
    const char* m_LoadRefusal = nullptr;
};

void RegisterClassCallbacks_Texture3D();

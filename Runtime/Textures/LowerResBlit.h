// Drawing a texture over the whole current target: the plain copy render loops and the shell
// use (GraphicsBlitCopy, a full-target quad through a one-stage replace), and the shell's
// lower-resolution blit, which copies a display's target GL texture, rendered below the
// layer's size, stretched over the layer's framebuffer through an engine texture object whose
// device ID is mapped onto that GL texture frame by frame.
#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Textures/Texture.h"

class GfxDevice;
class RenderTexture;

// A texture with no pixels of its own standing for a GL texture of the display.
class LowerResBlitTexture : public Texture
{
    QUARN_DECLARE_OBJECT_CLASS(LowerResBlitTexture, Texture, 27, false)
public:
    LowerResBlitTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}

    int GetTextureDimension() const override { return kTexDim2D; }
    bool CopyImageOut(ImageReference&, int) override { return false; }
    int GetPixelWidth() const override { return m_Width; }
    int GetPixelHeight() const override { return m_Height; }
    bool HasMipmaps() const override { return false; }
    int GetMipmapCount() const override { return 1; }
    void ApplyTextureSettings() override {}
    void ReleaseDeviceTexture(bool) override {}
    void RestoreDeviceTexture() override {}
    void UploadPixels(bool) override {}

    // Maps the texture's device ID onto the GL texture and takes its size.
    void Retarget(unsigned glTexture, int width, int height);

private:
    int m_Width = 0;
    int m_Height = 0;
};

LowerResBlitTexture* CreateLowerResBlitTexture(AwakeFromLoadMode mode, MemLabelId label);

// Sets the device's matrices for a blit (an orthographic projection over the unit square,
// near -1, far 100, identity view and world) and puts the previous ones back when it ends.
class BlitMatrixScope
{
public:
    explicit BlitMatrixScope(GfxDevice& device);
    ~BlitMatrixScope();
    BlitMatrixScope(const BlitMatrixScope&) = delete;
    BlitMatrixScope& operator=(const BlitMatrixScope&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World, m_View, m_Projection;
};

// The quad over the unit square (z 0.1), texture coordinates (0..u, 0..v), rows swapped when
// flipped; the caller sets the projection.
void DrawBlitQuad(GfxDevice& device, bool flipped, float u, float v);
// Copies `source` over the whole of `destination` (null: the back buffer): through the copy
// material of the material area when it is installed and finds its shader, else with a
// one-stage fixed-function replace.
void GraphicsBlitCopy(Texture* source, RenderTexture* destination);
// The material area's copy; false when it cannot copy (no "Hidden/BlitCopy" shader loaded).
typedef bool (*GraphicsBlitCopyOverride)(Texture* source, RenderTexture* destination);
void SetGraphicsBlitCopyOverride(GraphicsBlitCopyOverride copy);

// The shell's blit: the display's target texture (targetWidth x targetHeight) stretched over
// the current framebuffer of systemWidth x systemHeight pixels, cleared first.
void BlitLowerResTargetToBackbuffer(unsigned glTexture, int targetWidth, int targetHeight, int systemWidth, int systemHeight);

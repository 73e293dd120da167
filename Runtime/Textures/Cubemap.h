// Cube-map textures (class 89): six square power-of-two faces (+X, -X, +Y, -Y, +Z, -Z) kept as
// the six images of a two-dimensional texture and uploaded together.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Textures/Texture2D.h"

#include <vector>

class Cubemap : public Texture2D
{
    QUARN_DECLARE_OBJECT_CLASS(Cubemap, Texture2D, 89, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    Cubemap(MemLabelId label, ObjectCreationMode mode);

    int GetTextureDimension() const override { return kTexDimCUBE; }
    // Sends the six faces; a texture that is not six square faces is reported and not sent.
    void UploadPixels(bool force) override;
    void GenerateMipmaps() override;
    // False, with a message, for sides that are not powers of two or faces that are not square.
    virtual bool InitCubemap(int width, int height, int format, int options);

    std::vector<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }

private:
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};

void RegisterClassCallbacks_Cubemap();

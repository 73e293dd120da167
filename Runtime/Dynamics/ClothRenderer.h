// Draws the interactive cloth on its own game object straight from the cloth's arrays (renderer
// type 3, drawn by the render loops through its own Render): one dynamic vertex buffer, filled
// with the simulated positions and normals and the copied colours, texture coordinates and
// tangents whenever the simulation produced new data or a pass asks for channels not uploaded
// yet, drawn with the index list it uploaded. The vertices are in world space, so the world
// matrix is the identity and the bounds those of the vertices. Optionally the cloth is paused
// while no camera sees it. Without an interactive cloth on its object it draws nothing.
// Main thread only.
#pragma once

#include "Runtime/Camera/Renderer.h"

class VBO;

namespace Quarn
{
class InteractiveCloth;
}

class ClothRenderer : public Renderer
{
    QUARN_DECLARE_OBJECT_CLASS(ClothRenderer, Renderer, 161, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    ClothRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(kRendererCloth, label, mode) {}
    ~ClothRenderer() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const ShaderChannelBindings& channels) override;

    void UpdateBounds();
    void UploadVertices(uint32_t requestedChannels);

    bool GetPauseWhenNotVisible() const { return m_PauseWhenNotVisible; }
    void SetPauseWhenNotVisible(bool pause) { m_PauseWhenNotVisible = pause; }
    bool GetPausedByVisibility() const { return m_PausedByVisibility; }
    uint32_t GetUploadedChannels() const { return m_UploadedChannels; }
    // What the last upload gave the buffer: its index count, the draw's.
    int GetUploadedIndexCount() const { return m_UploadedIndexCount; }
    const AABB& GetClothBounds() const { return m_Bounds; }
    VBO* GetVertexBuffer() const { return m_VBO; }

private:
    Quarn::InteractiveCloth* FindCloth() const;

    VBO* m_VBO = nullptr;
    uint32_t m_UploadedChannels = 0;
    int m_UploadedIndexCount = 0;
    AABB m_Bounds;
    bool m_PauseWhenNotVisible = true;
    bool m_PausedByVisibility = false;
    bool m_ClothBoundsDirty = true;
};

void RegisterClassCallbacks_ClothRenderer();

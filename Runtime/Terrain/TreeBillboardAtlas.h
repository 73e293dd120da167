// The picture distant terrain trees are drawn with: one render texture, 256 texels high, in
// which every tree prototype has its own horizontal area, and a hidden orthographic camera that
// renders each prototype's mesh into its area as seen from the viewing camera's direction. It
// renders again only when that direction turns by 0.1 degree or more about the camera's x or y
// axis (moving or rolling changes nothing). Without render textures on the device the atlas is
// disabled for good: no texture, no camera. Main thread, inside a camera's terrain work; it
// makes the viewing camera current again when done.
#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class RenderTexture;
class TerrainTreeData;
struct TreePrototypeRenderData;

class TreeBillboardAtlas
{
public:
    static constexpr int kHeight = 256;
    static constexpr int kMaxWidth = 2048;

    explicit TreeBillboardAtlas(TerrainTreeData* trees);
    ~TreeBillboardAtlas();
    TreeBillboardAtlas(const TreeBillboardAtlas&) = delete;
    TreeBillboardAtlas& operator=(const TreeBillboardAtlas&) = delete;

    // Re-renders the prototypes when the viewing camera turned (see the header).
    void Update(Camera& viewingCamera);
    void RenderPrototype(const Rectf& area, const TreePrototypeRenderData& data);
    // From the last x angle: how far the camera looks up or down (1 - cos) and how strongly
    // billboards fade toward the horizon view (at least 0.1).
    void GetBillboardFactors(float& verticalFactor, float& fadeFactor) const;

    bool IsEnabled() const { return m_Enabled; }
    RenderTexture* GetTexture() const { return m_Texture; }
    Camera* GetCamera() const { return m_Camera; }
    const dynamic_array<Rectf>& GetAreas() const { return m_Areas; }
    const Matrix4x4f& GetCameraToWorld() const { return m_CameraToWorld; }
    float GetLastAngleX() const { return m_LastAngleX; }
    // The texture width for prototypes of these billboard aspects: the power of two nearest
    // their summed widths (0 without prototypes), at most 2048.
    static int ComputeWidth(const float* aspects, int count);

private:
    TerrainTreeData* m_TreeData;
    dynamic_array<Rectf> m_Areas;
    Camera* m_Camera = nullptr;
    RenderTexture* m_Texture = nullptr;
    bool m_Enabled = true;
    float m_LastAngleX;
    float m_LastAngleY;
    Matrix4x4f m_CameraToWorld;
};

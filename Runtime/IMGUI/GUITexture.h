// The textured quad behind every GUI drawing: one texture into a screen rectangle of the
// current GUI projection, plain or as a nine-slice (fixed borders, stretched middles), with
// pixel-snapped vertices written through the device's dynamic vertex buffer and drawn with
// every pass of a material (by default the built-in "Internal-GUITexture.shader" material).
// Main thread, inside a GUI repaint (or any pass whose projection is set).
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>

class Material;
class Texture;

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Material* material = nullptr);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material = nullptr);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder,
                    ColorRGBA32 color, Material* material = nullptr);

// The built-in GUI texture material, made on first use; null without the built-in shader.
Material* GetGUITextureMaterial();

// GUI pixel snapping: adds 0.5 and truncates toward zero, after adding -0.99999994 when the sum
// is negative (so -0.5 gives 0, -0.6 gives -1 and 10.5 gives 11).
float GUIHalfUp(float v);

// The outlines of a sprite's opaque texels in the sprite's local units, centred on its pivot,
// ready to be polygon collider paths. The sprite's texels are cut out of its texture (the
// region clamped to the image), traced (OutlineTracer.h) and converted from lattice units.
#pragma once

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <vector>

class Sprite;
class Texture2D;

// Extrude below 0 takes the sprite's own.
void GenerateSpriteOutline(Sprite* sprite, float detail, uint8_t alphaTolerance, bool holeDetection, std::vector<std::vector<Vector2f>>& paths,
                           int extrude);
// Replaces `paths` with one array per outline; nothing changes when the texture is missing.
void GenerateOutlineFromTexture(Texture2D* texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset, float detail,
                                uint8_t alphaTolerance, bool holeDetection, int extrude, std::vector<std::vector<Vector2f>>& paths);

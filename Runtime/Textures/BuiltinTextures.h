// The small textures the engine makes for itself at graphics start, from rules rather than
// assets: plain colours that shader properties name as defaults ("white", "black", "bump"...),
// a grey default per texture dimension, a light-attenuation ramp, a soft circle, a grey ramp,
// a random-rotation texture (and, on devices with volume textures, a dither volume). They are
// hidden from scenes and bound to the device's built-in texture properties.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class Texture2D;
class Cubemap;

typedef void (*TextureFillFunction)(uint8_t* pixel, int x, int y, int width, int height);
typedef void (*TextureFill16Function)(uint16_t* pixel, int x, int y, int width, int height);
typedef void (*CubemapFillFunction)(uint8_t* pixel, float dx, float dy, float dz);

// A hidden texture of the size and format, each pixel written by `fill`, then uploaded.
Texture2D* CreateFilledTexture(int width, int height, int format, TextureFillFunction fill, bool mipmaps);
Texture2D* CreateFilledTexture16(int width, int height, int format, TextureFill16Function fill);
// A hidden cube map, each pixel filled from its direction; wrap clamp, no mipmaps.
Cubemap* CreateFilledCubemap(int size, int format, CubemapFillFunction fill);

// Creates every built-in on the first call; later calls return at once.
void CreateBuiltinTextures();
void RegisterBuiltinTextureProperties();
Texture2D* GetBuiltinWhiteTexture();
Texture2D* GetBuiltinBlackTexture();
Texture2D* GetBuiltinAttenuationTexture();
Texture2D* GetBuiltinSoftCircleTexture();
Texture2D* GetBuiltinRandomRotationTexture();
TextureID GetBuiltinBlackTextureID();

// Soft shadows collected into a screen-sized texture: a fixed eight-tap blur whose radius
// follows the light's softness and the screen size. Used only where the device collects
// directional shadows into screen space.
#pragma once

class RenderTexture;

// Blurs the collected shadows into a new temporary texture and gives `collected` back to the
// pool; the caller releases the result. Without a blur shader the collected texture is
// returned as it is.
RenderTexture* BlurScreenShadowMap(RenderTexture* collected, float cameraFar, float softness, float softnessFade);
// Radius multiplier of the blur: the screen area over 640 × 480, between 1 and 2.
float ScreenShadowBlurScale(float width, float height);

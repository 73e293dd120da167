// Full-target blits through materials: one pass (or all passes) of a material drawn as a quad
// over the whole destination, and the plain copy through the built-in "Hidden/BlitCopy"
// shader that filters, render loops and the shell use.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class Material;
class RenderTexture;
class Texture;

// What a running image-filter chain tells the blits inside its filters; saved and restored by
// each run, so a filter that renders another camera leaves the outer chain's state intact.
struct FilterPassState
{
    bool insideFilter = false;
    RenderTexture* chainSource = nullptr;
    RenderTexture* chainFinalTarget = nullptr;
};
FilterPassState& GetFilterPassState();

// The surfaces a blit into `texture` draws to (created when it has none): while a filter runs,
// the chain's final target is paired with the chain source's depth when their sizes match, so
// the last filter depth-tests against the camera's depth; a null texture is the back buffer.
void GetImageFilterTargetSurfaces(RenderTexture* texture, RenderSurfaceHandle& color, RenderSurfaceHandle& depth);
// Makes those surfaces current and sets the sRGB write state for the texture.
void SetBlitRenderTarget(RenderTexture* texture, uint32_t flags);

// Draws `source` (or nothing bound, when null) into `destination` (null: the back buffer)
// with pass `pass` of the material, or every pass with -1. Another pass number is logged as
// an error and draws nothing. The destination becomes active when `setTarget` is true (or a
// multisampled target is active).
void BlitWithMaterial(Texture* source, RenderTexture* destination, Material& material, int pass, bool setTarget);

// The copy material, made on first use from the "Hidden/BlitCopy" shader the script mapper
// finds; null while no such shader is loaded.
Material* GetBlitCopyMaterial();

// Installs the material copy as the texture area's GraphicsBlitCopy.
void InstallGraphicsBlitCopy();

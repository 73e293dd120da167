// Full-target blits through materials: one pass (or all passes) of a material drawn as a quad
// over the whole destination, and the plain copy through the built-in "Hidden/BlitCopy"
// shader that filters, render loops and the shell use.
#pragma once

class Material;
class RenderTexture;
class Texture;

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

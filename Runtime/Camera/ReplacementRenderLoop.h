// Draws objects with a replacement shader instead of their own: each material picks the
// replacement subshader whose tag value matches its own shader's (or the first subshader when
// no tag is named), sorted by sorting layer and order, subshader, then nearest first. Camera
// depth and depth-normals textures are drawn this way.
#pragma once

#include "Runtime/Camera/RenderLoop.h"

#include <string>

class Shader;

// The culling results' form: every material of every visible entry.
void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, Shader* replacement, const std::string& tag);
// The render loop's form: each item's material, at the item's sort depth.
void RenderSceneShaderReplacement(const dynamic_array<RenderLoopItem>& items, Shader* replacement, const std::string& tag);

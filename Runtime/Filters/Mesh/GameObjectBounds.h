// The extent of a game object's visible part, from its renderer, else its mesh filter's mesh:
// in world space for the script API's renderer bounds, and in the object's own space for the
// components that size themselves from it when added. (Sprite renderers, the third source,
// are not part of this build.)
#pragma once

#include "Runtime/Geometry/AABB.h"

namespace Quarn
{
class GameObject;
}

// World-space bounds; the zero box and false when nothing gives any.
bool CalculateGameObjectBounds(Quarn::GameObject& go, AABB& out);
// Bounds in the game object's Transform space; the zero box and false when nothing gives any.
bool CalculateLocalAABB(Quarn::GameObject& go, AABB& out);
// The zero box, then CalculateGameObjectBounds.
bool GetGameObjectBounds(AABB& out, Quarn::GameObject& go);

// The extent of a game object's visible part, from its renderer, else its mesh filter's mesh,
// else (in world space only) its sprite renderer's sprite: in world space for the script API's
// renderer bounds, and in the object's own space for the components that size themselves from
// it when added.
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

// The sprite source lives with the sprite classes, which build on this library: they hand in
// a function that gives the local box of the object's sprite renderer's sprite (false when it
// has none). Null (the default) means no object has one.
using SpriteLocalBoundsFunction = bool (*)(Quarn::GameObject& go, AABB& local);
void SetSpriteLocalBoundsFunction(SpriteLocalBoundsFunction function);

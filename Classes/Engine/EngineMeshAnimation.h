// The mesh animation's corner upload: a step that changes many parts' quads hands them all to
// the internal call "MeshAnimation::SetQuadCorners", which writes each mesh's vertices as its
// `vertices` setter would, in one call instead of one per part; the usual step of a clip frame
// from its cached quads (which parts changed, their shown corners, their meshes) is one call to
// "MeshAnimation::ShowCachedQuads".
#pragma once

namespace Quarn
{
// Registers both with the runtime (before any assembly is loaded).
void RegisterMeshAnimationInternalCalls();
} // namespace Quarn

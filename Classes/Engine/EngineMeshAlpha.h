// The game's mesh fades: `ScreenUtil.SetMeshAlpha` hands the mesh to the internal call
// "ScreenUtil::SetColourAlpha", which sets the alpha of the mesh's vertex colours in place, as the
// `colors` setter would with the colours read back and their alpha replaced, so that a fade
// frame copies no colour array out of each mesh.
#pragma once

namespace Quarn
{
// Registers "ScreenUtil::SetColourAlpha" with the runtime (before any assembly is loaded).
void RegisterMeshAlphaInternalCalls();
} // namespace Quarn

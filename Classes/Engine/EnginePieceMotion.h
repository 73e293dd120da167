// The board pieces' spring motion, stepped for every moving piece in one native pass a frame:
// the game's `PieceMotion.StepAll` hands the enabled motions' springs (one array of records) to
// the internal call "PieceMotion::StepSprings", which reads and writes them in place and moves
// their transforms, and names the springs whose step it leaves to the managed side (an arrival
// at a waypoint, coming to rest, a pending kick, a missing transform).
#pragma once

namespace Quarn
{
// Registers "PieceMotion::StepSprings" with the runtime (before any assembly is loaded).
void RegisterPieceMotionInternalCalls();
} // namespace Quarn

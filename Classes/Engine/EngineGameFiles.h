// The game's own files reach the disk before they replace the old ones: `GameFiles.Write`
// hands the written temporary file, and after the rename its folder, to the internal call
// "GameFiles::SyncPath", which flushes what the system holds of it to the disk (fsync), as
// the preferences store does for its file. A power cut then leaves the old file or the new
// one whole, never an empty or torn one.
#pragma once

namespace Quarn
{
// Registers "GameFiles::SyncPath" with the runtime (before any assembly is loaded).
void RegisterGameFilesInternalCalls();
} // namespace Quarn

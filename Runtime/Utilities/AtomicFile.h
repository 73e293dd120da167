// Whole-file reads and crash-safe whole-file writes. A write goes to a temporary file beside
// the target, is flushed, renamed over the target and the folder flushed: after a crash at any
// point the file holds either its old or its new contents, never a mix.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace AtomicFile
{
// Steps of a write, reported to a hook so that tests can stop the process at each.
enum Step
{
    kTempWritten, // the temporary file holds the new contents and is flushed
    kRenamed,     // the temporary file has replaced the old one; the folder is not flushed yet
};
using StepHook = std::function<void(Step)>;

// The folder part of a path ("." without a slash).
std::string FolderOf(const std::string& path);
// mkdir -p, folders made readable by the user only.
bool MakeFolders(const std::string& folder);
// The file's bytes; false with `missing` set when it does not exist, false alone on other errors.
bool ReadWhole(const std::string& path, std::string& bytes, bool& missing);
// Writes `size` bytes as the whole file (mode 0600), making its folders; false with a reason.
bool Write(const std::string& path, const void* data, size_t size, const StepHook& hook, std::string& error);
} // namespace AtomicFile

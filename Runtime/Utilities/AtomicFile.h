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
// The file's bytes; false with `missing` set when it does not exist (nor a folder on its way),
// false alone on other errors, with the system's reason in `error` when one is given.
bool ReadWhole(const std::string& path, std::string& bytes, bool& missing, std::string* error = nullptr);
// Writes `size` bytes as the whole file (mode 0600), making its folders; false with a reason.
// Each write has a temporary file of its own ("<file>.<process>-<n>.tmp"), so writers of one
// file in several processes or threads never write into each other's; the temporary files
// that writers which have died left beside the file are removed.
bool Write(const std::string& path, const void* data, size_t size, const StepHook& hook, std::string& error);
// Writes `size` bytes as a new file at the first of `path`, `path`-2, `path`-3 ... that does not
// exist (never over a file); the name taken goes to `written`. False with a reason.
bool WriteNew(const std::string& path, const void* data, size_t size, std::string& written, std::string& error);
} // namespace AtomicFile

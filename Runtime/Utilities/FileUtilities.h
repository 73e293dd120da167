// Whole files, file tests, directories and the application's data folders. Relative paths
// are taken against the current directory (PathToAbsolutePath). Failures are answered with
// false, 0 or an empty text; every file and directory opened here is closed again on every
// path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

// True when the file holds at least `length` bytes and the first `length` were read.
bool ReadFileBytes(const std::string& path, void* buffer, size_t length);
// True when the whole file was read into `out`; otherwise `out` is emptied.
bool ReadStringFromFile(std::string* out, const std::string& path);
// True when a file opened for writing took every byte.
bool WriteBytesToFile(const void* data, size_t length, const std::string& path);
// The size in bytes; 0 when the file cannot be opened.
int64_t GetFileLength(const std::string& path);

bool FileExists(const std::string& path);      // a regular file is there
bool DirectoryExists(const std::string& path); // a directory is there
// A directory: true when any entry (recursively) is locked. A regular file: true when it
// cannot be opened for reading (logged) or another holder keeps an exclusive lock on it.
bool IsFileLocked(const std::string& path);

// Names skipped by directory listings: empty, starting with ".", "cvs" in any case, ending
// with "~" or with ".tmp" in any case.
bool IsIgnoredFileName(const std::string& name);
// Adds AppendPathName(directory as given, name) for every entry but "." and ".." and the
// ignored names; false when the directory cannot be opened.
bool GetDirectoryEntries(const std::string& directory, std::set<std::string>& out);

// False when a regular file is there, true when a directory is; otherwise creates it (0755).
bool CreateDirectoryAt(const std::string& path);
// Creates the missing parents first.
bool CreateDirectoryRecursive(const std::string& path);
// Deletes a file, or a directory with everything in it (links are removed, not followed).
bool DeleteFileOrDirectory(const std::string& path);

// Writes every byte to an open descriptor at `offset` (retrying interrupted and partial
// writes); false on the first failing write.
bool WriteAllAt(int descriptor, const void* data, size_t size, int64_t offset);
// Flushes a directory's entries (a rename or creation in it) to the disk; failures are ignored.
void SyncDirectory(const std::string& folder);

// "<bundle>/Data", or the `--data` folder when one was given.
std::string GetDataFolderPath();
// "<data folder>/Raw".
std::string GetRawDataFolderPath();
// The user's Documents (Caches) folder, created when missing; empty when there is none or
// it cannot be created.
std::string GetPersistentDataPath();
std::string GetTemporaryCachePath();

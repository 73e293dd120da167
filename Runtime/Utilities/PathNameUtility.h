// Path helpers over "/"-separated texts, and the process-wide current directory that
// relative paths are taken against (the application's data folder once the engine runs).
#pragma once

#include <string>
#include <string_view>
#include <vector>

bool IsAbsoluteFilePath(std::string_view path);
// An absolute path unchanged; otherwise joined to the current directory.
std::string PathToAbsolutePath(std::string_view path);

const std::string& GetCurrentDirectoryString();
void SetCurrentDirectoryString(std::string_view directory);

// The directory, exactly one "/" and the name; the name alone when the directory is empty,
// the directory alone when the name is empty.
std::string AppendPathName(std::string_view directory, std::string_view name);
void PathJoinCopy(std::string_view directory, std::string_view name, std::string& out);
// path + "." + extension; the path alone when the extension is empty.
std::string AppendPathNameExtension(std::string_view path, std::string_view extension);
// The text after the last "." of the last path component; empty when it has none.
std::string GetPathNameExtension(std::string_view path);
// The path cut at the last "." of its last component; unchanged when that has none.
std::string DeletePathNameExtension(std::string_view path);
// The text after the last "/"; the whole path when there is none.
std::string GetLastPathNameComponent(std::string_view path);
// The text before the last "/"; empty when there is none.
std::string DeleteLastPathNameComponent(std::string_view path);
// The pieces between separators; empty pieces are not kept.
std::vector<std::string> SplitString(std::string_view text, char separator);
// Paths are already in the platform's form here.
std::string ConvertToPlatformPath(std::string_view path);

/*
 * Joins, splits and cuts paths purely as text: no disk is touched, and "." and ".." are not
 * resolved. PathToAbsolutePath and AppendPathName both join through PathJoinCopy, and the helpers
 * that read or cut an extension share ExtensionDot, so they agree on where it starts. The one
 * shared state is the current directory, which is read and set without a lock.
 */
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// Never destroyed: the player's exit handler still clears it after the process's static
// objects have gone (an exit from inside a run).
std::string& CurrentDirectory()
{
    static std::string& directory = *new std::string();
    return directory;
}
} // namespace

bool IsAbsoluteFilePath(std::string_view path) { return !path.empty() && path[0] == '/'; }

std::string PathToAbsolutePath(std::string_view path)
{
    if (IsAbsoluteFilePath(path))
        return std::string(path);
    // While the current directory is empty, the join gives the relative path back as it came.
    return AppendPathName(CurrentDirectory(), path);
}

// A reference to the shared string, not a copy: a later SetCurrentDirectoryString changes what the
// caller sees.
const std::string& GetCurrentDirectoryString() { return CurrentDirectory(); }
void SetCurrentDirectoryString(std::string_view directory) { CurrentDirectory().assign(directory); }

void PathJoinCopy(std::string_view directory, std::string_view name, std::string& out)
{
    if (directory.empty())
    {
        out.assign(name);
        return;
    }
    if (name.empty())
    {
        out.assign(directory);
        return;
    }
    const bool directoryEndsWithSlash = directory.back() == '/';
    const bool nameStartsWithSlash = name.front() == '/';
    // Built apart from out, so that directory and name may be views of out's own text while they
    // are read.
    std::string result(directory);
    // One slash of the name is dropped here: "a/" and "/b" give "a/b".
    if (directoryEndsWithSlash && nameStartsWithSlash)
        result.append(name.substr(1));
    else
    {
        if (!directoryEndsWithSlash && !nameStartsWithSlash)
            result.push_back('/');
        result.append(name);
    }
    out = std::move(result);
}

std::string AppendPathName(std::string_view directory, std::string_view name)
{
    std::string out;
    PathJoinCopy(directory, name, out);
    return out;
}

std::string AppendPathNameExtension(std::string_view path, std::string_view extension)
{
    std::string result(path);
    if (!extension.empty())
    {
        result.push_back('.');
        result.append(extension);
    }
    return result;
}

namespace
{
// The position of the last "." of the last path component, or npos.
size_t ExtensionDot(std::string_view path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return dot;
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: in "v1.2/readme" the dot is at 2 and the
    // slash at 4, so there is no extension.
    if (slash != std::string_view::npos && slash > dot)
        return std::string_view::npos;
    return dot;
}
} // namespace

std::string GetPathNameExtension(std::string_view path)
{
    const size_t dot = ExtensionDot(path);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string DeletePathNameExtension(std::string_view path)
{
    const size_t dot = ExtensionDot(path);
    return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

std::string GetLastPathNameComponent(std::string_view path)
{
    // A path that ends in "/" has an empty last component.
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string DeleteLastPathNameComponent(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::vector<std::string> SplitString(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            pieces.emplace_back(text.substr(start, end - start));
        // After the last piece end is text.size(), so start passes it and the loop ends; "a,,b,"
        // gives "a" and "b".
        start = end + 1;
    }
    return pieces;
}

std::string ConvertToPlatformPath(std::string_view path) { return std::string(path); }

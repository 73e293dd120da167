// The application controller's lifecycle lines ("-> applicationWillResignActive()" and the
// rest, launching left out) of a run's output, in order: what the shell's tests compare.
#pragma once

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> LifecycleLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("-> application", 0) == 0 && line != "-> applicationDidFinishLaunching()")
            lines.push_back(line);
    return lines;
}

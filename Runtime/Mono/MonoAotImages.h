// Ahead-of-time images of the managed assemblies: the build compiles each assembly of the
// Managed folder that the player runs (`mono --aot`) into "<assembly>.aot.so" with a stamp
// beside it, "<assembly>.aot.stamp" (Tools/AotImageBuilder). The runtime asks for an image by
// the name "<assembly>.so", which the build never writes, so every image it maps comes through
// the check here: the stamp must name the assembly's module version id, the runtime's own
// code-generation options and runtime version, and the image's size and digest (XXH3). An image that
// fails is never mapped: the assembly runs under the JIT, and the log says why in one line.
#pragma once

#include <string>
#include <vector>

// The code-generation options of the JIT and of every image ("-O=" of mono): float
// expressions are evaluated in double and rounded where they are stored.
constexpr const char* kScriptOptimizeOptions = "-float32";

// Serves the runtime's image requests for assemblies directly in one of `folders` (other
// requests, such as the runtime's own images of its class libraries, are left to it). Call
// once, before the runtime starts.
void InstallAotImageLoader(const std::vector<std::string>& folders);

// Why the image of the assembly at `assemblyPath` must not be loaded, or empty when it may:
// its stamp is checked against the assembly's module version id `mvid`, the version of the
// runtime build `runtimeBuild` (its first word) and kScriptOptimizeOptions, then the image's size and digest against the
// stamp.
std::string CheckAotImage(const std::string& assemblyPath, const std::string& mvid, const std::string& runtimeBuild);

// The file names beside an assembly.
std::string AotImagePath(const std::string& assemblyPath);
std::string AotStampPath(const std::string& assemblyPath);

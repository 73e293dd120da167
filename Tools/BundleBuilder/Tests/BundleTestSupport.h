// Reading the built bundle in tests, against its descriptions: the object model for the
// process, the descriptions of Data/Bundle, and the loaded objects' values as descriptions
// give them.
#pragma once

#include "Tools/BundleBuilder/BundleContent.h"

#include <map>
#include <string>
#include <vector>

// A command line run by the shell: its exit code (-1 when it did not exit) and what it wrote to
// standard output and error.
struct CommandResult
{
    int exitCode = -1;
    std::string output;
};
CommandResult RunCommandLine(const std::string& commandLine);

// Art sources from QUARN_SOURCE/Data/Art, their images from the build's cache where it has them.
void UseSourceArtFolders();
// The descriptions the build wrote the bundle from (QUARN_SOURCE/Data/Bundle).
const std::vector<FileDescription>& SampleBundleDescriptions();
const FileDescription& SampleBundleFile(const std::string& bundlePath);
// The descriptions the build wrote the test bundle from (Data/TestBundle over Data/Bundle).
const std::vector<FileDescription>& TestBundleDescriptions();

// The values below are compared, not written: their byte arrays (pixels, samples, font files)
// are binary values, compared byte for byte, and FirstDifference names the first differing
// byte.

// A loaded object's values with references as "file:@name" through the persistent manager and
// the descriptions (a reference to an undescribed object stays its instance ID).
Json LoadedObjectValues(Object& object, const std::vector<FileDescription>& files);

// What the description of an object makes of a fresh object of its class, with references
// written as "file:@name".
Json DescribedObjectValues(const ObjectDescription& description, const FileDescription& file);

// What the description of an object of a built bundle makes of a fresh object of its class (a
// script component with its script, which needs the runtime), with references written as
// "file:@name" (as LoadedObjectValues writes them). The references of script fields are
// resolved to the bundle's objects as the persistent manager loads them (which loads them).
Json DescribedObjectValuesInBundle(const ObjectDescription& description, const FileDescription& file,
                                   const std::vector<FileDescription>& files);

// The game objects of a described scene, in description order, each with the name of its
// parent's game object (empty for a root), following "m_Component", "m_Father" and
// "m_GameObject" within the file.
struct DescribedGameObject
{
    std::string name;
    std::string parent;
};
std::vector<DescribedGameObject> DescribedSceneGameObjects(const FileDescription& file);

// The shader texts of the bundle's descriptions by shader name, generated ones made by their
// generators; read straight from the JSON, so no class needs to be registered.
std::map<std::string, std::string> BundledShaderTexts();

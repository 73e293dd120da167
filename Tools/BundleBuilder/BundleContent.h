// Builds the bundle's files from their descriptions with one mechanism for every class: each
// object is made by its class and reset, its type tree filled from the description over those
// defaults, the bytes read through the class's own binary read, and the object written through
// the class's own binary write. A class that reads back other values than it was given is
// refused, so the bundle holds exactly what the descriptions say.
#pragma once

#include "Tools/BundleBuilder/BundleDescription.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class Object;

// Fills a made and reset object from its description (`source` names the description file).
// `resolve` gives the instance ID of a reference to an object of a class derived from the
// class ID, `resolveScripted` of a reference that a script field stores (to an object whose
// managed class is or derives from the named class), or throws ContentError. A script
// component must have its script, and with it its instance, before it is filled.
void FillObjectFromDescription(Object& object, const ObjectDescription& description, const std::string& source,
                               const std::function<int(const std::string& reference, int requiredClassID)>& resolve,
                               const std::function<int(const std::string& reference, const std::string& scriptClassName)>& resolveScripted = {});

// The object's values as a description gives them; references through `nameOf`.
Json DescribeObjectValues(Object& object, const std::function<Json(int instanceID)>& nameOf,
                          ByteArrays byteArrays = ByteArrays::AsNumbers);

// Writes every described file below `outputFolder`, one line per file on `log` (may be null),
// and removes the files that the previous build into the folder wrote and this one does not
// (the folder's ".bundle-builder-files" lists them; one description folder per output folder).
// Script components start the managed runtime on `outputFolder` (its "Managed" folder) the
// first time. Needs the object model and no persistent manager (it makes its own and destroys
// it, and every object it made, before it returns or throws). Throws ContentError.
void BuildDescribedFiles(const std::vector<FileDescription>& files, const std::string& outputFolder, std::FILE* log);

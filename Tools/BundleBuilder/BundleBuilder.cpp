// Writes the files described in a folder of descriptions (Data/Bundle for the data folder,
// Data/LaunchImages for the bundle folder), one line per file written. Any error in any
// description writes nothing and fails with a message naming the file, object and field.
//
// Usage: BundleBuilder <descriptions folder> <output folder>
//        BundleBuilder --print-defaults <class>   (the class's fields and their defaults)
#include "Runtime/BaseClasses/BaseObject.h"
#include "Tools/BundleBuilder/BundleClasses.h"
#include "Tools/BundleBuilder/BundleContent.h"
#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/BundleBuilder/ContentGenerators.h"

#include <cstdio>
#include <string>

namespace
{
int PrintDefaults(const std::string& className)
{
    const int classID = Object::ClassIDForName(className);
    const ClassRecord* record = classID >= 0 ? Object::FindClassRecord(classID) : nullptr;
    if (!record || record->isAbstract || !record->factory)
    {
        std::fprintf(stderr, "BundleBuilder: no class \"%s\" to describe\n", className.c_str());
        return 1;
    }
    Object* object = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    const Json fields = DescribeObjectValues(*object, [](int id) { return Json("instance " + std::to_string(id)); });
    std::printf("%s\n", fields.dump(2).c_str());
    DestroySingleObject(object);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: BundleBuilder <descriptions folder> <output folder>\n"
                             "       BundleBuilder --print-defaults <class>\n");
        return 2;
    }
    const std::string first = argv[1], second = argv[2];
    StartBundleObjectModel();
    int result = 0;
    try
    {
        if (first == "--print-defaults")
            result = PrintDefaults(second);
        else
        {
            SetBuiltFilesFolder(second);
            BuildDescribedFiles(LoadDescriptionFolder(first), second, stdout);
        }
    }
    catch (const ContentError& error)
    {
        std::fprintf(stderr, "BundleBuilder: %s\n", error.what());
        result = 1;
    }
    StopBundleObjectModel();
    return result;
}

#include "Tools/BundleBuilder/BundleDescription.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/BundleBuilder/ContentError.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

namespace
{
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Refuses keys other than `allowed` and values of the wrong JSON kind.
void CheckKeys(const Json& object, std::initializer_list<const char*> allowed, const std::string& where)
{
    for (const auto& item : object.items())
    {
        const std::string& key = item.key();
        if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }) == allowed.end())
        {
            std::string list;
            for (const char* a : allowed)
                list += (list.empty() ? "" : ", ") + Quoted(a);
            throw ContentError(where + ": unknown key " + Quoted(key) + " (expected " + list + ")");
        }
    }
}

ObjectDescription ReadObject(const Json& entry, size_t index, const std::string& source)
{
    const std::string at = source + ": object " + std::to_string(index);
    if (!entry.is_object())
        throw ContentError(at + ": expects an object with \"class\", \"name\", \"pathID\" and \"fields\"");
    CheckKeys(entry, {"class", "name", "pathID", "fields"}, at);
    ObjectDescription object;
    auto name = entry.find("name");
    if (name == entry.end() || !name->is_string() || name->get<std::string>().empty())
        throw ContentError(at + ": \"name\" must be a non-empty string");
    object.name = name->get<std::string>();
    if (object.name.find(":@") != std::string::npos)
        throw ContentError(at + ": name " + Quoted(object.name) + " contains \":@\", which would make references to it ambiguous");
    const std::string where = source + ": object " + Quoted(object.name);
    auto className = entry.find("class");
    if (className == entry.end() || !className->is_string())
        throw ContentError(where + ": \"class\" must name a class");
    object.className = className->get<std::string>();
    object.classID = Object::ClassIDForName(object.className);
    const ClassRecord* record = object.classID >= 0 ? Object::FindClassRecord(object.classID) : nullptr;
    if (!record)
        throw ContentError(where + ": unknown class " + Quoted(object.className));
    if (record->isAbstract || !record->factory)
        throw ContentError(where + ": class " + object.className + " is abstract");
    if (auto pathID = entry.find("pathID"); pathID != entry.end())
    {
        if (!pathID->is_number_integer() || pathID->get<int64_t>() < 1 || pathID->get<int64_t>() > std::numeric_limits<int32_t>::max())
            throw ContentError(where + ": \"pathID\" must be an integer from 1 to 2147483647, got " + pathID->dump());
        object.pathID = int(pathID->get<int64_t>());
    }
    if (auto fields = entry.find("fields"); fields != entry.end())
    {
        if (!fields->is_object())
            throw ContentError(where + " (" + object.className + "): \"fields\" must be an object");
        object.fields = *fields;
    }
    return object;
}

// Fixed IDs first; the others, in order, the lowest free ID above the previous object's.
void AssignPathIDs(std::vector<ObjectDescription>& objects, const std::string& source)
{
    std::map<int, std::string> fixed;
    for (const ObjectDescription& object : objects)
        if (object.pathID != 0)
        {
            auto [it, inserted] = fixed.emplace(object.pathID, object.name);
            if (!inserted)
                throw ContentError(source + ": objects " + Quoted(it->second) + " and " + Quoted(object.name) + " both have path ID " +
                                   std::to_string(object.pathID));
        }
    int64_t previous = 0;
    for (ObjectDescription& object : objects)
    {
        if (object.pathID == 0)
        {
            int64_t id = previous + 1;
            while (fixed.count(int(id)))
                ++id;
            if (id > std::numeric_limits<int32_t>::max())
                throw ContentError(source + ": object " + Quoted(object.name) + ": no path ID is left above the previous object's");
            object.pathID = int(id);
        }
        previous = object.pathID;
    }
}

// --- Repeats: one description of many alike objects (a board of tiles) ---

using Indices = std::vector<std::pair<std::string, int64_t>>;
constexpr int64_t kMaxRepeatCount = 100000;

const int64_t* FindIndex(const Indices& indices, const std::string& name)
{
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        if (it->first == name)
            return &it->second;
    return nullptr;
}

// "{name}" of every bound index becomes its value; other braces (shader texts) stay as they are.
std::string SubstituteIndices(std::string text, const Indices& indices)
{
    for (const auto& [name, value] : indices)
    {
        const std::string pattern = "{" + name + "}", replacement = std::to_string(value);
        for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + replacement.size()))
            text.replace(at, pattern.size(), replacement);
    }
    return text;
}

Json ExpandRepeats(const Json& value, Indices& indices, const std::string& where);

// {"$index": "column", "times": 0.6875, "plus": -2.75} → plus + times × column.
Json IndexValue(const Json& value, const Indices& indices, const std::string& where)
{
    CheckKeys(value, {"$index", "times", "plus"}, where);
    const Json& name = value["$index"];
    const int64_t* index = name.is_string() ? FindIndex(indices, name.get<std::string>()) : nullptr;
    if (!index)
        throw ContentError(where + ": \"$index\" " + name.dump() + " names no index of an enclosing \"$for\"");
    const Json times = value.value("times", Json(1)), plus = value.value("plus", Json(0));
    for (const Json* factor : {&times, &plus})
        if (!factor->is_number())
            throw ContentError(where + ": \"times\" and \"plus\" of \"$index\" must be numbers, got " + factor->dump());
    if (times.is_number_integer() && plus.is_number_integer())
        return Json(plus.get<int64_t>() + times.get<int64_t>() * *index);
    return Json(plus.get<double>() + times.get<double>() * double(*index));
}

// Appends the elements one list item stands for: itself, or, for {"$for": name, "count": n,
// "each": item or [items]}, the expanded items once per index 0 … n − 1.
void ExpandListItem(const Json& item, Indices& indices, Json& out, const std::string& where)
{
    if (!item.is_object() || !item.contains("$for"))
    {
        out.push_back(ExpandRepeats(item, indices, where));
        return;
    }
    CheckKeys(item, {"$for", "count", "each"}, where);
    const Json& name = item["$for"];
    if (!name.is_string() || name.get<std::string>().empty())
        throw ContentError(where + ": \"$for\" must name its index, got " + name.dump());
    auto count = item.find("count");
    if (count == item.end() || !count->is_number_integer() || count->get<int64_t>() < 0 || count->get<int64_t>() > kMaxRepeatCount)
        throw ContentError(where + ": \"$for\" " + name.dump() + ": \"count\" must be an integer from 0 to " +
                           std::to_string(kMaxRepeatCount) + ", got " + (count == item.end() ? "nothing" : count->dump()));
    auto each = item.find("each");
    if (each == item.end())
        throw ContentError(where + ": \"$for\" " + name.dump() + ": \"each\" is missing");
    for (int64_t i = 0; i < count->get<int64_t>(); ++i)
    {
        indices.emplace_back(name.get<std::string>(), i);
        if (each->is_array())
            for (const Json& element : *each)
                ExpandListItem(element, indices, out, where);
        else
            ExpandListItem(*each, indices, out, where);
        indices.pop_back();
    }
}

Json ExpandRepeats(const Json& value, Indices& indices, const std::string& where)
{
    if (value.is_string())
        return indices.empty() ? value : Json(SubstituteIndices(value.get<std::string>(), indices));
    if (value.is_array())
    {
        Json out = Json::array();
        for (const Json& item : value)
            ExpandListItem(item, indices, out, where);
        return out;
    }
    if (!value.is_object())
        return value;
    if (value.contains("$index"))
        return IndexValue(value, indices, where);
    if (value.contains("$for"))
        throw ContentError(where + ": \"$for\" repeats items of a list and stands only in a list");
    Json out = Json::object();
    for (const auto& item : value.items())
        out[indices.empty() ? item.key() : SubstituteIndices(item.key(), indices)] = ExpandRepeats(item.value(), indices, where);
    return out;
}
} // namespace

const ObjectDescription* FileDescription::FindObject(const std::string& name) const
{
    for (const ObjectDescription& object : objects)
        if (object.name == name)
            return &object;
    return nullptr;
}

ReferenceTarget ParseReference(const std::string& text, const std::string& currentFile)
{
    if (text.size() > 1 && text[0] == '@')
        return {currentFile, text.substr(1)};
    const size_t at = text.find(":@");
    if (at == std::string::npos || at == 0 || at + 2 == text.size())
        throw ContentError("a reference is \"@name\" or \"file:@name\", not " + Quoted(text));
    return {text.substr(0, at), text.substr(at + 2)};
}

Json ParseDescriptionText(const std::string& text, const std::string& source)
{
    // The keys seen in each open object, innermost last.
    std::vector<std::set<std::string>> open;
    auto checkKeys = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start)
            open.emplace_back();
        else if (event == Json::parse_event_t::object_end)
            open.pop_back();
        else if (event == Json::parse_event_t::key && !open.back().insert(parsed.get<std::string>()).second)
            throw ContentError(source + ": key " + Quoted(parsed.get<std::string>()) + " is given twice in one object");
        return true;
    };
    try
    {
        return Json::parse(text, checkKeys);
    }
    catch (const Json::parse_error& error)
    {
        // "[json.exception.parse_error.101] parse error at line 3, column 14: ..."
        std::string message = error.what();
        const size_t at = message.find("line ");
        throw ContentError(source + ": " + (at == std::string::npos ? message : message.substr(at)));
    }
}

FileDescription ParseFileDescription(const std::string& text, const std::string& source)
{
    FileDescription file;
    file.source = source;
    file.bundlePath = source.size() > 5 && source.compare(source.size() - 5, 5, ".json") == 0 ? source.substr(0, source.size() - 5) : source;
    file.isImage = file.bundlePath.size() > 4 && ToLowerString(file.bundlePath.substr(file.bundlePath.size() - 4)) == ".png";
    const Json root = ParseDescriptionText(text, source);
    if (!root.is_object())
        throw ContentError(source + ": expects an object");
    if (file.isImage)
    {
        CheckKeys(root, {"width", "height", "pixels"}, source);
        for (const char* key : {"width", "height", "pixels"})
            if (!root.contains(key))
                throw ContentError(source + ": " + Quoted(key) + " is missing");
        file.image = root;
        return file;
    }
    CheckKeys(root, {"objects"}, source);
    auto listed = root.find("objects");
    if (listed == root.end() || !listed->is_array())
        throw ContentError(source + ": \"objects\" must be a list of objects");
    Indices indices;
    const Json expanded = ExpandRepeats(*listed, indices, source);
    const Json* objects = &expanded;
    std::map<std::string, size_t> names;
    for (size_t i = 0; i < objects->size(); ++i)
    {
        ObjectDescription object = ReadObject((*objects)[i], i, source);
        if (!names.emplace(object.name, i).second)
            throw ContentError(source + ": two objects are named " + Quoted(object.name));
        file.objects.push_back(std::move(object));
    }
    AssignPathIDs(file.objects, source);
    return file;
}

std::vector<FileDescription> LoadDescriptionFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw ContentError(folder + ": no such folder of descriptions");
    std::vector<std::string> sources;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".json")
            sources.push_back(fs::relative(it->path(), folder).generic_string());
    if (error)
        throw ContentError(folder + ": " + error.message());
    std::sort(sources.begin(), sources.end());

    std::vector<FileDescription> files;
    std::map<std::string, std::string> folded;
    for (const std::string& source : sources)
    {
        std::string text;
        if (!ReadStringFromFile(&text, folder + "/" + source))
            throw ContentError(source + ": cannot be read");
        files.push_back(ParseFileDescription(text, source));
        auto [it, inserted] = folded.emplace(ToLowerString(files.back().bundlePath), source);
        if (!inserted)
            throw ContentError(source + " and " + it->second + " describe the same file (names are compared without case)");
    }
    return files;
}

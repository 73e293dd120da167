/*
 * Turns a folder of JSON texts into a list of file descriptions, each with its path in the bundle
 * and either raw image values or named objects with path IDs. One text is parsed with duplicate
 * keys refused, its repeats are expanded, and only then are its objects read, checked and
 * numbered. Scenes keep their names until the whole set is known, because their level files follow
 * from the scene list in the main data file. A layered load therefore merges base and overlay
 * first and places scenes last. Wrong input ends in a ContentError whose text begins with its
 * source.
 */
#include "Tools/BundleBuilder/BundleDescription.h"

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/BundleBuilder/ContentError.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

namespace
{
constexpr int kScriptComponentClassID = 114;
constexpr int kBuildSettingsClassID = 141;
constexpr int kGlobalGameManagerClassID = 6;
const char* const kScenesFolder = "Scenes/";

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

// Reads one entry of the expanded list. Messages name the object by its index until its name is
// known to be valid, and by the name afterwards. The class must be registered, concrete and have a
// factory. An entry without "pathID" keeps `pathIDGiven` as it was constructed and gets its number
// later from AssignPathIDs.
ObjectDescription ReadObject(const Json& entry, size_t index, const std::string& source)
{
    const std::string at = source + ": object " + std::to_string(index);
    if (!entry.is_object())
        throw ContentError(at + ": expects an object with \"class\", \"name\", \"pathID\" and \"fields\"");
    CheckKeys(entry, {"class", "name", "pathID", "script", "fields"}, at);
    ObjectDescription object;
    auto name = entry.find("name");
    if (name == entry.end() || !name->is_string() || name->get<std::string>().empty())
        throw ContentError(at + ": \"name\" must be a non-empty string");
    object.name = name->get<std::string>();
    // ParseReference splits at the first ":@", so a name holding that pair could be taken for a
    // file and an object.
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
        // The value is compared as a 64-bit integer before it is narrowed, so 4294967297 is
        // refused here instead of being cut down to 1.
        if (!pathID->is_number_integer() || pathID->get<int64_t>() < 1 || pathID->get<int64_t>() > std::numeric_limits<int32_t>::max())
            throw ContentError(where + ": \"pathID\" must be an integer from 1 to 2147483647, got " + pathID->dump());
        object.pathID = int(pathID->get<int64_t>());
        object.pathIDGiven = true;
    }
    if (auto script = entry.find("script"); script != entry.end())
    {
        if (object.classID != kScriptComponentClassID)
            throw ContentError(where + " (" + object.className + "): \"script\" names the script of a MonoBehaviour; a " +
                               object.className + " has none");
        // A trailing dot, as in "Game.", gives a namespace but no class name.
        if (!script->is_string() || script->get<std::string>().empty() || script->get<std::string>().back() == '.')
            throw ContentError(where + " (MonoBehaviour): \"script\" must name a script class (\"Namespace.Class\"), got " + script->dump());
        object.script = script->get<std::string>();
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
    // Clears numbers handed out by an earlier pass. LoadLayeredDescriptions calls this again after
    // it has merged two object lists, and a stale automatic number would otherwise be taken for a
    // fixed one in the next loop.
    for (ObjectDescription& object : objects)
        if (!object.pathIDGiven)
            object.pathID = 0;
    std::map<int, std::string> fixed;
    for (const ObjectDescription& object : objects)
        if (object.pathID != 0)
        {
            auto [it, inserted] = fixed.emplace(object.pathID, object.name);
            if (!inserted)
                throw ContentError(source + ": objects " + Quoted(it->second) + " and " + Quoted(object.name) + " both have path ID " +
                                   std::to_string(object.pathID));
        }
    // Held in 64 bits so that going one past an object fixed at 2147483647 gives 2147483648, which
    // the range check below refuses, rather than overflowing an int.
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
// Limits "count" and "from" separately for each "$for", so the highest index a repeat can reach is
// 100000 + 100000 - 1 = 199999.
constexpr int64_t kMaxRepeatCount = 100000;

// Searches from the innermost repeat outwards, so an inner "$for" that reuses a name hides the
// outer one here. The pointer leads into `indices` and must not be kept across a push or pop.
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
        // The search resumes behind the digits just inserted, so they are not scanned again for
        // this index. With row 2 and column 5, "Tile{row}_{column}" becomes "Tile2_5".
        for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + replacement.size()))
            text.replace(at, pattern.size(), replacement);
    }
    return text;
}

// Declared ahead because lists and values expand each other: ExpandListItem calls this for a plain
// item, and this calls ExpandListItem for each element of an array.
Json ExpandRepeats(const Json& value, Indices& indices, const std::string& where);

// {"$index": "column", "times": 0.6875, "plus": -2.75} → plus + times × column.
Json IndexValue(const Json& value, const Indices& indices, const std::string& where)
{
    CheckKeys(value, {"$index", "times", "plus"}, where);
    // Indexing a const Json needs the key to be present; ExpandRepeats calls this only after
    // finding "$index" in the object.
    const Json& name = value["$index"];
    const int64_t* index = name.is_string() ? FindIndex(indices, name.get<std::string>()) : nullptr;
    if (!index)
        throw ContentError(where + ": \"$index\" " + name.dump() + " names no index of an enclosing \"$for\"");
    // The defaults are integers, so a bare {"$index": "column"} takes the integer branch below and
    // yields the index itself.
    const Json times = value.value("times", Json(1)), plus = value.value("plus", Json(0));
    for (const Json* factor : {&times, &plus})
        if (!factor->is_number())
            throw ContentError(where + ": \"times\" and \"plus\" of \"$index\" must be numbers, got " + factor->dump());
    // Whole numbers stay JSON integers, which keeps the result usable where an integer is
    // required, such as "pathID". For column 3, times 2 and plus 1 give the integer 7, while times
    // 0.6875 and plus -2.75 give -0.6875 as a double. One fractional factor is enough to make the
    // result a double.
    if (times.is_number_integer() && plus.is_number_integer())
        return Json(plus.get<int64_t>() + times.get<int64_t>() * *index);
    return Json(plus.get<double>() + times.get<double>() * double(*index));
}

// {"$crc32": "Root/Arm"} → the CRC-32 the engine names a value, state, parameter or path by
// (a path's is the CRC-32 of its text).
Json Crc32Value(const Json& value, const Indices& indices, const std::string& where)
{
    CheckKeys(value, {"$crc32"}, where);
    const Json& text = value["$crc32"];
    if (!text.is_string())
        throw ContentError(where + ": \"$crc32\" hashes a text, got " + text.dump());
    // Indices are substituted before hashing, so {"$crc32": "Root/Arm{i}"} inside a repeat hashes
    // "Root/Arm0", "Root/Arm1" and so on, not the text with its braces.
    return Json(ComputeCRC32(indices.empty() ? text.get<std::string>() : SubstituteIndices(text.get<std::string>(), indices)));
}

// Appends the elements one list item stands for: itself, or, for {"$for": name, "count": n,
// "each": item or [items]} and an optional "from": f (0 when absent), the expanded items once
// per index f … f + n − 1.
void ExpandListItem(const Json& item, Indices& indices, Json& out, const std::string& where)
{
    if (!item.is_object() || !item.contains("$for"))
    {
        out.push_back(ExpandRepeats(item, indices, where));
        return;
    }
    CheckKeys(item, {"$for", "from", "count", "each"}, where);
    const Json& name = item["$for"];
    if (!name.is_string() || name.get<std::string>().empty())
        throw ContentError(where + ": \"$for\" must name its index, got " + name.dump());
    auto count = item.find("count");
    // A count of 0 is valid and adds nothing to the list. The checks run in this order because
    // `count` may be the end iterator, which must not be dereferenced; the message guards against
    // the same case.
    if (count == item.end() || !count->is_number_integer() || count->get<int64_t>() < 0 || count->get<int64_t>() > kMaxRepeatCount)
        throw ContentError(where + ": \"$for\" " + name.dump() + ": \"count\" must be an integer from 0 to " +
                           std::to_string(kMaxRepeatCount) + ", got " + (count == item.end() ? "nothing" : count->dump()));
    auto from = item.find("from");
    if (from != item.end() && (!from->is_number_integer() || from->get<int64_t>() < 0 || from->get<int64_t>() > kMaxRepeatCount))
        throw ContentError(where + ": \"$for\" " + name.dump() + ": \"from\" must be an integer from 0 to " +
                           std::to_string(kMaxRepeatCount) + ", got " + from->dump());
    auto each = item.find("each");
    if (each == item.end())
        throw ContentError(where + ": \"$for\" " + name.dump() + ": \"each\" is missing");
    const int64_t first = from == item.end() ? 0 : from->get<int64_t>();
    for (int64_t i = first; i < first + count->get<int64_t>(); ++i)
    {
        // The index is bound only while this round expands, so nested repeats and values see it
        // and later siblings do not. The push and the pop must stay paired around the expansion.
        indices.emplace_back(name.get<std::string>(), i);
        // A list under "each" is spliced into the output, not added as a list. With "$for" "i",
        // "from" 2, "count" 2 and "each" ["a{i}", "b{i}"], the result is "a2", "b2", "a3", "b3".
        // To produce lists as items, wrap them once more: [["a{i}"]] adds ["a2"] and then ["a3"].
        // Elements go through ExpandListItem, so they may be repeats themselves.
        if (each->is_array())
            for (const Json& element : *each)
                ExpandListItem(element, indices, out, where);
        else
            ExpandListItem(*each, indices, out, where);
        indices.pop_back();
    }
}

// Returns an expanded copy and leaves `value` alone. Outside a repeat, strings and keys are copied
// unchanged, braces included, but "$index", "$crc32" and "$for" are still recognised, so these
// keys are reserved at every depth of the object list.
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
    if (value.contains("$crc32"))
        return Crc32Value(value, indices, where);
    if (value.contains("$for"))
        throw ContentError(where + ": \"$for\" repeats items of a list and stands only in a list");
    Json out = Json::object();
    // Keys are substituted as well as values, so a repeat can also build differently named
    // members.
    for (const auto& item : value.items())
        out[indices.empty() ? item.key() : SubstituteIndices(item.key(), indices)] = ExpandRepeats(item.value(), indices, where);
    return out;
}
} // namespace

// Returns a pointer into `objects`, or null when no object has the name. Adding, removing or
// moving objects can invalidate it.
const ObjectDescription* FileDescription::FindObject(const std::string& name) const
{
    for (const ObjectDescription& object : objects)
        if (object.name == name)
            return &object;
    return nullptr;
}

ReferenceTarget ParseReference(const std::string& text, const std::string& currentFile)
{
    // A lone "@" fails this test and is refused below, since it holds no ":@" either.
    if (text.size() > 1 && text[0] == '@')
        return {currentFile, text.substr(1)};
    // For "level0:@Door" the pair is found at 6, giving the file "level0" and the object "Door".
    // An empty file part (":@Door") and an empty name ("level0:@") are both refused.
    const size_t at = text.find(":@");
    if (at == std::string::npos || at == 0 || at + 2 == text.size())
        throw ContentError("a reference is \"@name\" or \"file:@name\", not " + Quoted(text));
    return {text.substr(0, at), text.substr(at + 2)};
}

Json ParseDescriptionText(const std::string& text, const std::string& source)
{
    // The keys seen in each open object, innermost last.
    std::vector<std::set<std::string>> open;
    // The parser itself accepts a repeated key and keeps just one of the values, so the callback
    // tracks keys while parsing. Each object start pushes a fresh set and its end pops it, which
    // lets the same key occur in nested or neighbouring objects. Returning true keeps every parsed
    // value. The ContentError thrown here is not a parse_error and passes the catch below
    // unchanged.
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
    // The bundle path is the source without ".json", and what remains decides the kind:
    // "icons/key.png.json" gives "icons/key.png", an image, while "mainData.json" gives
    // "mainData", a file of objects.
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
        // The image values are stored as written: only the presence of the three keys is checked
        // here, and no repeats are expanded.
        file.image = root;
        return file;
    }
    CheckKeys(root, {"objects"}, source);
    auto listed = root.find("objects");
    if (listed == root.end() || !listed->is_array())
        throw ContentError(source + ": \"objects\" must be a list of objects");
    Indices indices;
    // Expansion precedes ReadObject, so object numbers in messages count the expanded list, and a
    // repeated object needs an index in its name to pass the duplicate check below.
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

namespace
{
// Every "*.json" below `folder` as it is described, scenes still under "Scenes/<Name>".
std::vector<FileDescription> ReadDescriptionFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw ContentError(folder + ": no such folder of descriptions");
    std::vector<std::string> sources;
    // The error code overloads end the loop on a failure, which is reported after it. Paths are
    // stored relative to `folder` with forward slashes on every platform, as the test for the
    // "Scenes/" prefix expects.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".json")
            sources.push_back(fs::relative(it->path(), folder).generic_string());
    if (error)
        throw ContentError(folder + ": " + error.message());
    // Directory iteration has no guaranteed order; sorting makes the resulting file order the same
    // on each run.
    std::sort(sources.begin(), sources.end());

    std::vector<FileDescription> files;
    for (const std::string& source : sources)
    {
        std::string text;
        if (!ReadStringFromFile(&text, folder + "/" + source))
            throw ContentError(source + ": cannot be read");
        files.push_back(ParseFileDescription(text, source));
        FileDescription& file = files.back();
        if (file.bundlePath.compare(0, std::strlen(kScenesFolder), kScenesFolder) == 0)
        {
            // Only the name is recorded here. The bundle path remains "Scenes/<Name>" until
            // PlaceScenes has the scene list to turn it into a level file.
            file.sceneName = file.bundlePath.substr(std::strlen(kScenesFolder));
            if (file.isImage || file.sceneName.empty() || file.sceneName.find('/') != std::string::npos)
                throw ContentError(source + ": a scene is described as \"Scenes/<Name>.json\", directly in the Scenes folder");
        }
    }
    return files;
}

// A scene list entry's scene name: its last path component without the extension (as the
// engine matches names to entries).
std::string SceneNameOfEntry(const std::string& entry)
{
    // "Assets/Maps/Town.unity" gives "Town". Only the last dot counts, so "Town.v2.unity" gives
    // "Town.v2".
    std::string name = entry.substr(entry.find_last_of('/') == std::string::npos ? 0 : entry.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Places each scene described by name at the level file of its entry in mainData's scene list.
// A scene the list does not name is refused, or left out when its source begins with
// `droppable` (a base's scenes that the bundle built over it does not list).
void PlaceScenes(std::vector<FileDescription>& files, const std::string& droppable = std::string())
{
    std::vector<std::string> entries;
    std::string listSource = std::string(kFirstDataFile) + ".json";
    for (const FileDescription& file : files)
        if (file.bundlePath == kFirstDataFile)
        {
            listSource = file.source;
            // A list entry that is not a string is kept as an empty one, because the level numbers
            // come from positions and skipping it would shift all later scenes. It matches no
            // scene, since scene names are never empty.
            for (const ObjectDescription& object : file.objects)
                if (object.classID == kBuildSettingsClassID && object.fields.contains("levels") && object.fields["levels"].is_array())
                    for (const Json& level : object.fields["levels"])
                        entries.push_back(level.is_string() ? level.get<std::string>() : std::string());
        }
    std::vector<FileDescription> placed;
    for (FileDescription& file : files)
    {
        if (!file.sceneName.empty())
        {
            // Zero means not found, so a match with entry 0 is marked by a value no other entry
            // can have, the list size plus 1. For the entries Main, Town and Cave, Cave gets 2 and
            // becomes "level1", Town gets 1 and becomes "level0", and Main gets 4 and is refused.
            size_t index = 0;
            for (size_t i = 0; i < entries.size() && index == 0; ++i)
                if (ToLowerString(SceneNameOfEntry(entries[i])) == ToLowerString(file.sceneName))
                    index = i == 0 ? entries.size() + 1 : i;
            if (index == entries.size() + 1)
                throw ContentError(file.source + ": scene \"" + file.sceneName + "\" is the first entry of the scene list, which " +
                                   kFirstDataFile + " holds");
            if (index == 0)
            {
                // Skipping the push below is what drops the scene.
                if (!droppable.empty() && file.source.compare(0, droppable.size(), droppable) == 0)
                    continue;
                std::string list;
                for (const std::string& entry : entries)
                    list += (list.empty() ? "" : ", ") + Quoted(entry);
                throw ContentError(file.source + ": scene \"" + file.sceneName + "\" is not in the scene list of " + listSource +
                                   " (BuildSettings \"levels\": " + (list.empty() ? "none" : list) + ")");
            }
            file.bundlePath = "level" + std::to_string(index - 1);
        }
        placed.push_back(std::move(file));
    }
    files = std::move(placed);
    // Checked after placement, so a file described directly as "level0" also collides with a scene
    // that was placed there.
    std::map<std::string, std::string> folded;
    for (const FileDescription& file : files)
    {
        auto [it, inserted] = folded.emplace(ToLowerString(file.bundlePath), file.source);
        if (!inserted)
            throw ContentError(file.source + " and " + it->second + " describe the same file " + Quoted(file.bundlePath) +
                               " (names are compared without case)");
    }
}
} // namespace

std::vector<FileDescription> LoadDescriptionFolder(const std::string& folder)
{
    std::vector<FileDescription> files = ReadDescriptionFolder(folder);
    PlaceScenes(files);
    return files;
}

// The overlay replaces whole files of the base by path, compared without case; only the main data
// file is merged object by object. Scenes are still matched as "Scenes/<Name>" here, since level
// numbers are settled only by the merged scene list.
std::vector<FileDescription> LoadLayeredDescriptions(const std::string& baseFolder, const std::string& folder)
{
    std::vector<FileDescription> base = ReadDescriptionFolder(baseFolder);
    std::vector<FileDescription> files = ReadDescriptionFolder(folder);
    // A path with a trailing slash has an empty filename, so "content/base/" takes its name "base"
    // from the parent path instead.
    std::string baseName = std::filesystem::path(baseFolder).lexically_normal().filename().string();
    if (baseName.empty())
        baseName = std::filesystem::path(baseFolder).lexically_normal().parent_path().filename().string();

    std::map<std::string, FileDescription*> described;
    // These pointers lead into `files`, so it must not grow while they are used. Base files are
    // therefore collected in `taken` and appended after the loop.
    for (FileDescription& file : files)
        described[ToLowerString(file.bundlePath)] = &file;
    std::vector<FileDescription> taken;
    for (FileDescription& file : base)
    {
        auto over = described.find(ToLowerString(file.bundlePath));
        if (over == described.end())
        {
            // The prefix shows in messages which folder a file came from, and it is what
            // PlaceScenes compares with `droppable` to recognise scenes of the base.
            file.source = baseName + "/" + file.source;
            taken.push_back(std::move(file));
            continue;
        }
        if (file.bundlePath != kFirstDataFile || over->second->bundlePath != kFirstDataFile)
            continue;
        // The base's global managers that the overlay does not replace come first, in their order.
        FileDescription& mainData = *over->second;
        std::vector<ObjectDescription> merged;
        for (ObjectDescription& object : file.objects)
        {
            // Other objects of the base's main data file are left out once the overlay has its
            // own.
            if (!IsDerivedFromClassID(object.classID, kGlobalGameManagerClassID))
                continue;
            // One overlay object of exactly the same class is enough to replace the base's
            // manager, whatever the two are named.
            bool replaced = false;
            for (const ObjectDescription& own : mainData.objects)
                replaced = replaced || own.classID == object.classID;
            if (replaced)
                continue;
            if (mainData.FindObject(object.name))
                throw ContentError(mainData.source + ": object " + Quoted(object.name) + " has the name of a global manager of " + baseName +
                                   "/" + file.source + ", which this file takes over");
            merged.push_back(std::move(object));
        }
        for (ObjectDescription& object : mainData.objects)
            merged.push_back(std::move(object));
        mainData.objects = std::move(merged);
        // Both lists were numbered separately, so the merged one is numbered anew. Given IDs stay,
        // and two equal ones are refused. Without any given IDs, two managers taken from the base
        // get 1 and 2, and the overlay's first object moves from 1 to 3.
        AssignPathIDs(mainData.objects, mainData.source);
    }
    for (FileDescription& file : taken)
        files.push_back(std::move(file));
    // Sorting happens before placement, so scenes are ordered by their "Scenes/<Name>" paths and
    // not by level number.
    std::sort(files.begin(), files.end(), [](const FileDescription& a, const FileDescription& b) { return a.bundlePath < b.bundlePath; });
    PlaceScenes(files, baseName + "/");
    return files;
}

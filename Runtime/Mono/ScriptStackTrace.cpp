#include "Runtime/Mono/ScriptStackTrace.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/Mutex.h"

#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/mono-debug.h>

#include <cstring>
#include <unordered_map>
#include <vector>

namespace
{
enum class FrameKind : uint8_t
{
    kShown,        // a line of the trace
    kLeftOut,      // no method text (no declaring type): StackTraceUtility leaves it out too
    kInvokeWrapper, // an entry from native into managed code: never a line
    kNativeEntry,  // a native call's wrapper, shown as the method it wraps
    kUnknown,      // any other wrapper: the walk gives up and StackTraceUtility writes the trace
};

struct MethodEntry
{
    FrameKind kind = FrameKind::kUnknown;
    bool debugFrame = false; // frames of QuarnEngine.Debug show no position
    std::string text;
};

struct Position
{
    bool known = false;
    int line = 0;
    std::string file; // with "/" separators
};

struct PositionKey
{
    MonoMethod* method;
    int32_t ilOffset;
    bool operator==(const PositionKey& o) const { return method == o.method && ilOffset == o.ilOffset; }
};

struct PositionKeyHash
{
    size_t operator()(const PositionKey& k) const
    {
        return std::hash<const void*>()(k.method) ^ (size_t(uint32_t(k.ilOffset)) * 0x9E3779B97F4A7C15ull);
    }
};

struct Frame
{
    MonoMethod* method;
    int32_t nativeOffset;
    int32_t ilOffset;
};

Mutex s_Lock;
std::unordered_map<MonoMethod*, MethodEntry> s_Methods;
std::unordered_map<PositionKey, Position, PositionKeyHash> s_Positions;
// The instruction (IL offset) of each return address the walks met, keyed by method and
// native offset: finding it reads the method's debug information, the dearest part of a walk.
std::unordered_map<PositionKey, int32_t, PositionKeyHash> s_IlOffsets;

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

MonoClass* UtilityClass()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager ? manager->GetEngineClass("StackTraceUtility", true) : nullptr;
}

bool IsDebugClass(MonoClass* klass)
{
    return klass && std::strcmp(mono_class_get_name(klass), "Debug") == 0 && std::strcmp(mono_class_get_namespace(klass), "QuarnEngine") == 0;
}

// StackTraceUtility.FrameMethodText for the method: the line's start, or null.
bool WriteMethodText(MonoMethod* method, MethodEntry& entry)
{
    MonoClass* utility = UtilityClass();
    MonoMethod* formatter = utility ? mono_class_get_method_from_name(utility, "FrameMethodText", 1) : nullptr;
    MonoReflectionMethod* reflected = formatter ? mono_method_get_object(mono_domain_get(), method, nullptr) : nullptr;
    if (!reflected)
        return false;
    void* args[] = {reflected};
    MonoObject* exception = nullptr;
    MonoObject* text = mono_runtime_invoke(formatter, nullptr, args, &exception);
    if (exception)
        return false;
    entry.kind = text ? FrameKind::kShown : FrameKind::kLeftOut;
    entry.debugFrame = IsDebugClass(mono_method_get_class(method));
    if (text)
        entry.text = ScriptingStringToCpp(reinterpret_cast<MonoString*>(text));
    return true;
}

MethodEntry DescribeMethod(MonoMethod* method)
{
    MethodEntry entry;
    char* name = mono_method_full_name(method, false);
    const bool wrapper = name && StartsWith(name, "(wrapper ");
    const bool invoke = name && (StartsWith(name, "(wrapper runtime-invoke)") || StartsWith(name, "(wrapper native-to-managed)"));
    const bool nativeCall = name && StartsWith(name, "(wrapper managed-to-native)");
    mono_free(name);
    if (invoke)
    {
        entry.kind = FrameKind::kInvokeWrapper;
        return entry;
    }
    if (nativeCall)
    {
        // The wrapper of a native call (an internal call, a runtime call such as reflection's
        // invoke) is shown as itself: its class, its name and its own signature, in which an
        // instance call's object is the first parameter. It has no source position.
        if (WriteMethodText(method, entry) && entry.kind == FrameKind::kShown)
            entry.kind = FrameKind::kNativeEntry;
        else
            entry.kind = FrameKind::kUnknown;
        return entry;
    }
    if (wrapper || !WriteMethodText(method, entry))
        entry.kind = FrameKind::kUnknown;
    return entry;
}

const MethodEntry& EntryFor(MonoMethod* method)
{
    {
        Mutex::AutoLock hold(s_Lock);
        auto found = s_Methods.find(method);
        if (found != s_Methods.end())
            return found->second;
    }
    // Written outside the lock: it runs managed code. Two threads may both write it; the
    // first stored text is kept (both are the same). Entries are never erased and the map's
    // nodes do not move, so the reference stays valid.
    MethodEntry entry = DescribeMethod(method);
    Mutex::AutoLock hold(s_Lock);
    return s_Methods.emplace(method, std::move(entry)).first->second;
}

// The source position of an instruction of a method, from its definition's debug
// information: a generic method shares its code and debug information between its
// instances, so the instance the walk names has none of its own.
const Position& PositionFor(MonoMethod* method, int32_t ilOffset)
{
    const PositionKey key{method, ilOffset};
    {
        Mutex::AutoLock hold(s_Lock);
        auto found = s_Positions.find(key);
        if (found != s_Positions.end())
            return found->second;
    }
    Position position;
    MonoClass* klass = mono_method_get_class(method);
    MonoMethod* definition = klass && ilOffset >= 0 ? mono_get_method(mono_class_get_image(klass), mono_method_get_token(method), nullptr) : nullptr;
    MonoDebugMethodInfo* info = definition ? mono_debug_lookup_method(definition) : nullptr;
    if (MonoDebugSourceLocation* location = info ? mono_debug_method_lookup_location(info, ilOffset) : nullptr)
    {
        if (location->source_file)
        {
            position.known = true;
            position.file = location->source_file;
            for (char& c : position.file)
                if (c == '\\')
                    c = '/';
            position.line = int(location->row);
        }
        mono_debug_free_source_location(location);
    }
    Mutex::AutoLock hold(s_Lock);
    return s_Positions.emplace(key, std::move(position)).first->second;
}

// StackTraceUtility's project folder, read where it keeps it (scripts may change it).
std::string ProjectFolder()
{
    MonoClass* utility = UtilityClass();
    MonoClassField* field = utility ? mono_class_get_field_from_name(utility, "projectFolder") : nullptr;
    MonoVTable* vtable = field ? mono_class_vtable(mono_domain_get(), utility) : nullptr;
    if (!vtable)
        return std::string();
    MonoString* folder = nullptr;
    mono_field_static_get_value(vtable, field, &folder);
    return ScriptingStringToCpp(folder);
}

mono_bool CollectFrame(MonoMethod* method, int32_t nativeOffset, int32_t ilOffset, mono_bool, void* data)
{
    static_cast<std::vector<Frame>*>(data)->push_back(Frame{method, nativeOffset, ilOffset});
    return false;
}

// The whole text of each stack the walks met, keyed by the project folder and every frame's
// method and return address: a script that logs in a loop logs from the same few stacks, and
// the same return addresses give the same instructions, positions and so the same lines.
// Bounded: when full it starts again empty.
std::unordered_map<std::string, std::string> s_Traces;
constexpr size_t kMaxTraces = 4096;

void AppendTraceKey(std::string& key, const std::vector<Frame>& frames)
{
    for (const Frame& frame : frames)
    {
        key.append(reinterpret_cast<const char*>(&frame.method), sizeof frame.method);
        key.append(reinterpret_cast<const char*>(&frame.nativeOffset), sizeof frame.nativeOffset);
    }
}

// The IL offsets of the frames of a walk without them: each return address takes the offset
// kept for it; when one is not known yet, the stack is walked again with the offsets, which
// are kept.
void FindIlOffsets(std::vector<Frame>& frames)
{
    bool known = true;
    {
        Mutex::AutoLock hold(s_Lock);
        for (Frame& frame : frames)
        {
            if (!frame.method)
                continue;
            auto found = s_IlOffsets.find(PositionKey{frame.method, frame.nativeOffset});
            if (found == s_IlOffsets.end())
            {
                known = false;
                break;
            }
            frame.ilOffset = found->second;
        }
    }
    if (known)
        return;
    frames.clear();
    mono_stack_walk(&CollectFrame, &frames);
    Mutex::AutoLock hold(s_Lock);
    for (const Frame& frame : frames)
        if (frame.method)
            s_IlOffsets.emplace(PositionKey{frame.method, frame.nativeOffset}, frame.ilOffset);
}
} // namespace

bool BuildScriptStackTrace(std::string& out)
{
    if (!mono_domain_get() || !UtilityClass())
        return false;
    thread_local std::vector<Frame> frames;
    thread_local std::string key;
    frames.clear();
    mono_stack_walk_no_il(&CollectFrame, &frames);
    const std::string folder = ProjectFolder();
    key = folder;
    key += '\0';
    AppendTraceKey(key, frames);
    {
        Mutex::AutoLock hold(s_Lock);
        auto found = s_Traces.find(key);
        if (found != s_Traces.end())
        {
            out = found->second;
            return true;
        }
    }
    FindIlOffsets(frames);

    out.clear();
    out.reserve(255);
    for (const Frame& frame : frames)
    {
        if (!frame.method)
            continue;
        const MethodEntry& entry = EntryFor(frame.method);
        switch (entry.kind)
        {
            case FrameKind::kInvokeWrapper:
            case FrameKind::kLeftOut:
                continue;
            case FrameKind::kUnknown:
                return false;
            case FrameKind::kNativeEntry:
                out += entry.text; // a native call has no source position
                out += '\n';
                continue;
            case FrameKind::kShown:
                break;
        }
        out += entry.text;
        if (!entry.debugFrame)
        {
            const Position& position = PositionFor(frame.method, frame.ilOffset);
            if (position.known)
            {
                const bool inFolder = !folder.empty() && position.file.compare(0, folder.size(), folder) == 0;
                out += " (at ";
                out.append(position.file, inFolder ? folder.size() : 0, std::string::npos);
                out += ':';
                out += std::to_string(position.line);
                out += ')';
            }
        }
        out += '\n';
    }
    Mutex::AutoLock hold(s_Lock);
    if (s_Traces.size() >= kMaxTraces)
        s_Traces.clear();
    s_Traces.emplace(key, out);
    return true;
}


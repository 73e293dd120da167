// Stand-in for the native side of the binding layer (on the device: Objective-C over
// Foundation, UIKit, CoreGraphics and QuartzCore). Here it is a table of our own objects,
// named by id texts that are never reused, each of a class with the platform's inheritance,
// a retain count, a property bag, the objects it owns and the callback holders it keeps.
// Every `PX_` entry point checks its receiver (live, of the class or a subclass) and reports
// failures through the managed exception callback, returning null, false or 0: no C++
// exception and no managed exception ever crosses the boundary. Callbacks into managed code
// run on the main thread only: inside a call, or between frames from the run loop.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pexla
{
using DebugFn = void (*)(const char*);
using CallbackFn = char* (*)(const char*, const char*);
using RemoveFn = void (*)(const char*);
using ExceptionFn = void (*)(const char*);
using ObjectRemoveFn = void (*)(const char*);

struct Object
{
    std::string id;
    std::string className;
    int retainCount = 0;
    bool managedHeld = false;          // managed code holds one reference until PX_disposeObject
    nlohmann::json properties = nlohmann::json::object(); // key -> typed form
    std::vector<std::string> owned;    // ids this object retains
    std::vector<std::string> callbacks; // callback ids whose holders this object keeps
    std::vector<uint8_t> bytes;        // pixel or data payload
    int width = 0, height = 0;
};

// The platform's classes the wrappers name (once; every entry point makes sure of it).
void DefineStandInClasses();
// Classes. Defining a class twice keeps the first definition.
void DefineClass(const std::string& name, const std::string& superclass, std::vector<std::string> selectors = {});
bool ClassExists(const std::string& name);
bool IsKindOf(const std::string& className, const std::string& ancestor);
bool InstancesRespond(const std::string& className, const std::string& selector);
// The class and its superclasses, nearest first; empty for an unknown class.
std::vector<std::string> Hierarchy(const std::string& className);

// Objects. A new object has no reference; `HandOut` gives managed code its one.
Object& NewObject(const std::string& className);
Object* Find(const std::string& id);
void Retain(Object& object);
void Release(const std::string& id);
// The object's id as a malloc'd text for managed code, taking managed code's reference the
// first time since its last dispose.
char* HandOut(Object& object);
// Object `owner` retains `owned` until it is deallocated.
void Own(Object& owner, Object& owned);
// Keeps a callback holder: `_Remove` is called once for it when the object is deallocated.
void HoldCallback(Object& owner, const std::string& callbackId);

// The receiver of an instance entry point: live and of `className` or a subclass. Otherwise
// the exception callback is told ("Cached object %s is invalid" or an unrecognised selector)
// and the answer is null.
Object* Receiver(const char* id, const char* className, const char* selector);

// Reporting to managed code.
void Throw(const std::string& reason);
void DebugLog(const std::string& text);
char* CopyText(const std::string& text); // malloc'd UTF-8
// Runs the callback with JSON arguments on the main thread, now when called there, else
// queued for the run loop; answers the managed result (free with free()) or null.
char* InvokeCallback(const std::string& callbackId, const nlohmann::json& arguments);
void RunOnMainThread(std::function<void()> task);
// Runs the queued main-thread work; the run loop calls it between frames.
void DrainMainThreadQueue();

// Typed forms: {"type":..., "value":...}. Reading is bounded in nesting depth and size and
// raises `TypedFormError` for anything malformed.
struct TypedFormError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
constexpr int kMaxTypedDepth = 64;
constexpr size_t kMaxTypedSize = 16 * 1024 * 1024;
nlohmann::json ReadTypedForm(const std::string& text);
std::string TypedString(const std::string& s);
std::string TypedNull();
std::string TypedObject(const Object& object); // {"type":class,"value":id}
std::string TypedArrayOfStrings(const std::vector<std::string>& items);

// The start of every entry point: the stand-in classes exist, the call is logged (call log and
// debug log); false when a scripted failure takes the place of the call.
bool Enter(const std::string& line, const char* entry);
// A text argument of an entry point ("" for null).
std::string Arg(const char* s);

// Test hooks: every entry point appends "PX_name(args)" to the call log; a scripted failure
// makes the next call of that entry point report a native exception instead of running.
void LogCall(const std::string& entry);
bool ScriptedFailure(const std::string& entry);
std::string CallLog();
void ClearCallLog();
void FailNext(const std::string& entry, const std::string& reason);
size_t LiveObjectCount();
int DisposeCount(const std::string& id);
// Forgets every object and callback (tests that run the native side alone).
void ResetForTests();
void SetCallbacksForTests(DebugFn debug, CallbackFn callback, RemoveFn remove, ExceptionFn exception, ObjectRemoveFn objectRemove);
} // namespace pexla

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

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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
// What `init` does for objects of a class (and its subclasses without their own), run by
// PX_NSObject_alloc_init and the other plain creations.
using Initializer = void (*)(Object& object);
void SetInitializer(const std::string& className, Initializer initializer);
// A new object of a class under NSObject, initialised; null for an unknown class.
Object* Allocate(const std::string& className);
// Data objects (NSConcreteData) and whole regular files of at most 256 MiB.
Object& NewDataObject(std::vector<uint8_t> bytes);
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& failure);

// Classes. Defining a class twice keeps the first definition.
void DefineClass(const std::string& name, const std::string& superclass, std::vector<std::string> selectors = {});
bool ClassExists(const std::string& name);
bool IsKindOf(const std::string& className, std::string_view ancestor);
bool InstancesRespond(const std::string& className, const std::string& selector);
// The class and its superclasses, nearest first; empty for an unknown class.
std::vector<std::string> Hierarchy(const std::string& className);

// Objects. A new object has no reference; `HandOut` gives managed code its one.
Object& NewObject(const std::string& className);
Object* Find(std::string_view id);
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
// and the answer is null. The device raises the first as an "Invalid cached object" exception;
// only an exception's reason crosses the callback, so that name has no counterpart here.
Object* Receiver(const char* id, const char* className, const char* selector);

// Every entry point starts here: the stand-in classes exist, the call is logged ("PX_name(args)"),
// and a scripted failure of the entry is reported; true when the entry may run. Use it through
// PX_ENTER, which builds the logged line only while someone watches the calls (the call log
// records or debug output is on).
bool Enter(const std::string& line, const char* entry);
bool EnterUnwatched(const char* entry);
extern std::atomic<bool> g_CallsWatched;
inline bool CallsWatched() { return g_CallsWatched.load(std::memory_order_relaxed); }
#define PX_ENTER(line, entry) \
    (::pexla::CallsWatched() ? ::pexla::Enter((line), (entry)) : ::pexla::EnterUnwatched(entry))
// The receiver of an instance entry point crosses as its wrapper's zero-ended UTF-8 id, pinned
// for the call (no conversion per call); this reads it as text.
inline const char* IdText(const uint8_t* id) { return reinterpret_cast<const char*>(id); }
// A text argument as given; the empty text for null.
std::string Arg(const char* text);

// Protocol objects (managed delegates' native twins): they answer their protocol's required
// selectors and the optional ones announced by PX_ProtocolBase_add_optionals, each through the
// callback installed for it.
bool RespondsTo(const Object& object, const std::string& selector);
// Installs (or, with an empty callback id, removes) the handler of `selector`; the handler it
// replaces is released.
void InstallHandler(const char* id, const char* protocolClass, const std::string& entry, const std::string& selector, const char* callbackId);
// Calls the handler of `selector` of the delegate object `delegateId` when it responds; the
// managed answer (empty for none), or false when the delegate does not respond or is gone.
bool CallDelegate(const std::string& delegateId, const std::string& selector, const nlohmann::json& arguments, std::string* answer = nullptr);
// Reads a managed bool answer (the serializer's typed form).
bool AnswerBool(const std::string& answer, bool otherwise);
// Releases one callback holder of `owner` (`_Remove` is called for it).
void DropCallback(Object& owner, const std::string& callbackId);

// Fills the caller's NSError object (when it passed one) with a failure.
void ReportError(const char* errorId, int code, const std::string& domain, const std::string& description);

// URLs: the resolved text of an NSURL object, and the decoded path of a file URL (false for
// any other scheme).
std::string UrlText(const Object& url);
bool FilePathOfUrl(const Object& url, std::string& path);
// New NSURL objects: from a text (null when it is no URL) and from a file path.
Object* NewUrlObject(const std::string& text);
Object* NewFileUrlObject(const std::string& path, bool isDirectory);
// The typed form of an array of objects, each handed out to managed code.
std::string TypedArrayOfObjects(const std::vector<Object*>& objects);

// Posts a notification on the application's centre as the binding layer's own posts go: with
// the sender's object form (none for null) and no user info.
void PostNotification(const std::string& name, const Object* sender);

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

// Settable properties kept in an object's bag as typed forms. The generated entry points of the
// member tables (Tools/BindingWrappers) call these; `entry` names the entry point for the call
// log and the receiver check, `key` the bag entry. A property nobody set reads its class's
// default provider (computed defaults, such as a locale's separators), else the table's default
// value, else the zero of its kind.
using DefaultProvider = nlohmann::json (*)(const Object& object, const std::string& key);
void SetDefaultProvider(const std::string& className, DefaultProvider provider);
struct PropertyDefault
{
    const char* className;
    const char* key;
    const char* value; // the JSON of the typed form's "value"
};
struct PropertyDefaults
{
    PropertyDefaults(const PropertyDefault* rows, size_t count);
};
// The value a property of `object` reads (under the entry's class); null JSON when none.
nlohmann::json PropertyValue(const Object& object, const std::string& className, const std::string& key);
// Counts every property write, so that drawing knows when the views changed.
uint64_t PropertyGeneration();
void TouchProperties();

char* GetTextProperty(const char* id, const char* cls, const char* entry, const char* key);
int32_t GetBoolProperty(const char* id, const char* cls, const char* entry, const char* key);
int32_t GetIntProperty(const char* id, const char* cls, const char* entry, const char* key);
uint32_t GetUIntProperty(const char* id, const char* cls, const char* entry, const char* key);
float GetFloatProperty(const char* id, const char* cls, const char* entry, const char* key);
double GetDoubleProperty(const char* id, const char* cls, const char* entry, const char* key);
// Structured values (sizes, rectangles, points, transforms, arrays) as their typed form.
char* GetValueProperty(const char* id, const char* cls, const char* entry, const char* key);
// An object held by the property, handed out; a weak property answers null once it is gone.
char* GetObjectProperty(const char* id, const char* cls, const char* entry, const char* key);
void SetTextProperty(const char* id, const char* cls, const char* entry, const char* key, const char* value);
void SetBoolProperty(const char* id, const char* cls, const char* entry, const char* key, int32_t value);
void SetIntProperty(const char* id, const char* cls, const char* entry, const char* key, int32_t value);
void SetUIntProperty(const char* id, const char* cls, const char* entry, const char* key, uint32_t value);
void SetFloatProperty(const char* id, const char* cls, const char* entry, const char* key, float value);
void SetDoubleProperty(const char* id, const char* cls, const char* entry, const char* key, double value);
// `type` is the typed form's type the value must have ("Size", "Array", ...); the objects an
// array names are retained while the property holds them.
void SetValueProperty(const char* id, const char* cls, const char* entry, const char* key, const char* value, const char* type);
// A strong property retains the object; a weak one only names it. `valueClass` is the class the
// object must be of; the empty text or null clears the property.
void SetObjectProperty(const char* id, const char* cls, const char* entry, const char* key, const char* value, const char* valueClass,
                       bool weak);
// Stores a value under `key` the way a property write does (retaining what a strong object or
// an array holds, releasing what it replaces), for native code that sets properties itself.
void StoreProperty(Object& object, const std::string& key, nlohmann::json form, bool weak = false);
// The object a property names, when it is live.
Object* PropertyObject(const Object& object, const std::string& className, const std::string& key);

// Test hooks: every entry point appends "PX_name(args)" to the call log (which records from the
// first time a test clears or reads it); a scripted failure
// makes the next call of that entry point report a native exception instead of running.
void LogCall(const std::string& entry);
bool ScriptedFailure(const char* entry);
std::string CallLog();
void ClearCallLog();
void FailNext(const std::string& entry, const std::string& reason);
size_t LiveObjectCount();
int DisposeCount(const std::string& id);
// Forgets every object and callback (tests that run the native side alone).
void ResetForTests();
void SetCallbacksForTests(DebugFn debug, CallbackFn callback, RemoveFn remove, ExceptionFn exception, ObjectRemoveFn objectRemove);
} // namespace pexla

// The runtime's own entry points, the core wrappers' entry points (NSObject, NSError,
// CoreFoundation, CoreGraphics images, QuartzCore layers) and the test hooks.
#include "Platform/PexlaNative/PexlaNative.h"
#include "Platform/PexlaNative/Graphics.h"

#include "Platform/PexlaNative/UIKit.h"
#include "Registration/PexlaCoreRegistration.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <atomic>
#include <mutex>

namespace pexla
{
namespace detail
{
// These four are declared by hand, so a change of parameter types where they are defined has to be
// repeated here or the link fails.
void SetDebugOn(bool on);
void Dispose(const char* id);
void InstallCallbacks(DebugFn debug, CallbackFn callback, RemoveFn remove, ExceptionFn exception);
void InstallObjectRemove(ObjectRemoveFn fn);
} // namespace detail

// The platform's classes that the wrappers name, plus concrete stand-in subclasses that have
// no wrapper of their own.
void DefineStandInClasses()
{
    // Every entry point asks; after the first time the answer is one load.
    static std::atomic<bool> defined{false};
    // The acquire load pairs with the release store at the end: a thread that reads true here also
    // sees the class tables filled in before that store.
    if (defined.load(std::memory_order_acquire))
        return;
    // Threads that arrive together while the flag is still false wait here until one of them has
    // filled the tables. If the body throws, the once flag stays open and the next call tries
    // again.
    static std::once_flag once;
    std::call_once(once, [] {
        // A superclass stands above the classes that name it, so keep that order when adding one.
        // Nothing run inside this body may call DefineStandInClasses again, because entering
        // call_once twice on one flag can deadlock.
        DefineClass("NSObject", "", {"init", "respondsToSelector:", "setValue:forKey:", "valueForKey:", "description"});
        DefineClass("NSError", "NSObject", {"code", "domain", "helpAnchor", "localizedDescription"});
        DefineClass("NSLocale", "NSObject", {"localeIdentifier", "objectForKey:", "displayNameForKey:value:", "initWithLocaleIdentifier:"});
        DefineClass("NSData", "NSObject", {"length", "description", "isEqualToData:", "writeToFile:atomically:", "getBytes:length:"});
        DefineClass("NSConcreteData", "NSData");
        DefineClass("NSFormatter", "NSObject");
        DefineClass("NSNotification", "NSObject", {"name", "object", "userInfo"});
        DefineClass("NSNotificationCenter", "NSObject", {"addObserverForName:object:queue:usingBlock:", "removeObserver:", "postNotification:",
                                                         "postNotificationName:object:", "postNotificationName:object:userInfo:"});
        DefineClass("NSOperationQueue", "NSObject");
        DefineClass("NSURL", "NSObject", {"absoluteString", "path", "host", "scheme", "query", "fragment", "port", "isFileURL"});
        DefineClass("__NSObserver", "NSObject");
        DefineClass("NSNumberFormatter", "NSFormatter", {"stringFromNumber:", "numberFromString:"});
        DefineClass("NSIndexSet", "NSObject", {"containsIndex:", "count", "firstIndex", "lastIndex", "enumerateIndexesUsingBlock:"});
        DefineClass("NSValue", "NSObject", {"CGPointValue", "CGRectValue", "CGSizeValue", "rangeValue", "isEqualToValue:"});
        DefineClass("NSConcreteValue", "NSValue");
        DefineClass("NSNull", "NSObject");
        DefineClass("NSUUID", "NSObject", {"UUIDString", "initWithUUIDString:"});
        DefineClass("__NSConcreteUUID", "NSUUID");
        DefineClass("NSBundle", "NSObject", {"bundlePath", "bundleIdentifier", "infoDictionary", "pathForResource:ofType:", "load"});
        DefineClass("NSTimeZone", "NSObject", {"name", "secondsFromGMT", "abbreviation", "isDaylightSavingTime", "data"});
        DefineClass("__NSTimeZone", "NSTimeZone");
        DefineClass("__NSLocalTimeZone", "NSTimeZone");
        DefineClass("NSCalendar", "NSObject", {"calendarIdentifier", "components:fromDate:", "dateFromComponents:", "firstWeekday",
                                               "setFirstWeekday:", "locale", "timeZone"});
        DefineClass("NSDateComponents", "NSObject", {"year", "month", "day", "hour", "minute", "second", "date", "calendar"});
        DefineClass("NSPredicate", "NSObject", {"evaluateWithObject:", "predicateFormat", "predicateWithSubstitutionVariables:"});
        DefineClass("NSComparisonPredicate", "NSPredicate", {"leftExpression", "rightExpression", "predicateOperatorType"});
        DefineClass("NSCompoundPredicate", "NSPredicate", {"subpredicates", "compoundPredicateType"});
        for (const char* c : {"NSTruePredicate", "NSFalsePredicate", "NSBlockPredicate"})
            DefineClass(c, "NSPredicate");
        DefineClass("NSExpression", "NSObject", {"expressionType", "expressionValueWithObject:context:", "constantValue", "keyPath"});
        for (const char* c : {"NSConstantValueExpression", "NSSelfExpression", "NSVariableExpression", "NSKeyPathExpression",
                              "NSFunctionExpression", "NSAggregateExpression", "NSSetExpression", "NSSubqueryExpression", "NSBlockExpression"})
            DefineClass(c, "NSExpression");
        DefineClass("NSURLRequest", "NSObject", {"URL", "HTTPMethod", "timeoutInterval", "valueForHTTPHeaderField:"});
        DefineClass("NSURLResponse", "NSObject", {"URL", "MIMEType", "expectedContentLength", "suggestedFilename"});
        DefineClass("NSHTTPURLResponse", "NSURLResponse", {"statusCode", "allHeaderFields"});
        DefineClass("NSEnumerator", "NSObject", {"nextObject", "allObjects"});
        DefineClass("CALayer", "NSObject", {"renderInContext:"});
        DefineClass("CAGradientLayer", "CALayer");
        // CFType is not placed under NSObject, and that is what makes the IsKindOf test in
        // Allocate turn these types away. A CGImage, for example, is made by
        // PX_CGImage_fromTexture2D instead.
        DefineClass("CFType", "");
        for (const char* c : {"CFAllocator", "CGColor", "CGColorSpace", "CGContext", "CGImage", "CGPath"})
            DefineClass(c, "CFType");
        // Defined inside the same once as the core classes, so a caller that gets past the flag
        // finds both sets, and NSObject and CALayer already exist for UIKit classes to build on.
        uikit::DefineUIKitClasses();
    });
    // Stored after call_once has returned, so the quick path above cannot let a caller through to
    // half-filled tables.
    defined.store(true, std::memory_order_release);
}

namespace
{
// An object reached through a typed form that goes to managed code: managed code takes its
// reference as for any other hand-out.
void HandOutTyped(Object& o) { std::free(HandOut(o)); }
} // namespace

namespace
{
// Kept behind a function so that the table is built on first use. A registration that runs in
// another file's static initialisation then works whatever order the files are initialised in.
std::map<std::string, Initializer>& Initializers()
{
    // Allocated and not freed, so lookups made while the process shuts down still find a live
    // table.
    static auto* table = new std::map<std::string, Initializer>;
    return *table;
}
// Guards the table above. It is not recursive, so no initializer may run while it is held.
std::mutex g_InitializerMutex;
} // namespace

// Each class name has one initializer, and a later call for the same name replaces the earlier
// one. The name is not checked, so an initializer can be set before its class is defined.
void SetInitializer(const std::string& className, Initializer initializer)
{
    // The lock covers the call to Initializers() as well as the write, since a map insert may not
    // overlap a lookup in Allocate.
    std::lock_guard<std::mutex> lock(g_InitializerMutex);
    Initializers()[className] = initializer;
}

// Objects of the core classes made by `alloc`/`init`; CoreFoundation types are not made so.
Object* Allocate(const std::string& className)
{
    // Has to come before the ClassExists test, which would otherwise refuse even NSObject on a
    // first call.
    DefineStandInClasses();
    // An unknown name gives null without raising an exception, and the entry points pass that null
    // on to their caller.
    if (!ClassExists(className) || !IsKindOf(className, "NSObject"))
        return nullptr;
    Initializer init = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_InitializerMutex);
        // Takes the first class in Hierarchy's order that has an initializer and stops there. One
        // initializer runs at most, so one that needs the set-up of another class in the chain has
        // to do it itself.
        for (const std::string& c : Hierarchy(className))
        {
            auto it = Initializers().find(c);
            if (it != Initializers().end())
            {
                // Copied out so that it can be called after the lock is gone. An initializer that
                // allocates a part of its object comes back into this function and would block on
                // the mutex.
                init = it->second;
                break;
            }
        }
    }
    Object& o = NewObject(className);
    if (init)
        init(o);
    // Not handed out yet: the entry points do that with HandOut when the object goes to managed
    // code.
    return &o;
}
} // namespace pexla

using namespace pexla;

extern "C" {
// The pointers arrive untyped and are cast by position, so the caller must pass them in this order
// and with the signatures of DebugFn, CallbackFn, RemoveFn and ExceptionFn. Nothing can check that
// here.
void PX_initCallbackCache(void* debug, void* callback, void* remove, void* exception)
{
    // Installed before PX_ENTER and whatever its result, unlike the entry points below, which do
    // their work after it and stop when it gives false.
    detail::InstallCallbacks(reinterpret_cast<DebugFn>(debug), reinterpret_cast<CallbackFn>(callback),
                             reinterpret_cast<RemoveFn>(remove), reinterpret_cast<ExceptionFn>(exception));
    PX_ENTER("PX_initCallbackCache()", "PX_initCallbackCache");
}

void PX_initObjectCache(void* remove)
{
    // The same order as in PX_initCallbackCache: the function is in place before the call is
    // entered.
    detail::InstallObjectRemove(reinterpret_cast<ObjectRemoveFn>(remove));
    PX_ENTER("PX_initObjectCache()", "PX_initObjectCache");
}

void PX_setDebugOn(int32_t on)
{
    // Any nonzero value switches debugging on, and the call text holds the reduced value: 5 is
    // entered as PX_setDebugOn(1).
    detail::SetDebugOn(on != 0);
    PX_ENTER("PX_setDebugOn(" + std::to_string(on != 0) + ")", "PX_setDebugOn");
}

// Does the same work as PX_NSObject_alloc_init, under another entry name.
char* PX_newObject(const char* className)
{
    // The usual opening of an entry point: PX_ENTER gets the call with its arguments as text and
    // the bare entry name. When it gives false the function leaves with a neutral result (null, 0
    // or nothing) and touches no object.
    if (!PX_ENTER("PX_newObject(" + Arg(className) + ")", "PX_newObject"))
        return nullptr;
    Object* o = Allocate(Arg(className));
    // HandOut returns heap text that is released with free, as HandOutTyped does, so the receiver
    // of this id owns the text.
    return o ? HandOut(*o) : nullptr;
}

char* PX_NSObject_alloc_init(const char* className)
{
    if (!PX_ENTER("PX_NSObject_alloc_init(" + Arg(className) + ")", "PX_NSObject_alloc_init"))
        return nullptr;
    Object* o = Allocate(Arg(className));
    return o ? HandOut(*o) : nullptr;
}

void PX_disposeObject(const char* id)
{
    if (!PX_ENTER("PX_disposeObject(" + Arg(id) + ")", "PX_disposeObject"))
        return;
    detail::Dispose(id);
}

char* PX_getClassHierarchy(const char* className)
{
    if (!PX_ENTER("PX_getClassHierarchy(" + Arg(className) + ")", "PX_getClassHierarchy"))
        return nullptr;
    // The names go out as one typed array form in a text copy that belongs to the caller.
    return CopyText(TypedArrayOfStrings(Hierarchy(Arg(className))));
}

int32_t PX_NSObject_instancesRespondToSelector(const char* className, const char* selector)
{
    if (!PX_ENTER("PX_NSObject_instancesRespondToSelector(" + Arg(className) + "," + Arg(selector) + ")",
               "PX_NSObject_instancesRespondToSelector"))
        return 0;
    return InstancesRespond(Arg(className), Arg(selector));
}

int32_t PX_NSObject_respondsToSelector(uint8_t* idUtf8, const char* selector)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSObject_respondsToSelector(" + Arg(id) + "," + Arg(selector) + ")", "PX_NSObject_respondsToSelector"))
        return 0;
    // Receiver gives null when the id cannot take this call, and the result is then 0, the same as
    // for a selector the object does not answer.
    Object* o = Receiver(id, "NSObject", "respondsToSelector:");
    return o && RespondsTo(*o, Arg(selector));
}

// Stores a typed form under a key of the object's property bag. The checks come first, so a
// refused value leaves the earlier property as it was.
void PX_NSObject_setValue_forKey_(uint8_t* idUtf8, const char* value, const char* key)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSObject_setValue_forKey_(" + Arg(id) + "," + Arg(value) + "," + Arg(key) + ")",
               "PX_NSObject_setValue_forKey_"))
        return;
    Object* o = Receiver(id, "NSObject", "setValue:forKey:");
    if (!o)
        return;
    nlohmann::json form;
    try
    {
        form = ReadTypedForm(Arg(value));
    }
    catch (const TypedFormError& e)
    {
        // Throw comes back to this function like an ordinary call, so the return is needed to keep
        // the bad value out of the properties.
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return;
    }
    // An object value is retained by the receiver while the key holds it.
    const std::string type = form["type"].get<std::string>();
    // A string value is an object id unless the type says it is plain data. A form of type
    // "UIFont" with a string value is looked up as an object, while type "string" with the value
    // "abc" is stored as it stands, and a number does not get this far.
    if (form["value"].is_string() && type != "string" && type != "CFType" && type != "null")
    {
        Object* held = Find(form["value"].get<std::string>());
        if (!held)
        {
            Throw("Cached object " + form["value"].get<std::string>() + " is invalid");
            return;
        }
        // Done before the form is stored, so the property does not name an object that the
        // receiver has no hold on.
        Own(*o, *held);
    }
    o->properties[Arg(key)] = form;
}

char* PX_NSObject_valueForKey_(uint8_t* idUtf8, const char* key)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSObject_valueForKey_(" + Arg(id) + "," + Arg(key) + ")", "PX_NSObject_valueForKey_"))
        return nullptr;
    Object* o = Receiver(id, "NSObject", "valueForKey:");
    if (!o)
        return nullptr;
    // Reads the property bag alone, so a key that was not stored raises NSUnknownKeyException,
    // even if the class answers a selector of that name.
    auto it = o->properties.find(Arg(key));
    if (it == o->properties.end())
    {
        Throw("NSUnknownKeyException: [<" + o->className + "> valueForUndefinedKey:]: this class is not key value "
              "coding-compliant for the key " + Arg(key) + ".");
        return nullptr;
    }
    // The reference is const, and the const operator[] of nlohmann::json requires the key to
    // exist, so each stored property must have both a "type" and a "value".
    const nlohmann::json& form = *it;
    // The held object is handed out only if the form's type is exactly its class name. A plain
    // text that happens to equal an id has type "string" and so adds no reference.
    if (form["value"].is_string())
        if (Object* held = Find(form["value"].get<std::string>()))
            if (form["type"] == held->className)
                HandOutTyped(*held);
    // Bytes that are not valid UTF-8 are replaced in the output. The default handler would throw,
    // and the exception would leave through a C entry point.
    return CopyText(form.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

int32_t PX_NSError_code(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSError_code(" + Arg(id) + ")", "PX_NSError_code"))
        return 0;
    Object* o = Receiver(id, "NSError", "code");
    // Tested with contains because operator[] on this non-const object would insert a null entry
    // for a missing key.
    if (!o || !o->properties.contains("code"))
        return 0;
    const auto& v = o->properties["code"]["value"];
    // A value that is not an integer reads as 0, and one beyond 32 bits keeps its low 32 bits:
    // 4294967297 reads as 1.
    return v.is_number_integer() ? static_cast<int32_t>(v.get<int64_t>()) : 0;
}

namespace
{
// Shared body of the three text getters. The selector doubles as the property key, so the names
// passed below must match the keys under which an NSError stores its texts.
char* ErrorText(const char* id, const char* selector, const char* entry)
{
    if (!PX_ENTER(std::string(entry) + "(" + Arg(id) + ")", entry))
        return nullptr;
    Object* o = Receiver(id, "NSError", selector);
    if (!o || !o->properties.contains(selector))
        return nullptr;
    const auto& v = o->properties[selector]["value"];
    // A missing or non-string text gives null rather than an empty string, so the caller can tell
    // the two apart.
    return v.is_string() ? CopyText(v.get<std::string>()) : nullptr;
}
} // namespace

char* PX_NSError_domain(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return ErrorText(id, "domain", "PX_NSError_domain"); }
char* PX_NSError_helpAnchor(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return ErrorText(id, "helpAnchor", "PX_NSError_helpAnchor"); }
char* PX_NSError_localizedDescription(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    return ErrorText(id, "localizedDescription", "PX_NSError_localizedDescription");
}

char* PX_CFType_jsonSerialize(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_CFType_jsonSerialize(" + Arg(id) + ")", "PX_CFType_jsonSerialize"))
        return nullptr;
    Object* o = Receiver(id, "CFType", "jsonSerialize");
    if (!o)
        return nullptr;
    auto it = o->properties.find("value");
    // An object without a value gives the typed null form. A null pointer therefore means that the
    // call was refused or the receiver was not usable.
    return CopyText(it == o->properties.end() ? TypedNull() : it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Images keep their rows top-down; engine pixel buffers come bottom row first.
char* PX_CGImage_fromTexture2D(void* pixels, int32_t width, int32_t height)
{
    if (!PX_ENTER("PX_CGImage_fromTexture2D(" + std::to_string(width) + "," + std::to_string(height) + ")",
               "PX_CGImage_fromTexture2D"))
        return nullptr;
    // Widened to 64 bits before multiplying, so 65536 by 65536 is refused instead of wrapping to
    // 0. The limit is 67108864 pixels, or 256 MiB at four bytes each, and 8192 by 8192 just
    // passes.
    if (!pixels || width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > (int64_t{1} << 26))
        return nullptr;
    Object& image = NewObject("CGImage");
    image.width = width;
    image.height = height;
    const size_t row = static_cast<size_t>(width) * 4;
    // The image has its own copy of the pixels, so the caller may reuse or free its buffer after
    // the call.
    image.bytes.resize(row * static_cast<size_t>(height));
    const auto* src = static_cast<const uint8_t*>(pixels);
    // Source row y lands in row height - 1 - y: with three rows, 0, 1, 2 go to 2, 1, 0.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(image.bytes.data() + row * static_cast<size_t>(height - 1 - y), src + row * static_cast<size_t>(y), row);
    return HandOut(image);
}

// Copies an image into the caller's buffer, which must hold width * height * 4 bytes. Gives 1 on
// success, or 0 with the buffer untouched.
int32_t PX_CGImage_toTexture2D(uint8_t* idUtf8, void* pixels, int32_t width, int32_t height)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_CGImage_toTexture2D(" + Arg(id) + "," + std::to_string(width) + "," + std::to_string(height) + ")",
               "PX_CGImage_toTexture2D"))
        return 0;
    Object* o = Receiver(id, "CGImage", "toTexture2D");
    // The size must match exactly because nothing is scaled. A caller asks for the width and
    // height first and makes its buffer from them.
    if (!o || !pixels || width != o->width || height != o->height)
        return 0;
    const size_t row = static_cast<size_t>(width) * 4;
    auto* dst = static_cast<uint8_t*>(pixels);
    // The same flip as in PX_CGImage_fromTexture2D, so pixels sent through both come back in their
    // first order.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(dst + row * static_cast<size_t>(y), o->bytes.data() + row * static_cast<size_t>(height - 1 - y), row);
    return 1;
}

int32_t PX_CGImage_CGImageGetWidth(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_CGImage_CGImageGetWidth(" + Arg(id) + ")", "PX_CGImage_CGImageGetWidth"))
        return 0;
    Object* o = Receiver(id, "CGImage", "CGImageGetWidth");
    // Images made by PX_CGImage_fromTexture2D are at least one pixel wide and high, so for them 0
    // means that the call failed.
    return o ? o->width : 0;
}

int32_t PX_CGImage_CGImageGetHeight(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_CGImage_CGImageGetHeight(" + Arg(id) + ")", "PX_CGImage_CGImageGetHeight"))
        return 0;
    Object* o = Receiver(id, "CGImage", "CGImageGetHeight");
    return o ? o->height : 0;
}

void PX_CALayer_renderInContext_(uint8_t* idUtf8, const char* context)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_CALayer_renderInContext_(" + Arg(id) + "," + Arg(context) + ")", "PX_CALayer_renderInContext_"))
        return;
    Object* layer = Receiver(id, "CALayer", "renderInContext:");
    // The context has to pass the same kind of check as the layer. A null or empty id is sorted
    // out first and ends the call before Receiver is asked about it.
    if (!layer || !context || !*context || !Receiver(context, "CGContext", "renderInContext:"))
        return;
    // Only an image context has pixels to draw into.
    if (cairo_t* cr = uikit::ContextCairo(Arg(context)))
        uikit::DrawLayer(cr, *layer);
}

// Test hooks, exported for the managed tests as well.
char* PX_test_callLog() { return CopyText(CallLog()); }
void PX_test_clearCallLog() { ClearCallLog(); }
void PX_test_failNext(const char* entry, const char* reason) { FailNext(Arg(entry), Arg(reason)); }
int32_t PX_test_liveObjectCount() { return static_cast<int32_t>(LiveObjectCount()); }
int32_t PX_test_disposeCount(const char* id) { return DisposeCount(Arg(id)); }
// Gives -1 for an id with no object, so a test can tell a gone object from any real count.
int32_t PX_test_retainCount(const char* id)
{
    Object* o = Find(Arg(id));
    return o ? o->retainCount : -1;
}
// Adds a reference that the test has to give back with PX_test_release. An unknown id is ignored.
void PX_test_retain(const char* id)
{
    if (Object* o = Find(Arg(id)))
        Retain(*o);
}
void PX_test_release(const char* id) { Release(Arg(id)); }

// A new object of the class with the given properties (a JSON object of typed forms); its id
// is handed out to the caller like any result.
char* PX_test_newObject(const char* className, const char* properties)
{
    // Needed here because this hook does not pass through Allocate and may be the first call of a
    // test.
    DefineStandInClasses();
    // Any defined class will do, CoreFoundation types included, and no initializer runs: the
    // object starts with just the given properties.
    if (!ClassExists(Arg(className)))
        return nullptr;
    nlohmann::json bag = nlohmann::json::object();
    try
    {
        if (properties && *properties)
            bag = nlohmann::json::parse(properties);
        // Valid JSON of another kind, such as an array, gives null without raising an exception,
        // unlike text that does not parse.
        if (!bag.is_object())
            return nullptr;
        // Each value goes through the reader that PX_NSObject_setValue_forKey_ uses, and its
        // result replaces the raw form.
        for (auto& [k, v] : bag.items())
            v = ReadTypedForm(v.dump());
    }
    catch (const std::exception& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return nullptr;
    }
    // Made after the properties have passed, so a failed call leaves no object behind in the live
    // count.
    Object& o = NewObject(Arg(className));
    // Stored without Own, so a test that names other objects in the forms has to keep them alive
    // itself.
    o.properties = bag;
    return HandOut(o);
}

// The object keeps a holder of the callback; deallocating it calls `_Remove` for it.
void PX_test_holdCallback(const char* id, const char* callbackId)
{
    if (Object* o = Find(Arg(id)))
        HoldCallback(*o, Arg(callbackId));
}

// Lets a test call a managed callback as native code would. Arguments that are not valid JSON give
// null, and the callback is not called.
char* PX_test_invokeCallback(const char* callbackId, const char* arguments)
{
    nlohmann::json args;
    try
    {
        args = nlohmann::json::parse(Arg(arguments));
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
    return InvokeCallback(Arg(callbackId), args);
}
} // extern "C"

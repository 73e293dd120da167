// Notifications over the application's notification centre (Platform/UIKit): the binding
// layer's posts carry the sender's id and typed user info; observers are blocks that run on
// the main thread as callbacks with {"note": id}.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Platform/UIKit/NotificationCenter.h"
#include "Registration/PexlaCoreRegistration.h"

#include <cstdlib>

namespace pexla
{
namespace
{
// What the binding layer's own posts carry besides the name: the sender's typed form and the
// typed user info. Such a post's sender pointer is its PostInfo, so observers tell the binding
// layer's posts from the shell's own ones (whose user info is plain text).
struct PostInfo
{
    // Empty when the post names no sender.
    std::string typedObject;
    // Empty when the post has no user info; UserInfoOf then passes the empty text on and
    // NewNotification stores a typed null.
    std::string typedUserInfo;
};
// The innermost binding post running on this thread, null outside one. It points at a PostInfo on
// the stack of Post, so it must not be kept past that call.
thread_local const PostInfo* g_CurrentPost = nullptr;

// Compares the note's sender pointer with the post in progress. If an observer triggers a shell
// post while a binding post is still running, g_CurrentPost is set but the pointers differ, so the
// shell's note is not given the outer post's typed texts.
const PostInfo* BindingPost(const Quarn::Notification& note)
{
    return g_CurrentPost && note.object == g_CurrentPost ? g_CurrentPost : nullptr;
}

// A process-wide object that the native side keeps a reference to.
Object& Singleton(const char* className, std::string& id)
{
    // A remembered id that Find no longer knows falls through, and a new object takes over the
    // same id variable.
    if (Object* o = id.empty() ? nullptr : Find(id))
        return *o;
    Object& o = NewObject(className);
    // This reference is the native side's own, apart from the ones given to callers by HandOut.
    Retain(o);
    id = o.id;
    return o;
}

// The sender's id from its typed form: an object form names it; anything else is no sender.
bool SenderId(const std::string& typed, std::string& id)
{
    // Cleared first, so the early returns below report "no sender" as true with an empty id. False
    // is kept for text that is not a typed form.
    id.clear();
    if (typed.empty())
        return true;
    try
    {
        nlohmann::json form = ReadTypedForm(typed);
        const std::string type = form["type"].get<std::string>();
        if (type == "null")
            return true;
        // A string value under a type other than "string" is an object's id. With value "7", type
        // "string" leaves the id empty, while an object type gives "7".
        if (form["value"].is_string() && type != "string")
            id = form["value"].get<std::string>();
        return true;
    }
    catch (const TypedFormError& e)
    {
        // The exception is already raised when false comes back, so callers only have to stop.
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return false;
    }
}

// Lets TypedFormError out when a text is not a typed form, so callers need a catch around it.
// Empty texts become a typed null, so all three properties exist for NotificationPart and
// postNotification: to read.
Object& NewNotification(const std::string& name, const std::string& senderTyped, const std::string& userInfoTyped)
{
    Object& n = NewObject("NSNotification");
    n.properties["name"] = {{"type", "string"}, {"value", name}};
    n.properties["object"] = senderTyped.empty() ? ReadTypedForm(TypedNull()) : ReadTypedForm(senderTyped);
    n.properties["userInfo"] = userInfoTyped.empty() ? ReadTypedForm(TypedNull()) : ReadTypedForm(userInfoTyped);
    return n;
}

// Gives the typed text of a binding post unchanged, or wraps the plain strings of a shell post in
// a typed Dictionary. The entry a=b becomes
// {"type":"Dictionary","value":[{"key":{"type":"string","value":"a"},"value":{"type":"string","value":"b"}}]}.
// No entries give an empty text.
std::string UserInfoOf(const Quarn::Notification& note)
{
    if (const PostInfo* info = BindingPost(note))
        return info->typedUserInfo;
    if (note.userInfo.empty())
        return "";
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& [k, v] : note.userInfo)
        entries.push_back({{"key", {{"type", "string"}, {"value", k}}}, {"value", {{"type", "string"}, {"value", v}}}});
    // The replace handler puts a replacement character where bytes are not valid UTF-8; the
    // default handler would throw from inside the observer.
    return nlohmann::json({{"type", "Dictionary"}, {"value", entries}}).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Checks the sender before anything is posted, so a malformed one raises and reaches no observer.
// The id itself is not passed on: each observer works it out again from the typed text.
void Post(const std::string& name, const std::string& senderTyped, const std::string& userInfoTyped)
{
    std::string senderId;
    if (!SenderId(senderTyped, senderId))
        return;
    PostInfo info{senderTyped, userInfoTyped};
    Quarn::Notification note;
    note.name = name;
    // The address of info serves as the sender pointer and, through g_CurrentPost, as the mark
    // that BindingPost looks for. Both must be set before the centre is called.
    note.object = &info;
    // A callback may post again from inside this post. Restoring the outer pointer afterwards lets
    // the outer post's remaining observers still recognise it.
    const PostInfo* outer = g_CurrentPost;
    g_CurrentPost = &info;
    Quarn::NotificationCenter::Default().Post(note);
    g_CurrentPost = outer;
}
} // namespace

void PostNotification(const std::string& name, const Object* sender)
{
    // A null sender becomes an empty text, which SenderId accepts as "no sender".
    Post(name, sender ? TypedObject(*sender) : std::string(), "");
}
} // namespace pexla

using namespace pexla;

extern "C" {
char* PX_NSNotificationCenter_defaultCenter()
{
    if (!PX_ENTER("PX_NSNotificationCenter_defaultCenter()", "PX_NSNotificationCenter_defaultCenter"))
        return nullptr;
    // Static, so later calls find the object made by the first one.
    static std::string id;
    return HandOut(Singleton("NSNotificationCenter", id));
}

char* PX_NSOperationQueue_mainQueue()
{
    if (!PX_ENTER("PX_NSOperationQueue_mainQueue()", "PX_NSOperationQueue_mainQueue"))
        return nullptr;
    static std::string id;
    return HandOut(Singleton("NSOperationQueue", id));
}

char* PX_NSNotificationCenter_addObserverForName_object_queue_usingBlock_(uint8_t* centerUtf8, const char* name, const char* sender,
                                                                        const char* queue, const char* block)
{
    const char* center = pexla::IdText(centerUtf8);
    if (!PX_ENTER("PX_NSNotificationCenter_addObserverForName_object_queue_usingBlock_(" + Arg(center) + "," + Arg(name) + "," + Arg(sender) +
                   "," + Arg(queue) + "," + Arg(block) + ")",
               "PX_NSNotificationCenter_addObserverForName_object_queue_usingBlock_"))
        return nullptr;
    if (!Receiver(center, "NSNotificationCenter", "addObserverForName:object:queue:usingBlock:"))
        return nullptr;
    // A null or empty queue is accepted; other text has to name an NSOperationQueue or nothing is
    // registered.
    if (queue && *queue && !Receiver(queue, "NSOperationQueue", "addObserverForName:object:queue:usingBlock:"))
        return nullptr;
    std::string senderId;
    // An empty senderId after this means the observer takes posts from any sender.
    if (!SenderId(Arg(sender), senderId))
        return nullptr;
    // Made only after the checks above, so a refused call leaves no observer object behind.
    Object& observer = NewObject("__NSObserver");
    Retain(observer); // the centre's reference, until removeObserver:
    const std::string callbackId = Arg(block);
    if (!callbackId.empty())
        HoldCallback(observer, callbackId);
    const std::string observerId = observer.id;
    // The lambda outlives this call, so it holds copies of the two ids and no reference to the
    // observer object.
    const int token = Quarn::NotificationCenter::Default().AddObserver(Arg(name), [senderId, callbackId](const Quarn::Notification& note) {
        const PostInfo* info = BindingPost(note);
        // A shell post has no typed sender, so postedBy stays empty: an observer without a sender
        // filter receives it, one with a filter does not. With the filter "7", a post from "7"
        // passes and one from "8" or from nobody is dropped.
        const std::string senderTyped = info ? info->typedObject : std::string();
        std::string postedBy;
        if (callbackId.empty() || !SenderId(senderTyped, postedBy) || (!senderId.empty() && postedBy != senderId))
            return;
        Object* n = nullptr;
        try
        {
            n = &NewNotification(note.name, senderTyped, UserInfoOf(note));
        }
        catch (const TypedFormError&)
        {
            // A form that can't be read ends the delivery to this observer alone, without raising
            // in the poster.
            return;
        }
        // HandOut's text is heap memory owned here. It is copied into the callback's arguments and
        // freed only after the callback has returned, as is the callback's own answer.
        char* noteId = HandOut(*n);
        std::free(InvokeCallback(callbackId, {{"note", std::string(noteId ? noteId : "")}}));
        std::free(noteId);
    });
    // The token is what removeObserver: needs to unregister. Its presence also marks the observer
    // as still registered.
    observer.properties["token"] = {{"type", "int"}, {"value", token}};
    Object* o = Find(observerId);
    // HandOut is called for its effect on the object; its text is dropped because the answer is
    // the observer's typed form, not the bare id.
    std::free(HandOut(*o));
    return CopyText(TypedObject(*o));
}

void PX_NSNotificationCenter_removeObserver_(uint8_t* centerUtf8, const char* observer)
{
    const char* center = pexla::IdText(centerUtf8);
    if (!PX_ENTER("PX_NSNotificationCenter_removeObserver_(" + Arg(center) + "," + Arg(observer) + ")", "PX_NSNotificationCenter_removeObserver_"))
        return;
    if (!Receiver(center, "NSNotificationCenter", "removeObserver:"))
        return;
    std::string id;
    // A null form, a plain string or an empty text names no observer, and the call does nothing.
    if (!SenderId(Arg(observer), id) || id.empty())
        return;
    Object* o = Find(id);
    // The token is gone after the first removal, so a second one stops here and can't release the
    // centre's reference twice.
    if (!o || o->className != "__NSObserver" || !o->properties.contains("token"))
        return;
    Quarn::NotificationCenter::Default().RemoveObserver(o->properties["token"]["value"].get<int>());
    o->properties.erase("token");
    // Gives back the reference taken in addObserverForName. It comes last because o must not be
    // used once that reference is gone.
    Release(id);
}

void PX_NSNotificationCenter_postNotification_(uint8_t* centerUtf8, const char* notification)
{
    const char* center = pexla::IdText(centerUtf8);
    if (!PX_ENTER("PX_NSNotificationCenter_postNotification_(" + Arg(center) + "," + Arg(notification) + ")", "PX_NSNotificationCenter_postNotification_"))
        return;
    // A null or empty notification posts nothing.
    if (!Receiver(center, "NSNotificationCenter", "postNotification:") || !notification || !*notification)
        return;
    Object* n = Receiver(notification, "NSNotification", "postNotification:");
    if (!n)
        return;
    const nlohmann::json& userInfo = n->properties["userInfo"];
    // The stored sender goes out as its whole typed form, and a typed null there still reads as
    // "no sender". A null userInfo is turned into the empty text that Post uses for none.
    Post(n->properties["name"]["value"].get<std::string>(), n->properties["object"].dump(),
         userInfo["type"] == "null" ? std::string() : userInfo.dump());
}

void PX_NSNotificationCenter_postNotificationName_object_(uint8_t* centerUtf8, const char* name, const char* sender)
{
    const char* center = pexla::IdText(centerUtf8);
    if (!PX_ENTER("PX_NSNotificationCenter_postNotificationName_object_(" + Arg(center) + "," + Arg(name) + "," + Arg(sender) + ")",
               "PX_NSNotificationCenter_postNotificationName_object_"))
        return;
    // The post goes out only when the receiver really is the centre.
    if (Receiver(center, "NSNotificationCenter", "postNotificationName:object:"))
        Post(Arg(name), Arg(sender), "");
}

void PX_NSNotificationCenter_postNotificationName_object_userInfo_(uint8_t* centerUtf8, const char* name, const char* sender, const char* userInfo)
{
    const char* center = pexla::IdText(centerUtf8);
    if (!PX_ENTER("PX_NSNotificationCenter_postNotificationName_object_userInfo_(" + Arg(center) + "," + Arg(name) + "," + Arg(sender) + "," +
                   Arg(userInfo) + ")",
               "PX_NSNotificationCenter_postNotificationName_object_userInfo_"))
        return;
    if (!Receiver(center, "NSNotificationCenter", "postNotificationName:object:userInfo:"))
        return;
    // Parsed only as a check, and the result is dropped. A bad form raises here, at the poster;
    // without this the observers would drop the notification silently.
    try
    {
        if (userInfo && *userInfo)
            ReadTypedForm(userInfo);
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return;
    }
    Post(Arg(name), Arg(sender), Arg(userInfo));
}

namespace
{
// Shared by both constructors. The entry name serves both as the logged call and as the name given
// to PX_ENTER.
char* NotificationNew(const char* name, const char* sender, const char* userInfo, const char* entry)
{
    if (!PX_ENTER(std::string(entry) + "(" + Arg(name) + "," + Arg(sender) + "," + Arg(userInfo) + ")", entry))
        return nullptr;
    try
    {
        return HandOut(NewNotification(Arg(name), Arg(sender), Arg(userInfo)));
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return nullptr;
    }
}

// Reads one property of a notification; key is both the property's name and the selector reported
// to Receiver.
char* NotificationPart(const char* id, const char* key, const char* entry)
{
    if (!PX_ENTER(std::string(entry) + "(" + Arg(id) + ")", entry))
        return nullptr;
    Object* n = Receiver(id, "NSNotification", key);
    if (!n)
        return nullptr;
    const nlohmann::json& form = n->properties[key];
    // The name is returned as plain text, the other parts as typed forms.
    if (std::string(key) == "name")
        return form["value"].is_string() ? CopyText(form["value"].get<std::string>()) : nullptr;
    // When the part is an object form, the object it names is handed out along with it. If that
    // object is gone, the form is still returned.
    if (form["value"].is_string() && form["type"] != "string")
        if (Object* held = Find(form["value"].get<std::string>()))
            std::free(HandOut(*held));
    return CopyText(form.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
} // namespace

char* PX_NSNotification_notificationWithName_object_(const char* name, const char* sender)
{
    return NotificationNew(name, sender, "", "PX_NSNotification_notificationWithName_object_");
}

char* PX_NSNotification_notificationWithName_object_userInfo_(const char* name, const char* sender, const char* userInfo)
{
    return NotificationNew(name, sender, userInfo, "PX_NSNotification_notificationWithName_object_userInfo_");
}

char* PX_NSNotification_name(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return NotificationPart(id, "name", "PX_NSNotification_name"); }
char* PX_NSNotification_object(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return NotificationPart(id, "object", "PX_NSNotification_object"); }
char* PX_NSNotification_userInfo(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return NotificationPart(id, "userInfo", "PX_NSNotification_userInfo"); }

// Test hook: changes the environment's locale, as a person changing the device's language, and
// posts the current-locale change.
void PX_test_setLocale(const char* identifier)
{
    // The last argument makes setenv overwrite an existing LANG: "fr_FR" gives "fr_FR.UTF-8".
    setenv("LANG", (Arg(identifier) + ".UTF-8").c_str(), 1);
    Quarn::Notification note;
    note.name = "kCFLocaleCurrentLocaleDidChangeNotification";
    // Goes straight to the centre and not through Post, so observers treat it as a shell post,
    // with no typed sender.
    Quarn::NotificationCenter::Default().Post(note);
}
} // extern "C"

// Protocol objects: the native twins of managed delegate objects. Each keeps the optional
// selectors its managed object announced and one callback per implemented method; a call
// forwards the method's argument text to that callback and waits for its answer.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

#include <cstdlib>

namespace pexla
{
namespace
{
const std::string kHandlerPrefix = "handler:";
} // namespace

bool RespondsTo(const Object& object, const std::string& selector)
{
    if (InstancesRespond(object.className, selector))
        return true;
    auto it = object.properties.find("optionals");
    if (it == object.properties.end())
        return false;
    for (const auto& e : (*it)["value"])
        if (e["value"].is_string() && e["value"].get<std::string>() == selector)
            return true;
    return false;
}

void InstallHandler(const char* id, const char* protocolClass, const std::string& entry, const std::string& selector, const char* callbackId)
{
    if (!PX_ENTER(entry + "(" + Arg(id) + "," + Arg(callbackId) + ")", entry.c_str()))
        return;
    Object* o = Receiver(id, protocolClass, selector.c_str());
    if (!o)
        return;
    const std::string key = kHandlerPrefix + selector;
    auto old = o->properties.find(key);
    if (old != o->properties.end())
    {
        const std::string previous = (*old)["value"].get<std::string>();
        o->properties.erase(old);
        DropCallback(*o, previous);
        o = Find(Arg(id));
        if (!o)
            return;
    }
    if (callbackId && *callbackId)
    {
        o->properties[key] = {{"type", "string"}, {"value", callbackId}};
        HoldCallback(*o, callbackId);
    }
}

bool CallDelegate(const std::string& delegateId, const std::string& selector, const nlohmann::json& arguments, std::string* answer)
{
    std::string callbackId;
    {
        Object* d = delegateId.empty() ? nullptr : Find(delegateId);
        if (!d || !RespondsTo(*d, selector))
            return false;
        auto it = d->properties.find(kHandlerPrefix + selector);
        if (it == d->properties.end())
            return false;
        callbackId = (*it)["value"].get<std::string>();
    }
    char* result = InvokeCallback(callbackId, arguments);
    if (answer)
        *answer = result ? result : "";
    std::free(result);
    return true;
}

bool AnswerBool(const std::string& answer, bool otherwise)
{
    try
    {
        nlohmann::json form = ReadTypedForm(answer);
        if (form["type"] == "bool")
            return form["value"].get<bool>();
    }
    catch (const TypedFormError&)
    {
    }
    return otherwise;
}
} // namespace pexla

using namespace pexla;

extern "C" {
void PX_ProtocolBase_add_optionals(uint8_t* idUtf8, const char* selectors)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_ProtocolBase_add_optionals(" + Arg(id) + "," + Arg(selectors) + ")", "PX_ProtocolBase_add_optionals"))
        return;
    Object* o = Receiver(id, "NSObject", "addOptionals:");
    if (!o)
        return;
    try
    {
        nlohmann::json form = ReadTypedForm(Arg(selectors));
        if (form["type"] != "Array")
            throw TypedFormError("the optional selectors are no array");
        for (const auto& e : form["value"])
            if (e["type"] != "string")
                throw TypedFormError("an optional selector is no text");
        o->properties["optionals"] = form;
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
    }
}
} // extern "C"

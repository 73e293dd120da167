/*
 * Writes and checks typed forms, the JSON objects of a "type" text and a "value" in which values
 * are passed as text. Incoming text goes through ReadTypedForm, which bounds its size, parses it
 * under a depth guard and then walks the result to check that each value has the shape its type
 * asks for. Outgoing values are built as JSON by the Typed functions and dumped to compact text.
 * Failures on the reading side surface as TypedFormError, parser errors included.
 */
#include "Platform/PexlaNative/PexlaNative.h"

#include <cstdlib>

namespace pexla
{
namespace
{
// Refuses nesting past the limit while parsing, before a deep value is ever built.
struct DepthGuard
{
    int depth = 0;
    // The parser calls this for its events with the current JSON depth. Objects and arrays both
    // count, so one level of Array form takes two steps: its object at 0, its list at 1, the
    // elements at 2. Returning true keeps the parsed value.
    bool operator()(int d, nlohmann::json::parse_event_t event, nlohmann::json&)
    {
        if (event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start)
            depth = d;
        if (d > kMaxTypedDepth)
            throw TypedFormError("typed form nested deeper than " + std::to_string(kMaxTypedDepth));
        return true;
    }
};

// Recurses through Array and Dictionary forms. A type text with no branch here passes with any
// value, which is how null forms and object references (class name and id) get through.
void Check(const nlohmann::json& form, int depth)
{
    if (depth > kMaxTypedDepth)
        throw TypedFormError("typed form nested too deeply");
    if (!form.is_object())
        throw TypedFormError("typed form is no JSON object");
    auto type = form.find("type");
    auto value = form.find("value");
    if (type == form.end() || !type->is_string())
        throw TypedFormError("typed form without a text \"type\"");
    if (value == form.end())
        throw TypedFormError("typed form without \"value\"");
    // The reference points into the form, and get_ref needs the is_string test above.
    const std::string& t = type->get_ref<const std::string&>();
    if (t == "Array")
    {
        if (!value->is_array())
            throw TypedFormError("Array form whose value is no array");
        for (const auto& e : *value)
            Check(e, depth + 1);
    }
    else if (t == "Dictionary")
    {
        if (!value->is_array())
            throw TypedFormError("Dictionary form whose value is no array");
        for (const auto& e : *value)
        {
            if (!e.is_object() || !e.contains("key") || !e.contains("value"))
                throw TypedFormError("Dictionary entry without key and value");
            Check(e["key"], depth + 1);
            Check(e["value"], depth + 1);
        }
    }
    else if (t == "Point" || t == "Size" || t == "Rectangle" || t == "AffineTransform")
    {
        static const std::map<std::string, std::vector<const char*>> members = {
            {"Point", {"x", "y"}}, {"Size", {"width", "height"}}, {"Rectangle", {"x", "y", "width", "height"}},
            {"AffineTransform", {"a", "b", "c", "d", "tx", "ty"}}};
        if (!value->is_object())
            throw TypedFormError(t + " form whose value is no object");
        // The at() lookup can't miss, since this branch admits just the four names in the table.
        // Members beyond those listed are ignored.
        for (const char* m : members.at(t))
        {
            auto v = value->find(m);
            if (v == value->end() || !v->is_number())
                throw TypedFormError(t + " form without the number " + m);
        }
    }
    else if (t == "string" || t == "CFType")
    {
        if (!value->is_string())
            throw TypedFormError(t + " form whose value is no text");
    }
    else if (t == "bool")
    {
        if (!value->is_boolean())
            throw TypedFormError("bool form whose value is no boolean");
    }
    else if (t == "int" || t == "uint" || t == "long" || t == "ulong" || t == "float" || t == "double" ||
             t == "decimal" || t == "DateTime")
    {
        if (!value->is_number())
            throw TypedFormError(t + " form whose value is no number");
    }
}
} // namespace

nlohmann::json ReadTypedForm(const std::string& text)
{
    // Tested before parsing, so that an oversized text costs no parse.
    if (text.size() > kMaxTypedSize)
        throw TypedFormError("typed form longer than " + std::to_string(kMaxTypedSize) + " bytes");
    nlohmann::json form;
    try
    {
        form = nlohmann::json::parse(text, DepthGuard{});
    }
    catch (const nlohmann::json::exception& e)
    {
        throw TypedFormError(std::string("typed form is no JSON: ") + e.what());
    }
    Check(form, 0);
    return form;
}

std::string TypedString(const std::string& s)
{
    nlohmann::json j = {{"type", "string"}, {"value", s}};
    // Invalid UTF-8 is replaced instead of making dump throw. For "hi" the result is
    // {"type":"string","value":"hi"}.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string TypedNull() { return "{\"type\":\"null\",\"value\":\"\"}"; }

std::string TypedObject(const Object& object)
{
    nlohmann::json j = {{"type", object.className}, {"value", object.id}};
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Null pointers are skipped, so the array can be shorter than the input; the order of the rest is
// kept.
std::string TypedArrayOfObjects(const std::vector<Object*>& objects)
{
    nlohmann::json values = nlohmann::json::array();
    for (Object* o : objects)
        if (o)
        {
            // The text HandOut returns is freed at once, as the form below names the object
            // itself; the call is made for its effect on the object.
            std::free(HandOut(*o));
            values.push_back({{"type", o->className}, {"value", o->id}});
        }
    return nlohmann::json({{"type", "Array"}, {"value", values}}).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string TypedArrayOfStrings(const std::vector<std::string>& items)
{
    nlohmann::json values = nlohmann::json::array();
    for (const std::string& s : items)
        values.push_back({{"type", "string"}, {"value", s}});
    nlohmann::json j = {{"type", "Array"}, {"value", values}};
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
} // namespace pexla

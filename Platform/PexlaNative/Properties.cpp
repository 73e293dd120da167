// The settable properties of the member tables: typed forms in the object's bag, defaults per
// class, ownership of the objects they hold.
#include "Platform/PexlaNative/PexlaNative.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

namespace pexla
{
namespace
{
struct Defaults
{
    std::mutex mutex;
    std::map<std::string, DefaultProvider> providers;
    std::map<std::pair<std::string, std::string>, nlohmann::json> values;
};

Defaults& D()
{
    static Defaults* d = new Defaults;
    return *d;
}

std::atomic<uint64_t> g_Generation{0};

// The ids a form names at its top level: an object form's id, or the objects of an array.
std::vector<std::string> HeldIds(const nlohmann::json& form)
{
    std::vector<std::string> ids;
    if (!form.is_object() || !form.contains("type") || !form.contains("value"))
        return ids;
    const std::string type = form["type"].is_string() ? form["type"].get<std::string>() : std::string();
    static const char* plain[] = {"null", "string", "bool", "int", "uint", "long", "ulong", "float", "double", "decimal", "DateTime",
                                  "Point", "Size", "Rectangle", "AffineTransform", "Dictionary", "CFType", "NSRange"};
    for (const char* p : plain)
        if (type == p)
            return ids;
    if (type == "Array")
    {
        for (const auto& e : form["value"])
            for (std::string& id : HeldIds(e))
                ids.push_back(std::move(id));
        return ids;
    }
    if (form["value"].is_string() && !form["value"].get<std::string>().empty())
        ids.push_back(form["value"].get<std::string>());
    return ids;
}

void Release(Object& owner, const std::vector<std::string>& ids)
{
    for (const std::string& id : ids)
        for (auto it = owner.owned.begin(); it != owner.owned.end(); ++it)
            if (*it == id)
            {
                owner.owned.erase(it);
                pexla::Release(id);
                break;
            }
}

std::string Shown(const char* text) { return text ? text : ""; }

Object* Writer(const char* id, const char* cls, const char* entry, const std::string& shownValue)
{
    const std::string name = std::string("PX_") + cls + "_" + entry;
    if (!PX_ENTER(name + "(" + Arg(id) + "," + shownValue + ")", name.c_str()))
        return nullptr;
    return Receiver(id, cls, entry);
}

Object* Reader(const char* id, const char* cls, const char* entry)
{
    const std::string name = std::string("PX_") + cls + "_" + entry;
    if (!PX_ENTER(name + "(" + Arg(id) + ")", name.c_str()))
        return nullptr;
    return Receiver(id, cls, entry);
}

nlohmann::json Read(const char* id, const char* cls, const char* entry, const char* key)
{
    Object* o = Reader(id, cls, entry);
    return o ? PropertyValue(*o, cls, key) : nlohmann::json();
}

void Write(const char* id, const char* cls, const char* entry, const char* key, const std::string& shown, const char* type,
           nlohmann::json value)
{
    if (Object* o = Writer(id, cls, entry, shown))
        StoreProperty(*o, key, {{"type", type}, {"value", std::move(value)}});
}

std::string Number(double v)
{
    nlohmann::json j = v;
    return j.dump();
}
} // namespace

PropertyDefaults::PropertyDefaults(const PropertyDefault* rows, size_t count)
{
    Defaults& d = D();
    std::lock_guard<std::mutex> lock(d.mutex);
    for (size_t i = 0; i < count; ++i)
        d.values[{rows[i].className, rows[i].key}] = nlohmann::json::parse(rows[i].value);
}

void SetDefaultProvider(const std::string& className, DefaultProvider provider)
{
    Defaults& d = D();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.providers[className] = provider;
}

nlohmann::json PropertyValue(const Object& object, const std::string& className, const std::string& key)
{
    auto it = object.properties.find(key);
    if (it != object.properties.end())
        return it->contains("value") ? (*it)["value"] : nlohmann::json();
    DefaultProvider provider = nullptr;
    nlohmann::json fallback;
    {
        Defaults& d = D();
        std::lock_guard<std::mutex> lock(d.mutex);
        auto p = d.providers.find(className);
        if (p != d.providers.end())
            provider = p->second;
        auto v = d.values.find({className, key});
        if (v != d.values.end())
            fallback = v->second;
    }
    if (provider)
    {
        nlohmann::json computed = provider(object, key);
        if (!computed.is_null())
            return computed;
    }
    return fallback;
}

uint64_t PropertyGeneration() { return g_Generation.load(std::memory_order_relaxed); }
void TouchProperties() { g_Generation.fetch_add(1, std::memory_order_relaxed); }

void StoreProperty(Object& object, const std::string& key, nlohmann::json form, bool weak)
{
    std::vector<std::string> old;
    auto it = object.properties.find(key);
    if (it != object.properties.end() && !(it->contains("weak") && (*it)["weak"].get<bool>()))
        old = HeldIds(*it);
    if (!weak)
        for (const std::string& id : HeldIds(form))
            if (Object* held = Find(id))
                Own(object, *held);
    if (weak)
        form["weak"] = true;
    object.properties[key] = std::move(form);
    Release(object, old);
    TouchProperties();
}

Object* PropertyObject(const Object& object, const std::string& className, const std::string& key)
{
    nlohmann::json v = PropertyValue(object, className, key);
    return v.is_string() && !v.get<std::string>().empty() ? Find(v.get<std::string>()) : nullptr;
}

char* GetTextProperty(const char* id, const char* cls, const char* entry, const char* key)
{
    nlohmann::json v = Read(id, cls, entry, key);
    return v.is_string() ? CopyText(v.get<std::string>()) : nullptr;
}

int32_t GetBoolProperty(const char* id, const char* cls, const char* entry, const char* key)
{
    nlohmann::json v = Read(id, cls, entry, key);
    return v.is_boolean() ? v.get<bool>() : (v.is_number() ? v.get<double>() != 0 : 0);
}

int32_t GetIntProperty(const char* id, const char* cls, const char* entry, const char* key)
{
    nlohmann::json v = Read(id, cls, entry, key);
    return v.is_number() ? static_cast<int32_t>(v.get<double>()) : 0;
}

uint32_t GetUIntProperty(const char* id, const char* cls, const char* entry, const char* key)
{
    nlohmann::json v = Read(id, cls, entry, key);
    return v.is_number() ? static_cast<uint32_t>(v.get<double>()) : 0;
}

float GetFloatProperty(const char* id, const char* cls, const char* entry, const char* key)
{
    nlohmann::json v = Read(id, cls, entry, key);
    return v.is_number() ? v.get<float>() : 0.0f;
}

double GetDoubleProperty(const char* id, const char* cls, const char* entry, const char* key)
{
    nlohmann::json v = Read(id, cls, entry, key);
    return v.is_number() ? v.get<double>() : 0.0;
}

char* GetValueProperty(const char* id, const char* cls, const char* entry, const char* key)
{
    Object* o = Reader(id, cls, entry);
    if (!o)
        return nullptr;
    auto it = o->properties.find(key);
    nlohmann::json form;
    if (it != o->properties.end())
    {
        form = *it;
        form.erase("weak");
    }
    else
    {
        nlohmann::json v = PropertyValue(*o, cls, key);
        if (v.is_null())
            return CopyText(TypedNull());
        form = v; // table defaults of structured values are whole typed forms
    }
    for (const std::string& held : HeldIds(form))
        if (Object* h = Find(held))
            std::free(HandOut(*h));
    return CopyText(form.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

char* GetObjectProperty(const char* id, const char* cls, const char* entry, const char* key)
{
    Object* o = Reader(id, cls, entry);
    if (!o)
        return nullptr;
    Object* held = PropertyObject(*o, cls, key);
    return held ? HandOut(*held) : nullptr;
}

void SetTextProperty(const char* id, const char* cls, const char* entry, const char* key, const char* value)
{
    Write(id, cls, entry, key, Shown(value), "string", value ? nlohmann::json(value) : nlohmann::json(nullptr));
}

void SetBoolProperty(const char* id, const char* cls, const char* entry, const char* key, int32_t value)
{
    Write(id, cls, entry, key, value ? "true" : "false", "bool", value != 0);
}

void SetIntProperty(const char* id, const char* cls, const char* entry, const char* key, int32_t value)
{
    Write(id, cls, entry, key, std::to_string(value), "int", value);
}

void SetUIntProperty(const char* id, const char* cls, const char* entry, const char* key, uint32_t value)
{
    Write(id, cls, entry, key, std::to_string(value), "uint", value);
}

void SetFloatProperty(const char* id, const char* cls, const char* entry, const char* key, float value)
{
    if (!std::isfinite(value))
    {
        if (Writer(id, cls, entry, "nan"))
            Throw(std::string("NSInvalidArgumentException: ") + entry + " takes a finite number");
        return;
    }
    Write(id, cls, entry, key, Number(value), "float", value);
}

void SetDoubleProperty(const char* id, const char* cls, const char* entry, const char* key, double value)
{
    if (!std::isfinite(value))
    {
        if (Writer(id, cls, entry, "nan"))
            Throw(std::string("NSInvalidArgumentException: ") + entry + " takes a finite number");
        return;
    }
    Write(id, cls, entry, key, Number(value), "double", value);
}

void SetValueProperty(const char* id, const char* cls, const char* entry, const char* key, const char* value, const char* type)
{
    Object* o = Writer(id, cls, entry, Shown(value));
    if (!o)
        return;
    nlohmann::json form;
    try
    {
        form = ReadTypedForm(Arg(value));
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return;
    }
    const std::string t = form["type"].get<std::string>();
    if (t != type && t != "null")
    {
        Throw(std::string("NSInvalidArgumentException: ") + entry + " takes a " + type + ", not a " + t);
        return;
    }
    for (const std::string& held : HeldIds(form))
        if (!Find(held))
        {
            Throw("Cached object " + held + " is invalid");
            return;
        }
    if (t == "null")
    {
        Release(*o, HeldIds(o->properties.contains(key) ? o->properties[key] : nlohmann::json()));
        o->properties[key] = ReadTypedForm(TypedNull());
        TouchProperties();
        return;
    }
    StoreProperty(*o, key, std::move(form));
}

void SetObjectProperty(const char* id, const char* cls, const char* entry, const char* key, const char* value, const char* valueClass,
                       bool weak)
{
    Object* o = Writer(id, cls, entry, Shown(value));
    if (!o)
        return;
    Object* held = nullptr;
    if (value && *value && !(held = Receiver(value, valueClass, entry)))
        return;
    if (!held)
    {
        StoreProperty(*o, key, {{"type", "null"}, {"value", ""}}, weak);
        return;
    }
    StoreProperty(*o, key, {{"type", held->className}, {"value", held->id}}, weak);
}
} // namespace pexla

/*
 * Holds two tables with separate lifetimes: class records, found by ID or name, and the callbacks
 * stored per class ID. Callbacks are stored first, through RegisterClassCallbacks;
 * InitializeAllClasses then runs the register functions, which can add records through
 * Object::RegisterClass, and turns the records' base links into the bit matrix that type tests
 * read. CleanupAllClasses runs the cleanup functions and frees the callbacks, while the records
 * stay until DestroyClassTables.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ClassCallbacksQuery.h"

#include <algorithm>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace Quarn::detail
{
uint32_t g_DerivedClassMatrix[(kClassCount * kClassCount + 31) / 32];
}

namespace
{
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// Map nodes do not move when others are inserted, which is why ClassRecord::base and the keys of
// idsByName can point into `records`.
struct ClassTables
{
    std::map<int, ClassRecord> records;
    std::map<const char*, int, CStringLess> idsByName; // keys point into the records' names
    uint32_t registered[(kClassCount + 31) / 32] = {};
};
ClassTables* g_ClassTables = nullptr;

struct ClassCallbacks
{
    ClassCallback registerClass = nullptr;
    ClassCallback initialize = nullptr;
    ClassCallback postInitialize = nullptr;
    ClassCallback cleanup = nullptr;
    bool Empty() const { return !registerClass && !initialize && !postInitialize && !cleanup; }
};
std::vector<ClassCallbacks>* g_Callbacks = nullptr;

// Creates the table on first use, so callbacks can be stored before any set-up call and again
// after CleanupAllClasses.
std::vector<ClassCallbacks>& Callbacks()
{
    if (!g_Callbacks)
        g_Callbacks = new std::vector<ClassCallbacks>();
    return *g_Callbacks;
}
} // namespace

void CreateClassTables()
{
    if (!g_ClassTables)
        g_ClassTables = new ClassTables();
    // Cleared even when the records are kept: type tests then answer false until
    // InitializeAllClasses has rebuilt the matrix.
    std::memset(Quarn::detail::g_DerivedClassMatrix, 0, sizeof(Quarn::detail::g_DerivedClassMatrix));
}

void DestroyClassTables()
{
    delete g_ClassTables;
    g_ClassTables = nullptr;
    std::memset(Quarn::detail::g_DerivedClassMatrix, 0, sizeof(Quarn::detail::g_DerivedClassMatrix));
}

namespace
{
bool g_KeepExisting = false;
std::vector<ClassCallback>& ExtraRegistrations()
{
    static std::vector<ClassCallback> steps;
    return steps;
}
} // namespace

void RegisterClassesKeepingExisting(ClassCallback step)
{
    if (!step)
        return;
    // Read by RegisterClassCallbacks, which then leaves occupied slots alone.
    g_KeepExisting = true;
    step();
    g_KeepExisting = false;
}

void AddExtraClassRegistration(ClassCallback step)
{
    // Null and repeated steps are dropped, so adding a step twice still runs it once.
    auto& steps = ExtraRegistrations();
    if (step && std::find(steps.begin(), steps.end(), step) == steps.end())
        steps.push_back(step);
}

void RunExtraClassRegistrations()
{
    for (ClassCallback step : ExtraRegistrations())
        RegisterClassesKeepingExisting(step);
}

void RegisterClassCallbacks(int classID, ClassCallback registerClass, ClassCallback initialize,
                            ClassCallback postInitialize, ClassCallback cleanup)
{
    if (classID < 0)
        return;
    std::vector<ClassCallbacks>& table = Callbacks();
    // Slots are indexed by class ID: storing ID 8 in an empty table makes nine slots, with 0 to 7
    // empty.
    if (table.size() < size_t(classID) + 1)
        table.resize(size_t(classID) + 1);
    // Tested ahead of the duplicate report below, which would otherwise log a fatal message for a
    // class that is meant to be skipped.
    if (g_KeepExisting && !table[size_t(classID)].Empty())
        return;
    if (!table[size_t(classID)].Empty())
    {
        char text[128];
        std::snprintf(text, sizeof(text), "ClassID: %d is already registered. ClassID's have to be unique", classID);
        LogMessage(text, 0, "", __LINE__, kLogModeFatal, 0, 0);
    }
    table[size_t(classID)] = {registerClass, initialize, postInitialize, cleanup};
}

bool HasClassCallbacks(int classID)
{
    return classID >= 0 && size_t(classID) < Callbacks().size() && !Callbacks()[size_t(classID)].Empty();
}

void InitializeAllClasses()
{
    CreateClassTables();
    for (size_t i = 0; i < Callbacks().size(); ++i) // a register function may grow the table
        if (ClassCallback f = Callbacks()[i].registerClass)
            f();

    uint32_t* matrix = Quarn::detail::g_DerivedClassMatrix;
    std::memset(matrix, 0, sizeof(Quarn::detail::g_DerivedClassMatrix));
    std::memset(g_ClassTables->registered, 0, sizeof(g_ClassTables->registered));
    for (int c = 0; c < kClassCount; ++c)
    {
        // An ID without a record keeps an all-zero row, so it does not even count as derived from
        // itself.
        const ClassRecord* derived = Object::FindClassRecord(c);
        if (!derived)
            continue;
        g_ClassTables->registered[c >> 5] |= 1u << (c & 31);
        // Starts at the class itself, which makes a class pass the test against its own ID.
        for (const ClassRecord* r = derived; r; r = r->base)
            if (r->classID >= 0 && r->classID < kClassCount)
            {
                // One row of kClassCount bits per derived class: base 8 and derived 114 give bit 8
                // + 235 * 114 = 26798, which is bit 14 of word 837. IsDerivedFromClassID uses the
                // same formula, so the two must change together.
                const unsigned bit = unsigned(r->classID) + unsigned(kClassCount) * unsigned(c);
                matrix[bit >> 5] |= 1u << (bit & 31);
            }
    }
}

void CallInitializeClassCallbacks()
{
    for (size_t i = 0; i < Callbacks().size(); ++i)
        if (ClassCallback f = Callbacks()[i].initialize)
            f();
}

void CallPostInitializeClassCallbacks()
{
    for (size_t i = 0; i < Callbacks().size(); ++i)
        if (ClassCallback f = Callbacks()[i].postInitialize)
            f();
}

void CleanupAllClasses()
{
    for (size_t i = 0; i < Callbacks().size(); ++i)
        if (ClassCallback f = Callbacks()[i].cleanup)
            f();
    // Freed only after the loop, which still reads the table between cleanup functions.
    delete g_Callbacks;
    g_Callbacks = nullptr;
}

void Object::RegisterClass(int classID, int baseClassID, const char* name, int size, ObjectFactory factory, bool isAbstract)
{
    if (!g_ClassTables)
        CreateClassTables();
    // The first registration of an ID wins; later ones change nothing.
    if (g_ClassTables->records.count(classID))
        return;
    ClassRecord& record = g_ClassTables->records[classID];
    auto base = g_ClassTables->records.find(baseClassID);
    // A base has to be registered before its derived classes: a link left null here is not filled
    // in later, and the matrix row would lack that base and its ancestors.
    record.base = base != g_ClassTables->records.end() ? &base->second : nullptr;
    record.factory = factory;
    record.classID = classID;
    record.name = name;
    record.size = size;
    record.isAbstract = isAbstract;
    // Keyed by the record's own string, so the caller's `name` need not outlive this call.
    g_ClassTables->idsByName.emplace(record.name.c_str(), classID);
}

const ClassRecord* Object::FindClassRecord(int classID)
{
    if (!g_ClassTables)
        return nullptr;
    auto it = g_ClassTables->records.find(classID);
    return it != g_ClassTables->records.end() ? &it->second : nullptr;
}

const std::string& Object::ClassNameForID(int classID)
{
    // Static, so the reference returned for an unknown ID stays valid.
    static const std::string empty;
    const ClassRecord* record = FindClassRecord(classID);
    return record ? record->name : empty;
}

const std::string& Object::ClassName(const Object* object) { return ClassNameForID(object->GetCachedClassID()); }

int Object::ClassIDForNameCStr(const char* name)
{
    if (!g_ClassTables || !name)
        return -1;
    auto it = g_ClassTables->idsByName.find(name);
    return it != g_ClassTables->idsByName.end() ? it->second : -1;
}

int Object::ClassIDForName(const std::string& name) { return ClassIDForNameCStr(name.c_str()); }

// Zero means an unknown class or no linked base, and is also the answer when the base's ID is 0.
int Object::BaseClassID(int classID)
{
    const ClassRecord* record = FindClassRecord(classID);
    return record && record->base ? record->base->classID : 0;
}

// Relies on the matrix, so it finds nothing before InitializeAllClasses. Matches are appended to
// `out` in ascending ID order and include the base class itself.
void Object::FindAllDerivedClasses(int baseClassID, std::vector<int>& out, bool onlyConcrete)
{
    if (!g_ClassTables)
        return;
    for (const auto& entry : g_ClassTables->records)
    {
        if (!IsDerivedFromClassID(entry.first, baseClassID))
            continue;
        if (onlyConcrete && entry.second.isAbstract)
            continue;
        out.push_back(entry.first);
    }
}

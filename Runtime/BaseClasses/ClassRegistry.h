// The class registry: one record per engine class (base, name, size, factory), class IDs by
// name, the class callbacks run at start-up and shut-down, and the derived-class matrix that
// answers a type test with one bit test.
#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstdint>
#include <string>
#include <vector>

class Object;
enum ObjectCreationMode : int;

using ObjectFactory = Object* (*)(MemLabelId label, ObjectCreationMode mode);

struct ClassRecord
{
    ClassRecord* base = nullptr; // null for the root and when the base was not registered
    ObjectFactory factory = nullptr;
    int classID = 0;
    std::string name;
    int size = 0;
    bool isAbstract = false;
};

// The fixed class count: class IDs lie in [0, kClassCount).
constexpr int kClassCount = 235;

using ClassCallback = void (*)();
// Stores the four functions at the class ID's slot; a slot that already holds functions is
// reported and overwritten.
void RegisterClassCallbacks(int classID, ClassCallback registerClass, ClassCallback initialize,
                            ClassCallback postInitialize, ClassCallback cleanup);
// Runs `step` (a module's class-registration step) so that it registers only the classes that
// are not registered yet: tools and tests that need a module's classes beyond the build's class
// list run it after the list.
void RegisterClassesKeepingExisting(ClassCallback step);
// Steps that the engine's start-up runs that way right after the class list; empty in the
// player (a tool or test adds them before starting the engine).
void AddExtraClassRegistration(ClassCallback step);
void RunExtraClassRegistrations();
// Runs every register function in class-ID order, then builds the derived-class matrix.
void InitializeAllClasses();
void CallInitializeClassCallbacks();
void CallPostInitializeClassCallbacks();
// Runs every cleanup function in class-ID order and frees the callback table.
void CleanupAllClasses();

namespace Quarn::detail
{
extern uint32_t g_DerivedClassMatrix[(kClassCount * kClassCount + 31) / 32];
}

// True when class `derived` is class `base` or derives from it.
inline bool IsDerivedFromClassID(int derived, int base)
{
    if (unsigned(derived) >= unsigned(kClassCount) || unsigned(base) >= unsigned(kClassCount))
        return false;
    const unsigned bit = unsigned(base) + unsigned(kClassCount) * unsigned(derived);
    return (Quarn::detail::g_DerivedClassMatrix[bit >> 5] >> (bit & 31)) & 1u;
}

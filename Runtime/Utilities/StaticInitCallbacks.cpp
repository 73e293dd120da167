/*
 * Collects create/destroy pairs in a fixed table while static initialisers run, then sorts the
 * table at start-up and calls the create functions from front to back. Shut-down walks the same
 * table from back to front, so it follows the order the sort left. The table and its counters are
 * file-wide state without a lock.
 */
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>

namespace
{
struct StaticInitRecord
{
    int order;
    StaticInitCallback create;
    StaticInitCallback destroy;
};

// Plain zero-initialised data: usable from any static initialiser, whatever the order in
// which the units are initialised.
StaticInitRecord s_Records[kMaxStaticInitCallbacks];
int s_Count;
int s_Refused;
} // namespace

bool RegisterStaticInitCallbacks(const char*, StaticInitCallback create, StaticInitCallback destroy, int order)
{
    if (s_Count >= kMaxStaticInitCallbacks)
    {
        ++s_Refused;
        return false;
    }
    s_Records[s_Count++] = StaticInitRecord{order, create, destroy};
    return true;
}

void RunStaticInitCallbacks()
{
    if (s_Refused > 0)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Too many start-up callbacks: %d registrations beyond %d were refused",
                      s_Refused, kMaxStaticInitCallbacks);
        ErrorString(message);
    }
    // Equal orders must keep their registration sequence, hence the stable sort: records
    // registered with orders 5, 1, 5 run as 1, first 5, second 5.
    std::stable_sort(s_Records, s_Records + s_Count,
                     [](const StaticInitRecord& a, const StaticInitRecord& b) { return a.order < b.order; });
    for (int i = 0; i < s_Count; ++i)
        if (s_Records[i].create)
            s_Records[i].create();
}

void RunStaticShutdownCallbacks()
{
    for (int i = s_Count - 1; i >= 0; --i)
        if (s_Records[i].destroy)
            s_Records[i].destroy();
}

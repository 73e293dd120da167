// Start-up and shut-down callbacks of the engine's source units. A unit registers a pair
// from its static initialiser; the engine start-up runs the create functions in ascending
// order and its shut-down runs the destroy functions in reverse registration order.
#pragma once

using StaticInitCallback = void (*)();

constexpr int kMaxStaticInitCallbacks = 40;

// Appends a record; the tag only names the registering unit. The table holds
// kMaxStaticInitCallbacks records: a registration beyond that is refused (false) and
// reported as an error by the next RunStaticInitCallbacks, when logging is up.
bool RegisterStaticInitCallbacks(const char* tag, StaticInitCallback create, StaticInitCallback destroy, int order);
// Sorts the records by order (ascending; the order among equal values follows
// registration) and calls each create function that is not null.
void RunStaticInitCallbacks();
// Calls each destroy function that is not null, from the last record to the first.
void RunStaticShutdownCallbacks();

// Registers a pair at static initialisation: QUARN_STATIC_INIT_CALLBACKS(Tag, create, destroy, order).
#define QUARN_STATIC_INIT_CALLBACKS(tag, create, destroy, order) \
    static const bool s_StaticInitRegistered_##tag = RegisterStaticInitCallbacks(#tag, (create), (destroy), (order))

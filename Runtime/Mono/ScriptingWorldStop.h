// Stopping every other thread the managed runtime knows, so that the liveness walk reads the
// managed heap while nothing else changes it. The runtime stops its threads only for its own
// collections and offers no such stop to an embedder, so this does what its collector does: a
// signal stops each registered thread wherever it is, and a second step lets them go.
//
// The one rule for the thread that stops the others: between StopScriptingWorld and
// RestartScriptingWorld it may only read the managed heap and the runtime's class data, and
// work in memory of its own (mapped pages, never malloc). A stopped thread may hold any lock
// (the allocator's, the runtime's loader and collector locks), so anything that can wait on
// one could wait forever. Making GC handles is allowed: the runtime makes them without a lock.
#pragma once

// Starts keeping the list of the runtime's threads and noting its collections. Called before
// the runtime starts (InitializeScripting), so that no thread is missed; later calls do nothing.
void StartScriptingThreadWatch();
// The calling thread joins the list (the runtime's main thread, which started before the
// runtime could report it).
void NoteScriptingThread();

// Stops every other registered thread. A collection running on another thread is waited out
// first (the collector stops this thread too, then lets it go). False, with one logged error,
// when some thread has not stopped within two seconds: nothing is held then, and the caller
// reads the heap with the other threads running.
bool StopScriptingWorld();
// Lets the threads stopped by StopScriptingWorld go.
void RestartScriptingWorld();

// The number of threads on the list (for tests).
int ScriptingThreadCount();

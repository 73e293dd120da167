// The calling thread's id and the main thread's id. The engine start-up records the main
// thread once, before any other engine thread starts; many parts of the engine compare the
// calling thread with it.
#pragma once

#include <pthread.h>

using ThreadId = pthread_t;

// The calling thread's system id.
ThreadId CurrentThreadID();
// Records the calling thread as the main thread.
void InitializeMainThreadID();
// The recorded main-thread id (0 until InitializeMainThreadID ran).
ThreadId GetMainThreadID();
// True when the calling thread is the recorded main thread; false for every thread while
// no main thread is recorded.
bool CurrentThreadIsMainThread();

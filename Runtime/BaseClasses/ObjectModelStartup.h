// The object model's start-up for programs that choose their own classes (tools, tests,
// benchmarks; the player's engine start runs the same steps between its own).
#pragma once

#include <functional>

// Records the main thread, runs the static-initialisation callbacks, lets `registerClasses`
// register the program's classes, then runs the classes' register, init and post-init
// callbacks around the creation of the message handler, and initialises the message handler.
void StartObjectModel(const std::function<void()>& registerClasses);

// Records the class callbacks of every engine class (class id, register, init, post-init and
// cleanup functions); InitializeAllClasses then runs the register functions.
#pragma once

void RegisterAllClasses();

// Whether a class's callbacks are in the table yet: a module that registers its classes after
// the build's class list skips the ones the list already took.
#pragma once

// True when the class ID's slot holds functions.
bool HasClassCallbacks(int classID);

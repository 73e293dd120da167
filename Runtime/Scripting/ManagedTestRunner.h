// Runs the tests of a managed test assembly inside the running runtime: every
// parameterless method that carries an attribute named "TestAttribute" (static methods
// directly, instance methods on a new object made with the class's default constructor).
// A test passes when it returns and fails when it throws; the exception is logged with its
// stack trace.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

struct ManagedTestCounts
{
    int passed = 0;
    int failed = 0;
};

// Prints "[PASS] Class.Method" / "[FAIL] Class.Method" per test; the caller prints the
// count line.
ManagedTestCounts RunManagedTests(ScriptingImagePtr image);

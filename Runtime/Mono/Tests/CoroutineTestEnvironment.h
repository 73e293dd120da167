// The runtime, the object model with the real script component, the delayed-call queue and
// the player loop, once per process (one runtime per process): the engine module as entry 0
// and the coroutine fixtures as entry 2. Frames run through the real PlayerLoop on a stepped
// clock; the loop's phases write markers into the fixtures' managed journal, so a test reads
// its scripts' steps in their place within the frame.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <functional>
#include <string>
#include <vector>

class MonoScript;

namespace CoroutineTest
{
MonoClass* FixtureClass(const char* name); // namespace QuarnTests.Coroutines
MonoClass* GlobalFixtureClass(const char* name);
// The script asset of a fixture class (made on first use).
MonoScript* ScriptFor(MonoClass* klass);

// An active (or inactive) game object with a transform and one script component per class.
Quarn::GameObject* MakeGameObject(const char* name, std::initializer_list<MonoClass*> scripts, bool active = true);
MonoBehaviour* ScriptComponent(Quarn::GameObject& go, int index = 0);
void DestroyGameObject(Quarn::GameObject* go);

// The managed journal: appends (as the phase markers do) and takes everything written since
// the last take.
void JournalAdd(const char* entry);
std::string JournalTake();

// One frame of the player loop after advancing the game clock. Markers: "FX" before each
// fixed-step FixedUpdate pass, "U" before Update, "L" before LateUpdate, "R" before rendering
// (that is, before the end-of-frame pass). The hooks run inside the frame, right after the
// marker of their phase.
struct FrameHooks
{
    std::function<void()> fixedUpdate;
    std::function<void()> update;
    std::function<void()> lateUpdate;
};
void RunFrame(double seconds = 0.02, const FrameHooks& hooks = {});
// Frames, each returning its journal.
std::vector<std::string> RunFrames(int count, double seconds = 0.02);

// Calls the parameterless method of the script's class and starts a coroutine from its result
// (a method returning System.Collections.IEnumerator), as a per-frame dispatch would.
Coroutine* StartMethod(MonoBehaviour& behaviour, const char* method);
// The enumerator the method returns (without starting it).
ScriptingObjectPtr CallForResult(MonoBehaviour& behaviour, const char* method);
void SetField(MonoBehaviour& behaviour, const char* field, ScriptingObjectPtr value);
void SetFloatField(MonoBehaviour& behaviour, const char* field, float value);
ScriptingObjectPtr CallStatic(MonoClass* klass, const char* method, void** arguments = nullptr, ScriptingObjectPtr* exception = nullptr);

// Reports logged since the last take: "<mode>|<instance id>|<message>".
std::vector<std::string> TakeLog();
} // namespace CoroutineTest

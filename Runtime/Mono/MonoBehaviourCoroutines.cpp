// Coroutines of script components. Until coroutines run, a returned enumerator is not
// stepped: nothing is created and nothing is listed, so there is nothing to stop.
#include "Runtime/Mono/MonoBehaviour.h"

Coroutine* MonoBehaviour::TryCreateCoroutine(ScriptingMethodPtr, ScriptingObjectPtr) { return nullptr; }

Coroutine* MonoBehaviour::CreateCoroutine(ScriptingObjectPtr, ScriptingMethodPtr) { return nullptr; }

ScriptingObjectPtr MonoBehaviour::StartCoroutineManaged(ScriptingObjectPtr) { return nullptr; }

void MonoBehaviour::StopAllCoroutines() {}

void MonoBehaviour::StopCoroutine(const char*) {}

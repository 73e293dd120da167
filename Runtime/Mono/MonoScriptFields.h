// The stored fields of script objects. A script component stores, after its own fields, the
// managed fields of its script instance; which fields and in which form is read from the
// managed class through the runtime's reflection, by one walk that the four transfers (type
// tree, binary read, binary write, reference remap) share, so that a stream written by one
// is read back field for field by the other and matches the type tree.
//
// Stored: instance fields that are public (or private/protected with [SerializeField], or of
// a class with [SerializePrivateVariables]), neither static, read-only nor [NonSerialized],
// of a stored kind: bool, byte, int, float, double, string, the engine's value types,
// references to engine objects and scripts, curves, gradients, rectangle offsets, GUI styles,
// nested [Serializable] script classes (at most 8 levels deep), and single-dimensional arrays
// and List<T> of these. Base-class fields come first. The stream carries no names or counts
// of its own: a class whose fields changed since it was written misreads them.
//
// Every transfer gives null nested objects, lists, curves, gradients, offsets and styles a
// new default object (they are never stored as absent). Callers run on the main thread, or
// on the loading thread (attached to the runtime) for reads marked with
// TransferOption_LoadingThread. Managed objects are addressed from native frames only, where
// the runtime's conservative stack scan pins them.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class RemapPPtrTransfer;
class TypeTreeTransfer;
struct CommonScriptingClasses;

void TransferScriptFieldsTypeTree(TypeTreeTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass);
void TransferScriptFieldsRead(BinaryReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass);
void TransferScriptFieldsWrite(BinaryWriteTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass);
void TransferScriptFieldsRemap(RemapPPtrTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass);

// Which fields of a class are stored, and how, is found once per class. The assembly reload
// drops what was found (the classes it was found for go with the old assemblies).
void ClearScriptFieldPlans();

// For tests: every object and array a transfer would make fails to be made, as when the managed
// heap is exhausted. A transfer then still reads (or writes) the whole stored form, with
// nothing to hold it.
void SetScriptFieldAllocationsFailForTests(bool fail);

// The walk's queries, for its tests.
bool HasSerializePrivateVariables(ScriptingClassPtr klass);
bool HasSerializeField(ScriptingClassPtr klass, MonoClassField* field);
// A [Serializable] class that is neither abstract, an interface nor a generic parameter, from
// one of the Mono manager's assemblies other than the core library.
bool IsSerializableScriptClass(ScriptingClassPtr klass);

// The managed wrapper of the object with this instance id, or null: on the loading thread the
// object is looked up under the object-table lock and loaded there when missing; elsewhere it
// is resolved (and loaded) on the main thread. A script component is found only through its
// existing instance.
ScriptingObjectPtr ScriptReferenceToObject(int instanceID, bool onLoadingThread);

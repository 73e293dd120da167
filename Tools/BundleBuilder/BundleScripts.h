// Script components in the bundle: the builder hosts the managed runtime, once per process and
// only for builds that describe a script, started by the scripting start-up that the player's
// tests and tools use (so script constructors compute floats as the player does), on the
// assemblies that the described Mono manager names. The script assets and the Mono manager's
// script list are made here from the scripts the descriptions name; a script component's
// fields are then the stored fields of its script instance, filled like any object's.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Tools/BundleBuilder/BundleDescription.h"

#include <string>
#include <vector>

class Object;
class MonoManager;

// Starts the runtime on `dataFolder` (its "Managed" folder holds the assemblies) with the
// engine's internal calls and loads `assemblyNames` as a Mono manager read from a bundle would
// (entry 0 the engine module, entry 1 never, the others when their file exists). Throws
// ContentError: with the runtime's own message when it cannot start, naming `where` and the
// entry when a present assembly fails to load, and when a later call of the process asks for
// another folder or other assemblies (there is one runtime per process).
void StartBundleScripting(const std::string& dataFolder, const std::vector<std::string>& assemblyNames, const std::string& where);
bool IsBundleScriptingStarted();
// The runtime's Mono manager (it keeps global manager slot 5 while the runtime runs).
MonoManager& BundleScriptingManager();
// Shuts the runtime down, when it was started. Final: call it at the end of the process.
void StopBundleScripting();

// The class of a script named "Namespace.Class" ("Class" in the global namespace) in the
// loaded assemblies, in entry order; null when none has it. `assemblyName` gets the entry.
ScriptingClassPtr FindBundleScriptClass(const std::string& fullName, std::string& assemblyName);

// The managed class an object is to scripts: a script component's script class, else the
// wrapper class of the nearest class up the object's engine classes that has one; null when
// none.
ScriptingClassPtr ManagedClassOfObject(Object& object);
// Whether the class or one of its bases has this name (without namespace).
bool ManagedClassHasBaseNamed(ScriptingClassPtr klass, const std::string& name);
std::string ManagedClassFullName(ScriptingClassPtr klass);

// Adds the script asset of every script the descriptions name and lists each in the Mono
// manager's "m_Scripts": a built-in script (an engine-module class that the built-in resources
// table lists as a script, such as the GUI skin's) at its path ID of the built-in resources
// file, every other one after the objects of the Mono manager's file ("mainData"), in order of
// class name. Starts the runtime on `dataFolder` when any object names a script. Throws
// ContentError (a script without a Mono manager, an unknown script class, a taken path ID).
void AddScriptAssets(std::vector<FileDescription>& files, const std::string& dataFolder);

// The local name of the script asset made for a script class.
std::string ScriptAssetName(const std::string& fullName);

// The component rules (Runtime/BaseClasses/ComponentRequirement.h) as the Mono host includes
// them. The rules name a scripting class opaquely (`ScriptingClassPtr` is void* there) while
// the host's `ScriptingClassPtr` is MonoClass*; the rules' header is read with its name
// renamed to ComponentRuleClassPtr so that both can meet in one file.
#pragma once

#define ScriptingClassPtr ComponentRuleClassPtr
#include "Runtime/BaseClasses/ComponentRequirement.h"
#undef ScriptingClassPtr

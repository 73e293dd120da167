// Delivery of the shell's queued messages into the scene: the active object named by its path
// ("/name" searches the root objects only) receives the message in its script components, with
// the argument converted into managed values.
#pragma once

#include "Classes/Quarn/ScriptMessages.h"

namespace Quarn
{
class SceneScriptMessageReceiver : public IScriptMessageReceiver
{
public:
    Result Deliver(const std::string& objectName, const std::string& methodName, const ScriptMessageArgument& argument) override;
};
} // namespace Quarn

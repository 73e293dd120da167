// The rules the web-request bindings keep for what scripts hand them.
#pragma once

#include <string>

// Whether a request header pair may be sent: the name is a non-empty HTTP token and the value
// holds no CR, LF or NUL. Otherwise `why` says which rule it breaks.
bool IsValidRequestHeader(const std::string& name, const std::string& value, std::string& why);

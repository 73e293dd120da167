// The one error of the content pipeline: a message naming the description file, the object
// and the field, and the broken rule. Any of them fails the bundle build.
#pragma once

#include <stdexcept>
#include <string>

class ContentError : public std::runtime_error
{
public:
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

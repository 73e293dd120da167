// The error list of one shader parse and build: an ordered set of messages with their line
// (-1 when there is none) and kind. Ordered by line, then message; an entry equal in line and
// message to one already present is not added again. The shader language and GPU program
// creation report into it instead of logging.
#pragma once

#include <string>
#include <vector>

struct ShaderError
{
    std::string message;
    int line = -1;
    bool warning = false;
    int api = 0;
};

struct ShaderErrors
{
    // Kept sorted by (line, message) without duplicates.
    std::vector<ShaderError> errors;

    void AddShaderError(const std::string& message, int line, bool warning, int api = 0);
    bool HasErrorsOrWarnings() const { return !errors.empty(); }
    bool HasErrors() const;
    void Clear() { errors.clear(); }
};

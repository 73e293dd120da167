// Shader texts whose keyword variants are written once: a program's GLSL source is expanded
// into one "gles " sub-program per combination of its keyword axes, each naming its keywords
// and defining them before the source, so the source picks its variant with #ifdef.
#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/BundleBuilder/ContentGenerators.h"

#include <vector>

namespace
{
// A text given as one string or as a list of lines.
std::string Text(const Json& value, const std::string& what)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_array())
    {
        std::string text;
        for (const Json& line : value)
        {
            if (!line.is_string())
                throw ContentError(what + " expects a text or a list of lines, got a line " + line.dump());
            text += line.get<std::string>() + "\n";
        }
        return text;
    }
    throw ContentError(what + " expects a text or a list of lines, got " + value.dump());
}

bool IsKeywordName(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return !(name[0] >= '0' && name[0] <= '9');
}

// Every combination of one alternative per axis, first axis slowest.
std::string Expand(const std::string& name, const Json& program)
{
    const std::string what = "program \"" + name + "\"";
    if (!program.is_object() || program.size() != 2 || !program.contains("keywords") || !program.contains("source"))
        throw ContentError(what + " expects {\"keywords\", \"source\"}, got " + program.dump().substr(0, 60));
    const std::string source = Text(program["source"], what + ": \"source\"");
    if (source.find('"') != std::string::npos)
        throw ContentError(what + ": the source holds a double quote, which would end the program text");
    const Json& axes = program["keywords"];
    if (!axes.is_array())
        throw ContentError(what + ": \"keywords\" expects a list of axes, got " + axes.dump());
    std::vector<std::vector<std::vector<std::string>>> options;
    for (const Json& axis : axes)
    {
        if (!axis.is_array() || axis.empty())
            throw ContentError(what + ": a keyword axis expects a list of alternatives, got " + axis.dump());
        auto& alternatives = options.emplace_back();
        for (const Json& alternative : axis)
        {
            if (!alternative.is_string())
                throw ContentError(what + ": an alternative expects keywords separated by blanks, got " + alternative.dump());
            auto& keywords = alternatives.emplace_back();
            std::string word;
            for (char c : alternative.get<std::string>() + " ")
                if (c == ' ')
                {
                    if (!word.empty())
                    {
                        if (!IsKeywordName(word))
                            throw ContentError(what + ": \"" + word + "\" is not a keyword name");
                        keywords.push_back(word);
                    }
                    word.clear();
                }
                else
                    word += c;
        }
    }
    std::string out;
    std::vector<size_t> pick(options.size(), 0);
    for (;;)
    {
        std::string names, defines;
        for (size_t a = 0; a < options.size(); ++a)
            for (const std::string& keyword : options[a][pick[a]])
            {
                names += " \"" + keyword + "\"";
                defines += "#define " + keyword + " 1\n";
            }
        out += "SubProgram \"gles \" {\nKeywords {" + names + " }\n\"!!GLES\n" + defines + source + "\"\n}\n";
        size_t a = options.size();
        while (a > 0 && ++pick[a - 1] == options[a - 1].size())
            pick[--a] = 0;
        if (a == 0)
            break;
    }
    return out;
}
} // namespace

// "shaderVariants": {"text", "programs": {name: {"keywords": [axis, ...], "source"}}}. Each
// "{{name}}" in the text becomes the program's sub-programs; an axis is a list of
// alternatives, each a blank-separated list of keywords ("" for none).
Json GenerateShaderVariants(const GeneratorParameters& parameters)
{
    std::string text = Text(parameters.Value("text"), "parameter \"text\"");
    const Json& programs = parameters.Value("programs");
    if (!programs.is_object())
        throw ContentError("parameter \"programs\" expects an object of named programs, got " + programs.dump().substr(0, 60));
    for (const auto& [name, program] : programs.items())
    {
        const std::string marker = "{{" + name + "}}";
        const size_t at = text.find(marker);
        if (at == std::string::npos)
            throw ContentError("the text has no place \"" + marker + "\" for program \"" + name + "\"");
        const std::string expanded = Expand(name, program);
        for (size_t p = at; p != std::string::npos; p = text.find(marker, p + expanded.size()))
            text.replace(p, marker.size(), expanded);
    }
    const size_t left = text.find("{{");
    const size_t right = left == std::string::npos ? left : text.find("}}", left);
    if (right != std::string::npos)
        throw ContentError("the text names a program that is not given: " + text.substr(left, right + 2 - left));
    return text;
}

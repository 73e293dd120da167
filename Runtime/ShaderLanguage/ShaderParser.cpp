/*
 * Runs one parse from raw text to a finished tree. The scanner and the grammar actions take no
 * context argument, so the entry point loads the shared globals, runs yyparse between the lexer's
 * begin and end calls, then clears them again. The caller owns the returned tree and gets null
 * when the parse fails, with the messages left in its error list.
 */
#include "Runtime/ShaderLanguage/ShaderParserInternal.h"

namespace Chromaton
{
ParserGlobals& GetParserGlobals()
{
    static ParserGlobals globals;
    return globals;
}

void ParserStatePush()
{
    ParserGlobals& g = GetParserGlobals();
    // A nested level starts as a copy of the one around it, so it inherits those settings and
    // popping it discards its own changes.
    g.stateStack.push_back(g.stateStack.empty() ? new ParserState() : new ParserState(*g.stateStack.back()));
}

void ParserStatePop()
{
    ParserGlobals& g = GetParserGlobals();
    if (g.stateStack.empty())
        return;
    delete g.stateStack.back();
    g.stateStack.pop_back();
}

ParserState& ParserTopState()
{
    ParserGlobals& g = GetParserGlobals();
    if (g.stateStack.empty())
        g.stateStack.push_back(new ParserState());
    return *g.stateStack.back();
}

void ClearProgramSlots()
{
    ParserGlobals& g = GetParserGlobals();
    for (ParserProgram*& p : g.programSlots)
    {
        delete p;
        p = nullptr;
    }
}

const std::string& GetCurrentShaderName() { return GetParserGlobals().shaderName; }
void SetCurrentShaderName(const std::string& name) { GetParserGlobals().shaderName = name; }

ParserShader* ParseShaderText(const char* text, size_t length, int rendererKind, ShaderErrors& errors)
{
    if (!text)
        length = 0;
    // Skips a UTF-8 byte order mark; the length test keeps the three reads inside the text.
    if (length > 2 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
    {
        text += 3;
        length -= 3;
    }
    ParserGlobals& g = GetParserGlobals();
    g.rendererKind = rendererKind;
    g.errors = &errors;
    // Leaves exactly one fresh state at the bottom, whatever the previous parse left on the stack.
    while (!g.stateStack.empty())
        ParserStatePop();
    g.stateStack.push_back(new ParserState());
    g.shaderName.clear();
    ClearProgramSlots();
    g.skipSubProgram = false;

    ParserShader* shader = new ParserShader();
    g.shader = shader;

    ShaderLexerBegin(text ? text : "", length);
    const int result = yyparse();
    ShaderLexerEnd();

    // Programs written outside a Pass never reach the tree.
    ClearProgramSlots();
    g.skipSubProgram = false;
    // The list belongs to the caller, so the pointer must not outlive this call.
    g.errors = nullptr;
    g.shader = nullptr;
    while (!g.stateStack.empty())
        ParserStatePop();

    if (result != 0)
    {
        delete shader;
        return nullptr;
    }
    return shader;
}
} // namespace Chromaton

// Process-wide state shared by the generated scanner, the generated parser and the parse
// entry. One text is parsed at a time; nothing here is locked.
#pragma once

#include "Runtime/ShaderLanguage/ParseTree.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"

#include <cstddef>
#include <deque>
#include <string>

namespace Chromaton
{
struct ParserGlobals
{
    std::deque<ParserState*> stateStack;
    ParserShader* shader = nullptr;
    ShaderErrors* errors = nullptr;
    int rendererKind = 0;
    std::string shaderName;
    ParserProgram* programSlots[kParserProgramSlots] = {};
    bool skipSubProgram = false;
};

ParserGlobals& GetParserGlobals();
void ParserStatePush();
void ParserStatePop();
ParserState& ParserTopState();
// Frees the programs left in the slots (a Program written outside a Pass is dropped).
void ClearProgramSlots();
} // namespace Chromaton

// Scanner interface (generated from ShaderLexer.l).
void ShaderLexerBegin(const char* text, size_t length);
void ShaderLexerEnd();
int ShaderLexerLine();
int yylex();
int yyparse();
void yyerror(const char* message);

// Copies of token texts handed from the scanner to the grammar actions, which release each
// once they have copied it.
char* ShaderLexerCopyText(const char* text, size_t length);
void ShaderLexerFreeText(char* text);

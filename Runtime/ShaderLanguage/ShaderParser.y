/* Grammar of the shader description language: LALR(1), no error recovery (the first syntax
   error ends the parse). Builds the parse tree while parsing; render state flows through the
   state stack (Category, SubShader and Pass each work on a copy of the enclosing state). */
%code requires {
#include "Runtime/ShaderLanguage/ParseTree.h"
#include <string>
#include <vector>
}

%{
#include "Runtime/ShaderLanguage/ShaderParserInternal.h"

#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"
#include "Runtime/Utilities/Word.h"

#include <cstdlib>
#include <cstring>

using namespace Chromaton;

namespace
{
// Takes a token text from the scanner: copies it and releases the scanner's copy.
std::string Take(char* text)
{
    std::string s = text ? text : "";
    ShaderLexerFreeText(text);
    return s;
}

int TakeProperty(char* text)
{
    const int id = GetPropertyID(text ? text : "");
    ShaderLexerFreeText(text);
    return id;
}

int TakeTag(char* text)
{
    const int id = GetShaderTagID(text ? text : "");
    ShaderLexerFreeText(text);
    return id;
}

ParserState& Top() { return ParserTopState(); }
ShaderErrors* Errors() { return GetParserGlobals().errors; }

uint32_t Combiner(int scale, int a, int op, int b)
{
    return (uint32_t(scale & 0xFF) << 24) | (uint32_t(a & 0xFF) << 16) | (uint32_t(op & 0xFF) << 8) | uint32_t(b & 0xFF);
}

void MergeTags(ShaderTagMap& into, ShaderTagMap* from)
{
    // A key already present (from an enclosing block or an earlier Tags block) keeps its value.
    for (const auto& kv : *from)
        into.emplace(kv.first, kv.second);
    delete from;
}

void StoreProgram(char* typeText, ParserProgram* program)
{
    const std::string type = Take(typeText);
    static const char* const kTypes[kParserProgramSlots] = {"", "vp", "fp", "gp", "hp", "dp"};
    int slot = 0;
    for (int i = 1; i < kParserProgramSlots; ++i)
        if (type == kTypes[i])
            slot = i;
    ParserGlobals& g = GetParserGlobals();
    const int line = ShaderLexerLine();
    if (slot == 0)
    {
        if (g.errors)
            g.errors->AddShaderError("Shader program had errors", line, false);
        delete program;
        return;
    }
    if (g.programSlots[slot])
    {
        if (g.errors)
            g.errors->AddShaderError(FormatString("Shader program of type '%s' already exists", type.c_str()), line, false);
        delete g.programSlots[slot];
    }
    g.programSlots[slot] = program;
}

std::string ToUpperASCII(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

int Truncate(float f)
{
    if (!(f > -2147483648.0f))
        return f != f ? 0 : INT32_MIN;
    if (!(f < 2147483648.0f))
        return INT32_MAX;
    return int(f);
}
} // namespace
%}

%union {
    char* str;
    float num;
    int ival;
    Chromaton::FloatVal fval;
    Chromaton::VectorVal vval;
    float vec4[4];
    uint32_t word;
    Chromaton::ParserPropertyList* props;
    std::vector<std::string>* strings;
    Chromaton::ShaderTagMap* tags;
    Chromaton::ParserBindChannels* channels;
    Chromaton::ParserTexStage* stage;
    std::vector<Chromaton::ParserTexStage>* stages;
    Chromaton::ParserProgram* program;
    Chromaton::ParserSubProgram* subprogram;
    Chromaton::ParserBasePass* pass;
    std::vector<Chromaton::ParserBasePass*>* passes;
    Chromaton::ParserSubShader* subshader;
    Chromaton::ParserTextureDefault* texdef;
    Chromaton::ParserGrabPass* grab;
}

%token <str> IDENTIFIER STRING BRACKET_NAME
%token <num> NUMBER
%token <ival> CULL_MODE BLEND_FACTOR BLEND_OP_VALUE COMPARE_FUNC STENCIL_OP TEXGEN_MODE COLOR_MASK_VALUE
%token <ival> CHANNEL_TARGET FOG_MODE COMBINE_SOURCE TEX_DIMENSION COLOR_MATERIAL_MODE
%token PROPERTIES RANGE BIND BINDCHANNELS TAGS LOD SHADER SUBSHADER CATEGORY FALLBACK DEPENDENCY CUSTOMEDITOR
%token ON OFF SEPARATESPECULAR OFFSET NAME ZWRITE ZTEST ALPHATEST FOG STENCIL COLORMASK ALPHATOMASK CULL
%token MATERIAL AMBIENT DIFFUSE SPECULAR EMISSION SHININESS BLEND BLENDOP COLORMATERIAL COLOR LIGHTING
%token PASS GRABPASS USEPASS PROGRAM SUBPROGRAM SETTEXTURE FLOAT VECTOR MATRIX KEYWORDS CONSTBUFFER BINDCB
%token SETBUFFER VECTORINT SCALARINT VECTORBOOL SCALARBOOL CONSTANTCOLOR COMBINE ONE QUAD DOUBLE LERP DOT3
%token DOT3RGBA LIGHTMAPMODE TEXGEN MODE DENSITY REF READMASK WRITEMASK COMP COMPFRONT COMPBACK STENCIL_PASS
%token STENCIL_FAIL STENCIL_ZFAIL PASSFRONT FAILFRONT ZFAILFRONT PASSBACK FAILBACK ZFAILBACK

%type <props> properties_block property_list
%type <strings> property_attributes keyword_list
%type <tags> tag_list
%type <channels> channel_bindings
%type <stage> texture_stage stage_commands
%type <stages> texture_stages
%type <program> subprograms
%type <subprogram> subprogram_body
%type <pass> pass
%type <passes> pass_list
%type <subshader> subshader
%type <texdef> texture_options
%type <grab> grabpass_body
%type <fval> float_value blend_factor blend_op compare_func stencil_op cull_mode color_mask switch_value
%type <ival> bool_value combine_op combine_operand combine_scale
%type <word> combiner
%type <vval> vector_value
%type <vec4> default_vector

%destructor { ShaderLexerFreeText($$); } <str>
%destructor { delete $$; } <props> <strings> <tags> <channels> <stage> <stages> <program> <subprogram> <pass> <subshader> <texdef> <grab>
%destructor { if ($$) { for (Chromaton::ParserBasePass* p : *$$) delete p; delete $$; } } <passes>

%start shader

%%

shader
    : SHADER STRING
        {
            ParserGlobals& g = GetParserGlobals();
            g.shader->name = Take($2);
            $2 = nullptr; // released: the symbol stays on the stack until the rule ends
            g.shaderName = g.shader->name;
        }
      '{' properties_block
        {
            if ($5)
            {
                GetParserGlobals().shader->properties = std::move(*$5);
                delete $5;
                $5 = nullptr;
            }
        }
      shader_body '}'
    ;

shader_body
    : %empty
    | shader_body category
    | shader_body subshader   { GetParserGlobals().shader->subShaders.push_back($2); }
    | shader_body fallback
    | shader_body custom_editor
    ;

category
    : CATEGORY '{' { ParserStatePush(); } state_commands shader_body '}' { ParserStatePop(); }
    ;

subshader
    : SUBSHADER '{' { ParserStatePush(); } pass_list '}'
        {
            $$ = new ParserSubShader();
            $$->tags = Top().tags;
            $$->lod = Top().lod;
            $$->passes = std::move(*$4);
            delete $4;
            ParserStatePop();
        }
    ;

fallback
    : FALLBACK STRING                 { GetParserGlobals().shader->fallback = Take($2); }
    | FALLBACK STRING ',' NUMBER      { GetParserGlobals().shader->fallback = Take($2); }
    | FALLBACK OFF                    { GetParserGlobals().shader->fallbackOff = true; }
    | DEPENDENCY STRING '=' STRING
        {
            std::string name = Take($2);
            GetParserGlobals().shader->dependencies.emplace_back(std::move(name), Take($4));
        }
    ;

custom_editor
    : CUSTOMEDITOR STRING             { GetParserGlobals().shader->customEditor = Take($2); }
    ;

pass_list
    : state_commands pass             { $$ = new std::vector<ParserBasePass*>(); $$->push_back($2); }
    | pass_list state_commands pass   { $$ = $1; $$->push_back($3); }
    ;

pass
    : PASS '{' { ParserStatePush(); ClearProgramSlots(); } state_commands texture_stages '}'
        {
            ParserPass* p = new ParserPass(Top());
            ParserGlobals& g = GetParserGlobals();
            for (int i = 0; i < kParserProgramSlots; ++i)
            {
                p->programs[i] = g.programSlots[i];
                g.programSlots[i] = nullptr;
            }
            p->textureStages = std::move(*$5);
            delete $5;
            ParserStatePop();
            $$ = p;
        }
    | GRABPASS '{' grabpass_body '}'  { $$ = $3; }
    | USEPASS STRING                  { $$ = new ParserUsePass(Take($2)); }
    ;

grabpass_body
    : %empty                                  { $$ = new ParserGrabPass(); }
    | grabpass_body TAGS '{' tag_list '}'     { $$ = $1; MergeTags($$->tags, $4); }
    | grabpass_body NAME STRING               { $$ = $1; $$->name = ToUpperASCII(Take($3)); }
    | grabpass_body STRING                    { $$ = $1; $$->textureName = Take($2); }
    ;

properties_block
    : %empty                          { $$ = nullptr; }
    | PROPERTIES '{' property_list '}' { $$ = $3; }
    ;

property_list
    : %empty                          { $$ = new ParserPropertyList(); }
    | property_list property_attributes IDENTIFIER '(' STRING ',' COLOR ')' '=' default_vector
        { $$ = $1; std::string n = Take($3); AddColorProperty(*$$, n, Take($5), *$2, $10); delete $2; }
    | property_list property_attributes IDENTIFIER '(' STRING ',' FLOAT ')' '=' default_vector
        { $$ = $1; std::string n = Take($3); AddVectorProperty(*$$, n, Take($5), *$2, $10); delete $2; }
    | property_list property_attributes IDENTIFIER '(' STRING ',' VECTOR ')' '=' default_vector
        { $$ = $1; std::string n = Take($3); AddVectorProperty(*$$, n, Take($5), *$2, $10); delete $2; }
    | property_list property_attributes IDENTIFIER '(' STRING ',' FLOAT ')' '=' NUMBER
        { $$ = $1; std::string n = Take($3); AddFloatProperty(*$$, n, Take($5), *$2, $10); delete $2; }
    | property_list property_attributes IDENTIFIER '(' STRING ',' RANGE '(' NUMBER ',' NUMBER ')' ')' '=' NUMBER
        { $$ = $1; std::string n = Take($3); AddRangeProperty(*$$, n, Take($5), *$2, $15, $9, $11); delete $2; }
    | property_list property_attributes IDENTIFIER '(' STRING ',' TEX_DIMENSION ')' '=' STRING
        {
            $$ = $1;
            ParserTextureDefault t;
            t.defaultTexture = Take($10);
            t.textureDimension = $7;
            std::string n = Take($3);
            AddTextureProperty(*$$, n, Take($5), *$2, t);
            delete $2;
        }
    | property_list property_attributes IDENTIFIER '(' STRING ',' TEX_DIMENSION ')' '=' STRING '{' texture_options '}'
        {
            $$ = $1;
            $12->defaultTexture = Take($10);
            $12->textureDimension = $7;
            std::string n = Take($3);
            AddTextureProperty(*$$, n, Take($5), *$2, *$12);
            delete $12;
            delete $2;
        }
    ;

property_attributes
    : %empty                               { $$ = new std::vector<std::string>(); }
    | property_attributes BRACKET_NAME     { $$ = $1; $$->push_back(Take($2)); }
    ;

texture_options
    : %empty                               { $$ = new ParserTextureDefault(); }
    | texture_options TEX_DIMENSION        { $$ = $1; $$->textureDimension = $2; }
    | texture_options TEXGEN TEXGEN_MODE   { $$ = $1; $$->texGenMode = $3; }
    | texture_options MATRIX BRACKET_NAME  { $$ = $1; $$->textureMatrix = Take($3); }
    | texture_options LIGHTMAPMODE         { $$ = $1; }
    ;

default_vector
    : '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')'  { $$[0] = $2; $$[1] = $4; $$[2] = $6; $$[3] = $8; }
    | '(' NUMBER ',' NUMBER ',' NUMBER ')'             { $$[0] = $2; $$[1] = $4; $$[2] = $6; $$[3] = 1; }
    ;

channel_bindings
    : BIND STRING ',' CHANNEL_TARGET
        {
            $$ = new ParserBindChannels();
            $$->Bind(ParseShaderChannelName(Take($2).c_str()), $4, true, Errors());
        }
    | channel_bindings BIND STRING ',' CHANNEL_TARGET
        {
            $$ = $1;
            $$->Bind(ParseShaderChannelName(Take($3).c_str()), $5, true, Errors());
        }
    ;

tag_list
    : %empty                                   { $$ = new ShaderTagMap(); }
    | tag_list IDENTIFIER '=' IDENTIFIER       { $$ = $1; int k = TakeTag($2); (*$$)[k] = TakeTag($4); }
    | tag_list STRING '=' STRING               { $$ = $1; int k = TakeTag($2); (*$$)[k] = TakeTag($4); }
    ;

state_commands
    : %empty
    | state_commands command
    ;

command
    : LOD NUMBER                                 { Top().lod = Truncate($2); }
    | NAME STRING                                { Top().name = ToUpperASCII(Take($2)); }
    | TAGS '{' tag_list '}'                      { MergeTags(Top().tags, $3); }
    | BINDCHANNELS '{' channel_bindings '}'      { Top().channels.Merge(*$3); delete $3; }
    | MATERIAL '{' material_commands '}'
    | FOG '{' fog_commands '}'
    | STENCIL '{' stencil_commands '}'
    | COLOR vector_value                         { Top().color = $2; }
    | LIGHTING bool_value                        { Top().lighting = $2 != 0; }
    | SEPARATESPECULAR bool_value                { Top().separateSpecular = $2 != 0; }
    | ALPHATOMASK switch_value                   { Top().alphaToMask = $2; }
    | ZWRITE switch_value                        { Top().zWrite = $2; }
    | ZTEST compare_func                         { Top().zTest = $2; }
    | ZTEST ON                                   { Top().zTest = MakeFloatVal(4); }
    | ZTEST OFF                                  { Top().zTest = MakeFloatVal(0); }
    | ALPHATEST compare_func float_value         { Top().alphaTestFunc = $2; Top().alphaTestRef = $3; }
    | ALPHATEST ON float_value                   { Top().alphaTestFunc = MakeFloatVal(4); Top().alphaTestRef = $3; }
    | ALPHATEST OFF                              { Top().alphaTestFunc = MakeFloatVal(0); }
    | COLORMASK color_mask                       { Top().colorMask = $2; }
    | COLORMATERIAL COLOR_MATERIAL_MODE          { Top().colorMaterial = $2; }
    | CULL cull_mode                             { Top().cull = $2; }
    | CULL OFF                                   { Top().cull = MakeFloatVal(0); }
    | BLEND blend_factor blend_factor ',' blend_factor blend_factor
        { Top().blendSrc = $2; Top().blendDst = $3; Top().blendSrcAlpha = $5; Top().blendDstAlpha = $6; }
    | BLEND blend_factor blend_factor
        { Top().blendSrc = Top().blendSrcAlpha = $2; Top().blendDst = Top().blendDstAlpha = $3; }
    | BLEND OFF
        {
            Top().blendSrc = MakeFloatVal(1);
            Top().blendDst = MakeFloatVal(0);
            Top().blendSrcAlpha = MakeFloatVal(1);
            Top().blendDstAlpha = MakeFloatVal(0);
        }
    | BLENDOP blend_op ',' blend_op              { Top().blendOpColor = $2; Top().blendOpAlpha = $4; }
    | BLENDOP blend_op                           { Top().blendOpColor = Top().blendOpAlpha = $2; }
    | OFFSET float_value ',' float_value         { Top().offsetFactor = $2; Top().offsetUnits = $4; }
    | PROGRAM STRING '{' subprograms '}'         { StoreProgram($2, $4); }
    ;

fog_commands
    : %empty
    | fog_commands COLOR vector_value              { Top().fogColor = $3; }
    | fog_commands MODE FOG_MODE                   { Top().fogMode = $3; }
    | fog_commands DENSITY float_value             { Top().fogDensity = $3; }
    | fog_commands RANGE float_value ',' float_value { Top().fogStart = $3; Top().fogEnd = $5; }
    ;

material_commands
    : %empty
    | material_commands AMBIENT vector_value       { Top().ambient = $3; }
    | material_commands DIFFUSE vector_value       { Top().diffuse = $3; }
    | material_commands SPECULAR vector_value      { Top().specular = $3; }
    | material_commands EMISSION vector_value      { Top().emission = $3; }
    | material_commands SHININESS float_value      { Top().shininess = $3; }
    ;

stencil_commands
    : %empty
    | stencil_commands REF float_value             { Top().stencilRef = $3; }
    | stencil_commands READMASK float_value        { Top().stencilReadMask = $3; }
    | stencil_commands WRITEMASK float_value       { Top().stencilWriteMask = $3; }
    | stencil_commands COMP compare_func           { Top().stencilComp = $3; }
    | stencil_commands STENCIL_PASS stencil_op     { Top().stencilPass = $3; }
    | stencil_commands STENCIL_FAIL stencil_op     { Top().stencilFail = $3; }
    | stencil_commands STENCIL_ZFAIL stencil_op    { Top().stencilZFail = $3; }
    | stencil_commands COMPFRONT compare_func      { Top().stencilCompFront = $3; }
    | stencil_commands PASSFRONT stencil_op        { Top().stencilPassFront = $3; }
    | stencil_commands FAILFRONT stencil_op        { Top().stencilFailFront = $3; }
    | stencil_commands ZFAILFRONT stencil_op       { Top().stencilZFailFront = $3; }
    | stencil_commands COMPBACK compare_func       { Top().stencilCompBack = $3; }
    | stencil_commands PASSBACK stencil_op         { Top().stencilPassBack = $3; }
    | stencil_commands FAILBACK stencil_op         { Top().stencilFailBack = $3; }
    | stencil_commands ZFAILBACK stencil_op        { Top().stencilZFailBack = $3; }
    ;

texture_stages
    : %empty                                   { $$ = new std::vector<ParserTexStage>(); }
    | texture_stages texture_stage             { $$ = $1; $$->push_back(*$2); delete $2; }
    ;

texture_stage
    : SETTEXTURE BRACKET_NAME                  { $$ = new ParserTexStage(); $$->textureProperty = TakeProperty($2); }
    | SETTEXTURE BRACKET_NAME '{' stage_commands '}' { $$ = $4; $$->textureProperty = TakeProperty($2); }
    ;

stage_commands
    : %empty                                   { $$ = new ParserTexStage(); }
    | stage_commands CONSTANTCOLOR vector_value { $$ = $1; $$->constantColor = $3; $$->hasConstantColor = true; }
    | stage_commands COMBINE combiner          { $$ = $1; $$->colorCombiner = $$->alphaCombiner = $3; }
    | stage_commands COMBINE combiner ',' combiner { $$ = $1; $$->colorCombiner = $3; $$->alphaCombiner = $5 | 0x00040004u; }
    | stage_commands MATRIX BRACKET_NAME       { $$ = $1; $$->matrixProperty = TakeProperty($3); }
    ;

combiner
    : combine_operand combine_op combine_operand combine_scale        { $$ = Combiner($4, $1, $2, $3); }
    | combine_operand combine_scale                                   { $$ = Combiner($2, $1, 0, 0); }
    | combine_operand '*' combine_operand combine_scale               { $$ = Combiner($4, $1, 1, $3); }
    | combine_operand '*' combine_operand '+' combine_operand combine_scale     { $$ = Combiner($6, $1, 0xA0 + $3, $5); }
    | combine_operand '*' combine_operand '+' '-' combine_operand combine_scale { $$ = Combiner($7, $1, 0xC0 + $3, $6); }
    | combine_operand '*' combine_operand '-' combine_operand combine_scale     { $$ = Combiner($6, $1, 0xE0 + $3, $5); }
    ;

combine_op
    : '+'                             { $$ = 2; }
    | '+' '-'                         { $$ = 3; }
    | '-'                             { $$ = 4; }
    | DOT3                            { $$ = 6; }
    | DOT3RGBA                        { $$ = 7; }
    | LERP '(' COMBINE_SOURCE ')'     { $$ = 0x80 + $3; }
    ;

combine_operand
    : COMBINE_SOURCE                  { $$ = $1; }
    | ONE '-' COMBINE_SOURCE          { $$ = $3 + 8; }
    ;

combine_scale
    : %empty                          { $$ = 1; }
    | DOUBLE                          { $$ = 2; }
    | QUAD                            { $$ = 4; }
    ;

subprograms
    : %empty                          { $$ = new ParserProgram(); }
    | subprograms SUBPROGRAM STRING '{'
        {
            ParserGlobals& g = GetParserGlobals();
            g.skipSubProgram = ShouldSkipProgramForAPI(g.rendererKind, $3);
            ShaderLexerFreeText($3);
            $3 = nullptr;
        }
      subprogram_body '}'
        {
            $$ = $1;
            if ($6)
                $$->subPrograms.push_back($6);
            GetParserGlobals().skipSubProgram = false;
        }
    | subprograms SUBPROGRAM '{' { GetParserGlobals().skipSubProgram = false; } subprogram_body '}'
        {
            $$ = $1;
            if ($5)
                $$->subPrograms.push_back($5);
        }
    ;

subprogram_body
    : %empty                          { $$ = GetParserGlobals().skipSubProgram ? nullptr : new ParserSubProgram(); }
    | subprogram_body STRING          { $$ = $1; std::string t = Take($2); if ($$) $$->programText = std::move(t); }
    | subprogram_body BIND STRING CHANNEL_TARGET
        { $$ = $1; std::string s = Take($3); if ($$) $$->channels.Bind(ParseShaderChannelName(s.c_str()), $4, false, nullptr); }
    | subprogram_body FLOAT NUMBER BRACKET_NAME
        { $$ = $1; std::string n = Take($4); if ($$) $$->AddVectorParam(0, Truncate($3), 1, n); }
    | subprogram_body VECTOR NUMBER BRACKET_NAME
        { $$ = $1; std::string n = Take($4); if ($$) $$->AddVectorParam(0, Truncate($3), 4, n); }
    | subprogram_body VECTOR NUMBER BRACKET_NAME NUMBER
        { $$ = $1; std::string n = Take($4); if ($$) $$->AddVectorParam(0, Truncate($3), Truncate($5), n); }
    | subprogram_body SCALARINT NUMBER BRACKET_NAME
        { $$ = $1; std::string n = Take($4); if ($$) $$->AddVectorParam(1, Truncate($3), 1, n); }
    | subprogram_body VECTORINT NUMBER BRACKET_NAME NUMBER
        { $$ = $1; std::string n = Take($4); if ($$) $$->AddVectorParam(1, Truncate($3), Truncate($5), n); }
    | subprogram_body SCALARBOOL NUMBER BRACKET_NAME
        { $$ = $1; std::string n = Take($4); if ($$) $$->AddVectorParam(2, Truncate($3), 1, n); }
    | subprogram_body VECTORBOOL NUMBER BRACKET_NAME NUMBER
        { $$ = $1; std::string n = Take($4); if ($$) $$->AddVectorParam(2, Truncate($3), Truncate($5), n); }
    | subprogram_body MATRIX NUMBER BRACKET_NAME
        { $$ = $1; std::string n = Take($4); if ($$) $$->AddMatrixParam(Truncate($3), n, 4); }
    | subprogram_body MATRIX NUMBER BRACKET_NAME NUMBER
        { $$ = $1; std::string n = Take($4); if ($$) $$->AddMatrixParam(Truncate($3), n, Truncate($5)); }
    | subprogram_body SETTEXTURE NUMBER BRACKET_NAME TEX_DIMENSION NUMBER
        { $$ = $1; std::string n = Take($4); if ($$) $$->AddTextureParam(Truncate($3), n, $5, Truncate($6)); }
    | subprogram_body SETTEXTURE NUMBER BRACKET_NAME TEX_DIMENSION
        { $$ = $1; std::string n = Take($4); if ($$) $$->AddTextureParam(Truncate($3), n, $5, Truncate($3)); }
    | subprogram_body SETTEXTURE BRACKET_NAME TEX_DIMENSION
        {
            $$ = $1;
            std::string n = Take($3);
            if ($$)
            {
                const int index = int($$->textureParams.size());
                $$->AddTextureParam(index, n, $4, index);
            }
        }
    | subprogram_body KEYWORDS '{' keyword_list '}'
        { $$ = $1; if ($$) $$->SetKeywords(*$4); delete $4; }
    | subprogram_body CONSTBUFFER STRING NUMBER
        { $$ = $1; std::string n = Take($3); if ($$) $$->AddConstantBuffer(n, Truncate($4)); }
    | subprogram_body BINDCB STRING NUMBER
        { $$ = $1; std::string n = Take($3); if ($$) $$->AddConstantBufferBinding(n, Truncate($4)); }
    | subprogram_body SETBUFFER NUMBER BRACKET_NAME
        { $$ = $1; std::string n = Take($4); if ($$) $$->AddBufferParam(Truncate($3), n); }
    ;

keyword_list
    : %empty                          { $$ = new std::vector<std::string>(); }
    | keyword_list STRING             { $$ = $1; $$->push_back(Take($2)); }
    ;

float_value
    : NUMBER                          { $$ = MakeFloatVal($1); }
    | BRACKET_NAME                    { $$ = MakeFloatVal(0, TakeProperty($1)); }
    ;

blend_factor
    : BRACKET_NAME                    { $$ = MakeFloatVal(0, TakeProperty($1)); }
    | BLEND_FACTOR                    { $$ = MakeFloatVal(float($1)); }
    ;

blend_op
    : BRACKET_NAME                    { $$ = MakeFloatVal(0, TakeProperty($1)); }
    | BLEND_OP_VALUE                  { $$ = MakeFloatVal(float($1)); }
    ;

compare_func
    : BRACKET_NAME                    { $$ = MakeFloatVal(0, TakeProperty($1)); }
    | COMPARE_FUNC                    { $$ = MakeFloatVal(float($1)); }
    ;

stencil_op
    : BRACKET_NAME                    { $$ = MakeFloatVal(0, TakeProperty($1)); }
    | STENCIL_OP                      { $$ = MakeFloatVal(float($1)); }
    ;

cull_mode
    : BRACKET_NAME                    { $$ = MakeFloatVal(0, TakeProperty($1)); }
    | CULL_MODE                       { $$ = MakeFloatVal(float($1)); }
    ;

color_mask
    : BRACKET_NAME                    { $$ = MakeFloatVal(0, TakeProperty($1)); }
    | COLOR_MASK_VALUE                { $$ = MakeFloatVal(float($1)); }
    | OFF                             { $$ = MakeFloatVal(0); }
    ;

switch_value
    : BRACKET_NAME                    { $$ = MakeFloatVal(0, TakeProperty($1)); }
    | ON                              { $$ = MakeFloatVal(1); }
    | OFF                             { $$ = MakeFloatVal(0); }
    ;

bool_value
    : ON                              { $$ = 1; }
    | OFF                             { $$ = 0; }
    ;

vector_value
    : '(' float_value ',' float_value ',' float_value ',' float_value ')'
        { $$.x = $2; $$.y = $4; $$.z = $6; $$.w = $8; $$.prop = -1; }
    | '(' float_value ',' float_value ',' float_value ')'
        { $$.x = $2; $$.y = $4; $$.z = $6; $$.w = MakeFloatVal(1); $$.prop = -1; }
    | BRACKET_NAME
        { $$ = MakeVectorVal(0, 0, 0, 0); $$.prop = TakeProperty($1); }
    ;

%%

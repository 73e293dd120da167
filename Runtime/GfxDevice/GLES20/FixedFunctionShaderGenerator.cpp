/*
 * Writes GLSL ES source text that imitates the fixed-function pipeline for one FixedFunctionKey.
 * The vertex generator emits lighting, texture coordinates and per-vertex fog; the fragment
 * generator chains the texture combiners, then applies fog and the alpha test. The two sources are
 * linked into one program, so both obtain their texture and fog varyings from the same helper
 * functions and must be given keys that agree on units, texgen and fog. Uniform and attribute
 * names are a contract with the code that binds them, and a renamed one would no longer be found.
 * Output depends on the key alone, which is what allows it to be cached by key.
 */
#include "Runtime/GfxDevice/GLES20/FixedFunctionKey.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <sstream>

namespace
{
// Tells whether the vertex shader needs the eye-space position: for point or spot lights, and for
// cube reflection. The main body uses eyePosition under the same conditions, so
// allLightsDirectional must agree with lightTypes; a spot light under a set flag would refer to an
// undeclared variable.
bool NeedsEyePosition(const FixedFunctionKey& key)
{
    if (key.lightingOn && key.lightCount > 0 && !key.allLightsDirectional)
        return true;
    for (int i = 0; i < key.textureCount && i < 8; ++i)
        if (key.texGen[i] == kTexGenCubeReflect)
            return true;
    return false;
}

// Both shaders declare the varying through this function because GLSL requires equal types on both
// sides. The test order, cube first and then object texgen, is repeated where the vertex shader
// assigns the value. Object texgen carries all four components since its division by w happens per
// pixel.
void WriteTexCoordVarying(std::ostringstream& s, const FixedFunctionKey& key, int unit)
{
    if (key.isCube[unit])
        s << "varying highp vec3 v_texCoord" << unit << ";\n";
    else if (key.texGen[unit] == kTexGenObject)
        s << "varying highp vec4 v_texGenObjCoord" << unit << ";\n";
    else
        s << "varying mediump vec2 v_texCoord" << unit << ";\n";
}

void WriteFogVaryings(std::ostringstream& s)
{
    // The fog colour is already multiplied by one minus the fog factor per vertex, which leaves
    // the fragment shader one multiply and one add.
    s << "varying lowp vec4 _glesFogColorPreMul;\n";
    s << "varying lowp vec4 _glesFogVar;\n";
}

enum Target
{
    kTargetRGBA,
    kTargetRGB,
    kTargetAlpha
};

// Builds the GLSL text for one combiner operand. Modifier 0 takes the colour, 1 the alpha, 2 one
// minus the colour and 3 one minus the alpha; the target decides the swizzle. Texture with
// modifier 3 for an RGB target gives "(vec4(1.0) - texture).aaa".
std::string Source(int unit, int source, int modifier, Target target)
{
    // The parentheses make the swizzle apply to the whole subtraction; without them it would bind
    // to the source name alone.
    std::string s = "(";
    if (modifier == 2 || modifier == 3)
        s += "vec4(1.0) - ";
    switch (source)
    {
    case kCombinerSrcPrevious: s += "prev"; break;
    case kCombinerSrcTexture: s += "texture"; break;
    case kCombinerSrcConstant: s += "_glesTextureEnvColor" + std::to_string(unit); break;
    case kCombinerSrcPrimary: s += "v_color"; break;
    default:
        // An unknown source is logged and replaced by white, so the generated shader still
        // compiles.
        PrintToConsole("Error: Unsupported combiner source %d\n", source);
        s += "vec4(1.0)";
        break;
    }
    s += ")";
    if (modifier > 3)
        return s;
    const bool alphaOf = modifier == 1 || modifier == 3;
    switch (target)
    {
    case kTargetAlpha: s += ".a"; break;
    case kTargetRGB: s += alphaOf ? ".aaa" : ".rgb"; break;
    case kTargetRGBA: s += alphaOf ? ".aaaa" : ".rgba"; break;
    }
    return s;
}

// Decodes one combiner word and appends one assignment to color, color.rgb or color.a. A
// dot-product word for the alpha target appends nothing.
void WriteCombiner(std::ostringstream& s, int unit, uint32_t word, Target target)
{
    int op = 0, scale = 1;
    int src[3], mod[3];
    DecodeTextureCombiner(word, op, src, mod, scale);
    const char* type = target == kTargetRGBA ? "vec4" : (target == kTargetRGB ? "vec3" : "float");
    const char* dest = target == kTargetRGBA ? "color" : (target == kTargetRGB ? "color.rgb" : "color.a");
    std::string expr;
    const std::string s0 = Source(unit, src[0], mod[0], target);
    const std::string s1 = Source(unit, src[1], mod[1], target);
    switch (op)
    {
    case kCombinerReplace: expr = s0; break;
    case kCombinerModulate: expr = s0 + " * " + s1; break;
    case kCombinerAdd: expr = "(" + s0 + " + " + s1 + ")"; break;
    // Subtracting 0.5 makes mid grey the neutral value: 0.7 + 0.4 - 0.5 gives 0.6.
    case kCombinerAddSigned: expr = "(" + s0 + " + " + s1 + " - " + type + "(0.5))"; break;
    case kCombinerSubtract: expr = "(" + s0 + " - " + s1 + ")"; break;
    // mix(a, b, t) returns b at t = 1, so the second operand goes first. With t = 0.25 the result
    // is a quarter of s0 and three quarters of s1. The weight is requested as alpha so that it is
    // one float for all targets.
    case kCombinerLerp: expr = "mix(" + s1 + ", " + s0 + ", " + Source(unit, src[2], mod[2], kTargetAlpha) + ")"; break;
    // The third operand is the multiplier and the second the addend: s0 * s2 + s1.
    case kCombinerMulAdd: expr = "(" + s0 + " * " + Source(unit, src[2], mod[2], target) + " + " + s1 + ")"; break;
    case kCombinerMulSub: expr = "(" + s0 + " * " + Source(unit, src[2], mod[2], target) + " - " + s1 + ")"; break;
    case kCombinerDot3:
    case kCombinerDot3RGBA:
    {
        if (target == kTargetAlpha)
            return;
        // A dot product fills all four channels even when the colour word alone was asked for. If
        // the alpha word differs, its own statement follows and replaces color.a.
        dest = "color";
        // Moves both operands from 0..1 to a range centred on zero. For two operands of (0.5, 0.5,
        // 1.0) the dot product is 0.25, and the factor 4 brings it to 1.0.
        const std::string d = "4.0 * dot(" + Source(unit, src[0], mod[0], kTargetRGB) + " - vec3(0.5), " +
                              Source(unit, src[1], mod[1], kTargetRGB) + " - vec3(0.5))";
        // Plain Dot3 keeps the alpha of the first operand, while the RGBA form puts the dot
        // product in alpha too.
        if (op == kCombinerDot3)
            expr = "vec4(vec3(" + d + "), " + Source(unit, src[0], mod[0], kTargetAlpha) + ")";
        else
            expr = "vec4(" + d + ")";
        break;
    }
    default:
    {
        char buf[64];
        std::snprintf(buf, sizeof(buf), "Error: Unsupported combiner operation %d\n", op);
        ErrorString(buf);
        expr = std::string(type) + "(1.0)";
        break;
    }
    }
    s << "  " << dest << " = " << expr;
    // Scales the whole expression, which is why the sums above are parenthesised. The ".0" is
    // needed because GLSL ES 1.00 does not convert integers to floats.
    if (scale != 1)
        s << " * " << scale << ".0";
    s << ";\n";
}
} // namespace

// Emits declarations first, then the lighting functions, then main, because GLSL requires a name
// to be declared before it is used. The conditions on the declarations must cover those under
// which main uses the names.
void GenerateFixedFunctionVertexShader(std::string& out, const FixedFunctionKey& key)
{
    std::ostringstream s;
    const bool eyePosition = NeedsEyePosition(key);
    const bool fog = key.fogMode != 0;
    // The key's arrays have eight entries, so a larger count is cut to 8.
    const int units = key.textureCount < 8 ? key.textureCount : 8;
    // With colour material on, the vertex colour takes the place of the material value. The name
    // "vertexColor" is a parameter in computeLighting and a local in main, so the same text works
    // in both.
    const char* colorMatDiffuse = key.colorMaterialAmbientDiffuse ? "vertexColor" : "_glesFrontMaterial.diffuse";
    const char* colorMatAmbient = key.colorMaterialAmbientDiffuse ? "vertexColor" : "_glesFrontMaterial.ambient";
    const char* colorMatEmission = key.colorMaterialEmission ? "vertexColor" : "_glesFrontMaterial.emission";

    s << "uniform highp mat4 glstate_matrix_mvp;\n";
    if (eyePosition)
        s << "uniform highp mat4 glstate_matrix_modelview0;\n";
    s << "attribute highp vec4 _glesVertex;\n";
    s << "attribute mediump vec3 _glesNormal;\n";
    if (key.useFFColor)
        s << "uniform lowp vec4 _glesFFColor;\n";
    else
        s << "attribute lowp vec4 _glesColor;\n";
    s << "varying lowp vec4 v_color;\n";
    if (fog)
    {
        s << "uniform highp vec4 _glesFogParams;\n";
        s << "uniform lowp vec4 _glesFogColor;\n";
        WriteFogVaryings(s);
    }
    for (int j = 0; j < units; ++j)
    {
        s << "attribute " << (key.UsesTextureMatrix(j) ? "highp" : "mediump") << " vec4 _glesMultiTexCoord" << j << ";\n";
        WriteTexCoordVarying(s, key, j);
        // Cube units multiply by the texture matrix in main even when their matrix bit is clear,
        // so the uniform is declared for them as well.
        if (key.UsesTextureMatrix(j) || key.isCube[j])
            s << "uniform highp mat4 glstate_matrix_texture" << j << ";\n";
    }
    if (key.lightingOn)
    {
        s << "struct LightModelParameters {\n  vec4 ambient;\n};\n";
        s << "struct MaterialParameters {\n  vec4 emission;\n  vec4 ambient;\n  vec4 diffuse;\n  vec4 specular;\n  float shininess;\n};\n";
        s << "uniform LightModelParameters _glesLightModel;\n";
        s << "uniform MaterialParameters _glesFrontMaterial;\n";
        if (key.lightCount > 0)
        {
            // The vec4 atten is packed by the device's SetLight: x is the cosine of half the spot
            // angle, y the inverse width of the soft edge, z the quadratic attenuation and w the
            // squared range.
            s << "struct LightSourceParameters {\n  vec4 diffuse;\n  vec4 position;\n  vec3 spotDirection;\n  vec4 atten;\n};\n";
            s << "uniform vec4 glstate_lightmodel_ambient;\n";
            // Uniforms for four lights are declared whatever the light count; main reads just
            // those of the lights in use.
            for (int k = 0; k < 4; ++k)
            {
                s << "uniform vec4 quarn_LightColor" << k << ";\n";
                s << "uniform vec4 quarn_LightPosition" << k << ";\n";
                s << "uniform vec4 quarn_SpotDirection" << k << ";\n";
                s << "uniform vec4 quarn_LightAtten" << k << ";\n";
            }
            s << "uniform mat3 _glesNormalMatrix;\n";
            // Works on homogeneous positions: with both w equal to 1 it is to - from, and with
            // to.w = 0 and from.w = 1 it yields the direction stored in to.
            s << "vec3 direction(vec4 from, vec4 to)\n{\n  return (to.xyz * from.w - from.xyz * to.w);\n}\n";
            s << "vec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 vertexColor)\n{\n";
            s << "  float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
            s << "  vec3 color = NdotL * " << colorMatDiffuse << ".rgb * light.diffuse.rgb;\n";
            if (key.specularOn)
            {
                // Restricts highlights to surfaces that face the light; otherwise the half vector
                // could light a face turned away from it.
                s << "  if (NdotL > 0.0)\n  {\n";
                // Takes (0, 0, 1) in eye space as the direction to the viewer for every vertex, so
                // no eye vector has to be computed.
                s << "    vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n";
                s << "    float HdotN = max(dot(eyeNormal, h), 0.0);\n";
                s << "    color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * light.diffuse.rgb;\n";
                s << "  }\n";
            }
            s << "  return color;\n}\n";
            s << "vec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n{\n";
            // For a directional light the position holds the direction towards the light, already
            // negated by SetLight, and it is used without being normalised.
            s << "  return clamp(computeLighting(light, light.position.xyz, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
            s << "vec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n{\n";
            s << "  vec3 dirToLight = direction(eyePosition, light.position);\n";
            s << "  float distSqr = dot(dirToLight, dirToLight);\n";
            // With atten.z = 0.25 and a distance of 2, this is 1 / (1 + 0.25 * 4) = 0.5. The
            // squared distance has to be taken before the next statement makes the vector unit
            // length.
            s << "  float att = 1.0 / (1.0 + light.atten.z * distSqr);\n";
            s << "  dirToLight *= inversesqrt(distSqr);\n";
            s << "  return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
            s << "vec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n{\n";
            s << "  vec3 dirToLight = direction(eyePosition, light.position);\n";
            s << "  float distSqr = dot(dirToLight, dirToLight);\n";
            s << "  float att = 1.0 / (1.0 + light.atten.z * distSqr);\n";
            s << "  dirToLight *= inversesqrt(distSqr);\n";
            s << "  float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n";
            // Fades the cone edge between half and a quarter of the spot angle. For 60 degrees, x
            // is cos 30 = 0.866 and y about 10, so rho = 0.916 gives 0.5, while rho from 0.966
            // upwards gives full strength.
            s << "  float spotAtt = clamp((rho - light.atten.x) * light.atten.y, 0.0, 1.0);\n";
            s << "  return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
        }
    }

    s << "void main()\n{\n";
    s << "  gl_Position = glstate_matrix_mvp * _glesVertex;\n";
    // When points are drawn, GL leaves the size undefined unless the shader writes it.
    if (key.isPoints)
        s << "  gl_PointSize = 1.0;\n";
    s << "  vec4 vertexColor = " << (key.useFFColor ? "_glesFFColor" : "_glesColor") << ";\n";
    if (eyePosition)
        s << "  highp vec4 eyePosition = glstate_matrix_modelview0 * _glesVertex;\n";
    // The order of these cases must match WriteTexCoordVarying, or the body would assign a varying
    // that was not declared.
    for (int k = 0; k < units; ++k)
    {
        if (key.isCube[k])
        {
            s << "  v_texCoord" << k << " = vec3(glstate_matrix_texture" << k << " * _glesMultiTexCoord" << k << ");\n";
            // The transformed coordinate written just above serves as the normal here, then the
            // reflected vector overwrites it in the same varying.
            if (key.texGen[k] == kTexGenCubeReflect)
                s << "  {\n    v_texCoord" << k << " = reflect(eyePosition.xyz * eyePosition.w, v_texCoord" << k << ");\n  }\n";
        }
        else if (key.texGen[k] == kTexGenObject)
            s << "  v_texGenObjCoord" << k << " = (glstate_matrix_texture" << k << " * _glesMultiTexCoord" << k << ").xyzw;\n";
        else if (key.UsesTextureMatrix(k))
        {
            s << "  highp vec4 tmpTexCoord" << k << " = (glstate_matrix_texture" << k << " * _glesMultiTexCoord" << k << ").xyzw;\n";
            // Projected coordinates of this kind are divided per vertex, so the fragment shader
            // receives a ready vec2. Object texgen leaves the division to the fragment shader
            // instead.
            if (key.IsProjected(k))
                s << "  v_texCoord" << k << " = tmpTexCoord" << k << ".xy / tmpTexCoord" << k << ".w;\n";
            else
                s << "  v_texCoord" << k << " = tmpTexCoord" << k << ".xy;\n";
        }
        else
            s << "  v_texCoord" << k << " = _glesMultiTexCoord" << k << ".xy;\n";
    }
    switch (key.fogMode)
    {
    case kFogExp2:
        s << "  float _patchFog = _glesFogParams.x * gl_Position.z;\n";
        s << "  _patchFog = _patchFog * _patchFog;\n";
        // Alpha is set to 1 after the splat so that fog leaves it alone: color.a * 1 plus a fog
        // term multiplied by 1 - 1 = 0.
        s << "  _glesFogVar = vec4(clamp(exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
        s << "  _glesFogColorPreMul = _glesFogColor * (vec4(1.0) - _glesFogVar);\n";
        break;
    case kFogExp:
        s << "  float _patchFog = _glesFogParams.y * gl_Position.z;\n";
        // exp2 has base 2, so a scaled depth of 1 leaves half of the surface colour and 2 leaves a
        // quarter.
        s << "  _glesFogVar = vec4(clamp(exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
        s << "  _glesFogColorPreMul = _glesFogColor * (vec4(1.0) - _glesFogVar);\n";
        break;
    case kFogLinear:
        // The slope is in z and the offset in w. With z = -0.1 and w = 2, depth 10 gives 1 (no
        // fog) and depth 20 gives 0 (full fog).
        s << "  _glesFogVar = vec4(clamp(_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
        s << "  _glesFogColorPreMul = _glesFogColor * (vec4(1.0) - _glesFogVar);\n";
        break;
    default: break;
    }
    if (key.lightingOn)
    {
        // Starts from emission plus ambient; each light then adds its own clamped share.
        s << "  vec3 color = " << colorMatEmission << ".rgb + " << colorMatAmbient << ".rgb * _glesLightModel.ambient.rgb;\n";
        if (key.lightCount > 0)
        {
            s << "  vec3 eyeNormal = normalize(_glesNormalMatrix * _glesNormal);\n";
            // Must not exceed the number of light uniforms declared above.
            const int lights = key.lightCount < 4 ? key.lightCount : 4;
            for (int k = 0; k < lights; ++k)
            {
                s << "  LightSourceParameters light" << k << ";\n";
                s << "  light" << k << ".diffuse = quarn_LightColor" << k << ";\n";
                s << "  light" << k << ".position = quarn_LightPosition" << k << ";\n";
                s << "  light" << k << ".spotDirection = quarn_SpotDirection" << k << ".xyz;\n";
                s << "  light" << k << ".atten = quarn_LightAtten" << k << ";\n";
                // Any type other than spot or directional is treated as a point light.
                const int type = key.LightType(k);
                if (type == kLightSpot)
                    s << "  color += computeSpotLight(light" << k << ", eyePosition, eyeNormal, vertexColor);\n";
                else if (type == kLightDirectional)
                    s << "  color += computeDirLight(light" << k << ", eyeNormal, vertexColor);\n";
                else
                    s << "  color += computePointLight(light" << k << ", eyePosition, eyeNormal, vertexColor);\n";
            }
        }
        // Alpha comes from the diffuse colour alone, so the number of lights does not affect
        // transparency.
        s << "  float alpha = " << colorMatDiffuse << ".a;\n";
        s << "  v_color = vec4(color, alpha);\n";
    }
    else
        s << "  v_color = vertexColor;\n";
    s << "}\n";
    // Replaces whatever the caller had in out.
    out = s.str();
}

// Runs the units in order, each combiner reading the result of the one before, and ends with fog
// and the alpha test. Samplers are named u_sampler plus the unit number.
void GenerateFixedFunctionFragmentShader(std::string& out, const FixedFunctionKey& key)
{
    std::ostringstream s;
    const bool fog = key.fogMode != 0;
    const int units = key.textureCount < 8 ? key.textureCount : 8;
    s << "varying lowp vec4 v_color;\n";
    if (key.alphaTest != kFuncDisabled && key.alphaTest != kFuncAlways)
        s << "uniform lowp float _glesAlphaTestReference;\n";
    if (fog)
        WriteFogVaryings(s);
    for (int i = 0; i < units; ++i)
    {
        WriteTexCoordVarying(s, key, i);
        s << (key.isCube[i] ? "uniform samplerCube u_sampler" : "uniform sampler2D u_sampler") << i << ";\n";
        s << "uniform lowp vec4 _glesTextureEnvColor" << i << ";\n";
    }
    s << "void main()\n{\n";
    s << "  lowp vec4 color = v_color;\n";
    // Object texgen units have no v_texCoord varying, so a local of that name holds the per-pixel
    // division by w. The sampling line below can then be the same for all units.
    for (int i = 0; i < units; ++i)
        if (!key.isCube[i] && key.texGen[i] == kTexGenObject)
            s << "  highp vec2 v_texCoord" << i << " = v_texGenObjCoord" << i << ".xy / v_texGenObjCoord" << i << ".w;\n";
    for (int i = 0; i < units; ++i)
    {
        // Each unit gets its own GLSL block, which lets the names texture and prev be declared
        // again.
        s << "  /* Combiner " << i << " */\n  {\n";
        s << "  lowp vec4 texture = " << (key.isCube[i] ? "textureCube" : "texture2D") << "(u_sampler" << i << ", v_texCoord" << i << ");\n";
        // A copy, so the alpha statement still sees the previous unit's result after the RGB
        // statement has changed color.
        s << "  lowp vec4 prev = " << (i == 0 ? "v_color" : "color") << ";\n";
        if (key.colorCombine[i] != key.alphaCombine[i])
        {
            // Colour goes first: a dot-product colour word also writes alpha, and the separate
            // alpha word must have the last say.
            WriteCombiner(s, i, uint32_t(key.colorCombine[i]), kTargetRGB);
            WriteCombiner(s, i, uint32_t(key.alphaCombine[i]), kTargetAlpha);
        }
        else
            WriteCombiner(s, i, uint32_t(key.alphaCombine[i]), kTargetRGBA);
        s << "  }\n";
    }
    if (fog)
        s << "  gl_FragColor = color * _glesFogVar + _glesFogColorPreMul;\n";
    else
        s << "  gl_FragColor = color;\n";
    // Indexed by compare function and holding the opposite test, since the shader states when to
    // discard: "less" passes, so ">=" discards. The null entries are disabled, never and always,
    // which need no comparison. The order must follow the kFunc numbering.
    static const char* const kDiscardWhen[kFuncCount] = {nullptr, nullptr, ">=", "!=", ">", "<=", "==", "<", nullptr};
    if (key.alphaTest == kFuncNever)
        s << "  discard;\n";
    else if (key.alphaTest < kFuncCount && kDiscardWhen[key.alphaTest])
        s << "  if (color.a " << kDiscardWhen[key.alphaTest] << " _glesAlphaTestReference)\n    discard;\n";
    s << "}\n";
    out = s.str();
}

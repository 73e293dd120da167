// Internal calls of Gradient: evaluation and the colour and alpha keys of the engine record
// the managed object owns (its construction and release are with the other record holders).
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>

namespace
{
// Moves gradient keys between managed arrays and an engine record that stores colours as bytes and
// times as 16-bit fractions. GradientOf finds the record behind the managed object, and
// ValidateKeys copies a managed array into a fixed stack buffer. The setters validate first and
// look the record up afterwards, so a refused array is logged and leaves the gradient as it was.
// The getters build new arrays, so a script that edits one changes nothing until it assigns the
// array back. Key elements are read and written in place by their C++ size, which is why that size
// is asserted here.
static_assert(sizeof(GradientColorKey) == 20 && sizeof(GradientAlphaKey) == 8, "the managed key layouts");

// A null object and an object without a record both raise the null exception. The dereference
// after the raise relies on the raise not returning.
GradientNEW& GradientOf(ScriptingObjectPtr self)
{
    GradientNEW* gradient = self ? static_cast<GradientNEW*>(ScriptingNativeRecordGet(self)) : nullptr;
    if (!gradient)
        RaiseNullExceptionFormat("%s", "");
    return *gradient;
}

// The keys of a managed key array, or false (after logging) for null or more than eight.
template <typename Key>
bool ValidateKeys(ScriptingArrayPtr array, const char* nullMessage, const char* tooManyFormat, Key* out, int& count)
{
    // Null is told apart from an empty array: null is refused, while an empty array passes with a
    // count of 0.
    if (!array)
    {
        ErrorString(nullMessage);
        return false;
    }
    const size_t length = ScriptingArrayLength(array);
    // The length is tested before the copy because out has room for kMaxKeys elements and no more.
    if (length > size_t(GradientNEW::kMaxKeys))
    {
        ErrorString(FormatString(tooManyFormat, GradientNEW::kMaxKeys, int(length)));
        return false;
    }
    for (size_t i = 0; i < length; ++i)
        out[i] = *static_cast<const Key*>(ScriptingArrayElementAddress(array, i, sizeof(Key)));
    // The narrowing to int loses nothing, since length is at most kMaxKeys here. count is written
    // on success only.
    count = int(length);
    return true;
}

bool ValidateColorKeys(ScriptingArrayPtr array, GradientColorKey* out, int& count)
{
    return ValidateKeys(array, "SetKeys: Invalid input ColorKey array", "Max number of color keys is %d (given %d)", out, count);
}

bool ValidateAlphaKeys(ScriptingArrayPtr array, GradientAlphaKey* out, int& count)
{
    return ValidateKeys(array, "SetKeys: Invalid input AlphaKey array", "Max number of alpha keys is %d (given %d)", out, count);
}

} // namespace

extern "C" ColorRGBAf QuarnEngine_Gradient_Evaluate(ScriptingObjectPtr self, float time)
{
    GradientNEW& gradient = GradientOf(self);
    // NaN has to be caught before the clamp: both comparisons are false for NaN, so it would pass
    // through unchanged. It is read as the end of the gradient.
    if (std::isnan(time))
        time = 1.0f;
    time = time < 0.0f ? 0.0f : time > 1.0f ? 1.0f : time;
    const ColorRGBA32 c = gradient.Evaluate(time);
    // Bytes become floats in 0..1: 255 gives 1.0 and 51 gives 0.2.
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

extern "C" ScriptingArrayPtr QuarnEngine_Gradient_get_colorKeys(ScriptingObjectPtr self)
{
    GradientNEW& gradient = GradientOf(self);
    // The stored count is capped so that the loop stays inside the record's kMaxKeys slots,
    // whatever the count says.
    const int count = gradient.m_NumColorKeys > GradientNEW::kMaxKeys ? GradientNEW::kMaxKeys : gradient.m_NumColorKeys;
    ScriptingArrayPtr array = ScriptingArrayNew(GetCommonScriptingClass(&CommonScriptingClasses::gradientColorKey), size_t(count));
    for (int i = 0; i < count; ++i)
    {
        GradientColorKey& key = *static_cast<GradientColorKey*>(ScriptingArrayElementAddress(array, size_t(i), sizeof(GradientColorKey)));
        const ColorRGBA32 c = gradient.key[i];
        // The alpha byte of this slot belongs to the alpha keys, so a colour key reports a fixed
        // alpha of 1.
        key.color = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
        // Times are 16-bit fractions: 0 gives 0.0, 65535 gives 1.0 and 32768 gives about 0.50001.
        key.time = gradient.ctime[i] / 65535.0f;
    }
    return array;
}

extern "C" ScriptingArrayPtr QuarnEngine_Gradient_get_alphaKeys(ScriptingObjectPtr self)
{
    GradientNEW& gradient = GradientOf(self);
    const int count = gradient.m_NumAlphaKeys > GradientNEW::kMaxKeys ? GradientNEW::kMaxKeys : gradient.m_NumAlphaKeys;
    ScriptingArrayPtr array = ScriptingArrayNew(GetCommonScriptingClass(&CommonScriptingClasses::gradientAlphaKey), size_t(count));
    for (int i = 0; i < count; ++i)
    {
        GradientAlphaKey& key = *static_cast<GradientAlphaKey*>(ScriptingArrayElementAddress(array, size_t(i), sizeof(GradientAlphaKey)));
        // Alpha key i lives in the alpha byte of colour slot i, but its time comes from atime, not
        // ctime. The two kinds share slots while their counts and times are independent.
        key.alpha = gradient.key[i].a / 255.0f;
        key.time = gradient.atime[i] / 65535.0f;
    }
    return array;
}

extern "C" void QuarnEngine_Gradient_set_colorKeys(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    GradientColorKey keys[GradientNEW::kMaxKeys];
    int count = 0;
    // Validation comes before GradientOf, so a bad array is logged and returns without the object
    // being looked at.
    if (!ValidateColorKeys(value, keys, count))
        return;
    GradientOf(self).SetColorKeys(keys, count);
}

extern "C" void QuarnEngine_Gradient_set_alphaKeys(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    GradientAlphaKey keys[GradientNEW::kMaxKeys];
    int count = 0;
    if (!ValidateAlphaKeys(value, keys, count))
        return;
    GradientOf(self).SetAlphaKeys(keys, count);
}

extern "C" void QuarnEngine_Gradient_SetKeys(ScriptingObjectPtr self, ScriptingArrayPtr colorKeys, ScriptingArrayPtr alphaKeys)
{
    GradientColorKey colors[GradientNEW::kMaxKeys];
    GradientAlphaKey alphas[GradientNEW::kMaxKeys];
    int colorCount = 0, alphaCount = 0;
    // Both arrays must pass before the record is touched, so one bad array discards the other as
    // well. Colours are checked first, and when they fail the alpha array is not examined and logs
    // nothing.
    if (!ValidateColorKeys(colorKeys, colors, colorCount) || !ValidateAlphaKeys(alphaKeys, alphas, alphaCount))
        return;
    GradientOf(self).SetKeys(colors, colorCount, alphas, alphaCount);
}

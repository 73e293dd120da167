// Written by Tools/BindingWrappers/generate.py from NSNumberFormatter.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

extern "C" {
int32_t PX_NSNumberFormatter_allowsFloats(const char* id) { return pexla::GetBoolProperty(id, "NSNumberFormatter", "allowsFloats", "allowsFloats"); }
void PX_NSNumberFormatter_setAllowsFloats_(const char* id, int32_t value) { pexla::SetBoolProperty(id, "NSNumberFormatter", "setAllowsFloats_", "allowsFloats", value); }
int32_t PX_NSNumberFormatter_alwaysShowsDecimalSeparator(const char* id) { return pexla::GetBoolProperty(id, "NSNumberFormatter", "alwaysShowsDecimalSeparator", "alwaysShowsDecimalSeparator"); }
void PX_NSNumberFormatter_setAlwaysShowsDecimalSeparator_(const char* id, int32_t value) { pexla::SetBoolProperty(id, "NSNumberFormatter", "setAlwaysShowsDecimalSeparator_", "alwaysShowsDecimalSeparator", value); }
char* PX_NSNumberFormatter_currencyCode(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "currencyCode", "currencyCode"); }
void PX_NSNumberFormatter_setCurrencyCode_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setCurrencyCode_", "currencyCode", value); }
char* PX_NSNumberFormatter_currencyDecimalSeparator(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "currencyDecimalSeparator", "currencyDecimalSeparator"); }
void PX_NSNumberFormatter_setCurrencyDecimalSeparator_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setCurrencyDecimalSeparator_", "currencyDecimalSeparator", value); }
char* PX_NSNumberFormatter_currencyGroupingSeparator(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "currencyGroupingSeparator", "currencyGroupingSeparator"); }
void PX_NSNumberFormatter_setCurrencyGroupingSeparator_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setCurrencyGroupingSeparator_", "currencyGroupingSeparator", value); }
char* PX_NSNumberFormatter_currencySymbol(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "currencySymbol", "currencySymbol"); }
void PX_NSNumberFormatter_setCurrencySymbol_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setCurrencySymbol_", "currencySymbol", value); }
char* PX_NSNumberFormatter_decimalSeparator(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "decimalSeparator", "decimalSeparator"); }
void PX_NSNumberFormatter_setDecimalSeparator_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setDecimalSeparator_", "decimalSeparator", value); }
char* PX_NSNumberFormatter_exponentSymbol(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "exponentSymbol", "exponentSymbol"); }
void PX_NSNumberFormatter_setExponentSymbol_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setExponentSymbol_", "exponentSymbol", value); }
uint32_t PX_NSNumberFormatter_formatterBehavior(const char* id) { return pexla::GetUIntProperty(id, "NSNumberFormatter", "formatterBehavior", "formatterBehavior"); }
void PX_NSNumberFormatter_setFormatterBehavior_(const char* id, uint32_t value) { pexla::SetUIntProperty(id, "NSNumberFormatter", "setFormatterBehavior_", "formatterBehavior", value); }
uint32_t PX_NSNumberFormatter_formatWidth(const char* id) { return pexla::GetUIntProperty(id, "NSNumberFormatter", "formatWidth", "formatWidth"); }
void PX_NSNumberFormatter_setFormatWidth_(const char* id, uint32_t value) { pexla::SetUIntProperty(id, "NSNumberFormatter", "setFormatWidth_", "formatWidth", value); }
int32_t PX_NSNumberFormatter_generatesDecimalNumbers(const char* id) { return pexla::GetBoolProperty(id, "NSNumberFormatter", "generatesDecimalNumbers", "generatesDecimalNumbers"); }
void PX_NSNumberFormatter_setGeneratesDecimalNumbers_(const char* id, int32_t value) { pexla::SetBoolProperty(id, "NSNumberFormatter", "setGeneratesDecimalNumbers_", "generatesDecimalNumbers", value); }
char* PX_NSNumberFormatter_groupingSeparator(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "groupingSeparator", "groupingSeparator"); }
void PX_NSNumberFormatter_setGroupingSeparator_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setGroupingSeparator_", "groupingSeparator", value); }
uint32_t PX_NSNumberFormatter_groupingSize(const char* id) { return pexla::GetUIntProperty(id, "NSNumberFormatter", "groupingSize", "groupingSize"); }
void PX_NSNumberFormatter_setGroupingSize_(const char* id, uint32_t value) { pexla::SetUIntProperty(id, "NSNumberFormatter", "setGroupingSize_", "groupingSize", value); }
char* PX_NSNumberFormatter_internationalCurrencySymbol(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "internationalCurrencySymbol", "internationalCurrencySymbol"); }
void PX_NSNumberFormatter_setInternationalCurrencySymbol_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setInternationalCurrencySymbol_", "internationalCurrencySymbol", value); }
int32_t PX_NSNumberFormatter_isLenient(const char* id) { return pexla::GetBoolProperty(id, "NSNumberFormatter", "isLenient", "isLenient"); }
void PX_NSNumberFormatter_setLenient_(const char* id, int32_t value) { pexla::SetBoolProperty(id, "NSNumberFormatter", "setLenient_", "isLenient", value); }
int32_t PX_NSNumberFormatter_isPartialStringValidationEnabled(const char* id) { return pexla::GetBoolProperty(id, "NSNumberFormatter", "isPartialStringValidationEnabled", "isPartialStringValidationEnabled"); }
void PX_NSNumberFormatter_setPartialStringValidationEnabled_(const char* id, int32_t value) { pexla::SetBoolProperty(id, "NSNumberFormatter", "setPartialStringValidationEnabled_", "isPartialStringValidationEnabled", value); }
char* PX_NSNumberFormatter_locale(const char* id) { return pexla::GetObjectProperty(id, "NSNumberFormatter", "locale", "locale"); }
void PX_NSNumberFormatter_setLocale_(const char* id, const char* value) { pexla::SetObjectProperty(id, "NSNumberFormatter", "setLocale_", "locale", value, "NSLocale", false); }
double PX_NSNumberFormatter_maximum(const char* id) { return pexla::GetDoubleProperty(id, "NSNumberFormatter", "maximum", "maximum"); }
void PX_NSNumberFormatter_setMaximum_(const char* id, double value) { pexla::SetDoubleProperty(id, "NSNumberFormatter", "setMaximum_", "maximum", value); }
uint32_t PX_NSNumberFormatter_maximumFractionDigits(const char* id) { return pexla::GetUIntProperty(id, "NSNumberFormatter", "maximumFractionDigits", "maximumFractionDigits"); }
void PX_NSNumberFormatter_setMaximumFractionDigits_(const char* id, uint32_t value) { pexla::SetUIntProperty(id, "NSNumberFormatter", "setMaximumFractionDigits_", "maximumFractionDigits", value); }
uint32_t PX_NSNumberFormatter_maximumIntegerDigits(const char* id) { return pexla::GetUIntProperty(id, "NSNumberFormatter", "maximumIntegerDigits", "maximumIntegerDigits"); }
void PX_NSNumberFormatter_setMaximumIntegerDigits_(const char* id, uint32_t value) { pexla::SetUIntProperty(id, "NSNumberFormatter", "setMaximumIntegerDigits_", "maximumIntegerDigits", value); }
uint32_t PX_NSNumberFormatter_maximumSignificantDigits(const char* id) { return pexla::GetUIntProperty(id, "NSNumberFormatter", "maximumSignificantDigits", "maximumSignificantDigits"); }
void PX_NSNumberFormatter_setMaximumSignificantDigits_(const char* id, uint32_t value) { pexla::SetUIntProperty(id, "NSNumberFormatter", "setMaximumSignificantDigits_", "maximumSignificantDigits", value); }
double PX_NSNumberFormatter_minimum(const char* id) { return pexla::GetDoubleProperty(id, "NSNumberFormatter", "minimum", "minimum"); }
void PX_NSNumberFormatter_setMinimum_(const char* id, double value) { pexla::SetDoubleProperty(id, "NSNumberFormatter", "setMinimum_", "minimum", value); }
uint32_t PX_NSNumberFormatter_minimumFractionDigits(const char* id) { return pexla::GetUIntProperty(id, "NSNumberFormatter", "minimumFractionDigits", "minimumFractionDigits"); }
void PX_NSNumberFormatter_setMinimumFractionDigits_(const char* id, uint32_t value) { pexla::SetUIntProperty(id, "NSNumberFormatter", "setMinimumFractionDigits_", "minimumFractionDigits", value); }
uint32_t PX_NSNumberFormatter_minimumIntegerDigits(const char* id) { return pexla::GetUIntProperty(id, "NSNumberFormatter", "minimumIntegerDigits", "minimumIntegerDigits"); }
void PX_NSNumberFormatter_setMinimumIntegerDigits_(const char* id, uint32_t value) { pexla::SetUIntProperty(id, "NSNumberFormatter", "setMinimumIntegerDigits_", "minimumIntegerDigits", value); }
uint32_t PX_NSNumberFormatter_minimumSignificantDigits(const char* id) { return pexla::GetUIntProperty(id, "NSNumberFormatter", "minimumSignificantDigits", "minimumSignificantDigits"); }
void PX_NSNumberFormatter_setMinimumSignificantDigits_(const char* id, uint32_t value) { pexla::SetUIntProperty(id, "NSNumberFormatter", "setMinimumSignificantDigits_", "minimumSignificantDigits", value); }
char* PX_NSNumberFormatter_minusSign(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "minusSign", "minusSign"); }
void PX_NSNumberFormatter_setMinusSign_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setMinusSign_", "minusSign", value); }
double PX_NSNumberFormatter_multiplier(const char* id) { return pexla::GetDoubleProperty(id, "NSNumberFormatter", "multiplier", "multiplier"); }
void PX_NSNumberFormatter_setMultiplier_(const char* id, double value) { pexla::SetDoubleProperty(id, "NSNumberFormatter", "setMultiplier_", "multiplier", value); }
char* PX_NSNumberFormatter_negativeFormat(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "negativeFormat", "negativeFormat"); }
void PX_NSNumberFormatter_setNegativeFormat_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setNegativeFormat_", "negativeFormat", value); }
char* PX_NSNumberFormatter_negativeInfinitySymbol(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "negativeInfinitySymbol", "negativeInfinitySymbol"); }
void PX_NSNumberFormatter_setNegativeInfinitySymbol_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setNegativeInfinitySymbol_", "negativeInfinitySymbol", value); }
char* PX_NSNumberFormatter_negativePrefix(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "negativePrefix", "negativePrefix"); }
void PX_NSNumberFormatter_setNegativePrefix_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setNegativePrefix_", "negativePrefix", value); }
char* PX_NSNumberFormatter_negativeSuffix(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "negativeSuffix", "negativeSuffix"); }
void PX_NSNumberFormatter_setNegativeSuffix_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setNegativeSuffix_", "negativeSuffix", value); }
char* PX_NSNumberFormatter_nilSymbol(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "nilSymbol", "nilSymbol"); }
void PX_NSNumberFormatter_setNilSymbol_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setNilSymbol_", "nilSymbol", value); }
char* PX_NSNumberFormatter_notANumberSymbol(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "notANumberSymbol", "notANumberSymbol"); }
void PX_NSNumberFormatter_setNotANumberSymbol_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setNotANumberSymbol_", "notANumberSymbol", value); }
uint32_t PX_NSNumberFormatter_numberStyle(const char* id) { return pexla::GetUIntProperty(id, "NSNumberFormatter", "numberStyle", "numberStyle"); }
void PX_NSNumberFormatter_setNumberStyle_(const char* id, uint32_t value) { pexla::SetUIntProperty(id, "NSNumberFormatter", "setNumberStyle_", "numberStyle", value); }
char* PX_NSNumberFormatter_paddingCharacter(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "paddingCharacter", "paddingCharacter"); }
void PX_NSNumberFormatter_setPaddingCharacter_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setPaddingCharacter_", "paddingCharacter", value); }
uint32_t PX_NSNumberFormatter_paddingPosition(const char* id) { return pexla::GetUIntProperty(id, "NSNumberFormatter", "paddingPosition", "paddingPosition"); }
void PX_NSNumberFormatter_setPaddingPosition_(const char* id, uint32_t value) { pexla::SetUIntProperty(id, "NSNumberFormatter", "setPaddingPosition_", "paddingPosition", value); }
char* PX_NSNumberFormatter_percentSymbol(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "percentSymbol", "percentSymbol"); }
void PX_NSNumberFormatter_setPercentSymbol_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setPercentSymbol_", "percentSymbol", value); }
char* PX_NSNumberFormatter_perMillSymbol(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "perMillSymbol", "perMillSymbol"); }
void PX_NSNumberFormatter_setPerMillSymbol_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setPerMillSymbol_", "perMillSymbol", value); }
char* PX_NSNumberFormatter_plusSign(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "plusSign", "plusSign"); }
void PX_NSNumberFormatter_setPlusSign_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setPlusSign_", "plusSign", value); }
char* PX_NSNumberFormatter_positiveFormat(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "positiveFormat", "positiveFormat"); }
void PX_NSNumberFormatter_setPositiveFormat_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setPositiveFormat_", "positiveFormat", value); }
char* PX_NSNumberFormatter_positiveInfinitySymbol(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "positiveInfinitySymbol", "positiveInfinitySymbol"); }
void PX_NSNumberFormatter_setPositiveInfinitySymbol_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setPositiveInfinitySymbol_", "positiveInfinitySymbol", value); }
char* PX_NSNumberFormatter_positivePrefix(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "positivePrefix", "positivePrefix"); }
void PX_NSNumberFormatter_setPositivePrefix_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setPositivePrefix_", "positivePrefix", value); }
char* PX_NSNumberFormatter_positiveSuffix(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "positiveSuffix", "positiveSuffix"); }
void PX_NSNumberFormatter_setPositiveSuffix_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setPositiveSuffix_", "positiveSuffix", value); }
double PX_NSNumberFormatter_roundingIncrement(const char* id) { return pexla::GetDoubleProperty(id, "NSNumberFormatter", "roundingIncrement", "roundingIncrement"); }
void PX_NSNumberFormatter_setRoundingIncrement_(const char* id, double value) { pexla::SetDoubleProperty(id, "NSNumberFormatter", "setRoundingIncrement_", "roundingIncrement", value); }
uint32_t PX_NSNumberFormatter_roundingMode(const char* id) { return pexla::GetUIntProperty(id, "NSNumberFormatter", "roundingMode", "roundingMode"); }
void PX_NSNumberFormatter_setRoundingMode_(const char* id, uint32_t value) { pexla::SetUIntProperty(id, "NSNumberFormatter", "setRoundingMode_", "roundingMode", value); }
uint32_t PX_NSNumberFormatter_secondaryGroupingSize(const char* id) { return pexla::GetUIntProperty(id, "NSNumberFormatter", "secondaryGroupingSize", "secondaryGroupingSize"); }
void PX_NSNumberFormatter_setSecondaryGroupingSize_(const char* id, uint32_t value) { pexla::SetUIntProperty(id, "NSNumberFormatter", "setSecondaryGroupingSize_", "secondaryGroupingSize", value); }
int32_t PX_NSNumberFormatter_usesGroupingSeparator(const char* id) { return pexla::GetBoolProperty(id, "NSNumberFormatter", "usesGroupingSeparator", "usesGroupingSeparator"); }
void PX_NSNumberFormatter_setUsesGroupingSeparator_(const char* id, int32_t value) { pexla::SetBoolProperty(id, "NSNumberFormatter", "setUsesGroupingSeparator_", "usesGroupingSeparator", value); }
int32_t PX_NSNumberFormatter_usesSignificantDigits(const char* id) { return pexla::GetBoolProperty(id, "NSNumberFormatter", "usesSignificantDigits", "usesSignificantDigits"); }
void PX_NSNumberFormatter_setUsesSignificantDigits_(const char* id, int32_t value) { pexla::SetBoolProperty(id, "NSNumberFormatter", "setUsesSignificantDigits_", "usesSignificantDigits", value); }
char* PX_NSNumberFormatter_zeroSymbol(const char* id) { return pexla::GetTextProperty(id, "NSNumberFormatter", "zeroSymbol", "zeroSymbol"); }
void PX_NSNumberFormatter_setZeroSymbol_(const char* id, const char* value) { pexla::SetTextProperty(id, "NSNumberFormatter", "setZeroSymbol_", "zeroSymbol", value); }
}

// Written by Tools/BindingWrappers/generate.py from NSNumberFormatter.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

extern "C" {
int32_t PX_NSNumberFormatter_allowsFloats(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "NSNumberFormatter", "allowsFloats", "allowsFloats"); }
void PX_NSNumberFormatter_setAllowsFloats_(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "NSNumberFormatter", "setAllowsFloats_", "allowsFloats", value); }
int32_t PX_NSNumberFormatter_alwaysShowsDecimalSeparator(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "NSNumberFormatter", "alwaysShowsDecimalSeparator", "alwaysShowsDecimalSeparator"); }
void PX_NSNumberFormatter_setAlwaysShowsDecimalSeparator_(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "NSNumberFormatter", "setAlwaysShowsDecimalSeparator_", "alwaysShowsDecimalSeparator", value); }
char* PX_NSNumberFormatter_currencyCode(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "currencyCode", "currencyCode"); }
void PX_NSNumberFormatter_setCurrencyCode_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setCurrencyCode_", "currencyCode", value); }
char* PX_NSNumberFormatter_currencyDecimalSeparator(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "currencyDecimalSeparator", "currencyDecimalSeparator"); }
void PX_NSNumberFormatter_setCurrencyDecimalSeparator_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setCurrencyDecimalSeparator_", "currencyDecimalSeparator", value); }
char* PX_NSNumberFormatter_currencyGroupingSeparator(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "currencyGroupingSeparator", "currencyGroupingSeparator"); }
void PX_NSNumberFormatter_setCurrencyGroupingSeparator_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setCurrencyGroupingSeparator_", "currencyGroupingSeparator", value); }
char* PX_NSNumberFormatter_currencySymbol(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "currencySymbol", "currencySymbol"); }
void PX_NSNumberFormatter_setCurrencySymbol_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setCurrencySymbol_", "currencySymbol", value); }
char* PX_NSNumberFormatter_decimalSeparator(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "decimalSeparator", "decimalSeparator"); }
void PX_NSNumberFormatter_setDecimalSeparator_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setDecimalSeparator_", "decimalSeparator", value); }
char* PX_NSNumberFormatter_exponentSymbol(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "exponentSymbol", "exponentSymbol"); }
void PX_NSNumberFormatter_setExponentSymbol_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setExponentSymbol_", "exponentSymbol", value); }
uint32_t PX_NSNumberFormatter_formatterBehavior(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "formatterBehavior", "formatterBehavior"); }
void PX_NSNumberFormatter_setFormatterBehavior_(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "setFormatterBehavior_", "formatterBehavior", value); }
uint32_t PX_NSNumberFormatter_formatWidth(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "formatWidth", "formatWidth"); }
void PX_NSNumberFormatter_setFormatWidth_(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "setFormatWidth_", "formatWidth", value); }
int32_t PX_NSNumberFormatter_generatesDecimalNumbers(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "NSNumberFormatter", "generatesDecimalNumbers", "generatesDecimalNumbers"); }
void PX_NSNumberFormatter_setGeneratesDecimalNumbers_(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "NSNumberFormatter", "setGeneratesDecimalNumbers_", "generatesDecimalNumbers", value); }
char* PX_NSNumberFormatter_groupingSeparator(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "groupingSeparator", "groupingSeparator"); }
void PX_NSNumberFormatter_setGroupingSeparator_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setGroupingSeparator_", "groupingSeparator", value); }
uint32_t PX_NSNumberFormatter_groupingSize(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "groupingSize", "groupingSize"); }
void PX_NSNumberFormatter_setGroupingSize_(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "setGroupingSize_", "groupingSize", value); }
char* PX_NSNumberFormatter_internationalCurrencySymbol(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "internationalCurrencySymbol", "internationalCurrencySymbol"); }
void PX_NSNumberFormatter_setInternationalCurrencySymbol_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setInternationalCurrencySymbol_", "internationalCurrencySymbol", value); }
int32_t PX_NSNumberFormatter_isLenient(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "NSNumberFormatter", "isLenient", "isLenient"); }
void PX_NSNumberFormatter_setLenient_(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "NSNumberFormatter", "setLenient_", "isLenient", value); }
int32_t PX_NSNumberFormatter_isPartialStringValidationEnabled(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "NSNumberFormatter", "isPartialStringValidationEnabled", "isPartialStringValidationEnabled"); }
void PX_NSNumberFormatter_setPartialStringValidationEnabled_(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "NSNumberFormatter", "setPartialStringValidationEnabled_", "isPartialStringValidationEnabled", value); }
char* PX_NSNumberFormatter_locale(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "NSNumberFormatter", "locale", "locale"); }
void PX_NSNumberFormatter_setLocale_(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "NSNumberFormatter", "setLocale_", "locale", value, "NSLocale", false); }
double PX_NSNumberFormatter_maximum(uint8_t* id) { return pexla::GetDoubleProperty(pexla::IdText(id), "NSNumberFormatter", "maximum", "maximum"); }
void PX_NSNumberFormatter_setMaximum_(uint8_t* id, double value) { pexla::SetDoubleProperty(pexla::IdText(id), "NSNumberFormatter", "setMaximum_", "maximum", value); }
uint32_t PX_NSNumberFormatter_maximumFractionDigits(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "maximumFractionDigits", "maximumFractionDigits"); }
void PX_NSNumberFormatter_setMaximumFractionDigits_(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "setMaximumFractionDigits_", "maximumFractionDigits", value); }
uint32_t PX_NSNumberFormatter_maximumIntegerDigits(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "maximumIntegerDigits", "maximumIntegerDigits"); }
void PX_NSNumberFormatter_setMaximumIntegerDigits_(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "setMaximumIntegerDigits_", "maximumIntegerDigits", value); }
uint32_t PX_NSNumberFormatter_maximumSignificantDigits(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "maximumSignificantDigits", "maximumSignificantDigits"); }
void PX_NSNumberFormatter_setMaximumSignificantDigits_(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "setMaximumSignificantDigits_", "maximumSignificantDigits", value); }
double PX_NSNumberFormatter_minimum(uint8_t* id) { return pexla::GetDoubleProperty(pexla::IdText(id), "NSNumberFormatter", "minimum", "minimum"); }
void PX_NSNumberFormatter_setMinimum_(uint8_t* id, double value) { pexla::SetDoubleProperty(pexla::IdText(id), "NSNumberFormatter", "setMinimum_", "minimum", value); }
uint32_t PX_NSNumberFormatter_minimumFractionDigits(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "minimumFractionDigits", "minimumFractionDigits"); }
void PX_NSNumberFormatter_setMinimumFractionDigits_(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "setMinimumFractionDigits_", "minimumFractionDigits", value); }
uint32_t PX_NSNumberFormatter_minimumIntegerDigits(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "minimumIntegerDigits", "minimumIntegerDigits"); }
void PX_NSNumberFormatter_setMinimumIntegerDigits_(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "setMinimumIntegerDigits_", "minimumIntegerDigits", value); }
uint32_t PX_NSNumberFormatter_minimumSignificantDigits(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "minimumSignificantDigits", "minimumSignificantDigits"); }
void PX_NSNumberFormatter_setMinimumSignificantDigits_(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "setMinimumSignificantDigits_", "minimumSignificantDigits", value); }
char* PX_NSNumberFormatter_minusSign(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "minusSign", "minusSign"); }
void PX_NSNumberFormatter_setMinusSign_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setMinusSign_", "minusSign", value); }
double PX_NSNumberFormatter_multiplier(uint8_t* id) { return pexla::GetDoubleProperty(pexla::IdText(id), "NSNumberFormatter", "multiplier", "multiplier"); }
void PX_NSNumberFormatter_setMultiplier_(uint8_t* id, double value) { pexla::SetDoubleProperty(pexla::IdText(id), "NSNumberFormatter", "setMultiplier_", "multiplier", value); }
char* PX_NSNumberFormatter_negativeFormat(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "negativeFormat", "negativeFormat"); }
void PX_NSNumberFormatter_setNegativeFormat_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setNegativeFormat_", "negativeFormat", value); }
char* PX_NSNumberFormatter_negativeInfinitySymbol(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "negativeInfinitySymbol", "negativeInfinitySymbol"); }
void PX_NSNumberFormatter_setNegativeInfinitySymbol_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setNegativeInfinitySymbol_", "negativeInfinitySymbol", value); }
char* PX_NSNumberFormatter_negativePrefix(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "negativePrefix", "negativePrefix"); }
void PX_NSNumberFormatter_setNegativePrefix_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setNegativePrefix_", "negativePrefix", value); }
char* PX_NSNumberFormatter_negativeSuffix(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "negativeSuffix", "negativeSuffix"); }
void PX_NSNumberFormatter_setNegativeSuffix_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setNegativeSuffix_", "negativeSuffix", value); }
char* PX_NSNumberFormatter_nilSymbol(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "nilSymbol", "nilSymbol"); }
void PX_NSNumberFormatter_setNilSymbol_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setNilSymbol_", "nilSymbol", value); }
char* PX_NSNumberFormatter_notANumberSymbol(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "notANumberSymbol", "notANumberSymbol"); }
void PX_NSNumberFormatter_setNotANumberSymbol_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setNotANumberSymbol_", "notANumberSymbol", value); }
uint32_t PX_NSNumberFormatter_numberStyle(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "numberStyle", "numberStyle"); }
void PX_NSNumberFormatter_setNumberStyle_(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "setNumberStyle_", "numberStyle", value); }
char* PX_NSNumberFormatter_paddingCharacter(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "paddingCharacter", "paddingCharacter"); }
void PX_NSNumberFormatter_setPaddingCharacter_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setPaddingCharacter_", "paddingCharacter", value); }
uint32_t PX_NSNumberFormatter_paddingPosition(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "paddingPosition", "paddingPosition"); }
void PX_NSNumberFormatter_setPaddingPosition_(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "setPaddingPosition_", "paddingPosition", value); }
char* PX_NSNumberFormatter_percentSymbol(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "percentSymbol", "percentSymbol"); }
void PX_NSNumberFormatter_setPercentSymbol_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setPercentSymbol_", "percentSymbol", value); }
char* PX_NSNumberFormatter_perMillSymbol(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "perMillSymbol", "perMillSymbol"); }
void PX_NSNumberFormatter_setPerMillSymbol_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setPerMillSymbol_", "perMillSymbol", value); }
char* PX_NSNumberFormatter_plusSign(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "plusSign", "plusSign"); }
void PX_NSNumberFormatter_setPlusSign_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setPlusSign_", "plusSign", value); }
char* PX_NSNumberFormatter_positiveFormat(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "positiveFormat", "positiveFormat"); }
void PX_NSNumberFormatter_setPositiveFormat_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setPositiveFormat_", "positiveFormat", value); }
char* PX_NSNumberFormatter_positiveInfinitySymbol(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "positiveInfinitySymbol", "positiveInfinitySymbol"); }
void PX_NSNumberFormatter_setPositiveInfinitySymbol_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setPositiveInfinitySymbol_", "positiveInfinitySymbol", value); }
char* PX_NSNumberFormatter_positivePrefix(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "positivePrefix", "positivePrefix"); }
void PX_NSNumberFormatter_setPositivePrefix_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setPositivePrefix_", "positivePrefix", value); }
char* PX_NSNumberFormatter_positiveSuffix(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "positiveSuffix", "positiveSuffix"); }
void PX_NSNumberFormatter_setPositiveSuffix_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setPositiveSuffix_", "positiveSuffix", value); }
double PX_NSNumberFormatter_roundingIncrement(uint8_t* id) { return pexla::GetDoubleProperty(pexla::IdText(id), "NSNumberFormatter", "roundingIncrement", "roundingIncrement"); }
void PX_NSNumberFormatter_setRoundingIncrement_(uint8_t* id, double value) { pexla::SetDoubleProperty(pexla::IdText(id), "NSNumberFormatter", "setRoundingIncrement_", "roundingIncrement", value); }
uint32_t PX_NSNumberFormatter_roundingMode(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "roundingMode", "roundingMode"); }
void PX_NSNumberFormatter_setRoundingMode_(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "setRoundingMode_", "roundingMode", value); }
uint32_t PX_NSNumberFormatter_secondaryGroupingSize(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "secondaryGroupingSize", "secondaryGroupingSize"); }
void PX_NSNumberFormatter_setSecondaryGroupingSize_(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "NSNumberFormatter", "setSecondaryGroupingSize_", "secondaryGroupingSize", value); }
int32_t PX_NSNumberFormatter_usesGroupingSeparator(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "NSNumberFormatter", "usesGroupingSeparator", "usesGroupingSeparator"); }
void PX_NSNumberFormatter_setUsesGroupingSeparator_(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "NSNumberFormatter", "setUsesGroupingSeparator_", "usesGroupingSeparator", value); }
int32_t PX_NSNumberFormatter_usesSignificantDigits(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "NSNumberFormatter", "usesSignificantDigits", "usesSignificantDigits"); }
void PX_NSNumberFormatter_setUsesSignificantDigits_(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "NSNumberFormatter", "setUsesSignificantDigits_", "usesSignificantDigits", value); }
char* PX_NSNumberFormatter_zeroSymbol(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSNumberFormatter", "zeroSymbol", "zeroSymbol"); }
void PX_NSNumberFormatter_setZeroSymbol_(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "NSNumberFormatter", "setZeroSymbol_", "zeroSymbol", value); }
}

// Written by Tools/BindingWrappers/generate.py from NSNumberFormatter.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSNumberFormatter
    {
        [DllImport("__Internal")] static extern bool PX_NSNumberFormatter_allowsFloats(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setAllowsFloats_(ref byte id, bool value);
        public virtual bool AllowsFloats
        {
            get { return _RuntimeNative.Bool(PX_NSNumberFormatter_allowsFloats(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setAllowsFloats_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_NSNumberFormatter_alwaysShowsDecimalSeparator(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setAlwaysShowsDecimalSeparator_(ref byte id, bool value);
        public virtual bool AlwaysShowsDecimalSeparator
        {
            get { return _RuntimeNative.Bool(PX_NSNumberFormatter_alwaysShowsDecimalSeparator(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setAlwaysShowsDecimalSeparator_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_currencyCode(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setCurrencyCode_(ref byte id, string value);
        public virtual string CurrencyCode
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_currencyCode(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setCurrencyCode_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_currencyDecimalSeparator(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setCurrencyDecimalSeparator_(ref byte id, string value);
        public virtual string CurrencyDecimalSeparator
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_currencyDecimalSeparator(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setCurrencyDecimalSeparator_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_currencyGroupingSeparator(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setCurrencyGroupingSeparator_(ref byte id, string value);
        public virtual string CurrencyGroupingSeparator
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_currencyGroupingSeparator(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setCurrencyGroupingSeparator_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_currencySymbol(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setCurrencySymbol_(ref byte id, string value);
        public virtual string CurrencySymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_currencySymbol(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setCurrencySymbol_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_decimalSeparator(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setDecimalSeparator_(ref byte id, string value);
        public virtual string DecimalSeparator
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_decimalSeparator(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setDecimalSeparator_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_exponentSymbol(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setExponentSymbol_(ref byte id, string value);
        public virtual string ExponentSymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_exponentSymbol(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setExponentSymbol_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_formatterBehavior(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setFormatterBehavior_(ref byte id, uint value);
        public virtual NSNumberFormatterBehavior FormatterBehavior
        {
            get { return (NSNumberFormatterBehavior)_RuntimeNative.UInt(PX_NSNumberFormatter_formatterBehavior(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setFormatterBehavior_(ref IdUtf8[0], (uint)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_formatWidth(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setFormatWidth_(ref byte id, uint value);
        public virtual uint FormatWidth
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_formatWidth(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setFormatWidth_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_NSNumberFormatter_generatesDecimalNumbers(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setGeneratesDecimalNumbers_(ref byte id, bool value);
        public virtual bool GeneratesDecimalNumbers
        {
            get { return _RuntimeNative.Bool(PX_NSNumberFormatter_generatesDecimalNumbers(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setGeneratesDecimalNumbers_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_groupingSeparator(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setGroupingSeparator_(ref byte id, string value);
        public virtual string GroupingSeparator
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_groupingSeparator(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setGroupingSeparator_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_groupingSize(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setGroupingSize_(ref byte id, uint value);
        public virtual uint GroupingSize
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_groupingSize(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setGroupingSize_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_internationalCurrencySymbol(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setInternationalCurrencySymbol_(ref byte id, string value);
        public virtual string InternationalCurrencySymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_internationalCurrencySymbol(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setInternationalCurrencySymbol_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_NSNumberFormatter_isLenient(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setLenient_(ref byte id, bool value);
        public virtual bool IsLenient
        {
            get { return _RuntimeNative.Bool(PX_NSNumberFormatter_isLenient(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setLenient_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_NSNumberFormatter_isPartialStringValidationEnabled(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPartialStringValidationEnabled_(ref byte id, bool value);
        public virtual bool IsPartialStringValidationEnabled
        {
            get { return _RuntimeNative.Bool(PX_NSNumberFormatter_isPartialStringValidationEnabled(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setPartialStringValidationEnabled_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_locale(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setLocale_(ref byte id, string value);
        public virtual NSLocale Locale
        {
            get { return _RuntimeNative.Wrap<NSLocale>(PX_NSNumberFormatter_locale(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setLocale_(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_NSNumberFormatter_maximum(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMaximum_(ref byte id, double value);
        public virtual double Maximum
        {
            get { return _RuntimeNative.Double(PX_NSNumberFormatter_maximum(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setMaximum_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_maximumFractionDigits(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMaximumFractionDigits_(ref byte id, uint value);
        public virtual uint MaximumFractionDigits
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_maximumFractionDigits(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setMaximumFractionDigits_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_maximumIntegerDigits(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMaximumIntegerDigits_(ref byte id, uint value);
        public virtual uint MaximumIntegerDigits
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_maximumIntegerDigits(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setMaximumIntegerDigits_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_maximumSignificantDigits(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMaximumSignificantDigits_(ref byte id, uint value);
        public virtual uint MaximumSignificantDigits
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_maximumSignificantDigits(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setMaximumSignificantDigits_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_NSNumberFormatter_minimum(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMinimum_(ref byte id, double value);
        public virtual double Minimum
        {
            get { return _RuntimeNative.Double(PX_NSNumberFormatter_minimum(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setMinimum_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_minimumFractionDigits(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMinimumFractionDigits_(ref byte id, uint value);
        public virtual uint MinimumFractionDigits
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_minimumFractionDigits(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setMinimumFractionDigits_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_minimumIntegerDigits(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMinimumIntegerDigits_(ref byte id, uint value);
        public virtual uint MinimumIntegerDigits
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_minimumIntegerDigits(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setMinimumIntegerDigits_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_minimumSignificantDigits(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMinimumSignificantDigits_(ref byte id, uint value);
        public virtual uint MinimumSignificantDigits
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_minimumSignificantDigits(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setMinimumSignificantDigits_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_minusSign(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMinusSign_(ref byte id, string value);
        public virtual string MinusSign
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_minusSign(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setMinusSign_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_NSNumberFormatter_multiplier(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMultiplier_(ref byte id, double value);
        public virtual double Multiplier
        {
            get { return _RuntimeNative.Double(PX_NSNumberFormatter_multiplier(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setMultiplier_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_negativeFormat(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setNegativeFormat_(ref byte id, string value);
        public virtual string NegativeFormat
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_negativeFormat(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setNegativeFormat_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_negativeInfinitySymbol(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setNegativeInfinitySymbol_(ref byte id, string value);
        public virtual string NegativeInfinitySymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_negativeInfinitySymbol(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setNegativeInfinitySymbol_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_negativePrefix(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setNegativePrefix_(ref byte id, string value);
        public virtual string NegativePrefix
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_negativePrefix(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setNegativePrefix_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_negativeSuffix(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setNegativeSuffix_(ref byte id, string value);
        public virtual string NegativeSuffix
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_negativeSuffix(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setNegativeSuffix_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_nilSymbol(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setNilSymbol_(ref byte id, string value);
        public virtual string NilSymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_nilSymbol(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setNilSymbol_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_notANumberSymbol(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setNotANumberSymbol_(ref byte id, string value);
        public virtual string NotANumberSymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_notANumberSymbol(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setNotANumberSymbol_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_numberStyle(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setNumberStyle_(ref byte id, uint value);
        public virtual NSNumberFormatterStyle NumberStyle
        {
            get { return (NSNumberFormatterStyle)_RuntimeNative.UInt(PX_NSNumberFormatter_numberStyle(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setNumberStyle_(ref IdUtf8[0], (uint)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_paddingCharacter(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPaddingCharacter_(ref byte id, string value);
        public virtual string PaddingCharacter
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_paddingCharacter(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setPaddingCharacter_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_paddingPosition(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPaddingPosition_(ref byte id, uint value);
        public virtual NSNumberFormatterPadPosition PaddingPosition
        {
            get { return (NSNumberFormatterPadPosition)_RuntimeNative.UInt(PX_NSNumberFormatter_paddingPosition(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setPaddingPosition_(ref IdUtf8[0], (uint)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_percentSymbol(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPercentSymbol_(ref byte id, string value);
        public virtual string PercentSymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_percentSymbol(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setPercentSymbol_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_perMillSymbol(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPerMillSymbol_(ref byte id, string value);
        public virtual string PerMillSymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_perMillSymbol(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setPerMillSymbol_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_plusSign(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPlusSign_(ref byte id, string value);
        public virtual string PlusSign
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_plusSign(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setPlusSign_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_positiveFormat(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPositiveFormat_(ref byte id, string value);
        public virtual string PositiveFormat
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_positiveFormat(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setPositiveFormat_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_positiveInfinitySymbol(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPositiveInfinitySymbol_(ref byte id, string value);
        public virtual string PositiveInfinitySymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_positiveInfinitySymbol(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setPositiveInfinitySymbol_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_positivePrefix(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPositivePrefix_(ref byte id, string value);
        public virtual string PositivePrefix
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_positivePrefix(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setPositivePrefix_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_positiveSuffix(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPositiveSuffix_(ref byte id, string value);
        public virtual string PositiveSuffix
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_positiveSuffix(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setPositiveSuffix_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_NSNumberFormatter_roundingIncrement(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setRoundingIncrement_(ref byte id, double value);
        public virtual double RoundingIncrement
        {
            get { return _RuntimeNative.Double(PX_NSNumberFormatter_roundingIncrement(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setRoundingIncrement_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_roundingMode(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setRoundingMode_(ref byte id, uint value);
        public virtual NSNumberFormatterRoundingMode RoundingMode
        {
            get { return (NSNumberFormatterRoundingMode)_RuntimeNative.UInt(PX_NSNumberFormatter_roundingMode(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setRoundingMode_(ref IdUtf8[0], (uint)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_secondaryGroupingSize(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setSecondaryGroupingSize_(ref byte id, uint value);
        public virtual uint SecondaryGroupingSize
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_secondaryGroupingSize(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setSecondaryGroupingSize_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_NSNumberFormatter_usesGroupingSeparator(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setUsesGroupingSeparator_(ref byte id, bool value);
        public virtual bool UsesGroupingSeparator
        {
            get { return _RuntimeNative.Bool(PX_NSNumberFormatter_usesGroupingSeparator(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setUsesGroupingSeparator_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_NSNumberFormatter_usesSignificantDigits(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setUsesSignificantDigits_(ref byte id, bool value);
        public virtual bool UsesSignificantDigits
        {
            get { return _RuntimeNative.Bool(PX_NSNumberFormatter_usesSignificantDigits(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setUsesSignificantDigits_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_zeroSymbol(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setZeroSymbol_(ref byte id, string value);
        public virtual string ZeroSymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_zeroSymbol(ref IdUtf8[0])); }
            set { PX_NSNumberFormatter_setZeroSymbol_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
    }
}

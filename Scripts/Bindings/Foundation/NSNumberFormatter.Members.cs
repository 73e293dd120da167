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
        [DllImport("__Internal")] static extern bool PX_NSNumberFormatter_allowsFloats(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setAllowsFloats_(string id, bool value);
        public virtual bool AllowsFloats
        {
            get { return _RuntimeNative.Bool(PX_NSNumberFormatter_allowsFloats(Id)); }
            set { PX_NSNumberFormatter_setAllowsFloats_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_NSNumberFormatter_alwaysShowsDecimalSeparator(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setAlwaysShowsDecimalSeparator_(string id, bool value);
        public virtual bool AlwaysShowsDecimalSeparator
        {
            get { return _RuntimeNative.Bool(PX_NSNumberFormatter_alwaysShowsDecimalSeparator(Id)); }
            set { PX_NSNumberFormatter_setAlwaysShowsDecimalSeparator_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_currencyCode(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setCurrencyCode_(string id, string value);
        public virtual string CurrencyCode
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_currencyCode(Id)); }
            set { PX_NSNumberFormatter_setCurrencyCode_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_currencyDecimalSeparator(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setCurrencyDecimalSeparator_(string id, string value);
        public virtual string CurrencyDecimalSeparator
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_currencyDecimalSeparator(Id)); }
            set { PX_NSNumberFormatter_setCurrencyDecimalSeparator_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_currencyGroupingSeparator(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setCurrencyGroupingSeparator_(string id, string value);
        public virtual string CurrencyGroupingSeparator
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_currencyGroupingSeparator(Id)); }
            set { PX_NSNumberFormatter_setCurrencyGroupingSeparator_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_currencySymbol(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setCurrencySymbol_(string id, string value);
        public virtual string CurrencySymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_currencySymbol(Id)); }
            set { PX_NSNumberFormatter_setCurrencySymbol_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_decimalSeparator(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setDecimalSeparator_(string id, string value);
        public virtual string DecimalSeparator
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_decimalSeparator(Id)); }
            set { PX_NSNumberFormatter_setDecimalSeparator_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_exponentSymbol(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setExponentSymbol_(string id, string value);
        public virtual string ExponentSymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_exponentSymbol(Id)); }
            set { PX_NSNumberFormatter_setExponentSymbol_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_formatterBehavior(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setFormatterBehavior_(string id, uint value);
        public virtual NSNumberFormatterBehavior FormatterBehavior
        {
            get { return (NSNumberFormatterBehavior)_RuntimeNative.UInt(PX_NSNumberFormatter_formatterBehavior(Id)); }
            set { PX_NSNumberFormatter_setFormatterBehavior_(Id, (uint)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_formatWidth(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setFormatWidth_(string id, uint value);
        public virtual uint FormatWidth
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_formatWidth(Id)); }
            set { PX_NSNumberFormatter_setFormatWidth_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_NSNumberFormatter_generatesDecimalNumbers(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setGeneratesDecimalNumbers_(string id, bool value);
        public virtual bool GeneratesDecimalNumbers
        {
            get { return _RuntimeNative.Bool(PX_NSNumberFormatter_generatesDecimalNumbers(Id)); }
            set { PX_NSNumberFormatter_setGeneratesDecimalNumbers_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_groupingSeparator(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setGroupingSeparator_(string id, string value);
        public virtual string GroupingSeparator
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_groupingSeparator(Id)); }
            set { PX_NSNumberFormatter_setGroupingSeparator_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_groupingSize(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setGroupingSize_(string id, uint value);
        public virtual uint GroupingSize
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_groupingSize(Id)); }
            set { PX_NSNumberFormatter_setGroupingSize_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_internationalCurrencySymbol(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setInternationalCurrencySymbol_(string id, string value);
        public virtual string InternationalCurrencySymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_internationalCurrencySymbol(Id)); }
            set { PX_NSNumberFormatter_setInternationalCurrencySymbol_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_NSNumberFormatter_isLenient(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setLenient_(string id, bool value);
        public virtual bool IsLenient
        {
            get { return _RuntimeNative.Bool(PX_NSNumberFormatter_isLenient(Id)); }
            set { PX_NSNumberFormatter_setLenient_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_NSNumberFormatter_isPartialStringValidationEnabled(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPartialStringValidationEnabled_(string id, bool value);
        public virtual bool IsPartialStringValidationEnabled
        {
            get { return _RuntimeNative.Bool(PX_NSNumberFormatter_isPartialStringValidationEnabled(Id)); }
            set { PX_NSNumberFormatter_setPartialStringValidationEnabled_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_locale(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setLocale_(string id, string value);
        public virtual NSLocale Locale
        {
            get { return _RuntimeNative.Wrap<NSLocale>(PX_NSNumberFormatter_locale(Id)); }
            set { PX_NSNumberFormatter_setLocale_(Id, _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_NSNumberFormatter_maximum(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMaximum_(string id, double value);
        public virtual double Maximum
        {
            get { return _RuntimeNative.Double(PX_NSNumberFormatter_maximum(Id)); }
            set { PX_NSNumberFormatter_setMaximum_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_maximumFractionDigits(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMaximumFractionDigits_(string id, uint value);
        public virtual uint MaximumFractionDigits
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_maximumFractionDigits(Id)); }
            set { PX_NSNumberFormatter_setMaximumFractionDigits_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_maximumIntegerDigits(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMaximumIntegerDigits_(string id, uint value);
        public virtual uint MaximumIntegerDigits
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_maximumIntegerDigits(Id)); }
            set { PX_NSNumberFormatter_setMaximumIntegerDigits_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_maximumSignificantDigits(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMaximumSignificantDigits_(string id, uint value);
        public virtual uint MaximumSignificantDigits
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_maximumSignificantDigits(Id)); }
            set { PX_NSNumberFormatter_setMaximumSignificantDigits_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_NSNumberFormatter_minimum(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMinimum_(string id, double value);
        public virtual double Minimum
        {
            get { return _RuntimeNative.Double(PX_NSNumberFormatter_minimum(Id)); }
            set { PX_NSNumberFormatter_setMinimum_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_minimumFractionDigits(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMinimumFractionDigits_(string id, uint value);
        public virtual uint MinimumFractionDigits
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_minimumFractionDigits(Id)); }
            set { PX_NSNumberFormatter_setMinimumFractionDigits_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_minimumIntegerDigits(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMinimumIntegerDigits_(string id, uint value);
        public virtual uint MinimumIntegerDigits
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_minimumIntegerDigits(Id)); }
            set { PX_NSNumberFormatter_setMinimumIntegerDigits_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_minimumSignificantDigits(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMinimumSignificantDigits_(string id, uint value);
        public virtual uint MinimumSignificantDigits
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_minimumSignificantDigits(Id)); }
            set { PX_NSNumberFormatter_setMinimumSignificantDigits_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_minusSign(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMinusSign_(string id, string value);
        public virtual string MinusSign
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_minusSign(Id)); }
            set { PX_NSNumberFormatter_setMinusSign_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_NSNumberFormatter_multiplier(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setMultiplier_(string id, double value);
        public virtual double Multiplier
        {
            get { return _RuntimeNative.Double(PX_NSNumberFormatter_multiplier(Id)); }
            set { PX_NSNumberFormatter_setMultiplier_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_negativeFormat(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setNegativeFormat_(string id, string value);
        public virtual string NegativeFormat
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_negativeFormat(Id)); }
            set { PX_NSNumberFormatter_setNegativeFormat_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_negativeInfinitySymbol(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setNegativeInfinitySymbol_(string id, string value);
        public virtual string NegativeInfinitySymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_negativeInfinitySymbol(Id)); }
            set { PX_NSNumberFormatter_setNegativeInfinitySymbol_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_negativePrefix(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setNegativePrefix_(string id, string value);
        public virtual string NegativePrefix
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_negativePrefix(Id)); }
            set { PX_NSNumberFormatter_setNegativePrefix_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_negativeSuffix(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setNegativeSuffix_(string id, string value);
        public virtual string NegativeSuffix
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_negativeSuffix(Id)); }
            set { PX_NSNumberFormatter_setNegativeSuffix_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_nilSymbol(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setNilSymbol_(string id, string value);
        public virtual string NilSymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_nilSymbol(Id)); }
            set { PX_NSNumberFormatter_setNilSymbol_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_notANumberSymbol(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setNotANumberSymbol_(string id, string value);
        public virtual string NotANumberSymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_notANumberSymbol(Id)); }
            set { PX_NSNumberFormatter_setNotANumberSymbol_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_numberStyle(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setNumberStyle_(string id, uint value);
        public virtual NSNumberFormatterStyle NumberStyle
        {
            get { return (NSNumberFormatterStyle)_RuntimeNative.UInt(PX_NSNumberFormatter_numberStyle(Id)); }
            set { PX_NSNumberFormatter_setNumberStyle_(Id, (uint)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_paddingCharacter(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPaddingCharacter_(string id, string value);
        public virtual string PaddingCharacter
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_paddingCharacter(Id)); }
            set { PX_NSNumberFormatter_setPaddingCharacter_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_paddingPosition(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPaddingPosition_(string id, uint value);
        public virtual NSNumberFormatterPadPosition PaddingPosition
        {
            get { return (NSNumberFormatterPadPosition)_RuntimeNative.UInt(PX_NSNumberFormatter_paddingPosition(Id)); }
            set { PX_NSNumberFormatter_setPaddingPosition_(Id, (uint)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_percentSymbol(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPercentSymbol_(string id, string value);
        public virtual string PercentSymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_percentSymbol(Id)); }
            set { PX_NSNumberFormatter_setPercentSymbol_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_perMillSymbol(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPerMillSymbol_(string id, string value);
        public virtual string PerMillSymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_perMillSymbol(Id)); }
            set { PX_NSNumberFormatter_setPerMillSymbol_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_plusSign(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPlusSign_(string id, string value);
        public virtual string PlusSign
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_plusSign(Id)); }
            set { PX_NSNumberFormatter_setPlusSign_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_positiveFormat(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPositiveFormat_(string id, string value);
        public virtual string PositiveFormat
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_positiveFormat(Id)); }
            set { PX_NSNumberFormatter_setPositiveFormat_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_positiveInfinitySymbol(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPositiveInfinitySymbol_(string id, string value);
        public virtual string PositiveInfinitySymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_positiveInfinitySymbol(Id)); }
            set { PX_NSNumberFormatter_setPositiveInfinitySymbol_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_positivePrefix(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPositivePrefix_(string id, string value);
        public virtual string PositivePrefix
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_positivePrefix(Id)); }
            set { PX_NSNumberFormatter_setPositivePrefix_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_positiveSuffix(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setPositiveSuffix_(string id, string value);
        public virtual string PositiveSuffix
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_positiveSuffix(Id)); }
            set { PX_NSNumberFormatter_setPositiveSuffix_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_NSNumberFormatter_roundingIncrement(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setRoundingIncrement_(string id, double value);
        public virtual double RoundingIncrement
        {
            get { return _RuntimeNative.Double(PX_NSNumberFormatter_roundingIncrement(Id)); }
            set { PX_NSNumberFormatter_setRoundingIncrement_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_roundingMode(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setRoundingMode_(string id, uint value);
        public virtual NSNumberFormatterRoundingMode RoundingMode
        {
            get { return (NSNumberFormatterRoundingMode)_RuntimeNative.UInt(PX_NSNumberFormatter_roundingMode(Id)); }
            set { PX_NSNumberFormatter_setRoundingMode_(Id, (uint)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_secondaryGroupingSize(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setSecondaryGroupingSize_(string id, uint value);
        public virtual uint SecondaryGroupingSize
        {
            get { return _RuntimeNative.UInt(PX_NSNumberFormatter_secondaryGroupingSize(Id)); }
            set { PX_NSNumberFormatter_setSecondaryGroupingSize_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_NSNumberFormatter_usesGroupingSeparator(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setUsesGroupingSeparator_(string id, bool value);
        public virtual bool UsesGroupingSeparator
        {
            get { return _RuntimeNative.Bool(PX_NSNumberFormatter_usesGroupingSeparator(Id)); }
            set { PX_NSNumberFormatter_setUsesGroupingSeparator_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_NSNumberFormatter_usesSignificantDigits(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setUsesSignificantDigits_(string id, bool value);
        public virtual bool UsesSignificantDigits
        {
            get { return _RuntimeNative.Bool(PX_NSNumberFormatter_usesSignificantDigits(Id)); }
            set { PX_NSNumberFormatter_setUsesSignificantDigits_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_zeroSymbol(string id);
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setZeroSymbol_(string id, string value);
        public virtual string ZeroSymbol
        {
            get { return _RuntimeNative.Text(PX_NSNumberFormatter_zeroSymbol(Id)); }
            set { PX_NSNumberFormatter_setZeroSymbol_(Id, value); _RuntimeNative.Check(); }
        }
    }
}

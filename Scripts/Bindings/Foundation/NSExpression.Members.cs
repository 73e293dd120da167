// Written by Tools/BindingWrappers/generate.py from NSExpression.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSExpression : NSObject
    {
        const string N = "NSExpression";

        static NSExpression() { _RuntimeInit.EnsureStarted(); }

        public NSExpression(SentinelType key) : base(key) {}
        public NSExpression(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSExpression() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_NSExpression_expressionForAggregate_(string subexpressions);
        public static NSExpression ExpressionForAggregate(object[] subexpressions)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSExpression>(PX_NSExpression_expressionForAggregate_(_Serializer.Serialize(subexpressions)));
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_expressionForConstantValue_(string value);
        public static NSExpression ExpressionForConstantValue(object value)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSExpression>(PX_NSExpression_expressionForConstantValue_(_Serializer.Serialize(value)));
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_expressionForEvaluatedObject();
        public static NSExpression ExpressionForEvaluatedObject()
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSExpression>(PX_NSExpression_expressionForEvaluatedObject());
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_expressionForFunction_arguments_(string name, string parameters);
        public static NSExpression ExpressionForFunction(string name, object[] parameters)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSExpression>(PX_NSExpression_expressionForFunction_arguments_(name, _Serializer.Serialize(parameters)));
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_expressionForIntersectSet_with_(string left, string right);
        public static NSExpression ExpressionForIntersectSet(NSExpression left, NSExpression right)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSExpression>(PX_NSExpression_expressionForIntersectSet_with_(_RuntimeNative.IdOf(left), _RuntimeNative.IdOf(right)));
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_expressionForKeyPath_(string keyPath);
        public static NSExpression ExpressionForKeyPath(string keyPath)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSExpression>(PX_NSExpression_expressionForKeyPath_(keyPath));
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_expressionForMinusSet_with_(string left, string right);
        public static NSExpression ExpressionForMinusSet(NSExpression left, NSExpression right)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSExpression>(PX_NSExpression_expressionForMinusSet_with_(_RuntimeNative.IdOf(left), _RuntimeNative.IdOf(right)));
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_expressionForSubquery_usingIteratorVariable_predicate_(string expression, string variable, string predicate);
        public static NSExpression ExpressionForSubquery(NSExpression expression, string variable, object predicate)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSExpression>(PX_NSExpression_expressionForSubquery_usingIteratorVariable_predicate_(_RuntimeNative.IdOf(expression), variable, _Serializer.Serialize(predicate)));
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_expressionForUnionSet_with_(string left, string right);
        public static NSExpression ExpressionForUnionSet(NSExpression left, NSExpression right)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSExpression>(PX_NSExpression_expressionForUnionSet_with_(_RuntimeNative.IdOf(left), _RuntimeNative.IdOf(right)));
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_expressionForVariable_(string variable);
        public static NSExpression ExpressionForVariable(string variable)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSExpression>(PX_NSExpression_expressionForVariable_(variable));
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_expressionWithFormat_argumentArray_(string format, string arguments);
        public static NSExpression ExpressionWithFormat(string format, object[] arguments)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSExpression>(PX_NSExpression_expressionWithFormat_argumentArray_(format, _Serializer.Serialize(arguments)));
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_expressionValueWithObject_context_(ref byte id, string anObject, string context);
        public virtual NSExpression ExpressionValueWithObject(object anObject, Dictionary<object, object> context)
        {
            return _RuntimeNative.Wrap<NSExpression>(PX_NSExpression_expressionValueWithObject_context_(ref IdUtf8[0], _Serializer.Serialize(anObject), _Serializer.Serialize(context)));
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_arguments(ref byte id);
        public virtual object[] Arguments
        {
            get { return _RuntimeNative.Value(PX_NSExpression_arguments(ref IdUtf8[0])) as object[]; }
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_collection(ref byte id);
        public virtual object Collection
        {
            get { return _RuntimeNative.Value(PX_NSExpression_collection(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_constantValue(ref byte id);
        public virtual object ConstantValue
        {
            get { return _RuntimeNative.Value(PX_NSExpression_constantValue(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern uint PX_NSExpression_expressionType(ref byte id);
        public virtual NSExpressionType ExpressionType
        {
            get { return (NSExpressionType)_RuntimeNative.UInt(PX_NSExpression_expressionType(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_function(ref byte id);
        public virtual string Function
        {
            get { return _RuntimeNative.Text(PX_NSExpression_function(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_keyPath(ref byte id);
        public virtual string KeyPath
        {
            get { return _RuntimeNative.Text(PX_NSExpression_keyPath(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_leftExpression(ref byte id);
        public virtual NSExpression LeftExpression
        {
            get { return _RuntimeNative.Wrap<NSExpression>(PX_NSExpression_leftExpression(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_operand(ref byte id);
        public virtual NSExpression Operand
        {
            get { return _RuntimeNative.Wrap<NSExpression>(PX_NSExpression_operand(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_predicate(ref byte id);
        public virtual NSPredicate Predicate
        {
            get { return _RuntimeNative.Wrap<NSPredicate>(PX_NSExpression_predicate(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_rightExpression(ref byte id);
        public virtual NSExpression RightExpression
        {
            get { return _RuntimeNative.Wrap<NSExpression>(PX_NSExpression_rightExpression(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSExpression_variable(ref byte id);
        public virtual string Variable
        {
            get { return _RuntimeNative.Text(PX_NSExpression_variable(ref IdUtf8[0])); }
        }
    }
}

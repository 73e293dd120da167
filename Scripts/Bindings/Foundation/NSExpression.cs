using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // An expression of a predicate: a constant, the evaluated object, a key path, a variable, a
    // function, a set operation, a subquery, an aggregate or a managed block.
    public partial class NSExpression
    {
        public delegate object ExpressionBlock(object evaluatedObject, object[] expressions, Dictionary<object, object> context);

        [DllImport("__Internal")] static extern string PX_NSExpression_alloc_initWithExpressionType_(string className, uint type);
        [DllImport("__Internal")] static extern string PX_NSExpression_expressionForBlock_arguments_(string block, string arguments);

        public NSExpression(NSExpressionType type) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSExpression_alloc_initWithExpressionType_(N, (uint)type)));
        }

        public static NSExpression ExpressionForBlock(ExpressionBlock block, object[] arguments)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSExpression>(PX_NSExpression_expressionForBlock_arguments_(_CallbackCache.Add(ConvertBlock, block, null),
                                                                                                   _Serializer.Serialize(arguments)));
        }

        // {"evaluatedObject":%@,"expressions":%@,"context":%@} in, the block's value out.
        static object ConvertBlock(Delegate handler, Dictionary<string, object> arguments)
        {
            object evaluated = _Serializer.Deserialize(arguments["evaluatedObject"]);
            var expressions = _Serializer.Deserialize(arguments["expressions"]) as object[];
            var context = _Serializer.Deserialize(arguments["context"]) as Dictionary<object, object>;
            return _Serializer.Serialize(((ExpressionBlock)handler)(evaluated, expressions, context));
        }
    }

    public enum NSExpressionType : uint
    {
        NSConstantValueExpressionType = 0,
        NSEvaluatedObjectExpressionType = 1,
        NSVariableExpressionType = 2,
        NSKeyPathExpressionType = 3,
        NSFunctionExpressionType = 4,
        NSUnionSetExpressionType = 5,
        NSIntersectSetExpressionType = 6,
        NSMinusSetExpressionType = 7,
        NSSubqueryExpressionType = 13,
        NSAggregateExpressionType = 14,
        NSBlockExpressionType = 19
    }
}

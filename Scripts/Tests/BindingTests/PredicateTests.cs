using System;
using System.Collections.Generic;
using Pexla.Core;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnTests;

namespace BindingTests
{
    // Predicates and expressions: formats, objects made by hand, blocks, evaluation.
    public class PredicateTests
    {
        static Dictionary<object, object> Record()
        {
            var r = new Dictionary<object, object>();
            r["name"] = "R\u00fcbe";
            r["level"] = 12;
            r["tags"] = new object[] { "a", "b" };
            var inner = new Dictionary<object, object>();
            inner["x"] = 2.5;
            r["pos"] = inner;
            return r;
        }

        [Test]
        public static void FormatsEvaluateAgainstARecord()
        {
            Hooks.Start();
            object[,] cases = {
                { "name == \"R\u00fcbe\"", null, true },
                { "name ==[c] 'r\u00dcBE'", null, true },
                { "name ==[cd] 'RUBE'", null, true },
                { "name == 'RUBE'", null, false },
                { "level > 10 AND level < 20", null, true },
                { "level > 10 && NOT (level == 12)", null, false },
                { "level < 5 OR pos.x >= 2.5", null, true },
                { "name BEGINSWITH 'R' AND name ENDSWITH 'be' AND name CONTAINS '\u00fcb'", null, true },
                { "name LIKE 'R?b*'", null, true },
                { "ANY tags == 'b'", null, true },
                { "ALL tags == 'b'", null, false },
                { "NONE tags == 'c'", null, true },
                { "tags.@count == 2", null, true },
                { "level BETWEEN {10, 12}", null, true },
                { "level IN {1, 2, 12}", null, true },
                { "'b' IN tags", null, true },
                { "missing == nil", null, true },
                { "%K == %@", new object[] { "level", 12 }, true },
                { "name == %@ OR level == %@", new object[] { "x", 13 }, false },
                { "TRUEPREDICATE", null, true },
                { "FALSEPREDICATE OR SELF.level == 12", null, true },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                string format = (string)cases[i, 0];
                NSPredicate p = NSPredicate.PredicateWithFormat(format, (object[])cases[i, 1]);
                Assert.AreEqual(cases[i, 2], p.EvaluateWithObject(Record()), format);
                // The predicate's own format says the same.
                NSPredicate again = NSPredicate.PredicateWithFormat(p.PredicateFormat, null);
                Assert.AreEqual(cases[i, 2], again.EvaluateWithObject(Record()), format + " as " + p.PredicateFormat);
            }
        }

        [Test]
        public static void OtherFormatsRaise()
        {
            Hooks.Start();
            string deep = new string('(', 100) + "level == 1" + new string(')', 100);
            string[] bad = { "name MATCHES 'x.*'", "name ==", "(level == 1", "level == %@", "level = = 1", "name == 'open", "FUNCTION(a, 'b')",
                             "a + 1 == 2", deep, "level == %d" };
            foreach (string format in bad)
            {
                var e = Assert.Throws<PexlaException>(() => NSPredicate.PredicateWithFormat(format, null), format);
                Assert.Contains("NSInvalidArgumentException", e.Message, format);
            }
        }

        [Test]
        public static void VariablesAreSubstituted()
        {
            Hooks.Start();
            NSPredicate p = NSPredicate.PredicateWithFormat("level == $wanted", null);
            var vars = new Dictionary<object, object>();
            vars["wanted"] = 12;
            Assert.IsTrue(p.EvaluateWithObject(Record(), vars), "with the variable");
            Assert.IsFalse(p.EvaluateWithObject(Record()), "without it");
            NSPredicate bound = p.PredicateWithSubstitutionVariables(vars);
            Assert.IsTrue(bound.EvaluateWithObject(Record()), "a substituted copy");
            Assert.AreEqual("level == 12", bound.PredicateFormat, "its format");
        }

        [Test]
        public static void ANullBlockPassesTheEmptyTextAndRegistersNothing()
        {
            Hooks.Start();
            int before = _CallbackCache.Count;
            Hooks.PX_test_clearCallLog();
            NSPredicate p = NSPredicate.PredicateWithBlock(null);
            Assert.IsTrue(p != null, "a predicate all the same");
            Assert.AreEqual(before, _CallbackCache.Count, "nothing registered");
            Assert.Contains("PX_NSPredicate_predicateWithBlock_()", Hooks.PX_test_callLog(), "the empty text");
        }

        [Test]
        public static void ObjectsAndBlocksTakePart()
        {
            Hooks.Start();
            var player = new NSObject();
            player.SetValue(5, "score");
            Assert.IsTrue(NSPredicate.PredicateWithFormat("score == 5", null).EvaluateWithObject(player), "a wrapper's values by key");
            var seen = new List<object>();
            NSPredicate block = NSPredicate.PredicateWithBlock((o, b) => { seen.Add(o); return ((Dictionary<object, object>)o).ContainsKey("level"); });
            Assert.IsTrue(block.EvaluateWithObject(Record()), "the block's answer");
            Assert.AreEqual(1, seen.Count, "the block ran once");
            Assert.IsFalse(NSComparisonPredicate.PredicateWithBlock((o, b) => false).EvaluateWithObject(1), "a comparison class's block");
            Assert.IsTrue(NSCompoundPredicate.PredicateWithValue(true).EvaluateWithObject(null), "a value");
        }

        [Test]
        public static void PredicatesAndExpressionsMadeByHand()
        {
            Hooks.Start();
            NSExpression level = NSExpression.ExpressionForKeyPath("level");
            var cmp = new NSComparisonPredicate(level, NSExpression.ExpressionForConstantValue(12), NSComparisonPredicateModifier.NSDirectPredicateModifier,
                                                NSPredicateOperatorType.NSEqualToPredicateOperatorType, 0);
            Assert.IsTrue(cmp.EvaluateWithObject(Record()), "a comparison");
            Assert.AreEqual("level", cmp.LeftExpression.KeyPath, "its left expression");
            Assert.AreEqual(NSExpressionType.NSConstantValueExpressionType, cmp.RightExpression.ExpressionType, "its right expression");
            Assert.AreEqual(12, cmp.RightExpression.ConstantValue, "the constant");
            NSPredicate not = NSCompoundPredicate.NotPredicateWithSubpredicate(cmp);
            var both = new NSCompoundPredicate(NSCompoundPredicateType.NSAndPredicateType, new object[] { cmp, not });
            var compound = both;
            Assert.AreEqual(NSCompoundPredicateType.NSAndPredicateType, compound.CompoundPredicateType, "type");
            Assert.AreEqual(2, compound.Subpredicates.Length, "subpredicates");
            Assert.IsFalse(both.EvaluateWithObject(Record()), "a and not a");
            Assert.IsTrue(NSCompoundPredicate.OrPredicateWithSubpredicates(new object[] { cmp, not }).EvaluateWithObject(Record()), "a or not a");
            Assert.Throws<PexlaException>(() => NSCompoundPredicate.AndPredicateWithSubpredicates(new object[] { level }), "an expression is no predicate");

            NSExpression sum = NSExpression.ExpressionForFunction("sum:", new object[] {
                NSExpression.ExpressionForAggregate(new object[] { NSExpression.ExpressionForConstantValue(2), level }) });
            Assert.AreEqual(14.0, sum.ExpressionValueWithObject(Record(), null).ConstantValue, "a function over an aggregate");
            NSExpression tags = NSExpression.ExpressionForKeyPath("tags");
            NSExpression others = NSExpression.ExpressionForConstantValue(new object[] { "b", "c" });
            object[] union = (object[])NSExpression.ExpressionForUnionSet(tags, others).ExpressionValueWithObject(Record(), null).ConstantValue;
            Assert.AreEqual("a,b,c", string.Join(",", Array.ConvertAll(union, x => (string)x)), "union");
            object[] minus = (object[])NSExpression.ExpressionForMinusSet(tags, others).ExpressionValueWithObject(Record(), null).ConstantValue;
            Assert.AreEqual("a", string.Join(",", Array.ConvertAll(minus, x => (string)x)), "minus");
            NSExpression sub = NSExpression.ExpressionForSubquery(tags, "t", NSPredicate.PredicateWithFormat("$t == 'a'", null));
            Assert.AreEqual(1, ((object[])sub.ExpressionValueWithObject(Record(), null).ConstantValue).Length, "subquery");
            NSExpression twice = NSExpression.ExpressionForBlock((o, args, ctx) => (int)((Dictionary<object, object>)o)["level"] * 2, null);
            Assert.AreEqual(24, twice.ExpressionValueWithObject(Record(), null).ConstantValue, "a block expression");
            Assert.AreEqual("pos.x", NSExpression.ExpressionWithFormat("pos.x", null).KeyPath, "an expression format");
            Assert.AreEqual("v", NSExpression.ExpressionForVariable("v").Variable, "a variable");
            Assert.Throws<PexlaException>(() => NSExpression.ExpressionForFunction("rm:", null).ExpressionValueWithObject(null, null), "an unknown function");
        }
    }
}

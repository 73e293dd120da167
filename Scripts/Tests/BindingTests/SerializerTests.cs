using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Threading;
using Pexla.Core;
using Pexla.iOS.Native.CoreFoundation;
using Pexla.iOS.Native.CoreGraphics;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using Pexla.iOS.Native.QuartzCore;
using Pexla.Utils;
using QuarnEngine;
using QuarnTests;

namespace BindingTests
{
    // The typed JSON forms, both ways, and the resolution of native class names.
    public class SerializerTests
    {
        static object[] Values()
        {
            var m = new Matrix4x4();
            m[0, 0] = 1; m[0, 1] = 2; m[1, 0] = 3; m[1, 1] = 4; m[2, 0] = 5; m[2, 1] = 6;
            var dict = new Dictionary<object, object>();
            dict["k"] = 1.5;
            return new object[] {
                null, "", "quote \" and backslash \\ and \u00e9\n", true, false, -7, 4000000000u, long.MinValue, ulong.MaxValue,
                0.1f, float.MaxValue, 0.1, 1e308, double.Epsilon, -0.5, 123456.789m,
                new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc), new DateTime(2014, 7, 3, 12, 30, 15, DateTimeKind.Utc),
                new Vector2(1.5f, -2.25f), new Size(320, 480.5f), new Rect(1, 2, 3, 4), m,
                CGLineCap.kCGLineCapRound, CFComparisonResult.kCFCompareLessThan,
                new object[] { "a", 2, new object[] { 3.25 } }, dict };
        }

        static bool Same(object a, object b)
        {
            if (a is double && b is double)
                return BitConverter.DoubleToInt64Bits((double)a) == BitConverter.DoubleToInt64Bits((double)b);
            if (a is float && b is float)
                return BitConverter.ToInt32(BitConverter.GetBytes((float)a), 0) == BitConverter.ToInt32(BitConverter.GetBytes((float)b), 0);
            var la = a as IList;
            var lb = b as IList;
            if (la != null && lb != null)
            {
                if (la.Count != lb.Count) return false;
                for (int i = 0; i < la.Count; ++i)
                    if (!Same(la[i], lb[i])) return false;
                return true;
            }
            var da = a as IDictionary;
            var db = b as IDictionary;
            if (da != null && db != null)
            {
                if (da.Count != db.Count) return false;
                foreach (DictionaryEntry e in da)
                    if (!db.Contains(e.Key) || !Same(e.Value, db[e.Key])) return false;
                return true;
            }
            return object.Equals(a, b);
        }

        static void RoundTripAll(string culture)
        {
            foreach (object v in Values())
            {
                string text = _Serializer.Serialize(v);
                Assert.IsTrue(text.IndexOf(' ') < 0 || v is string, "no blanks in " + text);
                object back = _Serializer.Deserialize(text);
                Assert.IsTrue(Same(v, back), culture + ": " + text + " came back as " + back);
            }
        }

        [Test]
        public static void EveryFormRoundTripsExactly()
        {
            Hooks.Start();
            RoundTripAll("invariant");
        }

        [Test]
        public static void ADateWithAFractionComesBackWithinTheFloatsPrecision()
        {
            Hooks.Start();
            var date = new DateTime(2014, 7, 3, 12, 30, 15, 250, DateTimeKind.Utc);
            string text = _Serializer.Serialize(date);
            var back = (DateTime)_Serializer.Deserialize(text);
            Assert.AreEqual(DateTimeKind.Utc, back.Kind, "kind");
            Assert.IsTrue(Math.Abs(back.Ticks - date.Ticks) <= 256, text + " came back as " + back.Ticks + " for " + date.Ticks);
            // The seconds text itself is exact: written and read, the same 64-bit float.
            double seconds = (double)date.Ticks / 10000000.0;
            Assert.AreEqual("{\"type\":\"DateTime\",\"value\":" + seconds.ToString("R", CultureInfo.InvariantCulture) + "}", text, "text");
        }

        [Test]
        public static void FormsStayTheSameInACommaDecimalCulture()
        {
            Hooks.Start();
            CultureInfo saved = Thread.CurrentThread.CurrentCulture;
            try
            {
                Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
                RoundTripAll("de-DE");
                Assert.AreEqual("{\"type\":\"double\",\"value\":0.5}", _Serializer.Serialize(0.5), "decimal point");
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = saved;
            }
        }

        [Test]
        public static void TheFormsAreTheWireTexts()
        {
            Hooks.Start();
            var m = new Matrix4x4();
            m[0, 0] = 1; m[0, 1] = 2; m[1, 0] = 3; m[1, 1] = 4; m[2, 0] = 5; m[2, 1] = 6;
            string[,] cases = {
                { _Serializer.Serialize(null), "{\"type\":\"null\",\"value\":\"\"}" },
                { _Serializer.Serialize(true), "{\"type\":\"bool\",\"value\":true}" },
                { _Serializer.Serialize("a\"b\\"), "{\"type\":\"string\",\"value\":\"a\\\"b\\\\\"}" },
                { _Serializer.Serialize(new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc)), "{\"type\":\"DateTime\",\"value\":63113904000}" },
                { _Serializer.Serialize(m), "{\"type\":\"AffineTransform\",\"value\":{\"a\":1,\"b\":2,\"c\":3,\"d\":4,\"tx\":5,\"ty\":6}}" },
                { _Serializer.Serialize(new string[] { "x", "y" }), "{\"type\":\"Array\",\"value\":[{\"type\":\"string\",\"value\":\"x\"},{\"type\":\"string\",\"value\":\"y\"}]}" },
                { _Serializer.Serialize(CGLineJoin.kCGLineJoinBevel), "{\"type\":\"CGLineJoin\",\"value\":2}" },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
                Assert.AreEqual(cases[i, 1], cases[i, 0], "case " + i);
            var back = (DateTime)_Serializer.Deserialize("{\"value\": 63113904000.0, \"type\": \"DateTime\"}");
            Assert.AreEqual(new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc), back, "members in either order, blanks");
        }

        [Test]
        public static void WrappersCrossAsTheirClassAndIdWithEscapes()
        {
            Hooks.Start();
            var o = new NSObject();
            Assert.AreEqual("{\"type\":\"NSObject\",\"value\":\"" + o.Id + "\"}", _Serializer.Serialize(o), "NSObject");
            string image = Hooks.PX_test_newObject("CGImage", "");
            var cg = (CGImage)_ObjectCache.GetOrCreate(typeof(CGImage), image);
            Assert.AreEqual("{\"type\":\"CFType\",\"value\":\"" + image + "\"}", _Serializer.Serialize(cg), "CGImage");
            var odd = new NSObject(_IosBaseClass.Sentinel, "id\"with\\quote");
            object back = _Serializer.Deserialize(_Serializer.Serialize(odd));
            Assert.IsTrue(object.ReferenceEquals(odd, back), "an id with a quote reads back to its wrapper");
        }

        [Test]
        public static void NumbersWithoutAJsonFormAreRefused()
        {
            Hooks.Start();
            foreach (object v in new object[] { double.NaN, double.PositiveInfinity, float.NegativeInfinity, new Vector2(float.NaN, 0) })
                Assert.Throws<PexlaException>(() => _Serializer.Serialize(v), "writing " + v);
            Assert.Throws<PexlaException>(() => _Serializer.Serialize(new object()), "a plain object");
        }

        [Test]
        public static void AClassWithoutAWrapperResolvesToItsNearestSuperclassWithOneQuery()
        {
            Hooks.Start();
            string id = Hooks.PX_test_newObject("CAGradientLayer", "");
            Hooks.PX_test_clearCallLog();
            object first = _Serializer.Deserialize("{\"type\":\"CAGradientLayer\",\"value\":\"" + id + "\"}");
            Assert.IsTrue(first is CALayer, "nearest wrapped superclass, got " + first);
            string other = Hooks.PX_test_newObject("CAGradientLayer", "");
            object second = _Serializer.Deserialize("{\"type\":\"CAGradientLayer\",\"value\":\"" + other + "\"}");
            Assert.IsTrue(second is CALayer, "second");
            Assert.AreEqual(1, Hooks.Count(Hooks.PX_test_callLog(), "PX_getClassHierarchy(CAGradientLayer)"), "hierarchy queries");
        }

        [Test]
        public static void TypeTextsReachOnlyTheBindingsOwnTypes()
        {
            Hooks.Start();
            string[] names = { "System.IO.File", "System.Int32", "System.Object", "Pexla.iOS.Native.Internals._ObjectCache",
                               "System.IO.FileInfo, mscorlib", "QuarnEngine.GameObject", "X", "" };
            foreach (string n in names)
            {
                string form = "{\"type\":" + Json.Quote(n) + ",\"value\":\"v\"}";
                Assert.Throws<PexlaException>(() => _Serializer.Deserialize(form), "type " + n);
            }
        }

        // Typed forms and their damaged copies: each reads to a value or fails with one of the
        // listed errors, never another.
        static readonly string[] Corpus = {
            "{\"type\":\"null\",\"value\":\"\"}",
            "{\"type\":\"string\",\"value\":\"h\\u00e9llo \\\"x\\\"\"}",
            "{\"type\":\"bool\",\"value\":true}",
            "{\"type\":\"int\",\"value\":-2147483648}",
            "{\"type\":\"uint\",\"value\":4294967295}",
            "{\"type\":\"ulong\",\"value\":18446744073709551615}",
            "{\"type\":\"double\",\"value\":1.7976931348623157E+308}",
            "{\"type\":\"decimal\",\"value\":79228162514264337593543950335}",
            "{\"type\":\"DateTime\",\"value\":63113904000.5}",
            "{\"type\":\"Point\",\"value\":{\"x\":1,\"y\":2}}",
            "{\"type\":\"Size\",\"value\":{\"width\":1,\"height\":2}}",
            "{\"type\":\"Rectangle\",\"value\":{\"x\":1,\"y\":2,\"width\":3,\"height\":4}}",
            "{\"type\":\"AffineTransform\",\"value\":{\"a\":1,\"b\":0,\"c\":0,\"d\":1,\"tx\":0,\"ty\":0}}",
            "{\"type\":\"Array\",\"value\":[{\"type\":\"int\",\"value\":1},{\"type\":\"string\",\"value\":\"a\"}]}",
            "{\"type\":\"Dictionary\",\"value\":[{\"key\":{\"type\":\"string\",\"value\":\"k\"},\"value\":{\"type\":\"float\",\"value\":0.5}}]}",
            "{\"type\":\"CGLineCap\",\"value\":1}",
            "{\"type\":\"int\",\"value\":1e400}",
            "{\"type\":\"long\",\"value\":99999999999999999999999}",
            "{\"type\":\"System.IO.File\",\"value\":\"x\"}",
            "{\"type\":\"System.Type\",\"value\":\"System.IO.File\"}",
        };

        static bool Listed(Exception e)
        {
            return e is PexlaException || e is KeyNotFoundException || e is InvalidCastException || e is FormatException ||
                   e is OverflowException || e is NullReferenceException || e is ArgumentException;
        }

        static void ReadsOrFailsAsListed(string text, string what)
        {
            try
            {
                _Serializer.Deserialize(text);
            }
            catch (Exception e)
            {
                if (!Listed(e))
                    throw new AssertionException(what + ": unlisted " + e.GetType().FullName + ": " + e.Message + " on " + text);
            }
        }

        [Test]
        public static void DamagedFormsReadToAValueOrAListedError()
        {
            Hooks.Start();
            var random = new System.Random(12345);
            int runs = 0;
            foreach (string seed in Corpus)
            {
                ReadsOrFailsAsListed(seed, "seed");
                for (int cut = 0; cut < seed.Length; cut += 3, ++runs)
                    ReadsOrFailsAsListed(seed.Substring(0, cut), "truncation");
                for (int i = 0; i < 200; ++i, ++runs)
                {
                    char[] c = seed.ToCharArray();
                    int flips = 1 + random.Next(3);
                    for (int f = 0; f < flips; ++f)
                        c[random.Next(c.Length)] = (char)random.Next(32, 127);
                    ReadsOrFailsAsListed(new string(c), "flip");
                }
            }
            var deep = new System.Text.StringBuilder();
            for (int i = 0; i < 10000; ++i) deep.Append('[');
            for (int i = 0; i < 10000; ++i) deep.Append(']');
            var e = Assert.Throws<PexlaException>(() => Json.Deserialize(deep.ToString()), "10,000 nested arrays");
            Assert.Contains("nested", e.Message, "message");
            ReadsOrFailsAsListed("{\"type\":\"Array\",\"value\":" + deep + "}", "deep typed form");
            var deepTyped = new System.Text.StringBuilder();
            for (int i = 0; i < 10000; ++i) deepTyped.Append("{\"type\":\"Array\",\"value\":[");
            ReadsOrFailsAsListed(deepTyped.ToString(), "deep Array forms");
            Assert.IsTrue(runs > 1000, "mutations run: " + runs);
        }
    }
}

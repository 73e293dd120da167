using System;
using System.Collections.Generic;
using System.Reflection;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using Pexla.Utils;
using QuarnEngine;
using QuarnTests;

namespace BindingTests
{
    // Index sets with their blocks, ranges, boxed values, the null object and UUIDs.
    public class ValueTests
    {
        const uint NotFound = 0x7fffffff;

        static NSIndexSet OneToThreeAndSeven()
        {
            var set = new NSIndexSet(new NSRange(1, 3));
            Assert.IsTrue(set.ContainsIndexesInRange(new NSRange(1, 3)), "made from a range");
            // No mutable index set here: a set of four is made from two through the test members.
            var seven = new NSIndexSet(7);
            Assert.AreEqual(7u, seven.FirstIndex, "one index");
            return new NSIndexSet(new NSRange(1, 7)).IndexesPassingTest((i, stop) => i <= 3 || i == 7);
        }

        [Test]
        public static void RangesCrossAsTheirJsonFormAndCompareByField()
        {
            Hooks.Start();
            var r = new NSRange(3, 5);
            Assert.AreEqual("{\"location\":3,\"length\":5}", r.ToJson(), "ToJson");
            Assert.AreEqual(r, NSRange.FromJson(r.ToJson()), "FromJson of the text");
            var parsed = new Dictionary<string, object>();
            parsed["location"] = 3L;
            parsed["length"] = 5L;
            Assert.AreEqual(r, NSRange.FromJson(parsed), "FromJson of a dictionary");
            Assert.AreEqual("{\"type\":\"NSRange\",\"value\":{\"location\":3,\"length\":5}}", _Serializer.Serialize(r), "typed form");
            Assert.AreEqual(r, _Serializer.Deserialize(_Serializer.Serialize(r)), "round trip");
            Assert.AreEqual(1, new NSRange(1, 0).GetHashCode(), "hash of (1, 0)");
            Assert.AreEqual(4, new NSRange(0, 1).GetHashCode(), "hash of (0, 1)");
            Assert.IsTrue(new NSRange(1, 0) != new NSRange(0, 1) && !new NSRange(1, 0).Equals(new NSRange(0, 1)), "they differ");
            Assert.IsTrue(new NSRange(2, 2) == new NSRange(2, 2) && new NSRange(2, 2).Equals((object)new NSRange(2, 2)), "equal fields");
            Assert.IsFalse(new NSRange(2, 2).Equals("{2, 2}"), "another type");
        }

        [Test]
        public static void IndexSetsAnswerTheirQueries()
        {
            Hooks.Start();
            NSIndexSet set = OneToThreeAndSeven();
            uint[,] cases = {
                // index, greater, greater or equal, less, less or equal
                { 0, 1, 1, NotFound, NotFound },
                { 2, 3, 2, 1, 2 },
                { 3, 7, 3, 2, 3 },
                { 5, 7, 7, 3, 3 },
                { 7, NotFound, 7, 3, 7 },
                { 9, NotFound, NotFound, 7, 7 },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                uint index = cases[i, 0];
                Assert.AreEqual(cases[i, 1], set.IndexGreaterThanIndex(index), "greater than " + index);
                Assert.AreEqual(cases[i, 2], set.IndexGreaterThanOrEqualToIndex(index), "greater or equal " + index);
                Assert.AreEqual(cases[i, 3], set.IndexLessThanIndex(index), "less than " + index);
                Assert.AreEqual(cases[i, 4], set.IndexLessThanOrEqualToIndex(index), "less or equal " + index);
            }
            Assert.AreEqual(4u, set.Count, "count");
            Assert.AreEqual(1u, set.FirstIndex, "first");
            Assert.AreEqual(7u, set.LastIndex, "last");
            Assert.AreEqual(2u, set.CountOfIndexesInRange(new NSRange(3, 10)), "count in a range");
            Assert.IsTrue(set.IntersectsIndexesInRange(new NSRange(6, 2)) && !set.IntersectsIndexesInRange(new NSRange(4, 3)), "intersections");
            Assert.IsTrue(set.ContainsIndexes(new NSIndexSet(new NSRange(2, 2))) && !set.ContainsIndexes(new NSIndexSet(new NSRange(3, 2))), "subsets");
            Assert.IsTrue(set.IsEqualToIndexSet(new NSIndexSet(set)), "a copy is equal");
            Assert.AreEqual(NotFound, NSIndexSet.IndexSet.FirstIndex, "an empty set has no first index");
            Assert.AreEqual(0u, new NSIndexSet(new NSRange(uint.MaxValue - 1, 10)).CountOfIndexesInRange(new NSRange(0, 5)), "a range past the end is cut");
        }

        [Test]
        public static void BlocksRunOncePerIndexOrRangeAndAreReleasedAfterTheCall()
        {
            Hooks.Start();
            NSIndexSet set = OneToThreeAndSeven();
            int before = _CallbackCache.Count;
            var seen = new List<string>();
            set.EnumerateIndexesUsingBlock((i, stop) => seen.Add(i.ToString()));
            Assert.AreEqual("1 2 3 7", string.Join(" ", seen.ToArray()), "indexes");
            seen.Clear();
            set.EnumerateIndexesWithOptions(NSEnumerationOptions.NSEnumerationReverse, (i, stop) => seen.Add(i.ToString()));
            Assert.AreEqual("7 3 2 1", string.Join(" ", seen.ToArray()), "reversed");
            seen.Clear();
            set.EnumerateIndexesInRange(new NSRange(2, 5), 0, (i, stop) => seen.Add(i.ToString()));
            Assert.AreEqual("2 3", string.Join(" ", seen.ToArray()), "within a range");
            seen.Clear();
            set.EnumerateRangesUsingBlock((r, stop) => seen.Add(r.ToString()));
            Assert.AreEqual("{1, 3} {7, 1}", string.Join(" ", seen.ToArray()), "ranges");
            seen.Clear();
            set.EnumerateRangesInRange(new NSRange(2, 10), NSEnumerationOptions.NSEnumerationReverse, (r, stop) => seen.Add(r.ToString()));
            Assert.AreEqual("{7, 1} {2, 2}", string.Join(" ", seen.ToArray()), "ranges within a range, reversed");
            Assert.AreEqual(2u, set.IndexesPassingTest((i, stop) => i % 2 == 0).FirstIndex, "the even index");
            Assert.AreEqual(3u, set.IndexPassingTest((i, stop) => i > 2), "first index above 2");
            Assert.AreEqual(7u, set.IndexWithOptions(NSEnumerationOptions.NSEnumerationReverse, (i, stop) => i > 2), "last index above 2");
            Assert.AreEqual(NotFound, set.IndexInRange(new NSRange(4, 2), 0, (i, stop) => true), "none in the range");
            Assert.AreEqual(before, _CallbackCache.Count, "every block's callback was removed after its call");
        }

        [Test]
        public static void ANullBlockPassesTheEmptyTextAndRegistersNothing()
        {
            Hooks.Start();
            NSIndexSet set = OneToThreeAndSeven();
            int before = _CallbackCache.Count;
            Hooks.PX_test_clearCallLog();
            set.EnumerateIndexesUsingBlock(null);
            Assert.AreEqual(NotFound, set.IndexPassingTest(null), "no test passes nothing");
            Assert.AreEqual(before, _CallbackCache.Count, "nothing registered");
            Assert.Contains("PX_NSIndexSet_enumerateIndexesUsingBlock_(" + set.Id + ",)", Hooks.PX_test_callLog(), "the empty text");
        }

        [Test]
        public static void ACallbackWithoutItsIndexFailsInsideTheConverter()
        {
            Hooks.Start();
            MethodInfo convert = typeof(NSIndexSet).GetMethod("ConvertIndex", BindingFlags.NonPublic | BindingFlags.Static);
            var converter = (_CallbackCache.ConverterCallback)Delegate.CreateDelegate(typeof(_CallbackCache.ConverterCallback), convert);
            int calls = 0;
            NSIndexSet.IndexBlock block = (i, stop) => ++calls;
            string id = _CallbackCache.Add(converter, block, null);
            Assert.IsTrue(Hooks.PX_test_invokeCallback(id, "{\"stop\":0}") == null, "answered null");
            Assert.AreEqual(0, calls, "the block was not called");
            Assert.IsTrue(Hooks.PX_test_invokeCallback(id, "{\"idx\":4,\"stop\":1}") == null && calls == 1, "a whole call reaches it");
            _CallbackCache.RemoveCallback(id);
        }

        [Test]
        public static void ValuesHoldGeometryRangesAndObjects()
        {
            Hooks.Start();
            Assert.AreEqual(new Vector2(1.5f, -2), NSValue.ValueWithCGPoint(new Vector2(1.5f, -2)).CGPointValue, "point");
            Assert.AreEqual(new Rect(1, 2, 3, 4), NSValue.ValueWithCGRect(new Rect(1, 2, 3, 4)).CGRectValue, "rectangle");
            Assert.AreEqual(new Size(5, 6), NSValue.ValueWithCGSize(new Size(5, 6)).CGSizeValue, "size");
            Assert.AreEqual(new NSRange(8, 9), NSValue.ValueWithRange(new NSRange(8, 9)).RangeValue, "range");
            var m = new Matrix4x4();
            m[0, 0] = 1; m[0, 1] = 2; m[1, 0] = 3; m[1, 1] = 4; m[2, 0] = 5; m[2, 1] = 6;
            Assert.AreEqual(m, NSValue.ValueWithCGAffineTransform(m).CGAffineTransformValue, "affine transform");
            NSValue point = NSValue.ValueWithCGPoint(new Vector2(1, 1));
            Assert.Throws<InvalidCastException>(() => { Rect r = point.CGRectValue; }, "a point read as a rectangle");
            Assert.IsTrue(point.IsEqualToValue(NSValue.ValueWithCGPoint(new Vector2(1, 1))) && !point.IsEqualToValue(null), "equality");

            var value = NSValue.ValueWithNonretainedObject(NSValue.ValueWithCGPoint(new Vector2(0, 0)));
            Assert.IsTrue(value.NonretainedObjectValue != null, "an object of the wrapped class comes back");
            var other = new NSObject();
            Assert.IsTrue(NSValue.ValueWithNonretainedObject(other).NonretainedObjectValue == null, "a live wrapper of another class gives null");
        }

        [Test]
        public static void TheNullObjectIsSharedAndUUIDsAreCanonical()
        {
            Hooks.Start();
            Assert.IsTrue(object.ReferenceEquals(NSNull.Null, NSNull.Null), "one null object");
            Assert.AreEqual("E621E1F8-C36C-495A-93FC-0C247A3E6E5F", new NSUUID("e621e1f8-c36c-495a-93fc-0c247a3e6e5f").UUIDString, "canonical text");
            Assert.IsTrue(new NSUUID("not-a-uuid").IsNil, "no UUID");
            string a = NSUUID.UUID.UUIDString, b = new NSUUID().UUIDString;
            Assert.IsTrue(a != b && a.Length == 36 && a[14] == '4', "new identifiers are random version-4 UUIDs: " + a + " " + b);
        }
    }
}

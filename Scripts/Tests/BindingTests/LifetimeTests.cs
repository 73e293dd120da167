using System;
using System.Collections;
using Pexla.Core;
using Pexla.iOS.Native.CoreFoundation;
using Pexla.iOS.Native.CoreGraphics;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnTests;

namespace BindingTests
{
    // Wrappers, the object cache and the release of native objects over frames.
    public class LifetimeTests
    {
        [Test]
        public static IEnumerator ACollectedWrapperReleasesItsNativeObjectOnceInTheNextFrame()
        {
            Hooks.Start();
            string id = Hooks.MakeUnreachable(() => new NSObject());
            Assert.AreEqual(1, Hooks.PX_test_retainCount(id), "managed code's reference");
            Hooks.Collect();
            Assert.IsTrue(_ObjectCache.Get(id) == null, "the wrapper was collected");
            yield return null;
            yield return null;
            Assert.AreEqual(1, Hooks.PX_test_disposeCount(id), "disposes of " + id);
            Assert.AreEqual(0, _ObjectCache.PendingCount, "pending ids after the frame step");
            Assert.AreEqual(-1, Hooks.PX_test_retainCount(id), "the native object is gone");
        }

        [Test]
        public static IEnumerator AnIdThatCameBackBeforeTheFrameStepIsNotReleased()
        {
            Hooks.Start();
            string id = Hooks.MakeUnreachable(() => new NSObject());
            Hooks.Collect();
            Assert.IsTrue(_ObjectCache.PendingCount > 0, "the finalised wrapper queued its id");
            var again = (NSObject)_ObjectCache.GetOrCreate(typeof(NSObject), id);
            yield return null;
            yield return null;
            Assert.AreEqual(0, Hooks.PX_test_disposeCount(id), "disposes of " + id);
            Assert.IsTrue(again.RespondsToSelector("init"), "the native object still answers");
        }

        [Test]
        public static IEnumerator ALateFinaliserLeavesAReRegisteredIdAlone()
        {
            Hooks.Start();
            var keeper = new NSObject();
            string id = keeper.Id;
            // A second wrapper registers the same id; the first one then dies.
            Hooks.MakeUnreachable(() => new NSObject(_IosBaseClass.Sentinel, id));
            var newer = new NSObject(_IosBaseClass.Sentinel, id);
            Hooks.Collect();
            yield return null;
            yield return null;
            Assert.AreEqual(0, Hooks.PX_test_disposeCount(id), "disposes while a wrapper is registered");
            Assert.IsTrue(object.ReferenceEquals(newer, _ObjectCache.Get(id)), "the cache names the newest wrapper");
            Assert.IsTrue(keeper.RespondsToSelector("init") && newer.RespondsToSelector("init"), "both wrappers still work");
        }

        [Test]
        public static IEnumerator ACastNeverReleasesTheObjectOfItsLiveSource()
        {
            Hooks.Start();
            string id = Hooks.PX_test_newObject("CGImage", "");
            var image = (CFType)_ObjectCache.GetOrCreate(typeof(CFType), id);
            Hooks.MakeUnreachable(() => image.Cast<CGImage>());
            var cast = image.Cast<CGImage>();
            Assert.AreEqual(id, cast.Id, "cast id");
            Assert.IsTrue(object.ReferenceEquals(image, cast.CastSource), "cast source");
            Assert.IsTrue(object.ReferenceEquals(image, _ObjectCache.GetOrCreate(typeof(CGImage), id)), "the cache gives the source");
            Hooks.Collect();
            yield return null;
            yield return null;
            Assert.AreEqual(0, Hooks.PX_test_disposeCount(id), "disposes of a cast's id");
            Assert.AreEqual(0, cast.Width, "the image still answers");
        }

        [Test]
        public static void TheSameIdGivesTheSameWrapperAndAnEmptyIdNone()
        {
            Hooks.Start();
            string id = Hooks.PX_test_newObject("NSObject", "");
            var a = _ObjectCache.GetOrCreate(typeof(NSObject), id);
            var b = _ObjectCache.GetOrCreate(typeof(NSObject), id);
            Assert.IsTrue(object.ReferenceEquals(a, b), "one wrapper per live id");
            Assert.IsTrue(_ObjectCache.GetOrCreate(typeof(NSObject), "") == null, "empty id");
            Assert.IsTrue(_ObjectCache.GetOrCreate(typeof(NSObject), null) == null, "null id");
            Assert.IsTrue(_ObjectCache.GetOrCreate(typeof(NSError), id) is NSObject, "a live wrapper of another class comes back as it is");
        }

        public class NoWrapConstructor : NSObject
        {
            public NoWrapConstructor() : base(Sentinel) {}
        }

        [Test]
        public static void AClassWithoutAWrapConstructorIsNamedInTheFailure()
        {
            Hooks.Start();
            string id = Hooks.PX_test_newObject("NSObject", "");
            var e = Assert.Throws<PexlaException>(() => _ObjectCache.GetOrCreate(typeof(NoWrapConstructor), id), "wrap");
            Assert.Contains("NoWrapConstructor", e.Message, "message");
        }

        [Test]
        public static void OnlyTheConstructionKeyMakesAWrapper()
        {
            Hooks.Start();
            Assert.Throws<PexlaException>(() => new NSObject((_IosBaseClass.SentinelType)null), "null key");
        }

        [Test]
        public static void ANativeExceptionDuringCreationReachesTheCaller()
        {
            Hooks.Start();
            Hooks.PX_test_failNext("PX_NSObject_alloc_init", "no memory");
            Assert.Throws<PexlaException>(() => new NSObject(), "native exception during creation");
            var plain = new NSObject();
            Assert.IsFalse(plain.IsNil, "a created wrapper is bound");
        }

        [Test]
        public static void ClassesAndSelectorsAreAnsweredByTheNativeClassTable()
        {
            Hooks.Start();
            Assert.IsTrue(NSObject.ClassExists, "NSObject");
            Assert.IsTrue(NSError.InstancesRespondToSelector("localizedDescription"), "NSError selector");
            Assert.IsFalse(NSObject.InstancesRespondToSelector("localizedDescription"), "not on NSObject");
            var o = new NSObject();
            Assert.IsTrue(o.RespondsToSelector("valueForKey:"), "instance");
            Assert.IsFalse(o.RespondsToSelector("fly"), "unknown selector");
        }
    }
}

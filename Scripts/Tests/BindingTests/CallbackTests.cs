using System;
using System.Collections.Generic;
using Pexla.Core;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnTests;

namespace BindingTests
{
    // Native callbacks into managed handlers, their removal, and native exceptions.
    public class CallbackTests
    {
        delegate string Echo(long x);

        static object EchoConverter(Delegate handler, Dictionary<string, object> args)
        {
            return ((Echo)handler)((long)args["x"]);
        }

        [Test]
        public static void ACallbackRunsItsHandlerUntilItsHolderIsReleased()
        {
            Hooks.Start();
            var owner = new NSObject();
            string cb = _CallbackCache.Add(EchoConverter, (Echo)(x => "got " + x), owner);
            Assert.AreEqual("got 7", Hooks.PX_test_invokeCallback(cb, "{\"x\":7}"), "first call");
            string holder = Hooks.PX_test_newObject("NSObject", "");
            Hooks.PX_test_holdCallback(holder, cb);
            Hooks.PX_test_release(holder); // the managed reference
            Assert.IsTrue(_CallbackCache.Get(cb) == null, "the holder's release removed the entry");
            Assert.AreEqual(null, Hooks.PX_test_invokeCallback(cb, "{\"x\":8}"), "call after removal");
        }

        [Test]
        public static void AThrowingHandlerIsAnsweredWithNullAndTheNextCallWorks()
        {
            Hooks.Start();
            string bad = _CallbackCache.Add(EchoConverter, (Echo)(x => { throw new InvalidOperationException("handler failed"); }), null);
            Assert.AreEqual(null, Hooks.PX_test_invokeCallback(bad, "{\"x\":1}"), "throwing handler");
            Assert.AreEqual(null, Hooks.PX_test_invokeCallback(bad, "not json"), "malformed arguments");
            string good = _CallbackCache.Add(EchoConverter, (Echo)(x => "ok"), null);
            Assert.AreEqual("ok", Hooks.PX_test_invokeCallback(good, "{\"x\":1}"), "next call");
        }

        [Test]
        public static void ANullHandlerRegistersNothing()
        {
            Hooks.Start();
            int before = _CallbackCache.Count;
            Assert.AreEqual("", _CallbackCache.Add(EchoConverter, null, null), "id");
            Assert.AreEqual(before, _CallbackCache.Count, "entries");
        }

        [Test]
        public static void RemoveOwnerDropsTheOwnersCallbacks()
        {
            Hooks.Start();
            var owner = new NSObject();
            string a = _CallbackCache.Add(EchoConverter, (Echo)(x => "a"), owner);
            string b = _CallbackCache.Add(EchoConverter, (Echo)(x => "b"), owner);
            string other = _CallbackCache.Add(EchoConverter, (Echo)(x => "c"), null);
            _CallbackCache.RemoveOwner(owner);
            Assert.IsTrue(_CallbackCache.Get(a) == null && _CallbackCache.Get(b) == null, "the owner's callbacks");
            Assert.IsTrue(_CallbackCache.Get(other) != null, "another callback");
        }

        [Test]
        public static void ANativeExceptionReachesTheCallerWithItsExactReason()
        {
            Hooks.Start();
            var o = new NSObject();
            Hooks.PX_test_failNext("PX_NSObject_respondsToSelector", "NSInternalInconsistencyException: it broke");
            var e = Assert.Throws<PexlaException>(() => o.RespondsToSelector("init"), "raised");
            Assert.AreEqual("NSInternalInconsistencyException: it broke", e.Message, "message");
            Assert.IsTrue(o.RespondsToSelector("init"), "the next call is clean");
        }

        [Test]
        public static void ACallOnADisposedOrForeignIdIsRefused()
        {
            Hooks.Start();
            var stale = new NSObject(_IosBaseClass.Sentinel, "px0:nothing");
            var e = Assert.Throws<PexlaException>(() => stale.RespondsToSelector("init"), "unknown id");
            Assert.AreEqual("Cached object px0:nothing is invalid", e.Message, "message");
            string image = Hooks.PX_test_newObject("CGImage", "");
            var wrong = new NSObject(_IosBaseClass.Sentinel, image);
            e = Assert.Throws<PexlaException>(() => wrong.RespondsToSelector("init"), "receiver of another class");
            Assert.Contains("unrecognized selector", e.Message, "message");
        }
    }
}

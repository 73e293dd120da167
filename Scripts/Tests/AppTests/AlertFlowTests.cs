using System;
using System.Collections;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;
using Pexla.iOS.Native.UIKit;
using QuarnEngine;

namespace QuarnTests
{
    // The controller's alerts over frames, answered through the binding layer's test hooks
    // (a tap on a button, a cancel by the system), which arrive between frames as on the device.
    public class AlertFlowTests
    {
        [DllImport("__Internal")] static extern int PX_test_tapAlertButton(int index);
        [DllImport("__Internal")] static extern int PX_test_cancelAlert();
        [DllImport("__Internal")] static extern string PX_test_shownAlert();
        [DllImport("__Internal")] static extern string PX_test_callLog();
        [DllImport("__Internal")] static extern void PX_test_clearCallLog();

        static GameAppController App()
        {
            GameAppController app = GameAppController.Instance;
            if (app == null)
            {
                app = new GameObject("App").AddComponent<GameAppController>();
                TextTable.Load(LanguageCode.English);
            }
            return app;
        }

        static void KeepRuntime()
        {
            GameObject runtime = GameObject.Find(_RuntimeInit.RuntimeObjectName);
            if (runtime != null)
                TestRunner.Keep(runtime);
        }

        static IEnumerable Frames(int n)
        {
            for (int i = 0; i < n; i++)
                yield return null;
        }

        delegate void Answer();

        sealed class Counts
        {
            public int confirm, cancel, closed;
        }

        // (what, the answer, confirm runs, cancel runs)
        static readonly object[][] TwoButtonCases = {
            new object[] { "button 1", (Answer)(() => PX_test_tapAlertButton(1)), 1, 0 },
            new object[] { "button 0", (Answer)(() => PX_test_tapAlertButton(0)), 0, 1 },
            new object[] { "a cancel by the system", (Answer)(() => PX_test_cancelAlert()), 0, 1 },
        };

        [Test]
        public static IEnumerator EachAnswerOfATwoButtonAlertRunsItsCallbackOnce()
        {
            GameAppController app = App();
            foreach (object[] c in TwoButtonCases)
            {
                Counts n = new Counts();
                app.ShowConfirmAlert("Out of lives", "Ask your friends?", "Ask", "Later", () => n.confirm++, () => n.cancel++);
                KeepRuntime();
                yield return null;
                Assert.IsTrue(PX_test_shownAlert() != null, c[0] + ": shown");
                ((Answer)c[1])();
                foreach (object step in Frames(3)) yield return step;
                Assert.AreEqual((int)c[2], n.confirm, c[0] + ": confirm runs");
                Assert.AreEqual((int)c[3], n.cancel, c[0] + ": cancel runs");
                Assert.IsTrue(PX_test_shownAlert() == null, c[0] + ": gone");
            }
        }

        // The cancel side is button 0, the confirm side button 1; the B form takes the text
        // table's cancel and OK texts.
        [Test]
        public static IEnumerator TheCancelSideIsTheFirstButton()
        {
            GameAppController app = App();
            PX_test_clearCallLog();
            Counts n = new Counts();
            app.ShowConfirmAlertB("Restore", "Restore your progress?", () => n.confirm++, () => n.cancel++);
            KeepRuntime();
            string log = PX_test_callLog();
            int cancel = log.IndexOf("," + TextTable.Get(TextKeys.AlertCancel) + ")", StringComparison.Ordinal);
            int ok = log.IndexOf("," + TextTable.Get(TextKeys.AlertOk) + ")", StringComparison.Ordinal);
            Assert.IsTrue(cancel >= 0 && ok > cancel, "cancel added before OK: " + log);
            int title = log.IndexOf("Restore", StringComparison.Ordinal);
            Assert.IsTrue(title >= 0 && title < cancel, "title before the buttons");
            yield return null;
            PX_test_tapAlertButton(1);
            foreach (object step in Frames(3)) yield return step;
            Assert.AreEqual(1, n.confirm, "OK confirms");
            Assert.AreEqual(0, n.cancel, "and does not cancel");
        }

        [Test]
        public static IEnumerator AnInfoAlertClosesOnceWithOrWithoutACallback()
        {
            GameAppController app = App();
            app.ShowInfoAlert("Purchase failed", "Nothing was charged.", null);
            KeepRuntime();
            yield return null;
            Assert.AreEqual(1, PX_test_tapAlertButton(0), "the one button");
            foreach (object step in Frames(3)) yield return step;
            Assert.IsTrue(PX_test_shownAlert() == null, "closed without a callback");

            Counts n = new Counts();
            app.ShowInfoAlert("Coins", "50 coins added", () => n.closed++);
            yield return null;
            PX_test_tapAlertButton(0);
            foreach (object step in Frames(3)) yield return step;
            Assert.AreEqual(1, n.closed, "the callback ran once");
        }

        // The start-up delegate only logs a cancel and ignores a dismissal.
        [Test]
        public static IEnumerator TheStartUpDelegateLogsACancel()
        {
            using (LogCapture log = new LogCapture())
            {
                UIAlertView alert = new UIAlertView();
                alert.Title = "t";
                alert.AddButtonWithTitle("x");
                alert.Delegate = new StartupAlertDelegate();
                alert.Show();
                KeepRuntime();
                yield return null;
                PX_test_cancelAlert();
                foreach (object step in Frames(3)) yield return step;
                Assert.IsTrue(log.Has(StartupAlertDelegate.CancelNotice), "logged: " + log.All);
            }
        }
    }
}

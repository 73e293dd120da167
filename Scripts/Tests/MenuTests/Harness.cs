using System.Collections;
using System.Reflection;
using System.Runtime.CompilerServices;
using QuarnEngine;

namespace QuarnTests
{
    static class PlayerHooks
    {
        // A touch of the pointer's finger (0 began, 1 moved, 2 ended) at window points: the next
        // frame's touches and mouse.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PointerTouch(int phase, float x, float y);

        // The shown alert (none: null) and a tap on one of its buttons.
        [System.Runtime.InteropServices.DllImport("__Internal")]
        public static extern string PX_test_shownAlert();

        [System.Runtime.InteropServices.DllImport("__Internal")]
        public static extern int PX_test_tapAlertButton(int index);
    }
}

namespace QuarnTests.Menus
{
    // The menu controller of the scene with the back key scripted: it takes every reference of
    // the scene's own controller, which it replaces, so the screens are the scene's.
    public class ScriptedMenu : MenuController
    {
        public bool escape;
        public bool deviceLarge;
        public int largeSceneLoads;

        protected override bool EscapePressed()
        {
            bool e = escape;
            escape = false;
            return e;
        }

        protected override bool DeviceIsLarge() { return deviceLarge; }

        public override void LoadLargeScreenScene() { largeSceneLoads++; }

        // While set, the steps that leave the scene or reach outside it are recorded by name
        // instead of run.
        public bool recordSteps;
        public readonly System.Collections.Generic.List<string> steps = new System.Collections.Generic.List<string>();

        bool Recorded(string step)
        {
            if (recordSteps)
                steps.Add(step);
            return recordSteps;
        }

        public override void LoadSideScene() { if (!Recorded("LoadSideScene")) base.LoadSideScene(); }
        public override void StartLevelScene() { if (!Recorded("StartLevelScene")) base.StartLevelScene(); }
        public override void ReloadMenuScene() { if (!Recorded("ReloadMenuScene")) base.ReloadMenuScene(); }
        public override void ConnectSocial() { if (!Recorded("ConnectSocial")) base.ConnectSocial(); }
        public override void RestorePurchases() { if (!Recorded("RestorePurchases")) base.RestorePurchases(); }
    }

    // A social network that is logged in, for the screens that need an account.
    public class LoggedInNetwork : SocialNetworkSecond
    {
        public override bool IsLoggedIn() { return true; }
    }

    // A social network that is logged out and could log in.
    public class LoggedOutNetwork : SocialNetworkSecond
    {
        public override bool CanLogIn() { return true; }
    }

    // The analytics events sent while it is installed, as "name:count" (or "name:value:count"
    // with values), with an analytics component of its own in place of the scene's.
    public sealed class EventRecorder : IAnalyticsSink
    {
        public readonly System.Collections.Generic.List<string> events = new System.Collections.Generic.List<string>();
        public bool withValues;
        IAnalyticsSink oldSink;
        VantrelGameAnalytics oldInstance;
        GameObject holder;

        public void Record(string eventName, string value, int count)
        {
            events.Add(withValues ? eventName + ":" + value + ":" + count : eventName + ":" + count);
        }

        public string Events() { return string.Join(",", events.ToArray()); }

        public static EventRecorder Install()
        {
            EventRecorder r = new EventRecorder();
            r.oldSink = VantrelGameAnalytics.sink;
            r.oldInstance = VantrelGameAnalytics.Instance;
            r.holder = new GameObject("Recorded analytics");
            VantrelGameAnalytics.Instance = r.holder.AddComponent<VantrelGameAnalytics>();
            VantrelGameAnalytics.sink = r;
            return r;
        }

        public void Remove()
        {
            VantrelGameAnalytics.sink = oldSink;
            VantrelGameAnalytics.Instance = oldInstance;
            QuarnEngine.Object.Destroy(holder);
        }
    }

    // Keeps the scene from the runner's clean-up after each test: the panels a test opened and
    // what the labels built (the runner takes an object it did not see active at a test's
    // start for one the test made).
    public class SceneKeeper : MonoBehaviour
    {
        void LateUpdate() { SceneKeeping.FrameEnd(); }
    }

    static class Menu
    {
        public static ScriptedMenu menu;

        public static IEnumerator Find()
        {
            if (menu != null)
                yield break;
            MenuController scene = null;
            for (int i = 0; i < 120 && scene == null; i++)
            {
                scene = QuarnEngine.Object.FindObjectOfType<MenuController>();
                if (scene == null)
                    yield return null;
            }
            Assert.IsTrue(scene != null, "the scene's menu controller");
            GameObject keeper = new GameObject("Scene keeper");
            keeper.AddComponent<SceneKeeper>();
            TestRunner.Keep(keeper);
            GameObject o = new GameObject("Scripted menu");
            TestRunner.Keep(o);
            ScriptedMenu copy = o.AddComponent<ScriptedMenu>();
            foreach (FieldInfo f in typeof(MenuController).GetFields(BindingFlags.Public | BindingFlags.Instance))
                f.SetValue(copy, f.GetValue(scene));
            scene.enabled = false;
            scene.CancelInvoke();
            // The map views drive the arrows and screens of the controller that runs.
            if (copy.mapView != null && copy.mapView.menu == scene)
                copy.mapView.menu = copy;
            WorldMap carousel = QuarnEngine.Object.FindObjectOfType<WorldMap>();
            if (carousel != null && carousel.menu == scene)
                carousel.menu = copy;
            menu = copy;
            yield return null;
            yield return null;
        }

        // A screen shown as its callers show it, and its panel given time to pop in.
        public static IEnumerator Show(int id)
        {
            menu.CancelInvoke();
            menu.ShowScreen(id);
            // The panel pops in a quarter of a second after its screen shows.
            yield return Wait(0.35f);
        }

        // A screen's panel popped in and settled at once, and the screen change's input lock
        // passed: its buttons take taps where they stand.
        public static IEnumerator Settle(GameObject panel)
        {
            PopObject pop = panel.GetComponent<PopObject>();
            pop.CancelInvoke();
            pop.Show();
            pop.Step(Time.time + 10.0f);
            yield return Wait(MenuController.ScreenChangeLock + 0.02f);
        }

        // Every alert shown is answered with its first button: an alert takes the screen's
        // touches while it shows.
        public static IEnumerator CloseAlerts()
        {
            for (int i = 0; i < 20 && PlayerHooks.PX_test_shownAlert() != null; i++)
            {
                PlayerHooks.PX_test_tapAlertButton(0);
                yield return null;
            }
            Assert.IsTrue(PlayerHooks.PX_test_shownAlert() == null, "every alert closed");
        }

        public static IEnumerator Wait(float seconds)
        {
            float until = Time.time + seconds;
            for (int i = 0; i < 400 && Time.time <= until; i++)
                yield return null;
        }

        public static Vector3 WindowPoint(Renderer r)
        {
            Vector3 p = ScreenUtil.GetCamera().WorldToScreenPoint(r.bounds.center);
            return new Vector3(p.x, Screen.height - p.y, 0);
        }

        // Press at one window point and release at another, a frame apart.
        public static IEnumerator Drag(Vector3 from, Vector3 to)
        {
            PlayerHooks.PointerTouch(0, from.x, from.y);
            yield return null;
            yield return null;
            PlayerHooks.PointerTouch(1, to.x, to.y);
            yield return null;
            PlayerHooks.PointerTouch(2, to.x, to.y);
            yield return null;
            yield return null;
        }

        public static IEnumerator Tap(Renderer r)
        {
            Assert.IsTrue(r != null && r.gameObject.activeInHierarchy, "a shown button to tap: " + (r != null ? r.name : "none"));
            Vector3 p = WindowPoint(r);
            yield return Drag(p, p);
        }

        public static IEnumerator Escape()
        {
            menu.escape = true;
            yield return null;
            yield return null;
            // A screen without an input operation leaves the key unread.
            menu.escape = false;
        }

        // Runs a test's steps, then one frame more, also when a step fails: what the last step
        // made is seen by the keeper before the runner's clean-up. A step that yields an
        // enumerator runs it in place.
        public static IEnumerator Guard(IEnumerator steps)
        {
            SceneKeeping.Enter();
            System.Exception failure = null;
            System.Collections.Generic.Stack<IEnumerator> stack = new System.Collections.Generic.Stack<IEnumerator>();
            stack.Push(steps);
            while (stack.Count > 0)
            {
                IEnumerator top = stack.Peek();
                try
                {
                    if (!top.MoveNext())
                    {
                        stack.Pop();
                        continue;
                    }
                }
                catch (System.Exception e)
                {
                    failure = e;
                    break;
                }
                IEnumerator nested = top.Current as IEnumerator;
                if (nested != null)
                    stack.Push(nested);
                else
                    yield return top.Current;
            }
            SceneKeeping.KeepAtFrameEnd();
            yield return null;
            SceneKeeping.Leave();
            if (failure != null)
                throw new System.Exception(failure.GetType().Name + ": " + failure.Message + "\n" + failure.StackTrace);
        }

        // An application controller and a social hub whose network 1 is logged in; destroy the
        // object returned to log out.
        public static GameObject LoggedIn() { return Account<LoggedInNetwork>(); }

        // The same with network 1 logged out but able to log in.
        public static GameObject LoggedOut() { return Account<LoggedOutNetwork>(); }

        static GameObject Account<T>() where T : SocialNetworkSecond
        {
            GameObject o = new GameObject("Logged in");
            T network = o.AddComponent<T>();
            network.socialType = SocialType.Primary;
            o.AddComponent<SocialHub>();
            // Singletons gather the components of their own object: the controller has its own.
            GameObject app = new GameObject("Logged in app");
            app.transform.parent = o.transform;
            app.AddComponent<GameAppController>();
            return o;
        }

        // A fresh player's game state: lives and coins, no progress, every setting on.
        public static void FreshState(int lives, int coins)
        {
            GameState.Load();
            GameState.lives = lives;
            GameState.coins = coins;
            GameState.hintState = -1;
            GameState.gateStage = -1;
            GameState.boosterB1 = GameState.boosterB2 = GameState.boosterB3 = 0;
            GameState.preBoosterOn1 = GameState.preBoosterOn2 = GameState.preBoosterOn3 = false;
            GameState.autoLanguage = true;
            for (int i = 0; i < GameState.levelStars.Length; i++)
                GameState.levelStars[i] = 0;
        }
    }
}

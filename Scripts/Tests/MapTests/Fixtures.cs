using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests.Map
{
    // What the map tests share: small objects with a quad, a level-path page with fifteen slots,
    // and the game state they change, put back after each test.
    static class Fixtures
    {
        public static GameObject Quad(string name, Transform parent, Vector3 local)
        {
            GameObject o = new GameObject(name);
            Mesh mesh = new Mesh();
            mesh.vertices = new[] { new Vector3(-0.5f, -0.5f, 0), new Vector3(0.5f, -0.5f, 0), new Vector3(-0.5f, 0.5f, 0), new Vector3(0.5f, 0.5f, 0) };
            mesh.colors = new[] { Color.white, Color.white, Color.white, Color.white };
            mesh.triangles = new[] { 0, 2, 1, 3, 1, 2 };
            o.AddComponent<MeshFilter>().mesh = mesh;
            o.AddComponent("MeshRenderer");
            if (parent != null)
                o.transform.parent = parent;
            o.transform.localPosition = local;
            return o;
        }

        public static Transform Root(string name, Transform parent)
        {
            Transform t = new GameObject(name).transform;
            t.parent = parent;
            t.localPosition = Vector3.zero;
            return t;
        }

        // A page whose fifteen slots each hold a quad with three star quads, whose markers and
        // labels are quads too, with friend slots and a gate; started (slots built) at once.
        public static LevelPathView Page(MapEpisodeView view)
        {
            GameObject o = new GameObject("Path page");
            LevelPathView page = o.AddComponent<LevelPathView>();
            Transform t = o.transform;
            page.labelRoot = Root("labels", t);
            page.markerRoot = Root("markers", t);
            page.slotRoot = Root("slots", t);
            page.friendRoot = Root("friends", t);
            page.gateRoot = Root("gate", t);
            Quad("gate object", page.gateRoot, Vector3.zero);
            for (int i = 0; i < LevelPathView.SlotCount; i++)
            {
                Quad("label " + i, page.labelRoot, Vector3.zero);
                Quad("marker " + i, page.markerRoot, Vector3.zero);
                Transform slot = Quad("slot " + i, page.slotRoot, Vector3.zero).transform;
                for (int s = 0; s < 3; s++)
                    Quad("star " + s, slot, Vector3.zero);
                Transform friend = Root("friend " + i, page.friendRoot);
                for (int f = 0; f < 2; f++)
                    Quad("picture", Quad("frame " + f, friend, Vector3.zero).transform, Vector3.zero);
            }
            page.episodeView = view;
            page.BuildSlots();
            return page;
        }

        public static string Active(Transform root)
        {
            string s = "";
            for (int i = 0; i < root.childCount; i++)
                s += root.GetChild(i).gameObject.activeSelf ? "1" : "0";
            return s;
        }

        public static string Enabled(Transform root)
        {
            string s = "";
            for (int i = 0; i < root.childCount; i++)
                s += root.GetChild(i).GetComponent<Renderer>().enabled ? "1" : "0";
            return s;
        }

        public static string Stars(Transform slot)
        {
            string s = "";
            for (int j = slot.childCount - 3; j < slot.childCount; j++)
                s += slot.GetChild(j).GetComponent<Renderer>().enabled ? "1" : "0";
            return s;
        }
    }

    // The game state a test changes, put back when it ends.
    sealed class KeptState : System.IDisposable
    {
        readonly int level = GameState.level, unlocked = GameState.unlockedLevel, gate = GameState.gateStage, count = GameState.levelCount;
        readonly int lives = GameState.lives, extra = GameState.extraLivesOwned, flagB = GameState.continueOfferMode, min = GameState.minLevel;
        readonly int[] stars = (int[])GameState.levelStars.Clone();
        readonly int returnEpisode = MenuController.returnEpisode;

        public void Dispose()
        {
            GameState.level = level;
            GameState.unlockedLevel = unlocked;
            GameState.gateStage = gate;
            GameState.levelCount = count;
            GameState.lives = lives;
            GameState.extraLivesOwned = extra;
            GameState.continueOfferMode = flagB;
            GameState.minLevel = min;
            GameState.levelStars = stars;
            MenuController.returnEpisode = returnEpisode;
            MeshAnimation.frozen = false;
        }
    }
}

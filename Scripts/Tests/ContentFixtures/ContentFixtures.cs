using System;
using System.Collections.Generic;
using QuarnEngine;

#pragma warning disable 649

// Scripts of the test bundle (Data/TestBundle): what its scenes, prefabs and scriptable
// objects carry, and what the bundle builder's own tests describe.
namespace QuarnTests.Content
{
    public enum Mood : byte { Calm = 1, Bright = 7 }
    public enum Phase { First = 1, Far = 70000 }

    [Serializable]
    public class Entry
    {
        public int id;
        public string label;
        public Vector2 at;
        public Peer peer;
    }

    [Serializable]
    public class Settings
    {
        public float speed;
        public Entry entry;
        public List<Entry> entries;
    }

    // One field of every stored kind, alone, nested, and in arrays and lists.
    public class EveryKind : MonoBehaviour
    {
        public bool flag;
        public byte small;
        public int count;
        public float ratio;
        public double precise;
        public string text;
        public Mood mood;
        public Phase phase;
        public Vector2 v2;
        public Vector3 v3;
        public Vector4 v4;
        public Rect rect;
        public Quaternion rotation;
        public Matrix4x4 matrix;
        public Bounds bounds;
        public Color color;
        public Color32 color32;
        public LayerMask mask;
        public AnimationCurve curve;
        public Gradient gradient;
        public RectOffset offset;
        public GUIStyle style;

        public Texture2D texture;
        public Material material;
        public Peer peer;
        public GameObject target;
        public Transform place;
        public EveryKind self;

        public Settings settings;

        public bool[] flags;
        public byte[] bytes;
        public int[] numbers;
        public List<float> ratios;
        public string[] words;
        public List<string> names;
        public Mood[] moods;
        public List<Phase> phases;
        public Vector2[] points2;
        public List<Vector3> points3;
        public Vector4[] points4;
        public Quaternion[] rotations;
        public Matrix4x4[] matrices;
        public List<Color> colors;
        public Color32[] colors32;
        public Rect[] rects;
        public LayerMask[] masks;
        public RectOffset[] offsets;
        public List<GUIStyle> styles;
        public Peer[] peers;
        public List<GameObject> targets;
        public Texture2D[] textures;
        public Entry[] entries;
        public List<Settings> settingsList;
    }

    // Another script that fields refer to, and that refers back.
    public class Peer : MonoBehaviour
    {
        public int number;
        public EveryKind back;
    }

    // A scriptable object: a script asset's data standing alone.
    public class Palette : ScriptableObject
    {
        public string title;
        public Color[] swatches;
        public Palette next;
    }

    // A prefab's two scripts that refer to each other and to a child of the prefab.
    public class PairHead : MonoBehaviour
    {
        public PairTail tail;
        public Transform child;
        public GameObject childObject;
        public Material outside;
    }

    public class PairTail : MonoBehaviour
    {
        public PairHead head;
        public int weight;
    }

    // A cell of a row made by a repeat: its index and its neighbour.
    public class Cell : MonoBehaviour
    {
        public int index;
        public float offset;
        public Cell next;
    }

    // Moves its object to `position` and tints its material when it starts (the placement demo).
    public class Placer : MonoBehaviour
    {
        public Vector3 position;
        public float scale = 1;

        void Start()
        {
            transform.localPosition = position;
            transform.localScale = new Vector3(scale, scale, scale);
        }
    }

    // Loads the scene `next` after `frames` frames.
    public class SceneSwitch : MonoBehaviour
    {
        public string next;
        public int frames;
        int m_Seen;

        void Update()
        {
            if (++m_Seen == frames)
                Application.LoadLevel(next);
        }
    }

    // Moves its object round a circle about `centre` by `step` radians a frame, counting
    // frames rather than time so a headless run draws the same path at any frame rate.
    public class Orbit : MonoBehaviour
    {
        public Vector3 centre;
        public float radius = 1;
        public float step = 0.1f;
        int m_Frame;

        void Update()
        {
            float angle = step * m_Frame++;
            transform.localPosition = centre + new Vector3(radius * (float)Math.Cos(angle), radius * (float)Math.Sin(angle), 0);
        }
    }

    // Stores as many bytes as a transform without children (the load benchmark's pair).
    public class Sized : MonoBehaviour
    {
        public Vector3 a;
        public Vector3 b;
        public Vector3 c;
    }

    // Not a script: the builder refuses a script component of these.
    public class PlainClass
    {
        public int value;
    }

    public abstract class AbstractScript : MonoBehaviour
    {
        public int value;
    }

    // Drives the Legacy scene's Animation: plays the fade alongside the default clip, cross-fades
    // to "Hop" at frame 30 and counts the "Hop" event's calls with their argument.
    public class LegacyCrossFade : MonoBehaviour
    {
        public int crossFadeFrame = 30;
        public float fadeLength = 0.3f;
        public int frame;
        public int hops;
        public float lastHop;

        void Start() { GetComponent<Animation>().Blend("Fade", 1.0f, 0.0f); }

        void Update()
        {
            if (++frame == crossFadeFrame)
                GetComponent<Animation>().CrossFade("Hop", fadeLength);
        }

        void Hopped(float value)
        {
            hops++;
            lastHop = value;
        }
    }
}

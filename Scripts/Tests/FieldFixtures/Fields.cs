using System;
using System.Collections.Generic;
using QuarnEngine;

#pragma warning disable 169, 414, 649, 219

// Script classes of the stored-field tests: each pins which fields are stored and in which form.
namespace QuarnTests.Fields
{
    public enum ByteEnum : byte { A = 1, B = 2 }
    public enum IntEnum { A = 1, B = 0x10203 }
    public enum ShortEnum : short { A = 1 }

    public class Qualification : MonoBehaviour
    {
        public int a = 1;
        int b = 2;
        [SerializeField] int c = 3;
        protected int d = 4;
        internal int e = 5;
        public static int s = 6;
        public readonly int r = 7;
        public const int k = 8;
        [NonSerialized] public int n = 9;
        public long l = 10;
        public short sh = 11;
        public uint u = 12;
        public sbyte sb = 13;
        public char ch = 'x';
        public object o = null;
        public int[,] md = null;
        public Action del = null;
        public ShortEnum e16 = ShortEnum.A;
        public int after = 14;
    }

    [SerializePrivateVariables]
    public class AllPrivate : MonoBehaviour
    {
        int x = 1;
        protected int y = 2;
    }

    public class BaseScript : MonoBehaviour
    {
        public int baseField = 1;
    }

    public class DerivedScript : BaseScript
    {
        public int derivedField = 2;
    }

    public class Kinds : MonoBehaviour
    {
        public bool flag = true;
        public int i = 0x01020304;
        public byte b1 = 5;
        public byte b2 = 6;
        public bool flag2 = true;
        public double d = 1.5;
        public float f = 2.5f;
        public string s = "h\u00e9";
        public Vector2 v2 = new Vector2(1, 2);
        public Vector3 v3 = new Vector3(3, 4, 5);
        public Vector4 v4 = new Vector4(6, 7, 8, 9);
        public Rect rect = new Rect(10, 11, 12, 13);
        public Quaternion q = new Quaternion(0.5f, 0.25f, 0.125f, 1);
        public Matrix4x4 m;
        public Bounds bounds = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 4, 6));
        public Color color = new Color(0.25f, 0.5f, 0.75f, 1);
        public Color32 color32 = new Color32(1, 2, 3, 4);
        public LayerMask mask = 0x40;
        public ByteEnum byteEnum = ByteEnum.B;
        public IntEnum intEnum = IntEnum.B;

        public Kinds() { m[0, 1] = 5; }
    }

    public class Strings : MonoBehaviour
    {
        public string text = "a\u0000b";
        public string none = null;
        public string lone = "\ud800";
    }

    public class Holders : MonoBehaviour
    {
        public AnimationCurve curve = null;
        public Gradient gradient = null;
        public RectOffset offset = null;
        public GUIStyle style = null;
    }

    [Serializable]
    public class Inner
    {
        public int x = 7;
        public Inner self;
        public string label = "in";
    }

    public class WithNested : MonoBehaviour
    {
        public Inner inner = null;
        public NotSerializable skipped = null;
        public int after = 3;
    }

    public class NotSerializable
    {
        public int y = 1;
    }

    [Serializable]
    public class ChainA
    {
        public int before = 1;
        public ChainB b;
        public int after = 2;
    }

    [Serializable]
    public class ChainB
    {
        public int before = 3;
        public ChainA a;
        public int after = 4;
    }

    public class Deep : MonoBehaviour
    {
        public ChainA root;
        public int last = 9;
    }

    public class Refs : MonoBehaviour
    {
        public GameObject go;
        public Transform transform2;
        public Refs other;
        public Kinds kinds;
    }

    [Serializable]
    public class Item
    {
        public int value;
        public Item() {}
    }

    public class Arrays : MonoBehaviour
    {
        public int[] ints = new int[] { 1, 2, 3 };
        public byte[] bytes = new byte[] { 1, 2, 3, 4, 5 };
        public bool[] bools = new bool[] { true, false };
        public List<int> list = MakeList();
        public List<float> nullFloats = null;
        public List<double> nullDoubles = null;
        public double[] doubles = new double[] { 1 };
        public Bounds[] boxes = new Bounds[1];
        public long[] longs = new long[] { 1 };
        public Dictionary<int, int> map = new Dictionary<int, int>();
        public List<ShortEnum> shorts = new List<ShortEnum>();
        public string[] texts = new string[] { "x", null };
        public Matrix4x4[] matrices = new Matrix4x4[1];
        public int after = 77;

        static List<int> MakeList()
        {
            List<int> l = new List<int>(8);
            l.Add(10); l.Add(20); l.Add(30);
            return l;
        }
    }

    public class ObjectArrays : MonoBehaviour
    {
        public GameObject[] objects;
        public Transform[] transforms;
        public GUIStyle[] styles;
        public RectOffset[] offsets;
        public List<Item> items;
        public Item[] plain;
    }

    [Serializable]
    public class DeepArrayHolder
    {
        public ChainA a;
    }

    // A nested-object array inside an object at depth 8 is left out; later fields stay.
    [Serializable]
    public class Level
    {
        public Level2 next;
    }
    [Serializable] public class Level2 { public Level3 next; }
    [Serializable] public class Level3 { public Level4 next; }
    [Serializable] public class Level4 { public Level5 next; }
    [Serializable] public class Level5 { public Level6 next; }
    [Serializable] public class Level6 { public Level7 next; }
    [Serializable] public class Level7 { public Level8 next; }
    [Serializable] public class Level8 { public Item[] items = new Item[] { new Item() }; public int tail = 5; }

    public class DeepArray : MonoBehaviour
    {
        public Level level;
    }
}

namespace QuarnTests.Fields
{
    // Twenty fields of mixed kinds, for the stored-field benchmark.
    public class Mixed20 : MonoBehaviour
    {
        public int i0 = 1, i1 = 2, i2 = 3, i3 = 4, i4 = 5;
        public float f0 = 1, f1 = 2, f2 = 3, f3 = 4, f4 = 5;
        public bool b0 = true, b1 = false;
        public byte y0 = 7;
        public string s0 = "alpha", s1 = "beta";
        public Vector3 v0 = new Vector3(1, 2, 3), v1 = new Vector3(4, 5, 6);
        public Color c0 = new Color(1, 0, 0, 1);
        public Quaternion q0 = new Quaternion(0, 0, 0, 1);
        public double d0 = 2.5;
    }
}

using System.Runtime.InteropServices;

#pragma warning disable 649

namespace QuarnEngine
{
    // Four float channels; each channel formula is evaluated in double and stored as a float.
    [StructLayout(LayoutKind.Sequential)]
    public struct Color
    {
        public float r;
        public float g;
        public float b;
        public float a;

        public Color(float r, float g, float b, float a) { this.r = r; this.g = g; this.b = b; this.a = a; }
        public Color(float r, float g, float b) { this.r = r; this.g = g; this.b = b; a = 1.0f; }

        public static Color red { get { return new Color(1, 0, 0, 1); } }
        public static Color white { get { return new Color(1, 1, 1, 1); } }

        public static Color Lerp(Color a, Color b, float t)
        {
            t = Mathf.Clamp01(t);
            return new Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
        }

        public static Color operator *(Color a, Color b) { return new Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }
        public static Color operator *(Color a, float d) { return new Color(a.r * d, a.g * d, a.b * d, a.a * d); }

        public static implicit operator Vector4(Color c) { return new Vector4(c.r, c.g, c.b, c.a); }

        public override int GetHashCode() { return Vector4.Hash(r, g, b, a); }

        public override bool Equals(object other)
        {
            if (!(other is Color))
                return false;
            Color c = (Color)other;
            return Vector4.Same(r, g, b, a, c.r, c.g, c.b, c.a);
        }

        public override string ToString() { return TextFormat.Format("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", new object[] { r, g, b, a }); }
    }

    // Four byte channels.
    [StructLayout(LayoutKind.Sequential)]
    public struct Color32
    {
        public byte r;
        public byte g;
        public byte b;
        public byte a;

        public Color32(byte r, byte g, byte b, byte a) { this.r = r; this.g = g; this.b = b; this.a = a; }

        // Clamped, scaled by 255 and truncated: never wraps (a NaN channel gives 0).
        public static implicit operator Color32(Color c)
        {
            return new Color32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
        }

        static byte ToByte(float channel)
        {
            float scaled = Mathf.Clamp01(channel) * 255.0f;
            return scaled >= 0 ? (byte)(uint)scaled : (byte)0;
        }

        public override string ToString() { return TextFormat.Format("RGBA({0}, {1}, {2}, {3})", new object[] { r, g, b, a }); }
    }

    // An axis-aligned box by its centre and half size.
    [StructLayout(LayoutKind.Sequential)]
    public struct Bounds
    {
        Vector3 m_Center;
        Vector3 m_Extents;

        public Bounds(Vector3 center, Vector3 size)
        {
            m_Center = center;
            m_Extents = size * 0.5f;
        }

        public Vector3 center { get { return m_Center; } }
        public Vector3 extents { get { return m_Extents; } }
        public Vector3 min { get { return m_Center - m_Extents; } }
        public Vector3 max { get { return m_Center + m_Extents; } }

        public override int GetHashCode() { return m_Center.GetHashCode() ^ m_Extents.GetHashCode() << 2; }

        public override bool Equals(object other)
        {
            if (!(other is Bounds))
                return false;
            Bounds b = (Bounds)other;
            return m_Center.Equals(b.m_Center) && m_Extents.Equals(b.m_Extents);
        }

        public override string ToString() { return TextFormat.Format("Center: {0}, Extents: {1}", new object[] { m_Center, m_Extents }); }
    }

    // The skinning weights of one vertex.
    [StructLayout(LayoutKind.Sequential)]
    public struct BoneWeight
    {
        float m_Weight0;
        float m_Weight1;
        float m_Weight2;
        float m_Weight3;
        int m_BoneIndex0;
        int m_BoneIndex1;
        int m_BoneIndex2;
        int m_BoneIndex3;

        public float weight0 { get { return m_Weight0; } }
        public float weight1 { get { return m_Weight1; } }
        public float weight2 { get { return m_Weight2; } }
        public float weight3 { get { return m_Weight3; } }
        public int boneIndex0 { get { return m_BoneIndex0; } }
        public int boneIndex1 { get { return m_BoneIndex1; } }
        public int boneIndex2 { get { return m_BoneIndex2; } }
        public int boneIndex3 { get { return m_BoneIndex3; } }

        public override int GetHashCode()
        {
            return m_BoneIndex0 ^ m_BoneIndex1 << 2 ^ m_BoneIndex2 >> 2 ^ m_BoneIndex3 >> 1
                 ^ FloatBits.Of(m_Weight0) << 5 ^ FloatBits.Of(m_Weight1) << 4 ^ FloatBits.Of(m_Weight2) >> 4 ^ FloatBits.Of(m_Weight3) >> 3;
        }

        public override bool Equals(object other)
        {
            if (!(other is BoneWeight))
                return false;
            BoneWeight w = (BoneWeight)other;
            return m_BoneIndex0 == w.m_BoneIndex0 && m_BoneIndex1 == w.m_BoneIndex1 && m_BoneIndex2 == w.m_BoneIndex2 && m_BoneIndex3 == w.m_BoneIndex3
                && new Vector4(m_Weight0, m_Weight1, m_Weight2, m_Weight3).Equals(new Vector4(w.m_Weight0, w.m_Weight1, w.m_Weight2, w.m_Weight3));
        }
    }
}

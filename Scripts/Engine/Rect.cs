using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace QuarnEngine
{
    // A float rectangle by its left-top corner and size.
    [StructLayout(LayoutKind.Sequential)]
    public struct Rect
    {
        float m_XMin;
        float m_YMin;
        float m_Width;
        float m_Height;

        public Rect(float left, float top, float width, float height)
        {
            m_XMin = left;
            m_YMin = top;
            m_Width = width;
            m_Height = height;
        }

        public Rect(Rect source)
        {
            m_XMin = source.m_XMin;
            m_YMin = source.m_YMin;
            m_Width = source.m_Width;
            m_Height = source.m_Height;
        }

        public static Rect MinMaxRect(float left, float top, float right, float bottom)
        {
            return new Rect(left, top, right - left, bottom - top);
        }

        public float x { get { return m_XMin; } set { m_XMin = value; } }
        public float y { get { return m_YMin; } set { m_YMin = value; } }
        public float width { get { return m_Width; } set { m_Width = value; } }
        public float height { get { return m_Height; } set { m_Height = value; } }
        public float xMin { get { return m_XMin; } }
        public float yMin { get { return m_YMin; } }
        public float xMax { get { return m_Width + m_XMin; } }
        public float yMax { get { return m_Height + m_YMin; } }
        public Vector2 center { get { return new Vector2(x + m_Width / 2f, y + m_Height / 2f); } }

        // Inclusive of the left and top edges, exclusive of the right and bottom ones.
        public bool Contains(Vector2 point)
        {
            return point.x >= xMin && point.x < xMax && point.y >= yMin && point.y < yMax;
        }

        public bool Contains(Vector3 point)
        {
            return point.x >= xMin && point.x < xMax && point.y >= yMin && point.y < yMax;
        }

        public override int GetHashCode()
        {
            return FloatBits.Of(x) ^ FloatBits.Of(width) << 2 ^ FloatBits.Of(y) >> 2 ^ FloatBits.Of(height) >> 1;
        }

        public override bool Equals(object other)
        {
            if (!(other is Rect))
                return false;
            Rect r = (Rect)other;
            return FloatBits.Same(x, r.x) && FloatBits.Same(y, r.y) && FloatBits.Same(width, r.width) && FloatBits.Same(height, r.height);
        }

        public override string ToString()
        {
            return TextFormat.Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", new object[] { x, y, width, height });
        }
    }

    // Integer margins held in an engine record: the script's own when it made the offset, else
    // the record inside the GUI style that owns it.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class RectOffset
    {
        internal IntPtr m_Ptr;
        readonly GUIStyle m_SourceStyle;

        public RectOffset() { Init(); }

        public RectOffset(int left, int right, int top, int bottom)
        {
            Init();
            this.left = left;
            this.right = right;
            this.top = top;
            this.bottom = bottom;
        }

        internal RectOffset(GUIStyle sourceStyle, IntPtr source)
        {
            m_SourceStyle = sourceStyle;
            m_Ptr = source;
        }

        ~RectOffset()
        {
            if (m_SourceStyle == null)
                Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        public extern int left
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int right
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int top
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int bottom
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int horizontal { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int vertical { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Rect Add(Rect rect)
        {
            Rect value;
            INTERNAL_CALL_Add(out value, this, ref rect);
            return value;
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Add(out Rect value, RectOffset self, ref Rect rect);

        public Rect Remove(Rect rect)
        {
            Rect value;
            INTERNAL_CALL_Remove(out value, this, ref rect);
            return value;
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Remove(out Rect value, RectOffset self, ref Rect rect);

        public override string ToString()
        {
            return TextFormat.Format("RectOffset (l:{0} r:{1} t:{2} b:{3})", new object[] { left, right, top, bottom });
        }
    }

    // A half line: the direction is normalised when the ray is made.
    [StructLayout(LayoutKind.Sequential)]
    public struct Ray
    {
        Vector3 m_Origin;
        Vector3 m_Direction;

        public Ray(Vector3 origin, Vector3 direction)
        {
            m_Origin = origin;
            m_Direction = direction.normalized;
        }

        public Vector3 origin { get { return m_Origin; } }
        public Vector3 direction { get { return m_Direction; } }

        public override string ToString() { return TextFormat.Format("Origin: {0}, Dir: {1}", new object[] { m_Origin, m_Direction }); }
    }
}

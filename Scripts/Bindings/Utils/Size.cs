namespace Pexla.Utils
{
    // A size of two 32-bit floats, width then height, as the native side's size form carries it.
    public struct Size
    {
        public float width;
        public float height;

        public Size(float width, float height)
        {
            this.width = width;
            this.height = height;
        }

        public override string ToString() { return "(" + width + ", " + height + ")"; }
    }
}

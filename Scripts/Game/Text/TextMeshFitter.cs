using System.Text;
using QuarnEngine;

// Makes the text of the bitmap label beside it fit a box: wraps it word by word at the box
// width, or shrinks it, breaking it in two near its middle when shrinking would go below
// minScale. The box is in screen pixels at the reference UI scale.
public class TextMeshFitter : MonoBehaviour
{
    public const float RefitDelay = 0.01f;

    public TextMesh[] linkedTexts;
    public TextMesh textMesh;
    public BitmapText bitmapText;
    public string sourceText;
    public Vector2 boxSize = new Vector2(500, 250);
    public bool wrapLines = true;
    public float minScale = 0.5f;
    public bool wrapping = true;
    public bool hasTextMesh;
    public bool hasBitmapText;
    public float baseSize;
    public bool initialised;
    public float lastResetTime;

    void Start()
    {
        if (!initialised)
            Init();
    }

    public void Init()
    {
        initialised = true;
        boxSize *= ScreenUtil.GetUiScale();
        bitmapText = GetComponent<BitmapText>();
        if (bitmapText != null)
        {
            hasBitmapText = true;
            sourceText = bitmapText.text;
            baseSize = bitmapText.size;
        }
    }

    float BoxWidth { get { return boxSize.x * ScreenUtil.worldPerPixel; } }

    public void SetText(bool keepSource)
    {
        if (!initialised)
            Init();
        if (!hasBitmapText)
            return;
        if (!keepSource)
            sourceText = bitmapText.text;
        wrapping = wrapLines;
        if (wrapping)
            WrapBitmap();
        else
            FitBitmap(true);
    }

    public void Refit() { SetText(false); }

    public void RequestRefit()
    {
        if (!initialised)
            return;
        if (hasBitmapText)
            Invoke("Refit", RefitDelay);
    }

    public void Restore()
    {
        if (!hasBitmapText)
            return;
        sourceText = bitmapText.text;
        bitmapText.size = baseSize;
        bitmapText.Refresh(false);
    }

    string[] Words() { return (sourceText ?? "").Split(TextTable.WordSeparator[0]); }

    void WrapBitmap()
    {
        string[] words = Words();
        string committed = "";
        for (int i = 0; i < words.Length; i++)
        {
            string candidate = (i > 0 ? committed + TextTable.WordSeparator : committed) + words[i];
            bitmapText.text = candidate;
            bitmapText.Refresh(true);
            if (bitmapText.extent.x > BoxWidth)
                candidate = committed + TextTable.LineBreakText + words[i];
            committed = candidate;
        }
        bitmapText.text = committed;
        bitmapText.Refresh(true);
    }

    void FitBitmap(bool allowWrap)
    {
        float ratio = bitmapText.extent.x / BoxWidth;
        if (1 / ratio < minScale && allowWrap)
        {
            WrapBitmapInTwo();
            return;
        }
        bitmapText.size = Mathf.Clamp(bitmapText.size / ratio, 0, 1);
        bitmapText.Refresh(true);
    }

    void WrapBitmapInTwo()
    {
        int half = (sourceText ?? "").Length / 2;
        string[] words = Words();
        StringBuilder result = new StringBuilder();
        bool broken = false;
        for (int i = 0; i < words.Length; i++)
        {
            if (i > 0)
            {
                bool breakHere = !broken && result.Length + TextTable.WordSeparator.Length + words[i].Length > half;
                result.Append(breakHere ? TextTable.LineBreakText : TextTable.WordSeparator);
                broken |= breakHere;
            }
            else if (words[i].Length > half)
            {
                result.Append(TextTable.LineBreakText);
                broken = true;
            }
            result.Append(words[i]);
        }
        bitmapText.text = result.ToString();
        bitmapText.Refresh(false);
        FitBitmap(false);
    }
}

using System.Collections.Generic;
using System.Text;
using QuarnEngine;

// Makes the text of the label beside it fit a box, for the engine's text mesh or a bitmap
// label. A text mesh is wrapped to a budget of characters per line and shrunk in 2.5 % steps
// until its bounds fit (falling back to wrapping when shrinking alone would go below
// minScale), and ends no larger than its linked labels. A bitmap label is wrapped word by word
// at the box width, or shrunk, breaking it in two near its middle when shrinking would go below
// minScale. The box is in screen pixels at the reference UI scale. No fit takes a label below
// floorScale of its base size: a box that the text cannot meet leaves it there, readable,
// rather than shrinking it to nothing or past zero. A text fitted to its panel (FitBoxToPanel)
// also keeps its lines at least readablePixels high on the screen: on a small screen, where
// the panel draws its base size smaller than that, it starts larger and wraps to its box.
public class TextMeshFitter : MonoBehaviour
{
    public const float RefitDelay = 0.01f;
    public const string refitOperation = "Refit";
    const int stepLimit = 1000;
    public const float floorScale = 0.25f;
    // The least height, in screen pixels, of a line of a text fitted to its panel.
    public const float readablePixels = 11.0f;
    const float resetInterval = 0.01f;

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
        textMesh = GetComponent<TextMesh>();
        if (textMesh != null)
        {
            hasTextMesh = true;
            sourceText = textMesh.text;
            baseSize = textMesh.characterSize;
            SetText(false);
            return;
        }
        bitmapText = GetComponent<BitmapText>();
        if (bitmapText != null)
        {
            hasBitmapText = true;
            sourceText = bitmapText.text;
            baseSize = bitmapText.size;
        }
    }

    // The box as the scene gives it, in pixels at the interface's scale 1 (kept at the first fit
    // to a panel).
    Vector2 layoutBox;

    // Fits the box to a text standing in a panel that is laid out in the phone layout's world
    // units and hangs under a holder (null: none) that scales it to the screen. A screen of
    // another shape draws that layout at fewer pixels than the interface's scale (on a 768 x 1024
    // or a 320 x 480 screen a text kept to the interface's scale ran into the icon beside it),
    // and a landscape screen's holder shrinks the panel: the box shrinks with both.
    public void FitBoxToPanel(Transform holder)
    {
        if (!initialised)
            Init();
        if (layoutBox.x <= 0.0f)
            layoutBox = boxSize / ScreenUtil.GetUiScale();
        float phone = 1.8f / 1136.0f / ScreenUtil.worldPerPixel;
        // The holder's own scale, not the leftover of a pop cut short at or above it.
        float held = 1.0f;
        if (holder != null)
            AtFullSize(holder, () => held = holder.lossyScale.x);
        boxSize = layoutBox * Mathf.Min(ScreenUtil.GetUiScale(), phone) * held;
        keepReadable = true;
    }

    // Set by FitBoxToPanel: no fit takes the text below readableSize, and one that starts
    // below it starts there.
    public bool keepReadable;
    float readableSize;

    // The character size at which a line of the text is readablePixels high on the screen
    // (0 when not kept readable or not measurable), measured on the text as it stands.
    float ReadableSize()
    {
        if (!keepReadable || !(ScreenUtil.worldPerPixel > 0.0f))
            return 0.0f;
        string shown = textMesh.text ?? "";
        int lines = 1;
        for (int i = shown.IndexOf(TextTable.LineBreakText); i >= 0; i = shown.IndexOf(TextTable.LineBreakText, i + 1))
            lines++;
        float linePixels = 2.0f * HalfExtent().y / lines / ScreenUtil.worldPerPixel;
        if (!(linePixels > 0.0f))
            return 0.0f;
        return textMesh.characterSize * readablePixels / linePixels;
    }

    public float BoxWidth { get { return boxSize.x * ScreenUtil.worldPerPixel; } }
    public float BoxHeight { get { return boxSize.y * ScreenUtil.worldPerPixel; } }

    public void SetText(bool keepSource)
    {
        if (!initialised)
            Init();
        if (hasTextMesh)
        {
            if (!keepSource)
                sourceText = textMesh.text;
            wrapping = wrapLines;
            lastResetTime = Time.time;
            textMesh.characterSize = baseSize;
            ResetLinked();
            if (keepReadable)
                textMesh.text = sourceText ?? "";
            readableSize = ReadableSize();
            textMesh.characterSize = Mathf.Max(baseSize, readableSize);
            if (wrapping)
                Wrap();
            Fit();
            return;
        }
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
        if (hasTextMesh)
            SetText(false);
        else if (hasBitmapText)
            Invoke(refitOperation, RefitDelay);
    }

    public void Restore()
    {
        if (hasTextMesh)
        {
            sourceText = textMesh.text;
            textMesh.characterSize = baseSize;
            return;
        }
        if (!hasBitmapText)
            return;
        sourceText = bitmapText.text;
        bitmapText.size = baseSize;
        bitmapText.Refresh(false);
    }

    // Puts the base size back, at most once within a frame, so that fitters linking each other
    // do not undo each other's fit.
    public void ResetSize()
    {
        if (!(lastResetTime + resetInterval < Time.time))
            return;
        lastResetTime = Time.time;
        if (hasTextMesh)
            textMesh.characterSize = baseSize;
    }

    void ResetLinked()
    {
        if (linkedTexts == null)
            return;
        foreach (TextMesh linked in linkedTexts)
        {
            if (linked == null)
                continue;
            TextMeshFitter fitter = linked.GetComponent<TextMeshFitter>();
            if (fitter != null)
                fitter.ResetSize();
        }
    }

    string[] Words() { return (sourceText ?? "").Split(TextTable.WordSeparator[0]); }

    // ---- text mesh

    Vector3 HalfExtent()
    {
        Renderer r = textMesh.GetComponent<Renderer>();
        return r != null ? r.bounds.extents : Vector3.zero;
    }

    // Characters per line at the current size: the mean width of a character of the text as
    // it is laid out now, measured as the fit measures (half-extents against the box). (A
    // budget of box width x 45 / (character size x font size) assumes glyphs about a tenth of
    // the size this engine's text mesh draws them at: it came out ten times too long, so a
    // text that had to wrap never did and was left at its base size, wider than its box.)
    int LineBudget(int characters)
    {
        float half = HalfExtent().x;
        if (characters <= 0 || !(half > 0.0f))
            return int.MaxValue;
        return Mathf.RoundToInt(BoxWidth / (half / characters));
    }

    void Wrap()
    {
        string source = sourceText ?? "";
        if (source.Contains(TextTable.LineBreakText))
            return;
        textMesh.text = source;
        int budget = LineBudget(source.Length);
        string[] words = Words();
        StringBuilder result = new StringBuilder();
        int line = 0;
        for (int i = 0; i < words.Length; i++)
        {
            if (i > 0)
            {
                line++;
                result.Append(TextTable.WordSeparator);
            }
            // A mark standing alone after a space (French "coups !") stays on its word's line.
            if (line + words[i].Length > budget && !(i > 0 && IsMarkOnly(words[i])))
            {
                result.Append(TextTable.LineBreakText).Append(words[i]);
                line = words[i].Length;
            }
            else
            {
                result.Append(words[i]);
                line += words[i].Length;
            }
        }
        textMesh.text = result.ToString();
    }

    // A word that is only punctuation: a line never breaks before it.
    public static bool IsMarkOnly(string word)
    {
        if (word.Length == 0)
            return false;
        foreach (char c in word)
            if (!char.IsPunctuation(c))
                return false;
        return true;
    }

    // Sets a bitmap label's text and refreshes it; when a fitter sits beside it and the text is
    // wider than the fitter's box, fits it. (A bitmap fit scales the label to fill its box, so a
    // caption that fits already keeps the size its scene gave it.)
    public static void SetLabelText(BitmapText label, string text)
    {
        if (label == null)
            return;
        label.text = text;
        TextMeshFitter fitter = label.GetComponent<TextMeshFitter>();
        // A label fitted before (a longer text, another language) starts again from its size.
        if (fitter != null && fitter.initialised && fitter.hasBitmapText)
            label.size = fitter.baseSize;
        label.Refresh(true);
        if (fitter == null)
            return;
        if (!fitter.initialised)
            fitter.Init();
        if (label.extent.x > fitter.BoxWidth)
            fitter.SetText(false);
    }

    // Sets a text mesh's text; when a fitter sits beside it, fits the text into its box from
    // the base size again. A hidden text has no bounds to measure, so a label under a hidden
    // panel is fitted with its hidden ancestors shown for the fit and hidden again after it.
    public static void SetMeshText(TextMesh label, string text)
    {
        if (label == null)
            return;
        label.text = text;
        TextMeshFitter fitter = label.GetComponent<TextMeshFitter>();
        if (fitter == null)
            return;
        List<GameObject> hidden = new List<GameObject>();
        for (Transform t = label.transform; t != null && !label.gameObject.activeInHierarchy; t = t.parent)
            if (!t.gameObject.activeSelf)
            {
                t.gameObject.SetActive(true);
                hidden.Add(t.gameObject);
            }
        // Measured at the panel's full size.
        AtFullSize(label.transform.parent, () => fitter.SetText(false));
        for (int i = hidden.Count - 1; i >= 0; i--)
            hidden[i].SetActive(false);
    }

    // Runs `measure` with every pop-object at or above `from` (null: none) at its full size, and
    // puts their scales back after it. A pop cut short (a panel switched off mid-pop and shown
    // again) leaves its scale away from 1: a text measured there, or a box sized by it, is off by
    // that much (a box sized at an overshoot of 1.3 let a goal run past both edges of its panel).
    public static void AtFullSize(Transform from, System.Action measure)
    {
        List<Transform> popped = new List<Transform>();
        List<Vector3> scales = new List<Vector3>();
        for (Transform t = from; t != null; t = t.parent)
            if (t.GetComponent<PopObject>() != null)
            {
                popped.Add(t);
                scales.Add(t.localScale);
                t.localScale = Vector3.one;
            }
        try
        {
            measure();
        }
        finally
        {
            for (int i = 0; i < popped.Count; i++)
                popped[i].localScale = scales[i];
        }
    }

    // Gives each label its key's text from the text table (labels and keys pair by index): the
    // captions that no operation sets, so that they show in the current language.
    public static void SetLabelTexts(BitmapText[] labels, string[] keys)
    {
        for (int i = 0; labels != null && keys != null && i < labels.Length && i < keys.Length; i++)
            SetLabelText(labels[i], TextTable.Get(keys[i]));
    }

    // Takes one step off the character size, or stops at the floor: false when at the floor.
    bool StepDown(float step)
    {
        float floor = Mathf.Max(baseSize * floorScale, readableSize);
        if (textMesh.characterSize <= floor)
            return false;
        textMesh.characterSize = Mathf.Max(floor, textMesh.characterSize - step);
        return true;
    }

    void Fit()
    {
        float step = 0.025f * textMesh.characterSize;
        if (!wrapping)
            step *= 1.5f;
        int steps = 0;
        if (wrapping)
        {
            while (HalfExtent().y > BoxHeight && steps < stepLimit && StepDown(step))
            {
                steps++;
                Wrap();
            }
            // The lines are cut by the mean width of a character, so a line of wider letters
            // (or a word longer than a line) can still overrun the box: it shrinks, keeping its
            // lines, until it fits.
            while (HalfExtent().x > BoxWidth && steps < stepLimit && StepDown(step))
                steps++;
        }
        else
        {
            while (steps < stepLimit)
            {
                Vector3 half = HalfExtent();
                if (!(half.y > BoxHeight || half.x > BoxWidth) || !StepDown(step))
                    break;
                steps++;
            }
            // Shrinking would go below minScale, or stopped at the readable floor with the text
            // still wider than its box: wrapped instead.
            Vector3 left = HalfExtent();
            bool stuck = readableSize > baseSize * floorScale && textMesh.characterSize <= readableSize * 1.0001f
                         && (left.x > BoxWidth || left.y > BoxHeight);
            if (textMesh.characterSize / baseSize < minScale || stuck)
            {
                wrapping = true;
                textMesh.characterSize = Mathf.Max(baseSize, readableSize);
                Wrap();
                Fit();
                wrapping = false;
            }
        }
        if (linkedTexts == null)
            return;
        foreach (TextMesh linked in linkedTexts)
            if (linked != null && linked.characterSize < textMesh.characterSize)
                textMesh.characterSize = linked.characterSize;
    }

    // ---- bitmap label

    void WrapBitmap()
    {
        string[] words = Words();
        string committed = "";
        for (int i = 0; i < words.Length; i++)
        {
            string candidate = (i > 0 ? committed + TextTable.WordSeparator : committed) + words[i];
            bitmapText.text = candidate;
            bitmapText.Refresh(true);
            if (bitmapText.extent.x > BoxWidth && !(i > 0 && IsMarkOnly(words[i])))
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
        bitmapText.size = Mathf.Clamp(bitmapText.size / ratio, Mathf.Min(floorScale * baseSize, 1), 1);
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

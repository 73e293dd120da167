using QuarnEngine;

// A small text entry over the system keyboard: a tap on its object opens the keyboard, the
// typed text is kept in `text` and shown on the entry's text mesh.
public class CodeEntry : MonoBehaviour
{
    public const int MaxLength = 32;

    public string text = "";
    public TextMesh display;
    public TouchScreenKeyboard keyboard;

    public void Open()
    {
        keyboard = TouchScreenKeyboard.Open(text, TouchScreenKeyboardType.ASCIICapable, false, false, false);
    }

    public void Update()
    {
        if (keyboard != null)
        {
            string typed = keyboard.text ?? "";
            text = typed.Length > MaxLength ? typed.Substring(0, MaxLength) : typed;
            if (keyboard.done)
                keyboard = null;
        }
        else if (Input.GetMouseButtonDown(0) && GetComponent<Renderer>() != null && ScreenUtil.IsTouchedAt(GetComponent<Renderer>(), 0, 1.0f))
            Open();
        if (display != null && display.text != text)
            display.text = text;
    }
}

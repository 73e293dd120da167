using System;
using System.Collections.Generic;

namespace QuarnEngine
{
    // The editing state behind a GUI text field: the text (in a content), the cursor (pos) and
    // the other end of the selection (selectPos), focus, the scroll that keeps the cursor in
    // view, whole-word and whole-line drags, a drop cursor and a one-step undo. Every edit
    // clamps both ends into the text first, so a text changed from outside never breaks one.
    // Layout questions go to the field's style.
    public class TextEditor
    {
        public enum TextEditOp
        {
            MoveLeft, MoveRight, MoveUp, MoveDown, MoveLineStart, MoveLineEnd, MoveTextStart, MoveTextEnd,
            MovePageUp, MovePageDown, MoveToVisualLineStart, MoveToVisualLineEnd, MoveWordLeft, MoveWordRight,
            MoveParagraphForward, MoveParagraphBackward, MoveToStartOfNextWord, MoveToStartOfPreviousWord,
            SelectLeft, SelectRight, SelectUp, SelectDown, SelectTextStart, SelectTextEnd, SelectPageUp, SelectPageDown,
            ExtendSelectionToVisualLineStart, ExtendSelectionToVisualLineEnd, SelectToVisualLineStart, SelectToVisualLineEnd,
            SelectWordLeft, SelectWordRight, SelectToStartOfPreviousWord, SelectToStartOfNextWord,
            SelectParagraphBackward, SelectParagraphForward,
            Delete, Backspace, DeleteWordBackward, DeleteWordForward, DeleteToLineStart, Cut, Copy, Paste, SelectAll, SelectNone,
        }

        enum CharacterType
        {
            LetterLike = 0,
            Symbol = 1,
            WhiteSpace = 3,
        }

        public GUIContent content = new GUIContent();
        public GUIStyle style = GUIStyle.none;
        string undoText = "";
        public int pos;
        public int selectPos;
        public int controlID;
        public Rect position;
        public bool multiline;
        internal bool pixelPositionsValid;
        public bool isPassword;
        internal bool hasFocus;
        public Vector2 scrollOffset = Vector2.zero;
        Vector2 cursorPixelPos;
        internal Vector2 selectPixelPos;
        bool wholeWordDrag;
        int dragStartIndex;
        byte dragSnapping;
        bool justSelected;
        int dropCursorPos = -1;
        int undoPos;
        int undoSelectPos;

        // The keyboard this field opened and that is still up, or null.
        public TouchScreenKeyboard touchKeyboard;

        // What SaveState keeps: the text and both ends as the field's call found them.
        internal string savedText;
        internal int savedPos;
        internal int savedSelectPos;

        static Dictionary<Event, TextEditOp> s_Keyactions;

        string text { get { return content.text; } set { content.text = value; } }
        int length { get { return content.text.Length; } }

        public bool hasSelection { get { return pos != selectPos; } }

        internal void SaveState()
        {
            savedText = content.text;
            savedPos = pos;
            savedSelectPos = selectPos;
        }

        internal void ClampCursor()
        {
            pos = Clamp(pos);
            selectPos = Clamp(selectPos);
        }

        int Clamp(int index)
        {
            int len = length;
            return index < 0 ? 0 : index > len ? len : index;
        }

        void ClearCursorMemory()
        {
            pixelPositionsValid = false;
            dropCursorPos = -1;
        }

        public void OnFocus()
        {
            if (multiline)
                pos = selectPos = 0;
            else
                SelectAll();
            hasFocus = true;
        }

        public void OnLostFocus()
        {
            hasFocus = false;
            scrollOffset = Vector2.zero;
        }

        // Focus follows the GUI's keyboard control; then both ends into the text.
        internal void ClampPositions()
        {
            if (hasFocus && controlID != GUIUtility.keyboardControl)
                OnLostFocus();
            if (!hasFocus && controlID == GUIUtility.keyboardControl)
                OnFocus();
            ClampCursor();
            if (dropCursorPos > length)
                dropCursorPos = length;
        }

        public string SelectedText
        {
            get
            {
                ClampCursor();
                if (pos == selectPos)
                    return "";
                return pos < selectPos ? text.Substring(pos, selectPos - pos) : text.Substring(selectPos, pos - selectPos);
            }
        }

        public void SaveUndo()
        {
            undoText = text;
            undoPos = pos;
            undoSelectPos = selectPos;
        }

        public void Undo()
        {
            text = undoText;
            pos = undoPos;
            selectPos = undoSelectPos;
        }

        // Editing --------------------------------------------------------------------------

        public bool DeleteSelection()
        {
            ClampCursor();
            if (pos == selectPos)
                return false;
            int from = Math.Min(pos, selectPos);
            int to = Math.Max(pos, selectPos);
            text = text.Substring(0, from) + text.Substring(to);
            pos = selectPos = from;
            ClearCursorMemory();
            return true;
        }

        public void ReplaceSelection(string replace)
        {
            DeleteSelection();
            text = text.Insert(pos, replace);
            selectPos = pos += replace.Length;
            ClearCursorMemory();
        }

        public void Insert(char c) { ReplaceSelection(c.ToString()); }

        public bool Delete()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            ClampCursor();
            if (pos < length)
            {
                text = text.Remove(pos, 1);
                return true;
            }
            return false;
        }

        public bool Backspace()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            ClampCursor();
            if (pos > 0)
            {
                text = text.Remove(pos - 1, 1);
                selectPos = pos = pos - 1;
                ClearCursorMemory();
                return true;
            }
            return false;
        }

        public bool DeleteWordBackward()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            ClampCursor();
            int prev = FindStartOfPreviousWord(pos);
            if (prev == pos)
                return false;
            text = text.Remove(prev, pos - prev);
            selectPos = pos = prev;
            return true;
        }

        public bool DeleteWordForward()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            ClampCursor();
            int next = FindStartOfNextWord(pos);
            if (pos < length)
            {
                text = text.Remove(pos, next - pos);
                return true;
            }
            return false;
        }

        public bool DeleteToLineStart()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            ClampCursor();
            int start = pos > 0 ? text.LastIndexOf('\n', pos - 1) + 1 : 0;
            if (start == pos)
                return false;
            text = text.Remove(start, pos - start);
            selectPos = pos = start;
            return true;
        }

        public bool Cut()
        {
            if (isPassword)
                return false;
            Copy();
            return DeleteSelection();
        }

        public void Copy()
        {
            if (selectPos == pos || isPassword)
                return;
            GUIUtility.systemCopyBuffer = SelectedText;
        }

        public bool Paste()
        {
            string buffer = GUIUtility.systemCopyBuffer;
            if (string.IsNullOrEmpty(buffer))
                return false;
            ReplaceSelection(buffer);
            return true;
        }

        public bool CanPaste() { return !string.IsNullOrEmpty(GUIUtility.systemCopyBuffer); }

        public void MoveSelectionToDropCursor()
        {
            if (dropCursorPos == -1)
                return;
            int p = dropCursorPos;
            string selected = SelectedText;
            text = text.Insert(p, selected);
            if (p < pos)
            {
                pos += selected.Length;
                selectPos += selected.Length;
            }
            DeleteSelection();
            pos = selectPos = p;
            ClearCursorMemory();
        }

        // Cursor movement (each collapses the selection) -------------------------------------

        public void MoveLeft()
        {
            if (pos == selectPos)
            {
                pos--;
                if (pos < 0)
                    pos = 0;
                selectPos = pos;
            }
            else if (pos > selectPos)
                pos = selectPos;
            else
                selectPos = pos;
            ClearCursorMemory();
        }

        public void MoveRight()
        {
            ClearCursorMemory();
            if (pos == selectPos)
            {
                pos++;
                ClampPositions();
                selectPos = pos;
            }
            else if (pos > selectPos)
                selectPos = pos;
            else
                pos = selectPos;
        }

        public void MoveUp()
        {
            if (selectPos < pos)
                selectPos = pos;
            else
                pos = selectPos;
            UpdateCursorPixelPositions();
            cursorPixelPos.y -= 1;
            pos = selectPos = style.GetCursorStringIndex(position, content, cursorPixelPos);
            if (pos <= 0)
                ClearCursorMemory();
        }

        public void MoveDown()
        {
            if (selectPos > pos)
                selectPos = pos;
            else
                pos = selectPos;
            UpdateCursorPixelPositions();
            cursorPixelPos.y += style.lineHeight + 5;
            pos = selectPos = style.GetCursorStringIndex(position, content, cursorPixelPos);
            if (pos == length)
                ClearCursorMemory();
        }

        public void MoveLineStart()
        {
            int p = Math.Min(pos, selectPos);
            pos = selectPos = LineStart(p);
        }

        public void MoveLineEnd()
        {
            int p = Math.Max(pos, selectPos);
            int next = p < length ? text.IndexOf('\n', p) : -1;
            pos = selectPos = next == -1 ? length : next;
        }

        // The index after the last line feed before p, or 0.
        int LineStart(int p)
        {
            int feed = p > 0 ? text.LastIndexOf('\n', Math.Min(p, length) - 1) : -1;
            return feed + 1;
        }

        public void MoveToVisualLineStart() { pos = selectPos = GetVisualLineStart(Math.Min(pos, selectPos)); }
        public void MoveToVisualLineEnd() { pos = selectPos = GetVisualLineEnd(Math.Max(pos, selectPos)); }

        public void MoveTextStart() { pos = selectPos = 0; }
        public void MoveTextEnd() { pos = selectPos = length; }

        public void MoveParagraphForward()
        {
            pos = Math.Max(pos, selectPos);
            if (pos < length)
                pos = NextFeed(pos + 1);
            selectPos = pos;
        }

        public void MoveParagraphBackward()
        {
            pos = Math.Min(pos, selectPos);
            pos = pos > 1 ? text.LastIndexOf('\n', pos - 2) + 1 : 0;
            selectPos = pos;
        }

        // The next line feed at or after `from`, or the text's length.
        int NextFeed(int from)
        {
            int feed = from < length ? text.IndexOf('\n', from) : -1;
            return feed == -1 ? length : feed;
        }

        public void MoveWordLeft()
        {
            pos = Math.Min(pos, selectPos);
            pos = selectPos = FindPrevWordStart(pos);
        }

        public void MoveWordRight()
        {
            pos = Math.Max(pos, selectPos);
            pos = selectPos = FindNextWordEnd(pos);
            ClearCursorMemory();
        }

        public void MoveToStartOfNextWord()
        {
            ClearCursorMemory();
            if (pos != selectPos)
            {
                MoveRight();
                return;
            }
            pos = selectPos = FindStartOfNextWord(pos);
        }

        public void MoveToStartOfPreviousWord()
        {
            ClearCursorMemory();
            if (pos != selectPos)
            {
                MoveLeft();
                return;
            }
            pos = selectPos = FindStartOfPreviousWord(pos);
        }

        // Selection (each moves pos, keeping selectPos, unless told otherwise) ----------------

        public void SelectAll()
        {
            pos = 0;
            selectPos = length;
            ClearCursorMemory();
        }

        public void SelectNone()
        {
            selectPos = pos;
            ClearCursorMemory();
        }

        public void SelectLeft()
        {
            if (justSelected && selectPos < pos)
                Swap();
            justSelected = false;
            pos--;
            if (pos < 0)
                pos = 0;
        }

        public void SelectRight()
        {
            if (justSelected && pos < selectPos)
                Swap();
            justSelected = false;
            pos++;
            if (pos > length)
                pos = length;
        }

        void Swap()
        {
            int t = pos;
            pos = selectPos;
            selectPos = t;
        }

        // As MoveUp and MoveDown, the selection kept: reaching the text's start (or end)
        // forgets the remembered positions and the drop cursor.
        public void SelectUp()
        {
            UpdateCursorPixelPositions();
            cursorPixelPos.y -= 1;
            pos = style.GetCursorStringIndex(position, content, cursorPixelPos);
            if (pos <= 0)
                ClearCursorMemory();
        }

        public void SelectDown()
        {
            UpdateCursorPixelPositions();
            cursorPixelPos.y += style.lineHeight + 5;
            pos = style.GetCursorStringIndex(position, content, cursorPixelPos);
            if (pos == length)
                ClearCursorMemory();
        }

        public void SelectTextStart() { pos = 0; }
        public void SelectTextEnd() { pos = length; }

        public void SelectToVisualLineStart()
        {
            ClearCursorMemory();
            pos = GetVisualLineStart(pos);
        }

        public void SelectToVisualLineEnd()
        {
            ClearCursorMemory();
            pos = GetVisualLineEnd(pos);
        }

        public void ExtendSelectionToVisualLineStart()
        {
            ClearCursorMemory();
            if (pos < selectPos)
                pos = GetVisualLineStart(pos);
            else
            {
                int old = pos;
                pos = GetVisualLineStart(selectPos);
                selectPos = old;
            }
        }

        public void ExtendSelectionToVisualLineEnd()
        {
            ClearCursorMemory();
            if (selectPos < pos)
                pos = GetVisualLineEnd(pos);
            else
            {
                int old = pos;
                pos = GetVisualLineEnd(selectPos);
                selectPos = old;
            }
        }

        public void SelectWordRight()
        {
            ClearCursorMemory();
            int kept = selectPos;
            if (pos < selectPos)
            {
                selectPos = pos;
                MoveWordRight();
                selectPos = kept;
                pos = pos < selectPos ? pos : selectPos;
                return;
            }
            selectPos = pos;
            MoveWordRight();
            selectPos = kept;
        }

        public void SelectWordLeft()
        {
            ClearCursorMemory();
            int kept = selectPos;
            if (selectPos < pos)
            {
                selectPos = pos;
                MoveWordLeft();
                selectPos = kept;
                pos = pos > selectPos ? pos : selectPos;
                return;
            }
            selectPos = pos;
            MoveWordLeft();
            selectPos = kept;
        }

        public void SelectToStartOfNextWord()
        {
            ClearCursorMemory();
            pos = FindStartOfNextWord(pos);
        }

        public void SelectToStartOfPreviousWord()
        {
            ClearCursorMemory();
            pos = FindStartOfPreviousWord(pos);
        }

        public void SelectParagraphForward()
        {
            ClearCursorMemory();
            bool wasBehind = pos < selectPos;
            if (pos < length)
            {
                pos = NextFeed(pos + 1);
                if (wasBehind && pos > selectPos)
                    pos = selectPos;
            }
        }

        public void SelectParagraphBackward()
        {
            ClearCursorMemory();
            bool wasInFront = pos > selectPos;
            if (pos > 1)
            {
                pos = text.LastIndexOf('\n', pos - 2) + 1;
                if (wasInFront && pos < selectPos)
                    pos = selectPos;
            }
            else
                selectPos = pos = 0;
        }

        public void SelectCurrentWord()
        {
            ClearCursorMemory();
            selectPos = pos;
            if (length > 0)
            {
                if (pos >= length)
                    pos = length - 1;
                if (selectPos >= length)
                    selectPos = length - 1;
            }
            if (pos < selectPos)
            {
                pos = FindClassRunEnd(pos, -1);
                selectPos = FindClassRunEnd(selectPos, 1);
            }
            else
            {
                pos = FindClassRunEnd(pos, 1);
                selectPos = FindClassRunEnd(selectPos, -1);
            }
            justSelected = true;
        }

        public void SelectCurrentParagraph()
        {
            ClearCursorMemory();
            if (pos < length)
            {
                int feed = text.IndexOf('\n', pos);
                pos = feed == -1 ? length : feed + 1;
            }
            if (selectPos != 0)
                selectPos = text.LastIndexOf('\n', selectPos - 1) + 1;
        }

        // Mouse (points in the field's coordinates) -------------------------------------------

        int IndexAt(Vector2 point) { return style.GetCursorStringIndex(position, content, point + scrollOffset); }

        public void MoveCursorToPosition(Vector2 cursorPosition)
        {
            selectPos = IndexAt(cursorPosition);
            if (!Event.current.shift)
                pos = selectPos;
            ClampPositions();
        }

        public void MoveDropCursorToPosition(Vector2 cursorPosition)
        {
            dropCursorPos = IndexAt(cursorPosition);
            ClampPositions();
        }

        public bool IsOverSelection(Vector2 cursorPosition)
        {
            int p = IndexAt(cursorPosition);
            return p > Math.Min(pos, selectPos) && p < Math.Max(pos, selectPos);
        }

        public void SelectToPosition(Vector2 cursorPosition)
        {
            int p = IndexAt(cursorPosition);
            if (!wholeWordDrag)
            {
                pos = p;
                return;
            }
            if (dragSnapping == 0)
            {
                if (p < dragStartIndex)
                {
                    pos = FindClassRunEnd(p, -1);
                    selectPos = FindClassRunEnd(dragStartIndex, 1);
                }
                else
                {
                    if (p >= length)
                        p = length - 1;
                    pos = FindClassRunEnd(p, 1);
                    selectPos = FindClassRunEnd(dragStartIndex - 1, -1);
                }
            }
            else
            {
                if (p < dragStartIndex)
                {
                    pos = p < 2 ? 0 : text.LastIndexOf('\n', p - 2) + 1;
                    int from = dragStartIndex < length ? dragStartIndex : length - 1;
                    int feed = from >= 0 ? text.LastIndexOf('\n', from) : -1;
                    selectPos = feed == -1 ? 0 : feed;
                }
                else
                {
                    if (p < length)
                    {
                        int feed = text.IndexOf('\n', p + 1 < length ? p + 1 : length);
                        pos = feed == -1 ? length : feed + 1;
                    }
                    else
                        pos = length;
                    selectPos = dragStartIndex < 2 ? 0 : text.LastIndexOf('\n', Math.Min(dragStartIndex, length) - 2) + 1;
                }
            }
            // A drag that starts at the first character looks one before it: both ends stay
            // inside the text.
            pos = Clamp(pos);
            selectPos = Clamp(selectPos);
        }

        public void BeginWholeWordDrag(bool wordDrag)
        {
            wholeWordDrag = wordDrag;
            dragStartIndex = pos;
        }

        public void SetDragSnapping(byte snapping) { dragSnapping = snapping; }

        // Visual lines -------------------------------------------------------------------------

        int GetVisualLineStart(int p)
        {
            Vector2 point = style.GetCursorPixelPosition(position, content, p);
            point.x = 0;
            return style.GetCursorStringIndex(position, content, point);
        }

        int GetVisualLineEnd(int p)
        {
            Vector2 point = style.GetCursorPixelPosition(position, content, p);
            point.x += 5000;
            return style.GetCursorStringIndex(position, content, point);
        }

        void UpdateCursorPixelPositions()
        {
            if (!pixelPositionsValid)
            {
                cursorPixelPos = style.GetCursorPixelPosition(position, content, pos);
                selectPixelPos = style.GetCursorPixelPosition(position, content, selectPos);
                pixelPositionsValid = false;
            }
        }

        // Word boundaries ----------------------------------------------------------------------

        static CharacterType ClassOf(char c)
        {
            if (char.IsLetterOrDigit(c) || c == '\'')
                return CharacterType.LetterLike;
            if (char.IsWhiteSpace(c))
                return CharacterType.WhiteSpace;
            return CharacterType.Symbol;
        }

        static bool IsLetterLike(char c) { return ClassOf(c) == CharacterType.LetterLike; }

        public int FindNextWordEnd(int p)
        {
            int len = length;
            while (p < len && !IsLetterLike(text[p]))
                p++;
            while (p < len && IsLetterLike(text[p]))
                p++;
            return p;
        }

        public int FindPrevWordStart(int p)
        {
            p--;
            while (p > 0 && !IsLetterLike(text[p]))
                p--;
            while (p >= 0 && IsLetterLike(text[p]))
                p--;
            return p + 1;
        }

        public int FindStartOfNextWord(int p)
        {
            int len = length;
            if (p == len)
                return p;
            char c = text[p];
            CharacterType t = ClassOf(c);
            if (t != CharacterType.WhiteSpace)
            {
                p++;
                while (p < len && ClassOf(text[p]) == t)
                    p++;
            }
            else if (c == '\t' || c == '\n')
                return p + 1;
            if (p == len)
                return p;
            if (text[p] == ' ')
            {
                while (p < len && ClassOf(text[p]) == CharacterType.WhiteSpace)
                    p++;
            }
            return p;
        }

        public int FindStartOfPreviousWord(int p)
        {
            if (p == 0)
                return p;
            p--;
            while (p >= 1 && text[p] == ' ')
                p--;
            CharacterType t = ClassOf(text[p]);
            if (t != CharacterType.WhiteSpace)
            {
                while (p > 0 && ClassOf(text[p - 1]) == t)
                    p--;
            }
            return p;
        }

        int FindClassRunEnd(int p, int direction)
        {
            int len = length;
            if (p < 0 || p >= len)
                return p;
            CharacterType t = ClassOf(text[p]);
            int i = p;
            while (true)
            {
                i += direction;
                if (i < 0)
                    return 0;
                if (i >= len)
                    return len;
                if (ClassOf(text[i]) != t)
                    return direction == 1 ? i : i + 1;
            }
        }

        // Keys --------------------------------------------------------------------------------

        public bool HandleKeyEvent(Event e)
        {
            InitKeyActions();
            EventModifiers kept = e.modifiers;
            e.modifiers &= ~EventModifiers.CapsLock;
            TextEditOp op;
            bool found = s_Keyactions.TryGetValue(e, out op);
            if (found)
                PerformOperation(op);
            e.modifiers = kept;
            return found;
        }

        // Runs the operation; true when an edit changed the text.
        public bool PerformOperation(TextEditOp operation)
        {
            switch (operation)
            {
            case TextEditOp.MoveLeft: MoveLeft(); break;
            case TextEditOp.MoveRight: MoveRight(); break;
            case TextEditOp.MoveUp: MoveUp(); break;
            case TextEditOp.MoveDown: MoveDown(); break;
            case TextEditOp.MoveLineStart: MoveLineStart(); break;
            case TextEditOp.MoveLineEnd: MoveLineEnd(); break;
            case TextEditOp.MoveTextStart: MoveTextStart(); break;
            case TextEditOp.MoveTextEnd: MoveTextEnd(); break;
            case TextEditOp.MoveToVisualLineStart: MoveToVisualLineStart(); break;
            case TextEditOp.MoveToVisualLineEnd: MoveToVisualLineEnd(); break;
            case TextEditOp.MoveWordLeft: MoveWordLeft(); break;
            case TextEditOp.MoveWordRight: MoveWordRight(); break;
            case TextEditOp.MoveParagraphForward: MoveParagraphForward(); break;
            case TextEditOp.MoveParagraphBackward: MoveParagraphBackward(); break;
            case TextEditOp.MoveToStartOfNextWord: MoveToStartOfNextWord(); break;
            case TextEditOp.MoveToStartOfPreviousWord: MoveToStartOfPreviousWord(); break;
            case TextEditOp.SelectLeft: SelectLeft(); break;
            case TextEditOp.SelectRight: SelectRight(); break;
            case TextEditOp.SelectUp: SelectUp(); break;
            case TextEditOp.SelectDown: SelectDown(); break;
            case TextEditOp.SelectTextStart: SelectTextStart(); break;
            case TextEditOp.SelectTextEnd: SelectTextEnd(); break;
            case TextEditOp.ExtendSelectionToVisualLineStart: ExtendSelectionToVisualLineStart(); break;
            case TextEditOp.ExtendSelectionToVisualLineEnd: ExtendSelectionToVisualLineEnd(); break;
            case TextEditOp.SelectToVisualLineStart: SelectToVisualLineStart(); break;
            case TextEditOp.SelectToVisualLineEnd: SelectToVisualLineEnd(); break;
            case TextEditOp.SelectWordLeft: SelectWordLeft(); break;
            case TextEditOp.SelectWordRight: SelectWordRight(); break;
            case TextEditOp.SelectToStartOfPreviousWord: SelectToStartOfPreviousWord(); break;
            case TextEditOp.SelectToStartOfNextWord: SelectToStartOfNextWord(); break;
            case TextEditOp.SelectParagraphBackward: SelectParagraphBackward(); break;
            case TextEditOp.SelectParagraphForward: SelectParagraphForward(); break;
            case TextEditOp.Delete: return Delete();
            case TextEditOp.Backspace: return Backspace();
            case TextEditOp.DeleteWordBackward: return DeleteWordBackward();
            case TextEditOp.DeleteWordForward: return DeleteWordForward();
            case TextEditOp.DeleteToLineStart: return DeleteToLineStart();
            case TextEditOp.Cut: return Cut();
            case TextEditOp.Copy: Copy(); break;
            case TextEditOp.Paste: return Paste();
            case TextEditOp.SelectAll: SelectAll(); break;
            case TextEditOp.SelectNone: SelectNone(); break;
            default:
                Debug.Log("Unimplemented: " + operation);
                break;
            }
            return false;
        }

        static void MapKey(string key, TextEditOp action) { s_Keyactions[Event.KeyboardEvent(key)] = action; }

        static void InitKeyActions()
        {
            if (s_Keyactions != null)
                return;
            s_Keyactions = new Dictionary<Event, TextEditOp>();
            MapKey("left", TextEditOp.MoveLeft);
            MapKey("right", TextEditOp.MoveRight);
            MapKey("up", TextEditOp.MoveUp);
            MapKey("down", TextEditOp.MoveDown);
            MapKey("#left", TextEditOp.SelectLeft);
            MapKey("#right", TextEditOp.SelectRight);
            MapKey("#up", TextEditOp.SelectUp);
            MapKey("#down", TextEditOp.SelectDown);
            MapKey("delete", TextEditOp.Delete);
            MapKey("backspace", TextEditOp.Backspace);
            MapKey("#backspace", TextEditOp.Backspace);
            RuntimePlatform platform = Application.platform;
            if (platform == RuntimePlatform.OSXEditor || platform == RuntimePlatform.OSXPlayer
                || platform == RuntimePlatform.OSXWebPlayer || platform == RuntimePlatform.OSXDashboardPlayer)
            {
                MapKey("^left", TextEditOp.MoveToVisualLineStart);
                MapKey("^right", TextEditOp.MoveToVisualLineEnd);
                MapKey("&left", TextEditOp.MoveWordLeft);
                MapKey("&right", TextEditOp.MoveWordRight);
                MapKey("&up", TextEditOp.MoveParagraphBackward);
                MapKey("&down", TextEditOp.MoveParagraphForward);
                MapKey("%left", TextEditOp.MoveToVisualLineStart);
                MapKey("%right", TextEditOp.MoveToVisualLineEnd);
                MapKey("%up", TextEditOp.MoveTextStart);
                MapKey("%down", TextEditOp.MoveTextEnd);
                MapKey("#home", TextEditOp.SelectTextStart);
                MapKey("#end", TextEditOp.SelectTextEnd);
                MapKey("#^left", TextEditOp.ExtendSelectionToVisualLineStart);
                MapKey("#^right", TextEditOp.ExtendSelectionToVisualLineEnd);
                MapKey("#^up", TextEditOp.SelectParagraphBackward);
                MapKey("#^down", TextEditOp.SelectParagraphForward);
                MapKey("#&left", TextEditOp.SelectWordLeft);
                MapKey("#&right", TextEditOp.SelectWordRight);
                MapKey("#&up", TextEditOp.SelectParagraphBackward);
                MapKey("#&down", TextEditOp.SelectParagraphForward);
                MapKey("#%left", TextEditOp.ExtendSelectionToVisualLineStart);
                MapKey("#%right", TextEditOp.ExtendSelectionToVisualLineEnd);
                MapKey("#%up", TextEditOp.SelectTextStart);
                MapKey("#%down", TextEditOp.SelectTextEnd);
                MapKey("%a", TextEditOp.SelectAll);
                MapKey("%x", TextEditOp.Cut);
                MapKey("%c", TextEditOp.Copy);
                MapKey("%v", TextEditOp.Paste);
                MapKey("^d", TextEditOp.Delete);
                MapKey("^h", TextEditOp.Backspace);
                MapKey("^b", TextEditOp.MoveLeft);
                MapKey("^f", TextEditOp.MoveRight);
                MapKey("^a", TextEditOp.MoveLineStart);
                MapKey("^e", TextEditOp.MoveLineEnd);
                MapKey("&delete", TextEditOp.DeleteWordForward);
                MapKey("&backspace", TextEditOp.DeleteWordBackward);
                MapKey("%backspace", TextEditOp.DeleteToLineStart);
            }
            else
            {
                MapKey("home", TextEditOp.MoveToVisualLineStart);
                MapKey("end", TextEditOp.MoveToVisualLineEnd);
                MapKey("%left", TextEditOp.MoveWordLeft);
                MapKey("%right", TextEditOp.MoveWordRight);
                MapKey("%up", TextEditOp.MoveParagraphBackward);
                MapKey("%down", TextEditOp.MoveParagraphForward);
                MapKey("^left", TextEditOp.MoveToStartOfPreviousWord);
                MapKey("^right", TextEditOp.MoveToStartOfNextWord);
                MapKey("^up", TextEditOp.MoveParagraphBackward);
                MapKey("^down", TextEditOp.MoveParagraphForward);
                MapKey("#^left", TextEditOp.SelectToStartOfPreviousWord);
                MapKey("#^right", TextEditOp.SelectToStartOfNextWord);
                MapKey("#^up", TextEditOp.SelectParagraphBackward);
                MapKey("#^down", TextEditOp.SelectParagraphForward);
                MapKey("#home", TextEditOp.SelectToVisualLineStart);
                MapKey("#end", TextEditOp.SelectToVisualLineEnd);
                MapKey("^delete", TextEditOp.DeleteWordForward);
                MapKey("^backspace", TextEditOp.DeleteWordBackward);
                MapKey("%backspace", TextEditOp.DeleteToLineStart);
                MapKey("^a", TextEditOp.SelectAll);
                MapKey("^x", TextEditOp.Cut);
                MapKey("^c", TextEditOp.Copy);
                MapKey("^v", TextEditOp.Paste);
                MapKey("#delete", TextEditOp.Cut);
                MapKey("^insert", TextEditOp.Copy);
                MapKey("#insert", TextEditOp.Paste);
            }
        }

        // Drawing -----------------------------------------------------------------------------

        // Draws the field's text with the cursor and selection, scrolled to keep the cursor in
        // view (and the input method's pending text at the cursor).
        public void DrawWithCursor(string newText)
        {
            string keptText = content.text;
            string composition = Input.compositionString;
            int cursorPos = pos;
            if (composition.Length > 0)
            {
                content.text = newText.Substring(0, Math.Min(pos, newText.Length)) + composition + newText.Substring(Math.Min(selectPos, newText.Length));
                cursorPos += composition.Length;
            }
            else
                content.text = newText;
            Rect local = new Rect(0, 0, position.width, position.height);
            cursorPixelPos = style.GetCursorPixelPosition(local, content, cursorPos);
            RectOffset padding = style.padding;
            Rect inner = padding.Remove(position);
            float contentWidth = style.CalcSize(content).x;
            float contentHeight = style.CalcHeight(content, position.width);
            if (contentWidth < position.width)
                scrollOffset.x = 0;
            else
            {
                if (scrollOffset.x + inner.width < cursorPixelPos.x + 1)
                    scrollOffset.x = cursorPixelPos.x - inner.width;
                if (cursorPixelPos.x < scrollOffset.x + padding.left)
                    scrollOffset.x = cursorPixelPos.x - padding.left;
            }
            float lineHeight = style.lineHeight;
            if (contentHeight < inner.height)
                scrollOffset.y = 0;
            else
            {
                if (scrollOffset.y + inner.height + padding.top < cursorPixelPos.y + lineHeight)
                    scrollOffset.y = cursorPixelPos.y - inner.height - padding.top + lineHeight;
                if (cursorPixelPos.y < scrollOffset.y + padding.top)
                    scrollOffset.y = cursorPixelPos.y - padding.top;
            }
            if (scrollOffset.y > 0 && contentHeight - scrollOffset.y < inner.height)
                scrollOffset.y = contentHeight - inner.height - padding.top - padding.bottom;
            if (scrollOffset.y < 0)
                scrollOffset.y = 0;
            Vector2 keptOffset = style.contentOffset;
            style.contentOffset = keptOffset - scrollOffset;
            style.Internal_clipOffset = scrollOffset;
            Input.compositionCursorPos = cursorPixelPos + new Vector2(position.x, position.y + lineHeight) - scrollOffset;
            if (composition.Length > 0)
                style.DrawWithTextSelection(position, content, controlID, pos, pos + composition.Length, true);
            else
                style.DrawWithTextSelection(position, content, controlID, pos, selectPos);
            if (dropCursorPos != -1)
                style.DrawCursor(position, content, controlID, dropCursorPos);
            style.contentOffset = keptOffset;
            style.Internal_clipOffset = Vector2.zero;
            content.text = keptText;
        }
    }
}

using System;
using QuarnEngine;

namespace QuarnTests
{
    // Key descriptions, event identity and the text editor's edits and word moves: no GUI call
    // needed.
    public class EventTests
    {
        [Test]
        public static void KeyDescriptionsGiveKeyCodesModifiersAndCharacters()
        {
            const EventModifiers all4 = EventModifiers.Shift | EventModifiers.Control | EventModifiers.Alt | EventModifiers.Command;
            var cases = new[] {
                new { key = "#^&%up", code = KeyCode.UpArrow, mods = all4 | EventModifiers.FunctionKey, character = '\0' },
                new { key = "UP", code = KeyCode.UpArrow, mods = EventModifiers.FunctionKey, character = '\0' },
                new { key = "^a", code = KeyCode.A, mods = EventModifiers.Control, character = '\0' },
                new { key = "a", code = KeyCode.A, mods = EventModifiers.None, character = 'a' },
                new { key = "[enter]", code = KeyCode.KeypadEnter, mods = EventModifiers.None, character = '\n' },
                new { key = "return", code = KeyCode.Return, mods = EventModifiers.None, character = '\n' },
                new { key = "page up", code = KeyCode.PageUp, mods = EventModifiers.FunctionKey, character = '\0' },
                new { key = "pgdown", code = KeyCode.PageDown, mods = EventModifiers.FunctionKey, character = '\0' },
                new { key = "f15", code = KeyCode.F15, mods = EventModifiers.FunctionKey, character = '\0' },
                new { key = "backquote", code = KeyCode.BackQuote, mods = EventModifiers.None, character = '\0' },
            };
            foreach (var c in cases)
            {
                Event e = Event.KeyboardEvent(c.key);
                Assert.AreEqual(EventType.KeyDown, e.rawType, c.key + ": a key press");
                Assert.AreEqual(c.code, e.keyCode, c.key + ": key code");
                Assert.AreEqual(c.mods, e.modifiers, c.key + ": modifiers");
                Assert.AreEqual(c.character, e.character, c.key + ": character");
            }
        }

        [Test]
        public static void ADollarIsNoModifierAndAnUnknownNameIsLogged()
        {
            using (LogCapture log = new LogCapture())
            {
                Event e = Event.KeyboardEvent("$up");
                Assert.AreEqual(KeyCode.None, e.keyCode, "no key");
                Assert.AreEqual(EventModifiers.None, e.modifiers, "no modifier");
                Assert.IsTrue(log.Has("$up"), "the name is logged: " + log.All);
            }
        }

        [Test]
        public static void KeyEventsAreEqualByKeyAndModifiersOtherKindsOnlyToThemselves()
        {
            Assert.IsTrue(Event.KeyboardEvent("^x").Equals(Event.KeyboardEvent("^x")), "equal key presses");
            Assert.AreEqual(Event.KeyboardEvent("^x").GetHashCode(), Event.KeyboardEvent("^x").GetHashCode(), "equal hashes");
            Assert.IsFalse(Event.KeyboardEvent("^x").Equals(Event.KeyboardEvent("x")), "other modifiers");
            Event a = new Event(), b = new Event();
            a.type = EventType.Layout;
            b.type = EventType.Layout;
            Assert.IsFalse(a.Equals(b), "two layout events");
            Assert.IsTrue(a.Equals(a), "the same event");
            Event copy = new Event(Event.KeyboardEvent("#left"));
            Assert.AreEqual(KeyCode.LeftArrow, copy.keyCode, "a copy has its own record with the values");
            Assert.Throws<ArgumentException>(() => new Event((Event)null), "copying null");
        }

        [Test]
        public static void ModifierPropertiesSetAndClearOneBit()
        {
            Event e = new Event();
            e.modifiers = EventModifiers.Numeric;
            e.shift = true;
            e.capsLock = true;
            Assert.AreEqual(EventModifiers.Numeric | EventModifiers.Shift | EventModifiers.CapsLock, e.modifiers, "set");
            e.capsLock = false;
            Assert.AreEqual(EventModifiers.Numeric | EventModifiers.Shift, e.modifiers, "cleared");
            e.commandName = null;
            Assert.AreEqual("", e.commandName, "no command name reads as empty");
            e.Use();
            Assert.AreEqual(EventType.Used, e.rawType, "used");
        }
    }

    public class TextEditorTests
    {
        static TextEditor Editor(string text, int pos, int selectPos)
        {
            TextEditor editor = new TextEditor();
            editor.content.text = text;
            editor.pos = pos;
            editor.selectPos = selectPos;
            return editor;
        }

        [Test]
        public static void WordBoundariesStepOverSpacesAndKeepApostrophesInWords()
        {
            TextEditor editor = Editor("ab  cd", 0, 0);
            Assert.AreEqual(4, editor.FindStartOfNextWord(2), "from the first space to the next word");
            Assert.AreEqual(0, editor.FindStartOfPreviousWord(4), "back over the spaces to the word's start");
            editor = Editor("don't go", 0, 0);
            Assert.AreEqual(5, editor.FindNextWordEnd(0), "an apostrophe keeps the word whole");
            Assert.AreEqual(0, editor.FindPrevWordStart(5), "and back");
            editor = Editor("ab\tcd", 0, 0);
            Assert.AreEqual(3, editor.FindStartOfNextWord(2), "a tab is a word of its own");
        }

        [Test]
        public static void EditsKeepToTheTextAndSelection()
        {
            TextEditor editor = Editor("hello", 0, 0);
            Assert.IsFalse(editor.Backspace(), "backspace at the start");
            Assert.AreEqual("hello", editor.content.text, "unchanged");
            editor = Editor("hello", 1, 3);
            Assert.IsTrue(editor.Backspace(), "backspace with a selection");
            Assert.AreEqual("hlo", editor.content.text, "only the selection goes");
            editor = Editor("hello world", 11, 11);
            Assert.IsTrue(editor.DeleteWordBackward(), "delete a word back");
            Assert.AreEqual("hello ", editor.content.text, "the last word");
            editor = Editor("line one\nline two", 13, 13);
            Assert.IsTrue(editor.DeleteToLineStart(), "delete to the line's start");
            Assert.AreEqual("line one\n two", editor.content.text, "from the line feed on");
        }

        [Test]
        public static void PositionsOutsideTheTextAreClampedIntoIt()
        {
            TextEditor editor = Editor("abc", 9, -4);
            Assert.AreEqual("abc", editor.SelectedText, "the whole text");
            Assert.AreEqual(3, editor.pos, "pos clamped to the length");
            Assert.AreEqual(0, editor.selectPos, "selectPos clamped to 0");
            editor = Editor("abc", -2, 7);
            Assert.IsTrue(editor.DeleteSelection(), "a selection beyond both ends");
            Assert.AreEqual("", editor.content.text, "deletes the text");
        }

        // A whole-word drag that started at the first character selects from it, never from one
        // before it.
        [Test]
        public static void AWordDragFromTheFirstCharacterStartsTheSelectionAtIt()
        {
            TextEditor editor = Editor("hello world", 0, 0);
            editor.style = GUIUtility.GetBuiltinSkin(0).textField;
            editor.position = new Rect(0, 0, 400, 30);
            editor.BeginWholeWordDrag(true);
            editor.SetDragSnapping(0);
            editor.SelectToPosition(new Vector2(380, 15));
            Assert.AreEqual(0, editor.selectPos, "the drag's start");
            Assert.AreEqual(11, editor.pos, "to the end of the last word");
        }

        [Test]
        public static void ParagraphMovesStopAtTheTextsEnds()
        {
            TextEditor editor = Editor("ab\ncd", 1, 1);
            editor.MoveParagraphBackward();
            Assert.AreEqual(0, editor.pos, "pos 1 goes to 0");
            editor = Editor("ab\ncd", 4, 4);
            editor.MoveParagraphForward();
            Assert.AreEqual(5, editor.pos, "the last line goes to the length");
        }

        [Test]
        public static void CopyAndPasteGoThroughTheCopyBuffer()
        {
            string kept = GUIUtility.systemCopyBuffer;
            try
            {
                TextEditor editor = Editor("copy me", 0, 4);
                editor.Copy();
                Assert.AreEqual("copy", GUIUtility.systemCopyBuffer, "copied");
                editor = Editor("..", 1, 1);
                Assert.IsTrue(editor.Paste(), "pasted");
                Assert.AreEqual(".copy.", editor.content.text, "at the cursor");
                editor = Editor("secret", 0, 6);
                editor.isPassword = true;
                Assert.IsFalse(editor.Cut(), "a password field does not cut");
                Assert.AreEqual("secret", editor.content.text, "nor delete");
            }
            finally
            {
                GUIUtility.systemCopyBuffer = kept;
            }
        }

        [Test]
        public static void KeysFindTheirBindingsWithCapsLockOnAndLeaveTheEventAsItWas()
        {
            TextEditor editor = Editor("one two", 7, 7);
            Event e = Event.KeyboardEvent("^left");
            e.capsLock = true;
            Assert.IsTrue(editor.HandleKeyEvent(e), "the binding is found");
            Assert.AreEqual(4, editor.pos, "to the start of the previous word");
            Assert.IsTrue(e.capsLock, "caps lock is back on the event");
            editor = Editor("one two", 7, 7);
            editor.style = GUIUtility.GetBuiltinSkin(0).textField;
            editor.position = new Rect(0, 0, 400, 30);
            Assert.IsTrue(editor.HandleKeyEvent(Event.KeyboardEvent("home")), "home");
            Assert.AreEqual(0, editor.pos, "home goes to the drawn line's start");
        }

        // A multi-line editor laid out by the built-in text field, tall enough for every line.
        static TextEditor Laid(string text, int pos, int selectPos)
        {
            TextEditor editor = Editor(text, pos, selectPos);
            editor.multiline = true;
            editor.style = GUIUtility.GetBuiltinSkin(0).textField;
            editor.position = new Rect(0, 0, 400, 200);
            return editor;
        }

        // A point inside the drawn line, just right of the cursor place of an index.
        static Vector2 PointAt(TextEditor editor, int index)
        {
            Vector2 p = editor.style.GetCursorPixelPosition(editor.position, editor.content, index);
            return new Vector2(p.x + 1, p.y + editor.style.lineHeight * 0.5f);
        }

        [Test]
        public static void UpCollapsesToTheLargerEndAndDownToTheSmallerBeforeMoving()
        {
            // Three lines "ab", "cd", "ef": from either outer line one step lands on the middle one
            // (indices 3 to 5); collapsing to the wrong end would land on 0 or 8.
            var cases = new[] {
                new { up = true, pos = 1, selectPos = 7 },
                new { up = true, pos = 7, selectPos = 1 },
                new { up = false, pos = 1, selectPos = 7 },
                new { up = false, pos = 7, selectPos = 1 },
            };
            foreach (var c in cases)
            {
                TextEditor editor = Laid("ab\ncd\nef", c.pos, c.selectPos);
                if (c.up)
                    editor.MoveUp();
                else
                    editor.MoveDown();
                string what = (c.up ? "up" : "down") + " from " + c.pos + "/" + c.selectPos;
                Assert.IsTrue(editor.pos >= 3 && editor.pos <= 5, what + ": on the middle line, at " + editor.pos);
                Assert.AreEqual(editor.pos, editor.selectPos, what + ": no selection left");
            }
        }

        [Test]
        public static void SelectingUpToTheStartOrDownToTheEndForgetsTheDropCursor()
        {
            // "ab\ncd": a drop cursor is placed, then the selection is extended; only reaching the
            // text's start or end forgets it, so moving the selection to it then does nothing.
            var cases = new[] {
                new { up = true, from = 1, drop = 5, reached = 0, forgets = true },
                new { up = false, from = 4, drop = 1, reached = 5, forgets = true },
                new { up = true, from = 4, drop = 5, reached = -1, forgets = false },
            };
            foreach (var c in cases)
            {
                TextEditor editor = Laid("ab\ncd", 0, 0);
                editor.MoveDropCursorToPosition(PointAt(editor, c.drop));
                editor.pos = editor.selectPos = c.from;
                if (c.up)
                    editor.SelectUp();
                else
                    editor.SelectDown();
                string what = (c.up ? "up" : "down") + " from " + c.from;
                if (c.reached >= 0)
                    Assert.AreEqual(c.reached, editor.pos, what + ": the cursor");
                Assert.AreEqual(c.from, editor.selectPos, what + ": the selection's other end stays");
                editor.MoveSelectionToDropCursor();
                Assert.AreEqual(c.forgets, editor.content.text == "ab\ncd", what + ": the text after a move to the drop cursor, " + editor.content.text);
            }
        }

        [Test]
        public static void ALineDragSnapsToWholeLinesUpToTheFirstCharacter()
        {
            // Lines "ab", "cd", "ef"; a triple click on the last line dragged up to index 1 selects
            // from the text's start; one on the first line dragged down to the middle line selects
            // through that line's feed.
            var cases = new[] {
                new { start = 7, to = 1, pos = 0, selectPos = 5 },
                new { start = 1, to = 4, pos = 6, selectPos = 0 },
            };
            foreach (var c in cases)
            {
                TextEditor editor = Laid("ab\ncd\nef", c.start, c.start);
                editor.BeginWholeWordDrag(true);
                editor.SetDragSnapping(1);
                editor.SelectToPosition(PointAt(editor, c.to));
                string what = "from " + c.start + " to " + c.to;
                Assert.AreEqual(c.pos, editor.pos, what + ": the cursor");
                Assert.AreEqual(c.selectPos, editor.selectPos, what + ": the other end");
            }
        }

        [Test]
        public static void AnOperationWithoutAnImplementationIsLoggedAndChangesNothing()
        {
            var ops = new[] { TextEditor.TextEditOp.MovePageUp, TextEditor.TextEditOp.SelectPageDown, (TextEditor.TextEditOp)46 };
            foreach (TextEditor.TextEditOp op in ops)
            {
                TextEditor editor = Editor("abc", 1, 2);
                using (LogCapture log = new LogCapture())
                {
                    Assert.IsFalse(editor.PerformOperation(op), op + ": no change reported");
                    Assert.IsTrue(log.Has(op.ToString()), op + ": logged by name: " + log.All);
                }
                Assert.AreEqual("abc", editor.content.text, op + ": the text");
                Assert.AreEqual(1, editor.pos, op + ": pos");
                Assert.AreEqual(2, editor.selectPos, op + ": selectPos");
            }
        }
    }
}

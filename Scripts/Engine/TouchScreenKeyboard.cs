using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace QuarnEngine
{
    // The keyboard layouts the device offers; the value passes to the device unchanged.
    public enum TouchScreenKeyboardType
    {
        Default = 0,
        ASCIICapable = 1,
        NumbersAndPunctuation = 2,
        URL = 3,
        NumberPad = 4,
        PhonePad = 5,
        NamePhonePad = 6,
        EmailAddress = 7,
    }

    // The options of a keyboard, passed by reference to its constructor call: the type, then
    // the four flags as 1 or 0.
    [StructLayout(LayoutKind.Sequential)]
    public struct TouchScreenKeyboard_InternalConstructorHelperArguments
    {
        public uint keyboardType;
        public uint autocorrection;
        public uint multiline;
        public uint secure;
        public uint alert;
    }

    // The device's on-screen keyboard, shown when made and polled for its text and done state.
    // The engine keeps its keyboard record's address in the first field.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class TouchScreenKeyboard
    {
        internal IntPtr keyboardWrapper;

        public TouchScreenKeyboard(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, string textPlaceholder)
        {
            TouchScreenKeyboard_InternalConstructorHelperArguments arguments = new TouchScreenKeyboard_InternalConstructorHelperArguments();
            arguments.keyboardType = (uint)keyboardType;
            arguments.autocorrection = autocorrection ? 1u : 0u;
            arguments.multiline = multiline ? 1u : 0u;
            arguments.secure = secure ? 1u : 0u;
            arguments.alert = alert ? 1u : 0u;
            TouchScreenKeyboard_InternalConstructorHelper(ref arguments, text, textPlaceholder);
        }

        ~TouchScreenKeyboard()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void TouchScreenKeyboard_InternalConstructorHelper(ref TouchScreenKeyboard_InternalConstructorHelperArguments arguments, string text, string textPlaceholder);

        // Releases the keyboard record; nothing once released.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Destroy();

        public static TouchScreenKeyboard Open(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline, bool secure)
        {
            return Open(text, keyboardType, autocorrection, multiline, secure, false, "");
        }

        public static TouchScreenKeyboard Open(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, string textPlaceholder)
        {
            return new TouchScreenKeyboard(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
        }

        // The keyboard's current text; empty once released.
        public extern string text { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Whether the user finished the input; false once released.
        public extern bool done { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}

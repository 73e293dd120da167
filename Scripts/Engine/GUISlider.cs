using System;

namespace QuarnEngine
{
    // Sliders and scrollbars: a thumb dragged along a trough between two values; a
    // scrollbar's thumb has a size and an end button at each side that repeats while held.
    public partial class GUI
    {
        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
        {
            return Slider(position, value, 0, leftValue, rightValue, skin.horizontalSlider, skin.horizontalSliderThumb, true,
                          GUIUtility.GetControlID(s_SliderHash, FocusType.Native, position));
        }

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb)
        {
            return Slider(position, value, 0, leftValue, rightValue, slider, thumb, true, GUIUtility.GetControlID(s_SliderHash, FocusType.Native, position));
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue)
        {
            return Slider(position, value, 0, topValue, bottomValue, skin.verticalSlider, skin.verticalSliderThumb, false,
                          GUIUtility.GetControlID(s_SliderHash, FocusType.Native, position));
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb)
        {
            return Slider(position, value, 0, topValue, bottomValue, slider, thumb, false, GUIUtility.GetControlID(s_SliderHash, FocusType.Native, position));
        }

        public static float Slider(Rect position, float value, float size, float start, float end, GUIStyle slider, GUIStyle thumb, bool horiz, int id)
        {
            GUIUtility.CheckOnGUI();
            return new SliderHandler(position, value, size, start, end, slider, thumb, horiz, id).Handle();
        }

        // The styles a one-style scrollbar finds by name: the style's name and these suffixes.
        const string kThumbSuffix = "thumb";
        const string kLeftButtonSuffix = "leftbutton";
        const string kRightButtonSuffix = "rightbutton";
        const string kUpButtonSuffix = "upbutton";
        const string kDownButtonSuffix = "downbutton";

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue)
        {
            GUISkin s = skin;
            return DoScrollbar(position, value, size, leftValue, rightValue, s.horizontalScrollbar, s.horizontalScrollbarThumb,
                               s.horizontalScrollbarLeftButton, s.horizontalScrollbarRightButton, true);
        }

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle style)
        {
            GUISkin s = skin;
            string name = style.name;
            return DoScrollbar(position, value, size, leftValue, rightValue, style, s.GetStyle(name + kThumbSuffix),
                               s.GetStyle(name + kLeftButtonSuffix), s.GetStyle(name + kRightButtonSuffix), true);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue)
        {
            GUISkin s = skin;
            return DoScrollbar(position, value, size, topValue, bottomValue, s.verticalScrollbar, s.verticalScrollbarThumb,
                               s.verticalScrollbarUpButton, s.verticalScrollbarDownButton, false);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue, GUIStyle style)
        {
            GUISkin s = skin;
            string name = style.name;
            return DoScrollbar(position, value, size, topValue, bottomValue, style, s.GetStyle(name + kThumbSuffix),
                               s.GetStyle(name + kUpButtonSuffix), s.GetStyle(name + kDownButtonSuffix), false);
        }

        internal static float DoScrollbar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb,
                                          GUIStyle leftButton, GUIStyle rightButton, bool horiz)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_SliderHash, FocusType.Passive, position);
            Rect sliderRect, minRect, maxRect;
            if (horiz)
            {
                float l = leftButton.fixedWidth, r = rightButton.fixedWidth;
                sliderRect = new Rect(position.x + l, position.y, position.width - l - r, position.height);
                minRect = new Rect(position.x, position.y, l, position.height);
                maxRect = new Rect(position.x + position.width - r, position.y, r, position.height);
            }
            else
            {
                float u = leftButton.fixedHeight, d = rightButton.fixedHeight;
                sliderRect = new Rect(position.x, position.y + u, position.width, position.height - u - d);
                minRect = new Rect(position.x, position.y, position.width, u);
                maxRect = new Rect(position.x, position.y + position.height - d, position.width, d);
            }
            value = Slider(sliderRect, value, size, leftValue, rightValue, slider, thumb, horiz, id);
            bool wasMouseUp = Event.current.type == EventType.MouseUp;
            float direction = leftValue < rightValue ? 1 : -1;
            if (ScrollbarStepButton(id, minRect, leftButton))
                value -= s_ScrollbarButtonStep * direction;
            if (ScrollbarStepButton(id, maxRect, rightButton))
                value += s_ScrollbarButtonStep * direction;
            if (wasMouseUp && Event.current.type == EventType.Used)
                heldScrollButtonId = 0;
            if (leftValue < rightValue)
                value = Mathf.Clamp(value, leftValue, rightValue - size);
            else
                value = Mathf.Clamp(value, rightValue, leftValue - size);
            return value;
        }

        // One step at once, the next after 250 ms, then one every 30 ms while held. Both end
        // buttons of a scrollbar share its id, so moving between them keeps the rhythm.
        static bool ScrollbarStepButton(int scrollerID, Rect rect, GUIStyle style)
        {
            bool stepped = false;
            if (DoRepeatButton(rect, GUIContent.none, style, FocusType.Passive))
            {
                bool first = heldScrollButtonId != scrollerID;
                heldScrollButtonId = scrollerID;
                double now = RepeatNow();
                if (first)
                {
                    stepped = true;
                    nextRepeatTime = now + 0.25;
                }
                else if (now >= nextRepeatTime)
                {
                    stepped = true;
                    nextRepeatTime = now + 0.03;
                }
            }
            return stepped;
        }
    }

    // What a slider keeps between events, per control id.
    internal sealed class SliderDragState
    {
        public float dragStartPos;
        public float dragStartValue;
        public bool isDragging;
    }

    // One slider or scrollbar for one GUI event: reads the event for the control, moves the
    // value when the thumb is dragged or the trough pressed, draws on repaint and answers the
    // value the control has after the event.
    //
    // Geometry: the trough is the slider style's rectangle less its padding; the thumb is as
    // long as its share of the range (size over the whole range), but never shorter than the
    // thumb style's fixed length (or, without one, its padding); the thumb's leading edge
    // travels the trough's length less the thumb's.
    internal struct SliderHandler
    {
        readonly Rect position;
        readonly float currentValue;
        readonly float size;
        readonly float start;
        readonly float end;
        readonly GUIStyle slider;
        readonly GUIStyle thumb;
        readonly bool horiz;
        readonly int id;

        public SliderHandler(Rect position, float currentValue, float size, float start, float end, GUIStyle slider, GUIStyle thumb, bool horiz, int id)
        {
            this.position = position;
            this.currentValue = currentValue;
            this.size = size;
            this.start = start;
            this.end = end;
            this.slider = slider;
            this.thumb = thumb;
            this.horiz = horiz;
            this.id = id;
        }

        public float Handle()
        {
            if (slider == null || thumb == null)
                return currentValue;
            switch (Event.current.GetTypeForControl(id))
            {
            case EventType.MouseDown: return OnMouseDown();
            case EventType.MouseDrag: return OnMouseDrag();
            case EventType.MouseUp: return OnMouseUp();
            case EventType.Repaint: return OnRepaint();
            }
            return currentValue;
        }

        float OnMouseDown()
        {
            Event e = Event.current;
            if (!position.Contains(e.mousePosition) || IsEmptySlider())
                return currentValue;
            GUIUtility.hotControl = id;
            e.Use();
            if (ThumbRect().Contains(e.mousePosition))
            {
                StartDraggingWithValue(ClampedCurrentValue());
                return currentValue;
            }
            // A press on the trough changes the value either way (a page or a jump to the
            // pointer), so the GUI is marked changed for both.
            GUI.changed = true;
            if (SupportsPageMovements())
            {
                SliderState().isDragging = false;
                GUI.nextRepeatTime = GUI.RepeatNow() + 0.25;
                return PageMovementValue();
            }
            float newValue = ValueForCurrentMousePosition();
            StartDraggingWithValue(newValue);
            return Clamp(newValue);
        }

        float OnMouseDrag()
        {
            if (GUIUtility.hotControl != id)
                return currentValue;
            SliderDragState state = SliderState();
            if (!state.isDragging)
                return currentValue;
            GUI.changed = true;
            Event.current.Use();
            float travel = MousePosition() - state.dragStartPos;
            return Clamp(state.dragStartValue + travel * ValuesPerPixel());
        }

        float OnMouseUp()
        {
            if (GUIUtility.hotControl == id)
            {
                Event.current.Use();
                GUIUtility.hotControl = 0;
            }
            return currentValue;
        }

        float OnRepaint()
        {
            slider.Draw(position, GUIContent.none, id);
            if (!IsEmptySlider())
                thumb.Draw(ThumbRect(), GUIContent.none, id);
            if (GUIUtility.hotControl != id || !position.Contains(Event.current.mousePosition) || IsEmptySlider())
                return currentValue;
            if (ThumbRect().Contains(Event.current.mousePosition))
                return currentValue;
            double now = GUI.RepeatNow();
            if (now < GUI.nextRepeatTime)
                return currentValue;
            GUI.nextRepeatTime = now + 0.03;
            if (!SupportsPageMovements())
                return currentValue;
            SliderState().isDragging = false;
            GUI.changed = true;
            return PageMovementValue();
        }

        void StartDraggingWithValue(float dragStartValue)
        {
            SliderDragState state = SliderState();
            state.dragStartPos = MousePosition();
            state.dragStartValue = dragStartValue;
            state.isDragging = true;
        }

        SliderDragState SliderState() { return (SliderDragState)GUIUtility.GetStateObject(typeof(SliderDragState), id); }

        bool IsEmptySlider() { return start == end; }

        bool SupportsPageMovements() { return size != 0 && GUI.usePageScrollbars; }

        // One page (0.9 of the thumb's size) toward the pointer.
        float PageMovementValue()
        {
            float value = currentValue;
            float toward = ValueAtThumbEnd() - ValueAtThumbStart() >= 0 ? 1 : -1;
            if (CurrentSide() < 0)
                toward = -toward;
            value += size * 0.9f * toward;
            return Clamp(value);
        }

        // -1 when the pointer lies before the thumb along the axis, 1 after it.
        int CurrentSide()
        {
            Rect t = ThumbRect();
            float mouse = MousePosition();
            float thumbStart = horiz ? t.x : t.y;
            return mouse < thumbStart ? -1 : 1;
        }

        // The value that centres the thumb on the pointer.
        float ValueForCurrentMousePosition()
        {
            float thumbStart = MousePosition() - TroughStart() - ThumbSize() * 0.5f;
            return ValueAtThumbStart() + thumbStart * ValuesPerPixel();
        }

        float Clamp(float value) { return Mathf.Clamp(value, MinValue(), MaxValue()); }

        float ClampedCurrentValue() { return Clamp(currentValue); }

        float MinValue() { return Mathf.Min(start, end); }
        float MaxValue() { return Mathf.Max(start, end); }

        // The values at the thumb's leading edge when it sits at either end of the trough: a
        // scrollbar's value covers value .. value + size.
        float ValueAtThumbStart() { return start < end ? start : start - size; }
        float ValueAtThumbEnd() { return start < end ? end - size : end; }

        float ValuesPerPixel()
        {
            float travel = TroughLength() - ThumbSize();
            if (travel <= 0)
                travel = 1;
            return (ValueAtThumbEnd() - ValueAtThumbStart()) / travel;
        }

        float MousePosition()
        {
            Vector2 mouse = Event.current.mousePosition;
            return horiz ? mouse.x : mouse.y;
        }

        float TroughStart() { return horiz ? position.x + slider.padding.left : position.y + slider.padding.top; }

        float TroughLength()
        {
            return horiz ? position.width - slider.padding.horizontal : position.height - slider.padding.vertical;
        }

        float ThumbSize()
        {
            float minimum = horiz ? (thumb.fixedWidth != 0 ? thumb.fixedWidth : thumb.padding.horizontal)
                                  : (thumb.fixedHeight != 0 ? thumb.fixedHeight : thumb.padding.vertical);
            float range = Mathf.Abs(end - start);
            if (size == 0 || range == 0)
                return minimum;
            return Mathf.Max(TroughLength() * Mathf.Abs(size) / range, minimum);
        }

        Rect ThumbRect()
        {
            float thumbSize = ThumbSize();
            float span = ValueAtThumbEnd() - ValueAtThumbStart();
            float t = span != 0 ? (Mathf.Clamp(currentValue, MinValue(), MaxValue()) - ValueAtThumbStart()) / span : 0;
            t = Mathf.Clamp01(t);
            float lead = TroughStart() + t * (TroughLength() - thumbSize);
            RectOffset pad = slider.padding;
            if (horiz)
                return new Rect(lead, position.y + pad.top, thumbSize, position.height - pad.vertical);
            return new Rect(position.x + pad.left, lead, position.width - pad.horizontal, thumbSize);
        }
    }
}

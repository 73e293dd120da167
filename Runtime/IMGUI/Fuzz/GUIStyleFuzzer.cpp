// A GUI style as script data stores it (the fields of a skin or a script's style), read from
// outside bytes and then used the way controls use it: measured, its content placed, drawn
// (without a device: layouts, states and placement run, nothing reaches the GPU) and handled
// as a button, toggle, label and window over events the rest of the bytes give.
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Text/Fuzz/TextFuzzSetup.h"
#include "Runtime/Text/TextLayoutCache.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
// The first two bytes give the style's length (at most 512), its stored bytes follow; each
// event after them takes 6.
constexpr size_t kStyleBytes = 512;
constexpr size_t kEventBytes = 6;

float Coordinate(const uint8_t* p) { return float(int16_t(p[0] | (p[1] << 8))) * 0.25f; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialized = InitializeTextFuzzing();
    (void)initialized;
    static FuzzFont* font = [] {
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        static const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return new FuzzFont(bytes.data(), bytes.size(), 16);
    }();
    SetGUIDefaultFont(font->font);
    if (size > 4096)
        return 0;

    if (size < 2)
        return 0;
    GUIStyle style;
    const size_t styleSize = std::min({size - 2, kStyleBytes, size_t(data[0] | (data[1] << 8))});
    {
        ByteArray bytes;
        bytes.assign(data + 2, data + 2 + styleSize);
        MemoryCacheReader cacher(bytes);
        BinaryReadTransfer transfer;
        transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
        style.Transfer(transfer);
        transfer.GetCachedReader().Finish();
    }
    // The harness keeps glyphs small so that a run stays short (stored sizes are otherwise
    // only capped by the rasteriser, at 2,048 pixels).
    style.m_FontSize %= 64;

    GUIState state;
    ControlIDList list;
    GUIContent content;
    content.m_Text = UTF16String("Fuzz me\nTwice");
    content.m_Tooltip = UTF16String("tip");
    bool toggled = false;
    for (size_t at = 2 + styleSize; at + kEventBytes <= size; at += kEventBytes)
    {
        const uint8_t* e = data + at;
        InputEvent& event = state.GetEvent();
        event.type = e[0] % 17;
        event.mousePosition = Vector2f(Coordinate(e + 1), Coordinate(e + 3));
        event.character = e[5];
        event.modifiers = e[5] & 1;
        state.m_Enabled = (e[5] & 2) == 0;
        GUIClip::BeginOnGUI(state.m_CanvasGUIState, event);
        state.BeginOnGUI(list);
        const Rectf rect(10, 10, Coordinate(e + 3), Coordinate(e + 1));
        GUI::DoLabel(state, rect, content, style);
        GUI::DoButton(state, rect, content, style);
        toggled = GUI::DoToggle(state, rect, toggled, content, style, GUIUtility::GetControlID(state, 7, e[5] % 3));
        GUIWindows::DoWindow(state, e[5] % 4, rect, nullptr, content, nullptr, &style, nullptr, false, (e[5] & 4) != 0);
        style.CalcSize(state, content);
        style.CalcHeight(state, content, rect.width);
        float minWidth, maxWidth;
        style.CalcMinMaxWidth(state, content, minWidth, maxWidth);
        style.GetCursorStringIndex(state, rect, content, event.mousePosition);
        style.GetCursorPixelPosition(state, rect, content, e[5]);
        if (event.type == InputEvent::kRepaint)
            style.DrawWithTextSelection(state, rect, content, true, false, toggled, true, (e[5] & 8) != 0, e[5] % 16, e[4] % 16,
                                        ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0, 0, 1, 1));
        state.EndOnGUI();
        GUIClip::EndOnGUI(state.m_CanvasGUIState, event);
        GUIWindows::BeginWindows(state, true, !state.HasModalWindow());
        GUIWindows::EndWindows(state, !state.HasModalWindow());
    }
    delete state.m_Windows;
    delete state.m_NamedControls;
    state.SetHotControl(0);
    GetTextLayoutCache().ClearAll();
    return 0;
}

#pragma once
// Who shows a material grid: the material window, or the material pane of the estimate window.
#include <cstdint>

enum class BuzaiHostKind : uint8_t {
    Window, // the material window: MituFlg 0
    Pane,   // the estimate window's material pane: MituFlg -1
};

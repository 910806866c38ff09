#pragma once
// The colour of a value whose alarm is raised, wherever the window shows it: the polled list's
// value cell and the graph's large digits.

#include <QColor>

namespace darvex {

inline constexpr QRgb kAlarmColour = 0xFFC00000;  // as the recording label's red

}  // namespace darvex

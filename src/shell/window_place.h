#pragma once
// Where a window opens: centred on the screen, never larger than the screen's free area. A
// dialog with a parent that is not placed here opens over its parent, as Qt places it.

class QWidget;

namespace darvex {

// Shrinks `w` to the available area of its screen (room left for the frame), then centres it.
void CentreOnScreen(QWidget* w);
// Centres `w` over its parent window, kept within the parent's screen.
void CentreOnParent(QWidget* w);

}  // namespace darvex

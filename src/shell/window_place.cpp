/*
 * Places windows on the screen. CentreOnScreen shrinks a window to its screen's free area, minus
 * an allowance for the frame, and then centres it. CentreOnParent centres a window over its
 * parent's frame and clamps it to that screen. With no parent, it falls back to CentreOnScreen.
 */
#include "shell/window_place.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace darvex {

namespace {
constexpr int kFrameRoom = 48;  // the window manager's title bar and borders
}  // namespace

void CentreOnScreen(QWidget* w) {
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    // With a free area of 1920×1040, a 2000×900 window becomes 1872×900.
    w->resize(std::min(w->width(), room.width() - kFrameRoom),
              std::min(w->height(), room.height() - kFrameRoom));
    QRect r(QPoint(), w->size());
    r.moveCenter(room.center());
    w->move(r.topLeft());  // a dialog moved before it shows is not placed over its parent
}

void CentreOnParent(QWidget* w) {
    QWidget* parent = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    if (!parent) return CentreOnScreen(w);
    QScreen* screen = parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    QRect r(QPoint(), w->size());
    r.moveCenter(parent->frameGeometry().center());
    if (screen) {
        const QRect room = screen->availableGeometry();
        // The window is kept inside the free area; one wider than the area is pinned to the area's
        // left edge.
        r.moveLeft(std::max(room.left(), std::min(r.left(), room.right() - r.width())));
        r.moveTop(std::max(room.top(), std::min(r.top(), room.bottom() - r.height())));
    }
    w->move(r.topLeft());
}

}  // namespace darvex

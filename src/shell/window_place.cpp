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
    w->resize(std::min(w->width(), room.width() - kFrameRoom),
              std::min(w->height(), room.height() - kFrameRoom));
    QRect r(QPoint(), w->size());
    r.moveCenter(room.center());
    w->move(r.topLeft());  // a dialog moved before it shows is not placed over its parent
}

}  // namespace darvex

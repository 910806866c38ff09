#pragma once
// Waiting in a test for something another thread or the event loop brings about.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace darvex {

// Runs the thread's event loop, where it has one, until `done` holds or `timeoutMs` pass; false
// on the time-out. The bound only keeps a broken build from hanging.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace darvex

#pragma once
// One QApplication for the widget tests of this program, made on first use.

#include <QApplication>

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "shell_gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

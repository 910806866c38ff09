// darvex: the desktop program. A technician opens the adapter (or a virtual ECU), chooses the
// unit family and works in the main window; the engine runs on its own thread.

#include <QApplication>

#include "shell/main.h"
#include "shell/program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("darvex");
    // No display name: on X11 Qt would append it to every caption ("Information — Darvex
    // prototype demo"), and the windows' captions are their own.
    darvex::Program program(QApplication::applicationDirPath().toStdString());
    program.FormDarvex->show();
    return app.exec();
}

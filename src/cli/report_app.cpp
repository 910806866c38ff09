#include "cli/report_app.h"

#include <QGuiApplication>

namespace darvex {

namespace {
QtMessageHandler previousHandler = nullptr;

// The offscreen platform asks for a runtime folder it never uses; a terminal without one
// need not hear about it on every report.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    if (previousHandler) previousHandler(type, context, text);
}
}  // namespace

std::unique_ptr<QCoreApplication> MakeCliApplication(const CliOptions& options, int& argc,
                                                     char** argv) {
    if (options.command != "report" && options.command != "plot")
        return std::make_unique<QCoreApplication>(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(QuietHandler);
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace darvex

#include "cli/report_app.h"

#include <QGuiApplication>

namespace darvex {

std::unique_ptr<QCoreApplication> MakeCliApplication(const CliOptions& options, int& argc, char** argv) {
    if (options.command != "report") return std::make_unique<QCoreApplication>(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace darvex

#pragma once
// The application object darvex-cli runs under.

#include <QCoreApplication>
#include <memory>

#include "cli/cli_options.h"

namespace darvex {

// A plain core application for every command but report and plot, which get a GUI application
// on the offscreen platform: they lay out and paint pages or images, with no display needed.
std::unique_ptr<QCoreApplication> MakeCliApplication(const CliOptions& options, int& argc,
                                                     char** argv);

}  // namespace darvex

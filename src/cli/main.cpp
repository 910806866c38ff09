// darvex-cli: the command-line front end on the same session engine as the main window, for
// logging, scripts and a quick check of a car.

#include <QCoreApplication>
#include <QJsonArray>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>

#include "cli/cli_job.h"
#include "cli/report_app.h"
#include "database/db_tools.h"
#include "database/module.h"
#include "database/password.h"
#include "database/sqlite_handle.h"
#include "host/engine_wiring.h"
#include "cli/plot_command.h"
#include "cli/ports_command.h"
#include "cli/pty_server.h"
#include "link/port_details.h"
#include "messages/scan_messages.h"
#include "shell/app_paths.h"

using namespace darvex;

namespace {

std::atomic<bool> interrupted{false};
void onSignal(int) {
    interrupted = true;
}

// The password setting for `file`, through the builder like every opening.
std::string databasePassword(const std::string& file) {
    std::string password = DatabasePassword(file);
    PasswordBuilder builder(password);
    std::fill(password.begin(), password.end(), '\0');
    return RemoveFillers(builder.RunToCompletion());
}

// Standard output went away (a closed pipe, "| head -1"): the command ends as after Ctrl+C,
// once, so that a log keeps every finished row.
bool outputClosed() {
    static bool seen = false;
    if (seen || std::cout.good()) return false;
    return seen = true;
}

int runDb(const CliOptions& o, const std::string& dir) {
    const std::string& what = o.args[0];
    const std::string file = what == "build" ? (o.args.size() > 2 ? o.args[2] : dir + "vex.abs")
                                             : (o.args.size() > 1 ? o.args[1] : dir + "vex.abs");
    try {
        if (what == "build") {
            BuildDatabase(o.args[1], file, databasePassword(file), &interrupted);
            std::cout << "built " << file << "\n";
            return kExitOk;
        }
        CheckDatabaseFile(file);
        if (what == "dump") {
            DumpDatabase(file, databasePassword(file), std::cout);
            return kExitOk;
        }
        const auto issues = CheckDatabase(file, databasePassword(file));
        for (const auto& i : issues)
            std::cout << i.table << " " << i.key << ": " << i.problem << ": " << i.text << "\n";
        std::cout << file << ": "
                  << (issues.empty() ? "no problems found"
                                     : std::to_string(issues.size()) + " problem(s)")
                  << "\n";
        return issues.empty() ? kExitOk : kExitDatabase;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return kExitDatabase;
    }
}

// scan --dry-run: what a capture would send, and nothing sent.
int printScanPlan(const CliOptions& o, const Catalog& catalog, Reporter& reporter) {
    const ScanPlan plan = PlanScan(catalog, o.range);
    QJsonArray requests, skipped;
    std::string lines;
    for (std::size_t i = 0; i < plan.requests.size(); ++i) {
        requests.append(QString::fromStdString(HexByte(plan.requests[i])));
        lines += (i % 16 == 0 ? "\n" : " ") + HexByte(plan.requests[i]);
    }
    for (uint8_t b : plan.skipped) skipped.append(QString::fromStdString(HexByte(b)));
    reporter.result(
        0, "scan_plan",
        {{"first", QString::fromStdString(HexByte(uint8_t(plan.range.first)))},
         {"last", QString::fromStdString(HexByte(uint8_t(plan.range.last)))},
         {"requests", requests},
         {"skipped", skipped},
         {"estimated_ms", qint64(ScanTimeMs(plan))}},
        ScanPlanText(plan, o.lang) + lines + "\n" + StringTranslate(o.lang, msg::ScanNeverSent));
    return kExitOk;
}

int runSession(const CliOptions& o, const std::string& dir, QCoreApplication& app) {
    Catalog catalog;
    try {
        catalog = LoadCatalog(dir + "vex.abs");
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return kExitDatabase;
    }

    Reporter reporter(o.json, std::cout, std::cerr);
    const bool scan = o.command == "scan";
    // AT and ABS units are captured only when named: nothing is known of their request bytes.
    if (scan && o.unit != kEngine)
        reporter.note(
            0, "message",
            {{"kind", "warning"},
             {"text", QString::fromStdString(Format(StringTranslate(o.lang, msg::ScanUnknownFamily),
                                                    UnitFamilyName(o.unit)))}},
            "warning: " +
                Format(StringTranslate(o.lang, msg::ScanUnknownFamily), UnitFamilyName(o.unit)));
    if (scan && o.dryRun) return printScanPlan(o, catalog, reporter);
    std::unique_ptr<CliJob> job;
    EngineWiring wiring([&](const Event& e) {
        if (job) job->onEvent(e);
    });
    if (o.sim.empty()) {
        wiring.useSerialPort();
    } else if (std::string error; !wiring.useScenario(o.sim, error)) {
        std::cerr << "error: " << error << "\n";
        return kExitUsage;
    }

    const std::vector<FileInUse> inUse = CliFilesInUse(o, dir);
    for (const std::string& problem :
         {CheckCsvTarget(o, inUse), CheckRecordTarget(o, inUse), CheckScanTargets(o, inUse)}) {
        if (problem.empty()) continue;
        std::cerr << "darvex-cli: " << problem << "\n";
        return kExitUsage;
    }

    // --record, and scan's --out: the wiring's recording port, between the session and its
    // port, records; a capture's scenario is a recording of the capture's session.
    const std::string recordFile = scan ? o.out : o.record;
    const bool recording = !recordFile.empty();
    RecordingPort& recorder = wiring.recorder();
    const std::string program = std::string("darvex-cli ") + DARVEX_VERSION;
    if (recording) {
        std::string error;
        if (!recorder.start(recordFile, o.unit, program, error)) {
            std::cerr << "darvex-cli: " << error << "\n";
            return kExitUnit;
        }
    }

    Session& session = wiring.session();
    job = std::make_unique<CliJob>(session, o, catalog, reporter, inUse, program);
    // A recording that stops fails the command, also when it stops as the port closes at the end.
    bool recordingStopped = false;
    if (recording)
        recorder.setStoppedHandler([&](const std::string& why) {
            recordingStopped = true;
            job->fail(why);
        });
    if (recording)
        recorder.setPartHandler([](const std::string& part) {
            std::cerr << "darvex-cli: the recording goes on in " << part
                      << " (a part holds at most 64 MB, what a replay reads)\n";
        });
    session.setLanguage(o.lang);
    session.setCatalog(std::make_shared<const Catalog>(catalog));
    session.selectFamily(o.unit);
    session.setFastPolling(o.fast);
    if (o.unit == kSci && o.baud != 0) session.selectSciRate(*SciBaudIndex(o.baud));

    // An adapter known not to draw the wake-up's break is named once, before it is tried.
    if (o.sim.empty())
        if (const std::string warning = BreakWarning(DetailsOfPort(o.port), o.lang);
            !warning.empty())
            reporter.note(0, "message",
                          {{"kind", "warning"}, {"text", QString::fromStdString(warning)}},
                          "warning: " + warning);
    if (!session.openPort(o.sim.empty() ? o.port : "virtual-ecu")) return kExitPort;

    if (wiring.virtualEcu() && !o.realtime) {
        VirtualClock clock(session, wiring.advancer());
        while (!job->done()) {
            clock.step();
            if (interrupted.exchange(false) || outputClosed()) job->interrupt();
            job->afterTick();
        }
    } else {
        const std::unique_ptr<RealtimeClock> clock =
            wiring.realtimeClock(RealtimeClock::Mode::Waking);
        clock->setAfterTick([&] {
            if (interrupted.exchange(false) || outputClosed()) job->interrupt();
            if (!job->done()) job->afterTick();
            if (job->done()) app.quit();
        });
        clock->start();
        app.exec();
        clock->stop();
    }
    session.exit();
    if (recording) {
        if (const std::string error = recorder.stop(); !error.empty()) {
            job->fail("the recording stopped: " + error +
                      "; the file keeps what was recorded before");
            return kExitUnit;
        }
    }
    return recordingStopped && job->exitCode() == kExitOk ? kExitUnit : job->exitCode();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CliOptions options;
    const std::string problem = ParseCli(args, options);
    if (!problem.empty()) {
        std::cerr << "darvex-cli: " << problem << " (darvex-cli --help shows the usage)\n";
        return kExitUsage;
    }
    if (options.help) {
        std::cout << CliUsage();
        return kExitOk;
    }
    if (options.version) {
        std::cout << "darvex-cli " << DARVEX_VERSION << "\n";
        return kExitOk;
    }
    // A closed pipe shows as a failed write, not as a signal that ends the program at once; so
    // does a file over the size limit (ulimit -f), which the writers treat like a full disk.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the report and plot commands paint, and they need no display; every other command
    // runs without Qt's GUI module.
    const std::unique_ptr<QCoreApplication> application = MakeCliApplication(options, argc, argv);
    QCoreApplication& app = *application;
    // The data folder as the desktop program finds it: beside the program in a build tree or an
    // unpacked copy, ../share/darvex when installed.
    std::string dir =
        options.dataDir.empty()
            ? ResolveAppPaths(QCoreApplication::applicationDirPath().toStdString()).dataDir
            : options.dataDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    if (options.command == "ports") {
        Reporter reporter(options.json, std::cout, std::cerr);
        PrintPorts(ListPortDetails(), options.lang, reporter, std::cerr);
        return kExitOk;
    }
    if (options.command == "db") return runDb(options, dir);
    if (options.command == "plot") return RunPlot(options, std::cout, std::cerr);
    if (options.command == "serve") {
        try {
            return ServePty(LoadScenarioFile(options.sim), options.pty, interrupted, std::cerr);
        } catch (const std::exception& e) {
            std::cerr << "error: " << e.what() << "\n";
            return kExitUsage;
        }
    }
    return runSession(options, dir, app);
}

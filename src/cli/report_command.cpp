/*
 * Drives the report command from session events to a PDF. onEvent records what the window's lists
 * would hold: the identifier, the trouble-code lines, the polled rows and the values heard while
 * polling. start runs once the unit is identified and either asks for the codes or adds each
 * requested parameter to the poll list. poll runs every millisecond: it runs precheck on its first
 * call, then waits for the code read, or for a full cycle or kCycleLimitMs, and calls write. write
 * prints through a ReportPrinter whose viewer saves the PDF, and ReportMessages sends the
 * printer's message boxes to the terminal or to JSON "message" notes.
 */
#include "cli/report_command.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <iostream>

#include "cli/cli_job.h"
#include "report/report_messages.h"
#include "report/report_pdf.h"
#include "report/report_printer.h"
#include "shell/app_paths.h"

namespace darvex {

namespace {

// The report's message boxes: for people, the terminal's; with --json, "message" lines.
class ReportMessages : public TerminalMessages {
public:
    ReportMessages(const CliOptions& o, Reporter& out, std::function<int64_t()> clock)
        : TerminalMessages(o.lang, "Darvex", std::cerr, std::cin),
          out_(out),
          clock_(std::move(clock)) {}
    void MErr(const std::string& title, const std::string& mess) override {
        if (!json("error", title, mess)) TerminalMessages::MErr(title, mess);
    }
    void MWarn(const std::string& title, const std::string& mess) override {
        if (!json("warning", title, mess)) TerminalMessages::MWarn(title, mess);
    }
    void MInfo(const std::string& mess) override {
        if (!json("info", "", mess)) TerminalMessages::MInfo(mess);
    }

private:
    // Returns true when the message went out as JSON, so the terminal box is skipped; info
    // messages carry an empty title.
    bool json(const char* kind, const std::string& title, const std::string& text) {
        if (!out_.json()) return false;
        out_.note(clock_(), "message",
                  {{"kind", kind},
                   {"title", QString::fromStdString(title)},
                   {"text", QString::fromStdString(text)}},
                  "");
        return true;
    }
    Reporter& out_;
    std::function<int64_t()> clock_;
};

// A full cycle of 20 parameters takes well under a second; a parameter still silent after
// this long will not answer (the session itself gives up a second later).
constexpr int64_t kCycleLimitMs = 2000;
}  // namespace

std::string CliReportsFolder(const CliOptions& o) {
    // --template wins outright; otherwise the Reports folder lies under --data, or under the
    // executable's folder.
    if (!o.templateDir.empty()) return o.templateDir;
    const QString dir = o.dataDir.empty() ? QCoreApplication::applicationDirPath()
                                          : QString::fromStdString(o.dataDir);
    return ReportPrinter::ReportsFolder(dir).toStdString();
}

std::string CliUserTemplatesFolder(const CliOptions& o) {
    // An empty result means no user templates are searched when --template is given.
    if (!o.templateDir.empty()) return std::string();
    const std::string user =
        ResolveAppPaths(QCoreApplication::applicationDirPath().toStdString()).userDataDir;
    return ReportPrinter::UserTemplatesFolder(QString::fromStdString(user)).toStdString();
}

ReportCommand::ReportCommand(Session& session, const CliOptions& options, Reporter& out,
                             std::function<int64_t()> clock, std::vector<FileInUse> inUse)
    : session_(session),
      options_(options),
      out_(out),
      clock_(std::move(clock)),
      inUse_(std::move(inUse)) {}

void ReportCommand::onEvent(const Input& e) {
    // Value and CycleDone count only once start has begun polling, so answers heard earlier are
    // not printed.
    std::visit(Overloaded{
                   [&](const ev::IdentifierText& i) { identifier_ = i.text; },
                   [&](const ev::DtcCleared&) { codeLines_.clear(); },
                   [&](const ev::DtcLine& d) { codeLines_.push_back(d.text); },
                   [&](const ev::DtcDone& d) {
                       dtcRead_ = d.read;
                       dtcComplete_ = d.complete;
                   },
                   [&](const ev::PollRows& r) { rows_ = r.rows; },
                   [&](const ev::Value& v) {
                       if (polling_) values_[v.num] = v.text;
                   },
                   [&](const ev::CycleDone&) {
                       if (polling_) cycleDone_ = true;
                   },
               },
               e);
}

std::optional<int> ReportCommand::start(const std::vector<ev::SourceRow>& sourceRows) {
    // args[0] chooses the report; for parameters, args from index 1 are the parameter numbers.
    if (options_.args[0] == "dtc") {
        session_.readCodes();
        return std::nullopt;
    }
    std::vector<ev::SourceRow> offered = sourceRows;
    for (std::size_t k = 1; k < options_.args.size(); ++k) {
        const int num =
            static_cast<int>(std::strtol(options_.args[k].c_str(), nullptr, 10));  // checked whole
        // The row is an index into the list as it stands now, because each poll removes its row. A
        // number given twice is therefore not found the second time and fails as "no such
        // parameter".
        int row = -1;
        for (std::size_t i = 0; i < offered.size(); ++i)
            if (offered[i].num == num) row = static_cast<int>(i);
        if (row < 0) {
            out_.note(t(), "error", {{"text", "no such parameter"}},
                      "error: parameter " + options_.args[k] +
                          " is not polled by this unit family (see the params command)");
            return kExitUsage;
        }
        nums_.push_back(num);
        session_.poll(row);  // the offered list loses the row, as the window's does
        offered.erase(offered.begin() + row);
    }
    session_.showData();
    polling_ = true;
    // Start time for the kCycleLimitMs wait in poll().
    pollStartedAt_ = session_.now();
    return std::nullopt;
}

// A ReportPrinter is built as write() builds one, and PrintReprt on the template name decides
// whether to go on. A false result ends with kExitTemplate before any reading starts.
std::optional<int> ReportCommand::precheck() {
    // What can be seen before the unit is woken: the template and the PDF's folder.
    ReportMessages boxes(options_, out_, clock_);
    ReportPrinter printer(boxes, options_.lang, QString::fromStdString(CliReportsFolder(options_)),
                          QString::fromStdString(CliUserTemplatesFolder(options_)));
    if (!printer.PrintReprt(options_.args[0] == "dtc" ? "dtc.fr3" : "params.fr3", false))
        return kExitTemplate;
    // The PDF may not replace a file the session reads; the message is the translated
    // PdfNotWritten with the absolute path, followed by the reason.
    const std::string why = CheckOutputTarget("--pdf", options_.pdf, inUse_);
    if (why.empty()) return std::nullopt;
    const QFileInfo pdf(QString::fromStdString(options_.pdf));
    const std::string text = Format(StringTranslate(options_.lang, msg::PdfNotWritten),
                                    pdf.absoluteFilePath().toStdString()) +
                             " (" + why + ")";
    out_.note(t(), "error", {{"text", QString::fromStdString(text)}}, "error: " + text);
    return kExitUsage;
}

std::optional<int> ReportCommand::poll() {
    // checked_ is set first, so precheck runs on the first call only.
    if (!checked_) {
        checked_ = true;
        if (auto code = precheck()) return code;
    }
    if (options_.args[0] == "dtc") {
        // No result until DtcDone reports the read as finished.
        if (!dtcRead_) return std::nullopt;
        if (!dtcComplete_) {  // a sheet that may hide codes is not handed to a customer
            out_.note(t(), "error", {{"text", "the trouble-code read is incomplete"}},
                      "error: the trouble-code read is incomplete: no report written");
            return kExitUnit;
        }
        return write();
    }
    // Waits until polling began, then until a full cycle was heard or 2000 ms have passed. Started
    // at 5000 with no CycleDone, it writes at the first call where now is at least 7000.
    if (!polling_ || (!cycleDone_ && session_.now() - pollStartedAt_ < kCycleLimitMs))
        return std::nullopt;
    return write();
}

int ReportCommand::write() {
    ReportMessages boxes(options_, out_, clock_);
    const std::string folder = CliReportsFolder(options_);
    ReportPrinter printer(boxes, options_.lang, QString::fromStdString(folder),
                          QString::fromStdString(CliUserTemplatesFolder(options_)));
    std::string error;
    bool written = false;
    // written becomes true only if the printer hands a report to this viewer and WritePdf
    // succeeds.
    printer.setViewer([&](const Report& report) {
        written = WritePdf(report, QString::fromStdString(options_.pdf), options_.lang, error,
                           nullptr, inUse_);
    });

    bool printed = false;
    int status = kExitOk;
    if (options_.args[0] == "dtc") {
        printed = printer.PrintDTC(codeLines_, identifier_);
        // The sheet is printed first, so an empty code list still gets its PDF, but the status is
        // kExitUnit without the "report" result.
        if (codeLines_.empty()) return kExitUnit;
    } else {
        // The rows as the polled list shows them, with the values heard in this cycle; a
        // parameter that did not answer is printed with an empty value.
        std::vector<PrintParamRow> rows;
        // A parameter with no value sets the status to kExitUnit but is still printed with an
        // empty value and shown as "-".
        for (const ev::PollRow& r : rows_) {
            auto v = values_.find(r.num);
            if (v == values_.end()) {
                status = kExitUnit;
                out_.note(t(), "error", {{"text", "no answer"}, {"num", r.num}},
                          "error: parameter " + std::to_string(r.num) + " (" + r.name +
                              ") did not answer");
            }
            rows.push_back({r.name, v == values_.end() ? "" : v->second, r.unit});
            out_.result(t(), "value",
                        {{"num", r.num},
                         {"name", QString::fromStdString(r.name)},
                         {"text", QString::fromStdString(v == values_.end() ? "" : v->second)},
                         {"unit", QString::fromStdString(r.unit)}},
                        r.name + "  " + (v == values_.end() ? "-" : v->second) +
                            (r.unit.empty() ? "" : " " + r.unit));
        }
        printed = printer.PrintParams(rows, identifier_);
    }
    // templateFailed tells a template problem apart from any other print failure.
    if (!printed) return printer.templateFailed() ? kExitTemplate : kExitUnit;
    // The sheet printed, but no PDF was saved; error holds WritePdf's reason.
    if (!written) {
        out_.note(t(), "error", {{"text", QString::fromStdString(error)}}, "error: " + error);
        return kExitUnit;
    }
    out_.result(t(), "report", {{"file", QString::fromStdString(options_.pdf)}},
                "report written: " + options_.pdf);
    // This can be kExitUnit even though the PDF was written, when a parameter did not answer.
    return status;
}

}  // namespace darvex

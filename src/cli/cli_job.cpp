/*
 * Runs one command-line command against a session and turns the session's events into the
 * reporter's notes and results and into an exit code. onEvent reacts to each event; afterTick,
 * called after each clock tick, starts the session on the first tick, runs the actions queued in
 * queue_, and checks the log's duration, the deadlines and a stopped session. The first code given
 * to finish is kept, so the earliest reason to end wins. Once the ListsSetUp outcome arrives,
 * runCommand dispatches by command name. The log command sets up its channels, alarms, CSV and
 * trigger in startLog, and writes a cycle on each LogRow event. Report and scan commands also hand
 * their events to ReportCommand and ScanSummary.
 */
#include "cli/cli_job.h"

#include <QJsonArray>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "cli/report_command.h"
#include "diagnostics/value_conversion.h"
#include "session/diagnosis_texts.h"
#include "session/stage_texts.h"

namespace darvex {

namespace {
// Time from the first tick for identification and list set-up; afterTick fails with "no
// identification in time" past it while no log runs.
constexpr int64_t kIdentifyLimitMs = 30000;
// Set anew when the lists are set up, as the command's own time from then; a scan adds its plan's
// duration to it.
constexpr int64_t kCommandLimitMs = 60000;
// How long the session may stay in the Idle phase before afterTick reports it stopped; any other
// phase clears the mark.
constexpr int64_t kStoppedGraceMs = 300;

// Upper-case hex bytes separated by single spaces with none in front: {0x0A, 0xFF} gives "0A FF",
// and empty input gives an empty string. The four-byte buffer holds " FF" plus its terminator.
std::string hex(const Bytes& b) {
    std::string s;
    char buf[4];
    for (uint8_t x : b) {
        std::snprintf(buf, sizeof buf, s.empty() ? "%02X" : " %02X", x);
        s += buf;
    }
    return s;
}

const char* stageText(WakeStage s) {
    return StageMessage(s).en;  // notes and their JSON are English
}

// The facts a diagnosis rests on, as fields.
QJsonObject seenFields(const DiagnosisSeen& s) {
    // A family index outside [0, kUnitFamilies) becomes JSON null instead of being cast to a
    // UnitFamily; a negative firstByteMs becomes null too.
    const bool family = s.family >= 0 && s.family < kUnitFamilies;
    return {
        {"port", QString::fromStdString(s.port)},
        {"port_open", s.portOpen},
        {"family", family ? QJsonValue(UnitFamilyName(UnitFamily(s.family))) : QJsonValue()},
        {"baud", s.baud},
        {"address_sent", s.addressSent},
        {"bytes_sent", s.bytesSent},
        {"bytes_received", s.bytesReceived},
        {"echo_bytes", s.echoBytes},
        {"spoiled_echoes", s.spoiledEchoes},
        {"early_bytes", s.earlyBytes},
        {"heard_since_sent", s.heardSinceSent},
        {"first_byte_ms", s.firstByteMs >= 0 ? QJsonValue(qint64(s.firstByteMs)) : QJsonValue()},
        {"silent_ms", qint64(s.silentMs)},
        {"bytes_per_second", s.bytesPerSecond},
        {"wakeup_answer", QString::fromStdString(hex(s.wakeupAnswer))},
        {"answer_length", s.answerLength},
        {"key_byte", s.keyByte},
        {"identifier", QString::fromStdString(s.identifier)},
        {"identified", s.identified},
    };
}

// A channel's number in JSON: a parameter's NUM; null for a derived channel, which its name
// tells.
QJsonValue NumField(int num) {
    return num < 0 ? QJsonValue() : QJsonValue(num);
}

const char* stateName(TestStateKind k) {
    switch (k) {
        case TestStateKind::Accepted:
            return "accepted";
        case TestStateKind::Refused:
            return "refused";
        case TestStateKind::Completed:
            return "completed";
        case TestStateKind::Reset:
            return "reset";
    }
    // Reached only for a value outside the four listed kinds, which then gets an empty name.
    return "";
}
}  // namespace

// Only the report and scan commands build their helpers here. For any other command, report_ and
// summary_ stay null, which afterTick, interrupt and onScan test. The report command reads the
// job's time through a lambda that captures this.
CliJob::CliJob(Session& session, const CliOptions& options, const Catalog& catalog,
               Reporter& reporter, std::vector<FileInUse> inUse, std::string program)
    : session_(session),
      options_(options),
      catalog_(catalog),
      out_(reporter),
      boxes_(options.lang, "Darvex", std::cerr, std::cin) {
    if (options.command == "report")
        report_ = std::make_unique<ReportCommand>(
            session, options, reporter, [this] { return t(); }, std::move(inUse));
    if (options.command == "scan")
        summary_ = std::make_unique<ScanSummary>(options.out, std::move(program), options.lang);
}

CliJob::~CliJob() = default;

// A code is recorded only when none is set yet, so a success that follows a failure changes
// nothing.
void CliJob::finish(int code) {
    if (!exit_) exit_ = code;
}

// Reports the text as an error note and asks for kExitUnit, which is kept only if no code was
// given before.
void CliJob::fail(const std::string& text) {
    out_.note(t(), "error", QJsonObject{{"text", QString::fromStdString(text)}}, "error: " + text);
    finish(kExitUnit);
}

// The reaction depends on what runs, tested in this order. A scan ends with kExitUnit without an
// error, and its files keep what came. An armed trigger fails because nothing was written. A
// running log ends with kExitOk and its rate if it got a value, with kExitUnit otherwise. Anything
// else fails.
void CliJob::interrupt() {
    if (summary_) {
        // The session's end says how far the capture came; the files keep it.
        out_.note(t(), "interrupted", {}, "interrupted: ending the capture");
        finish(kExitUnit);
    } else if (trigger_ && trigger_->state() == LogTrigger::State::Armed) {
        fail("interrupted: the trigger " + triggerText() + " never came: no file written");
    } else if (logging_) {
        out_.note(t(), "interrupted", {}, "interrupted: ending the log");
        if (values_ > 0) reportRate();
        finish(values_ > 0 ? kExitOk : kExitUnit);
    } else {
        fail("interrupted");
    }
}

void CliJob::afterTick() {
    if (report_)  // first before Start: a broken template or an unwritable folder ends it there
        if (auto code = report_->poll()) finish(*code);
    // A command that has ended (an adapter gone before Start) gives the session nothing more.
    if (done()) return;
    // The first tick starts the session, or the scan over options_.range, together with the
    // identification deadline. It comes after report_->poll, so a report that ends at once never
    // starts the session.
    if (!started_) {
        started_ = true;
        startedAt_ = session_.now();
        deadline_ = session_.now() + kIdentifyLimitMs;
        if (options_.command == "scan")
            session_.startScan(options_.range);
        else
            session_.start();
    }
    // The queue is moved out before the calls, so actions that these calls queue land in the fresh
    // queue_ and run on the next tick instead of in this loop.
    auto pending = std::move(queue_);
    queue_.clear();
    for (auto& fn : pending) fn();
    // A queued action may have ended the job, as runCommand does for identify or params.
    if (done()) return;
    const int64_t now = session_.now();
    // The log ends after options_.duration seconds rounded to whole milliseconds (2.5 gives 2500
    // ms from logStartedAt_). No value means the unit never answered, and an armed trigger means
    // no row reached the file.
    if (logging_ &&
        now - logStartedAt_ >= static_cast<int64_t>(std::llround(options_.duration * 1000))) {
        if (values_ == 0) {
            fail("the log got no value: the unit did not answer the requests");
        } else if (trigger_ && trigger_->state() == LogTrigger::State::Armed) {
            fail("the trigger " + triggerText() + " never came: no file written");
        } else {
            reportRate();
            finish(kExitOk);
        }
        return;
    }
    // This deadline applies only outside logging, because a running log is bounded by its duration
    // instead.
    if (!logging_ && now > deadline_)
        fail(identified_ ? "the unit did not finish the command in time"
                         : "no identification in time");
    // The session has stayed idle longer than the grace; stoppedAt_ is cleared whenever the phase
    // leaves Idle.
    if (stoppedAt_ && now - *stoppedAt_ > kStoppedGraceMs) fail("the session stopped");
}

// Each event is dispatched by its type. Every alternative of Event is listed, since std::visit
// over these lambdas does not compile if an alternative has no handler.
void CliJob::onEvent(const Event& e) {
    // What the report command collects reaches it through the handlers below.
    auto toReport = [&](const ReportCommand::Input& in) {
        if (report_) report_->onEvent(in);
    };
    std::visit(
        Overloaded{
            [&](const ev::Stage& s) {
                out_.note(t(), "stage", {{"stage", stageText(s.stage)}}, stageText(s.stage));
            },
            [&](const ev::Line& l) {
                if (options_.trace && !l.bytes.empty())
                    out_.note(t(), "line",
                              {{"dir", l.sent ? "tx" : "rx"},
                               {"bytes", QString::fromStdString(hex(l.bytes))}},
                              std::string(l.sent ? "  -> " : "  <- ") + hex(l.bytes));
            },
            [&](const ev::Identified& i) {
                // known_ and identified_ feed later checks: the deadline's message in afterTick
                // and the database exit code on the Idle phase.
                identified_ = true;
                known_ = i.known;
                out_.result(t(), "identified",
                            {{"id", QString::fromStdString(i.id)}, {"known", i.known}},
                            "identifier: " + i.id +
                                (options_.unit == kSci ? ""
                                 : i.known             ? " (known)"
                                                       : " (not in the database)"));
                // An unknown identifier ends the job with kExitUnit. The kSci unit is exempt, and
                // its identifier is printed without known or unknown; a scan also goes on
                // capturing.
                if (!i.known && options_.unit != kSci && !summary_) finish(kExitUnit);
            },
            [&](const ev::Outcome& o) {
                if (!o.text.empty())
                    out_.result(t(), "outcome",
                                {{"code", static_cast<int>(o.code)},
                                 {"text", QString::fromStdString(o.text)}},
                                o.text);
                // Failures ask for kExitUnit and successes for kExitOk. ListsSetUp instead gives
                // the command its own deadline and queues runCommand, so afterTick runs it rather
                // than this handler.
                switch (o.code) {
                    case Outcome::ListsSetUp:
                        setUp_ = true;
                        deadline_ = session_.now() + kCommandLimitMs;
                        later([this] { runCommand(); });
                        break;
                    case Outcome::AdapterNotConnected:
                    case Outcome::InvalidLength:
                    case Outcome::WrongAnswer:
                    case Outcome::NoCommunication:
                    case Outcome::LineNoise:
                    case Outcome::TestRefused:
                        finish(kExitUnit);
                        break;
                    case Outcome::ConnectionOk:
                    case Outcome::TestReset:
                    case Outcome::TestCompleted:
                        finish(kExitOk);
                        break;
                    case Outcome::ClearJudged:
                        finish(o.cleared ? kExitOk : kExitUnit);
                        break;
                    // These end nothing, so an accepted test goes on until it is completed, reset
                    // or refused.
                    case Outcome::None:
                    case Outcome::TestAccepted:
                        break;
                }
            },
            [&](const ev::MessageBox& m) {
                // A warning or an error sets boxShown_, which the Idle phase uses to tell a known
                // unit's failed set-up from other stops.
                if (m.kind != MsgKind::Info) boxShown_ = true;
                const char* kind = m.kind == MsgKind::Error     ? "error"
                                   : m.kind == MsgKind::Warning ? "warning"
                                                                : "info";
                // In JSON the message becomes a note; otherwise it goes through the console boxes
                // built on standard error and input.
                if (out_.json())
                    out_.note(t(), "message",
                              {{"kind", kind},
                               {"title", QString::fromStdString(m.title)},
                               {"text", QString::fromStdString(m.text)}},
                              "");
                else if (m.kind == MsgKind::Error)
                    boxes_.MErr(m.title, m.text);
                else if (m.kind == MsgKind::Warning)
                    boxes_.MWarn(m.title, m.text);
                else
                    boxes_.MInfo(m.text);
            },
            [&](const ev::InfoWindow& w) {
                // Outcomes print their own text; this is the information window on its own.
                if (w.outcome == Outcome::None)
                    out_.result(t(), "message",
                                {{"kind", "info"},
                                 {"title", QString::fromStdString(tr(msg::Information))},
                                 {"text", QString::fromStdString(w.text)}},
                                w.text);
            },
            [&](const ev::InfoMemo& m) {
                // What the window writes into its log box: "ID ECU found", "ID ECU not found".
                if (!m.text.empty())
                    out_.note(t(), "message",
                              {{"kind", "info"}, {"text", QString::fromStdString(m.text)}}, m.text);
            },
            [&](const ev::PortError&) { finish(kExitPort); },
            [&](const ev::Phase& p) {
                // Any phase other than Idle clears the stop mark, so only an idle spell longer
                // than kStoppedGraceMs fails the job.
                if (p.phase != SessionPhase::Idle) {
                    stoppedAt_.reset();
                    return;
                }
                stoppedAt_ = session_.now();
                // A known unit whose set-up stopped the session with a message: the family's
                // record in the database cannot be used; the message said which item.
                if (known_ && !setUp_ && boxShown_ && options_.unit != kSci) finish(kExitDatabase);
            },
            [&](const ev::SourceRows& r) { sourceRows_ = r.rows; },
            [&](const ev::TestList& l) { tests_ = l.items; },
            [&](const ev::DtcLine& d) {
                toReport(d);
                ++dtcLines_;
                out_.result(
                    t(), "dtc",
                    {{"n", QString::fromStdString(d.n)}, {"text", QString::fromStdString(d.text)}},
                    d.n + "  " + d.text);
            },
            [&](const ev::DtcDone& d) {
                toReport(d);
                // A failed read asks for kExitUnit under any command. A successful read ends the
                // job only for dtc, since the report command gets the same event through toReport.
                if (!d.read)
                    finish(kExitUnit);
                else if (options_.command == "dtc") {
                    // Decoding that stopped early may hide codes: never "no trouble codes".
                    if (!d.complete) return fail("the trouble-code read is incomplete");
                    if (d.lines == 0) out_.note(t(), "dtc_none", {}, "no trouble codes");
                    finish(kExitOk);
                }
            },
            [&](const ev::Value& v) {
                toReport(v);
                // Values before the log starts still reach the report, but only a running log
                // counts or prints them.
                if (!logging_) return;
                // answers_ counts every answer of a parameter for reportRate. values_ counts only
                // the values the cycle reports as computed, and JSON gives null as the value for
                // the others.
                ++answers_[v.num];
                const bool computed = cycle_.take(v);
                if (computed) ++values_;
                if (out_.json())
                    out_.result(t(), "value",
                                {{"num", NumField(v.num)},
                                 {"name", QString::fromStdString(v.name)},
                                 {"raw", v.raw},
                                 {"value", computed ? QJsonValue(v.value) : QJsonValue()},
                                 {"text", QString::fromStdString(v.text)},
                                 {"unit", QString::fromStdString(v.unit)}},
                                "");
            },
            [&](const ev::Alarm& a) {
                // Only a raised alarm is printed. Its human line shows time from the log's start,
                // and the note is stamped with the alarm's own time from startedAt_ rather than
                // the current time.
                if (!a.raised) return;
                char time[32];
                std::snprintf(time, sizeof time, "%8.3f s  ",
                              static_cast<double>(a.at - logStartedAt_) / 1000.0);
                out_.note(a.at - startedAt_, "alarm",
                          {{"num", NumField(a.num)},
                           {"name", QString::fromStdString(a.name)},
                           {"value", a.value},
                           {"limit", a.limit}},
                          time + AlarmLine(options_.lang, a.name, a.value, a.limit, a.high));
            },
            [&](const ev::CycleDone& d) { toReport(d); },
            [&](const ev::LogRow&) {
                // Each log row event closes a cycle of values, which writeCycle prints and writes.
                if (logging_) writeCycle();
            },
            [&](const ev::IdentifierText& i) { toReport(i); },
            [&](const ev::DtcCleared& d) { toReport(d); },
            [&](const ev::PollRows& r) { toReport(r); },
            // The port's state ends nothing by itself (its errors do); the look of a window,
            // the counters and the graph's events are not this program's.
            [&](const ev::PortState&) {},
            [&](const ev::FamilyChosen&) {},
            [&](const ev::Restarts&) {},
            [&](const ev::DriverSteps&) {},
            [&](const ev::GraphChannels&) {},
            [&](const ev::ParamsSetUp&) {},
            [&](const ev::SynchZero&) {},
            // The log's rate follows its end, over the whole log (reportRate).
            [&](const ev::ValueRate&) {},
            [&](const ev::TestProgress&) {},
            // darvex-cli records through its own recording port and reports its failures itself.
            [&](const ev::RecordingState&) {},
            // Why the session failed, before the outcome that says it failed.
            [&](const ev::Diagnosis& d) {
                // The checks' keys always go into the JSON. Their text joins the human line except
                // after a port failure.
                QJsonArray checks;
                std::string human = "diagnosis: " + tr(DiagnosisStageMessage(d.stage));
                for (const std::string& line : SeenLines(d.seen, options_.lang))
                    human += "\n  " + line;
                // A port's failure lists the same checks in its error message, which follows.
                const bool inTheError = d.stage == DiagnosisStage::Port;
                for (const DiagnosisCheck& c : d.checks) {
                    checks.append(CheckKey(c.id));
                    if (!inTheError) human += "\n  - " + CheckLine(c, options_.lang);
                }
                out_.note(t(), "diagnosis",
                          {{"stage", StageKey(d.stage)},
                           {"seen", seenFields(d.seen)},
                           {"checks", checks}},
                          human);
            },
            [&](const ev::ScanStarted&) { onScan(e); },
            [&](const ev::ScanStep&) { onScan(e); },
            [&](const ev::ScanDone&) { onScan(e); },
            [&](const ev::TestState& s) {
                out_.result(
                    t(), "test",
                    {{"name", QString::fromStdString(s.name)}, {"state", stateName(s.state)}},
                    "test " + s.name + ": " + stateName(s.state));
                if (s.state == TestStateKind::Refused) finish(kExitUnit);
            },
        },
        e);
}

// Does nothing without a scan summary. After reporting the plan, a step or the end, it hands the
// event to the summary and rewrites the summary's file whenever take returns true; a failed write
// fails the job.
void CliJob::onScan(const Event& e) {
    if (!summary_) return;
    if (const auto* s = std::get_if<ev::ScanStarted>(&e)) {
        const ScanPlan plan{s->range, s->requests, s->skipped};
        out_.note(t(), "scan_plan",
                  {{"requests", int(s->requests.size())},
                   {"first", QString::fromStdString(HexByte(uint8_t(s->range.first)))},
                   {"last", QString::fromStdString(HexByte(uint8_t(s->range.last)))}},
                  "capture: " + ScanPlanText(plan, options_.lang));
        // The plan replaces the command's deadline with the scan's planned time plus 60 s from
        // now.
        deadline_ = session_.now() + ScanTimeMs(plan) + kCommandLimitMs;
    } else if (const auto* s = std::get_if<ev::ScanStep>(&e)) {
        out_.result(t(), "scan",
                    {{"index", s->index},
                     {"total", s->total},
                     {"request", QString::fromStdString(HexByte(s->request))},
                     {"answer", s->answered ? QJsonValue(QString::fromStdString(hex(s->answer)))
                                            : QJsonValue()}},
                    HexByte(s->request) + "  " + (s->answered ? hex(s->answer) : "(no answer)"));
    } else if (const auto* d = std::get_if<ev::ScanDone>(&e)) {
        if (!d->complete)
            out_.note(t(), "scan_incomplete", {{"asked", d->asked}, {"total", d->total}},
                      "the capture ended after " + std::to_string(d->asked) + " of " +
                          std::to_string(d->total) + " requests; the files keep them");
        // An incomplete capture keeps its files but asks for kExitUnit.
        finish(d->complete ? kExitOk : kExitUnit);
    }
    if (!summary_->take(e)) return;
    std::string error;
    if (!summary_->write(error))
        fail("cannot write the summary " + summary_->path() + ": " + error);
    else if (std::holds_alternative<ev::ScanDone>(e))
        out_.note(t(), "saved", {{"file", QString::fromStdString(summary_->path())}},
                  "saved: " + options_.out + " and " + summary_->path());
}

// Runs from the queue once the lists are set up. identify and params end at once; dtc, clear and
// test end on their outcome events; log ends in afterTick. Any other name starts nothing, so the
// deadline ends it.
void CliJob::runCommand() {
    const std::string& c = options_.command;
    if (c == "identify") {
        finish(kExitOk);
    } else if (c == "params") {
        printParams();
        finish(kExitOk);
    } else if (c == "dtc") {
        session_.readCodes();
    } else if (c == "clear") {
        session_.clearCodes();
    } else if (c == "log") {
        startLog();
    } else if (c == "report") {
        // report_ exists here because the constructor built it for the same command name.
        if (auto code = report_->start(sourceRows_)) finish(*code);
    } else if (c == "test") {
        // A test matches by its number's text or by numeric value, so "3" and "3.0" name the same
        // test; the first match in tests_ is selected and run.
        const std::string& num = options_.args[0];
        for (std::size_t i = 0; i < tests_.size(); ++i) {
            double a = std::strtod(tests_[i].num.c_str(), nullptr),
                   b = std::strtod(num.c_str(), nullptr);
            if (tests_[i].num == num || a == b) {
                session_.selectTest(static_cast<int>(i));
                session_.runTest();
                return;
            }
        }
        // No test matched, which is a usage error.
        out_.note(t(), "error", {{"text", "no such test"}},
                  "error: the unit family has no test " + num);
        finish(kExitUsage);
    }
}

// Prints each polled row with its number right-aligned in four columns and the catalog's unit when
// a record exists: 12, "Speed", "rpm" gives "  12  Speed  [rpm]".
void CliJob::printParams() {
    for (const auto& r : sourceRows_) {
        const DataRecord* d = catalog_.locateData(r.num);
        const std::string unit = d ? d->UNIT : "";
        char num[16];
        std::snprintf(num, sizeof num, "%4d", r.num);
        out_.result(t(), "param",
                    {{"num", r.num},
                     {"name", QString::fromStdString(r.name)},
                     {"unit", QString::fromStdString(unit)}},
                    std::string(num) + "  " + r.name + (unit.empty() ? "" : "  [" + unit + "]"));
    }
}

// Sets up the log in this order: parameters, derived channels, alarms, CSV, trigger. logNums_,
// logNames_ and the CSV columns share that order, with derived channels numbered below 0. An
// unknown parameter, a rejected derived set or an alarm on a bit field asks for kExitUsage and
// returns before logging_ is set.
void CliJob::startLog() {
    for (const auto& [num, weight] : options_.priorities) session_.setPriority(num, weight);
    std::vector<CsvLog::Column> columns;
    for (const std::string& a : options_.args) {
        // The argument goes through strtod and is truncated, so "12.7" gives 12; when several rows
        // have that number, the last one is used.
        const int num = static_cast<int>(std::strtod(a.c_str(), nullptr));
        int row = -1;
        for (std::size_t i = 0; i < sourceRows_.size(); ++i)
            if (sourceRows_[i].num == num) row = static_cast<int>(i);
        if (row < 0) {
            out_.note(t(), "error", {{"text", "no such parameter"}},
                      "error: parameter " + a +
                          " is not polled by this unit family (see the params command)");
            finish(kExitUsage);
            return;
        }
        const DataRecord* d = catalog_.locateData(num);
        columns.push_back({sourceRows_[static_cast<std::size_t>(row)].name, d ? d->UNIT : ""});
        logNums_.push_back(num);
        logNames_.push_back(columns.back().name);
        session_.poll(row);  // the source rows event follows at once
    }
    // Derived channels after the parameters: their columns, their numbers below 0.
    if (!options_.derived.empty()) {
        if (!session_.setDerivedChannels(options_.derived)) {  // its message said why
            finish(kExitUsage);
            return;
        }
        for (std::size_t k = 0; k < options_.derived.size(); ++k) {
            columns.push_back({options_.derived[k].name, options_.derived[k].unit});
            logNums_.push_back(Watch::DerivedNum(static_cast<int>(k)));
            logNames_.push_back(options_.derived[k].name);
        }
    }
    if (!options_.alarms.empty()) {
        std::map<int, AlarmLimits> limits;
        for (const Condition& c : options_.alarms) {
            if (!c.num) continue;  // a derived channel's, given with its definition
            const DataRecord* d = catalog_.locateData(*c.num);
            // A limit on a parameter whose calc kind is Bits is refused with a usage error.
            if (d && KindOfCalc(d->CALC) == CalcKind::Bits) {
                const std::string text = Say(options_.lang, msg::AlarmOnBits, {c.channel});
                out_.note(t(), "error", {{"text", QString::fromStdString(text)}}, "error: " + text);
                finish(kExitUsage);
                return;
            }
            (c.above ? limits[*c.num].high : limits[*c.num].low) = c.value;
        }
        session_.setAlarms(std::move(limits));
    }
    // Without a CSV path, csv_ stays null and cycles are only printed.
    if (!options_.csv.empty()) csv_ = std::make_unique<CsvLog>(options_.csv, std::move(columns));
    if (options_.trigger) {
        const Condition& c = *options_.trigger;
        // The trigger's channel is its parameter number or, for a condition without one, the
        // derived channel of the same name; it stays 0 if none matches.
        triggerNum_ = c.num.value_or(0);
        for (std::size_t k = 0; k < options_.derived.size(); ++k)
            if (!c.num && options_.derived[k].name == c.channel)
                triggerNum_ = Watch::DerivedNum(static_cast<int>(k));
        trigger_ = std::make_unique<LogTrigger>(options_.pre, options_.post);
        out_.note(t(), "trigger",
                  {{"state", "armed"}, {"condition", QString::fromStdString(triggerText())}},
                  "trigger: armed, waiting for " + triggerText());
    }
    session_.showData();
    logging_ = true;
    // logStartedAt_ is the zero for the printed times, the CSV times, alarm lines, the duration
    // check and the rates.
    logStartedAt_ = session_.now();
}

// Builds the human line from the cycle's values in log order and skips channels without a value
// this cycle. The cells then go either to the trigger, which decides what reaches the file, or
// straight to the CSV.
void CliJob::writeCycle() {
    if (cycle_.empty()) return;
    std::string human;
    for (int num : logNums_) {
        const auto it = cycle_.values().find(num);
        if (it == cycle_.values().end()) continue;
        const ev::Value& v = it->second;
        human += (human.empty() ? "" : " | ") + v.name + " " + v.text +
                 (v.unit.empty() ? "" : " " + v.unit);
    }
    // A row without the trigger channel's value is one where the condition does not hold.
    bool triggerHolds = false;
    if (trigger_) {
        const auto it = cycle_.values().find(triggerNum_);
        triggerHolds = it != cycle_.values().end() && options_.trigger->holds(it->second.value);
    }
    std::vector<std::string> cells = cycle_.row(logNums_);
    char time[32];
    std::snprintf(time, sizeof time, "%8.3f s  ",
                  static_cast<double>(session_.now() - logStartedAt_) / 1000.0);
    // In JSON each value was already reported in onEvent, so the cycle line is printed only in
    // human output.
    if (!out_.json()) out_.result(t(), "cycle", {}, time + human);
    if (trigger_) return triggerRow(session_.now(), std::move(cells), triggerHolds);
    std::string error;
    if (csv_ &&
        !csv_->row(static_cast<double>(session_.now() - logStartedAt_) / 1000.0, cells, error))
        fail(error);
}

std::string CliJob::triggerText() const {
    return options_.trigger->text();
}

// Notes the moment the trigger leaves Armed, writes whatever rows take releases, and asks for
// kExitOk once the trigger is Done.
void CliJob::triggerRow(int64_t ms, std::vector<std::string> cells, bool holds) {
    const LogTrigger::State was = trigger_->state();
    const std::vector<LogTrigger::Row> rows = trigger_->take({ms, std::move(cells), 0}, holds);
    if (was == LogTrigger::State::Armed && trigger_->state() != LogTrigger::State::Armed) {
        // The file's time 0 is its first row, the oldest one kept before the trigger.
        const double at = double(trigger_->triggeredAt() - trigger_->origin()) / 1000.0;
        char text[160];
        std::snprintf(text, sizeof text, "trigger: %s held; the file starts %.3f s before it",
                      triggerText().c_str(), at);
        out_.note(t(), "trigger",
                  {{"state", "logging"},
                   {"condition", QString::fromStdString(triggerText())},
                   {"file_s", at}},
                  text);
    }
    std::string error;
    // Row times are relative to origin(): a row at 12500 ms with origin 10000 ms is written at 2.5
    // s.
    for (const LogTrigger::Row& r : rows)
        if (!csv_->row(double(r.ms - trigger_->origin()) / 1000.0, r.cells, error))
            return fail(error);
    if (trigger_->state() == LogTrigger::State::Done) {
        char text[160];
        std::snprintf(text, sizeof text, "trigger: %s ended %.3f s ago; the log ends",
                      triggerText().c_str(), options_.post);
        out_.note(t(), "trigger",
                  {{"state", "done"}, {"condition", QString::fromStdString(triggerText())}}, text);
        finish(kExitOk);
    }
}

// The answers per second over the whole log, in all and of each parameter in its order.
void CliJob::reportRate() {
    const double seconds = double(session_.now() - logStartedAt_) / 1000.0;
    // A log of zero length gives no rate, so there is no division by zero.
    if (seconds <= 0) return;
    // Rates are rounded to one decimal: 1234 answers over 60 s gives 20.5667, which rounds to
    // 20.6.
    auto rate = [&](long n) { return std::round(double(n) / seconds * 10.0) / 10.0; };
    long all = 0;
    QJsonArray params;
    std::string each;
    for (std::size_t i = 0; i < logNums_.size(); ++i) {
        if (logNums_[i] < 0) continue;  // a derived channel: computed here, not read
        const auto it = answers_.find(logNums_[i]);
        const long n = it == answers_.end() ? 0 : it->second;
        all += n;
        params.append(QJsonObject{{"num", logNums_[i]},
                                  {"name", QString::fromStdString(logNames_[i])},
                                  {"per_second", rate(n)}});
        each += (each.empty() ? "" : ", ") + logNames_[i] + " " + NumberText(rate(n));
    }
    // The total adds up only the parameters' answers, without the derived channels.
    out_.note(t(), "rate", {{"per_second", rate(all)}, {"params", params}},
              Format(tr(msg::RateLine), NumberText(rate(all)) + " (" + each + ")"));
}

}  // namespace darvex

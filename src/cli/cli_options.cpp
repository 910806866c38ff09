#include "cli/cli_options.h"

#include <cstdlib>
#include <set>

#include "session/session.h"

namespace darvex {

std::string CliUsage() {
    return "usage: darvex-cli [--data-dir DIR] (--port NAME | --sim FILE [--realtime])\n"
           "                  [--unit ENGINE|AT|ABS|IMMO|SCI] [--baud N] [--lang en|ru] [--json] [--trace]\n"
           "                  COMMAND\n"
           "commands:\n"
           "  identify                 wake the unit, read its identifier and check it against the database\n"
           "  dtc                      identify, read and decode the trouble codes\n"
           "  clear                    identify, clear the trouble codes, read them again\n"
           "  params                   identify, list the family's parameters: number, name, unit\n"
           "  log NUM... [--duration S] [--csv FILE]\n"
           "                           identify, poll these parameters, print every value\n"
           "  test NUM                 identify, run the actuator test with this number\n"
           "  report dtc --pdf FILE [--template DIR]\n"
           "                           identify, read the trouble codes, write the trouble-code report\n"
           "  report params NUM... --pdf FILE [--template DIR]\n"
           "                           identify, poll these parameters for one cycle, write their report\n"
           "  ports                    list the serial ports\n"
           "  db build SQL [OUT]       build a database file from its SQL source (OUT: DIR/vex.abs)\n"
           "  db check [FILE]          report records and texts a session would trip over\n"
           "  db dump [FILE]           print every table\n";
}

namespace {
bool parseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}

std::string CheckReportArgs(const CliOptions& o) {
    if (o.args.empty() || (o.args[0] != "dtc" && o.args[0] != "params")) return "report needs dtc or params";
    if (o.args[0] == "dtc" && o.args.size() > 1) return "report dtc takes no parameter numbers";
    if (o.args[0] == "params" && o.args.size() < 2) return "report params needs at least one parameter number";
    if (o.args.size() > 21) return "report params takes at most 20 parameters: the polled list holds no more";
    std::set<double> seen;
    for (std::size_t k = 1; k < o.args.size(); ++k) {
        double d = 0;
        if (!parseNumber(o.args[k], d)) return "'" + o.args[k] + "' is not a number";
        if (!seen.insert(d).second) return "parameter " + o.args[k] + " is given twice";
    }
    if (o.pdf.empty()) return "report needs --pdf FILE";
    return "";
}
}  // namespace

std::string ParseCli(const std::vector<std::string>& argv, CliOptions& o) {
    const std::set<std::string> commands = {"identify", "dtc", "clear", "params", "log", "test", "report", "ports", "db"};
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argv.size()) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--data-dir") {
            if (!value(o.dataDir)) return "--data-dir needs a folder";
        } else if (a == "--port") {
            if (!value(o.port)) return "--port needs a device name";
        } else if (a == "--sim") {
            if (!value(o.sim)) return "--sim needs a scenario file";
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--unit") {
            if (!value(v)) return "--unit needs ENGINE, AT, ABS, IMMO or SCI";
            int found = -1;
            for (int k = 0; k < kFamilyEntries; ++k)
                if (v == kFamilyKeys[k]) found = k;
            if (found < 0) return "unknown unit '" + v + "': use ENGINE, AT, ABS, IMMO or SCI";
            o.unit = found;
        } else if (a == "--baud") {
            double d = 0;
            if (!value(v) || !parseNumber(v, d)) return "--baud needs a number";
            o.baud = static_cast<int>(d);
            bool known = false;
            for (int b : kSciBauds) known = known || b == o.baud;
            if (!known) return "--baud must be one of the SCI rates 2400, 1953, 488, 250, 244";
        } else if (a == "--lang") {
            if (!value(o.lang) || (o.lang != "en" && o.lang != "ru")) return "--lang needs en or ru";
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--duration") {
            if (!value(v) || !parseNumber(v, o.duration) || o.duration <= 0)
                return "--duration needs a positive number of seconds";
        } else if (a == "--csv") {
            if (!value(o.csv)) return "--csv needs a file name";
        } else if (a == "--pdf") {
            if (!value(o.pdf)) return "--pdf needs a file name";
        } else if (a == "--template") {
            if (!value(o.templateDir)) return "--template needs a Reports folder";
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            return "unknown option " + a;
        } else if (o.command.empty()) {
            if (!commands.count(a)) return "unknown command '" + a + "'";
            o.command = a;
        } else {
            o.args.push_back(a);
        }
    }
    if (o.command.empty()) return "no command given";
    if (o.command == "ports" || o.command == "db") {
        if (o.command == "db" && (o.args.empty() || (o.args[0] != "build" && o.args[0] != "check" && o.args[0] != "dump")))
            return "db needs build, check or dump";
        if (o.command == "db" && o.args[0] == "build" && o.args.size() < 2) return "db build needs the SQL file";
        return "";
    }
    if (o.port.empty() == o.sim.empty()) return "give either --port NAME or --sim FILE";
    if (!o.port.empty() && o.realtime) return "--realtime goes with --sim";
    if (o.command == "log" && o.args.empty()) return "log needs at least one parameter number";
    if (o.command == "test" && o.args.size() != 1) return "test needs one test number";
    if (o.command == "report") {
        const std::string problem = CheckReportArgs(o);
        if (!problem.empty()) return problem;
    } else if ((o.command == "log" || o.command == "test")) {
        for (const auto& n : o.args) {
            double d = 0;
            if (!parseNumber(n, d)) return "'" + n + "' is not a number";
        }
    } else if (!o.args.empty()) {
        return o.command + " takes no arguments";
    }
    if (o.unit == kSci && o.command != "identify") return "an SCI unit can only be identified";
    return "";
}

}  // namespace darvex

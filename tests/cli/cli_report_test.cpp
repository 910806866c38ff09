// darvex-cli report: PDF files from whole sessions against the virtual ECU, read back as text.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QDate>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/cli_options.h"
#include "cli_fixture.h"

namespace {

// Makes PDF reports through darvex-cli against the shipped engine scenario and reads them back as
// text with the pdftotext tool to check what they hold. ReportCommandLine feeds ParseCli directly
// to check argument errors without starting a session. The CliReport tests run the whole program
// through CliFixture's run(), which also takes a prefix put before the program, such as env or a
// bash line with ulimit. pdfText writes the extracted text to report.txt in the fixture folder, so
// each call overwrites the previous one. Exit statuses used are 0 success, 1 failed session or
// write, 2 refused arguments and 5 template problems.
const std::string kEngineScenario = DARVEX_SOURCE_DIR "/data/scenarios/engine.json";

using darvex::testing::readFile;
using darvex::testing::RunResult;

// Only checks that the file can be opened for reading. The tests use it to prove that a refused or
// failed report left no file behind.
bool exists(const std::string& path) {
    return std::ifstream(path).good();
}

class CliReport : public darvex::testing::CliFixture {
protected:
    // The -layout option keeps each table row on one text line. The checks that read from a name
    // to the end of its line depend on that. The single quotes around the paths assume that no
    // path contains a quote of its own.
    std::string pdfText(const std::string& pdf) {
        const std::string txt = path("report.txt");
        std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str());
        return readFile(txt);
    }
};

// Splits text on '\n'. A final line with no newline is still kept.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// ParseCli returns an empty string when it accepts the arguments and the problem text when it
// refuses them. The "--sim s.json" prefix only has to parse; the file is never opened here. The
// number cases show that only plain integers that fit are taken: 12.5, 1e10 and 99999999999 are
// all refused. They also show that +4 counts as a repeat of 4.
TEST(ReportCommandLine, ArgumentsAreChecked) {
    std::string twentyOne;
    // Builds " 1 2 ... 21", one parameter more than the limit of 20.
    for (int i = 1; i <= 21; ++i) twentyOne += " " + std::to_string(i);
    const struct {
        std::string args, problem;
    } cases[] = {
        {"report dtc --pdf a.pdf", ""},
        {"report params 1 4 --pdf a.pdf --template /x", ""},
        {"report dtc", "report needs --pdf FILE"},
        {"report --pdf a.pdf", "report needs dtc or params"},
        {"report params --pdf a.pdf", "report params needs at least one parameter number"},
        {"report dtc 4 --pdf a.pdf", "report dtc takes no parameter numbers"},
        {"report params x --pdf a.pdf", "'x' is not a whole number"},
        {"report params 12.5 --pdf a.pdf", "'12.5' is not a whole number"},
        {"report params 1e10 --pdf a.pdf", "'1e10' is not a whole number"},
        {"report params 99999999999 --pdf a.pdf", "'99999999999' is not a whole number"},
        {"report params 4 +4 --pdf a.pdf", "parameter +4 is given twice"},
        {"report params" + twentyOne + " --pdf a.pdf",
         "report params takes at most 20 parameters: the polled list holds no more"},
        {"report dtc --pdf", "--pdf needs a file name"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {"--sim", "s.json"};
        std::istringstream in(c.args);
        // The arguments are split on whitespace, as a shell would split them without quotes.
        for (std::string w; in >> w;) argv.push_back(w);
        darvex::CliOptions o;
        EXPECT_EQ(darvex::ParseCli(argv, o), c.problem) << c.args;
    }
}

// The dtc command's own output is the reference here: every code line it prints must also appear
// in the PDF.
TEST_F(CliReport, TroubleCodeReportHoldsIdentifierCodesAndDate) {
    const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
    const RunResult codes = run("--sim " + kEngineScenario + " dtc");
    ASSERT_EQ(codes.exit, 0) << codes.err;
    const RunResult r = run("--sim " + kEngineScenario + " report dtc --pdf " + path("dtc.pdf"));
    ASSERT_EQ(r.exit, 0) << r.err;
    const std::string text = pdfText(path("dtc.pdf"));
    EXPECT_NE(text.find("Vehicle diagnostic result"), std::string::npos) << text;
    EXPECT_NE(text.find("E43A"), std::string::npos);
    // The second lookup reads the date again, so a run that crosses midnight between the two reads
    // still finds one of the two dates.
    EXPECT_TRUE(text.find(today) != std::string::npos ||
                text.find(QDate::currentDate().toString("yyyy-MM-dd").toStdString()) !=
                    std::string::npos);
    int checked = 0;
    for (const std::string& l : lines(codes.out)) {
        // Code lines look like "01  11 Oxygen sensor": l[2] is the space after the index, and
        // substr(4) gives "11 Oxygen sensor", which is what the report must contain. Lines that
        // are too short or shaped differently are skipped.
        if (l.size() < 5 || l[2] != ' ') continue;  // "01  11 Oxygen sensor"
        EXPECT_NE(text.find(l.substr(4)), std::string::npos) << l.substr(4);
        ++checked;
    }
    // The engine scenario's dtc output must give exactly five code lines. A wrong count means the
    // output format, or the filter above, no longer matches.
    EXPECT_EQ(checked, 5);
}

// The Russian report uses the dd.MM.yyyy date and the translated title. The stdout rows printed
// alongside it are the reference for the PDF's content.
TEST_F(CliReport, ParameterReportHoldsEveryValueAndUnit) {
    const RunResult r = run("--sim " + kEngineScenario +
                            " --lang ru report params 1 4 5 28 --pdf " + path("p.pdf"));
    ASSERT_EQ(r.exit, 0) << r.err;
    const std::string text = pdfText(path("p.pdf"));
    EXPECT_NE(text.find("Результат диагностики автомобиля"), std::string::npos) << text;
    EXPECT_NE(text.find(QDate::currentDate().toString("dd.MM.yyyy").toStdString()),
              std::string::npos);
    EXPECT_NE(text.find("E43A"), std::string::npos);
    // stdout: "name  value unit", the same rows the report prints
    int rows = 0;
    for (const std::string& l : lines(r.out)) {
        // A row on stdout is the name, two spaces, the value, and then an optional unit after one
        // space. Each of those parts must be found in the PDF. The "report written" line does not
        // count as a row.
        const auto gap = l.find("  ");
        if (gap == std::string::npos || l.rfind("report written", 0) == 0) continue;
        const std::string name = l.substr(0, gap), rest = l.substr(gap + 2);
        const auto space = rest.find(' ');
        const std::string value = rest.substr(0, space);
        EXPECT_NE(text.find(name), std::string::npos) << name;
        EXPECT_NE(text.find(value), std::string::npos) << value;
        if (space != std::string::npos) {
            EXPECT_NE(text.find(rest.substr(space + 1)), std::string::npos) << rest;
        }
        ++rows;
    }
    // Four parameters were asked for, so exactly four rows are expected.
    EXPECT_EQ(rows, 4) << r.out;
}

TEST_F(CliReport, SilentParameterIsPrintedEmptyAndTheCommandFails) {
    std::string s = readFile(kEngineScenario);
    // Replacing the scenario's answer to request 14 with null silences it. The expected message
    // shows that this is where parameter 4, battery voltage, gets its value.
    const std::string battery = "\"14\": {\"sine\": [188, 196], \"period_ms\": 5000},";
    ASSERT_NE(s.find(battery), std::string::npos);
    s.replace(s.find(battery), battery.size(), "\"14\": null,");
    std::ofstream(path("silent.json")) << s;
    const RunResult r =
        run("--sim " + path("silent.json") + " report params 1 4 --pdf " + path("p.pdf"));
    // A silent parameter fails the command with status 1, but the PDF is still written. Its row
    // keeps the unit and has no digits.
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("parameter 4 (Battery voltage) did not answer"), std::string::npos)
        << r.err;
    const std::string text = pdfText(path("p.pdf"));
    const auto at = text.find("Battery voltage");
    ASSERT_NE(at, std::string::npos) << text;
    // rest runs from "Battery voltage" to the end of that line, which -layout keeps as one line.
    const std::string rest = text.substr(at, text.find('\n', at) - at);
    EXPECT_EQ(rest.find_first_of("0123456789"), std::string::npos)
        << rest;  // no value, the unit only
    EXPECT_NE(rest.find(" V"), std::string::npos) << rest;
    EXPECT_NE(text.find("rpm"), std::string::npos);
}

TEST_F(CliReport, TemplateAndFileFailures) {
    // The broken template has a price field but no data band, so laying it out has nothing to
    // repeat for each row.
    std::system(("mkdir -p '" + path("broken") + "' && printf '<html>[Price]</html>' > '" +
                 path("broken/dtc.fr3") + "'")
                    .c_str());
    std::system(("mkdir -p '" + path("full") + "'").c_str());
    {
        // One data band, followed by 3000 unclosed tables inside one another. The expected message
        // reports a depth of 7 instead of the full 3000.
        std::string deep = "<html><body><table><tr data-band=\"data\"><td>[Line]</td></tr></table>";
        for (int i = 0; i < 3000; ++i) deep += "<table><tr><td>";
        std::system(("mkdir -p '" + path("deep") + "'").c_str());
        std::ofstream(path("deep/dtc.fr3")) << deep << "</body></html>";
    }
    std::string clean = readFile(kEngineScenario);
    // Each code's answer is set to "00". For example, "\"40\": \"05\"" keeps its first 6
    // characters, "\"40\": ", and gets "\"00\"" after them. The clean scenario is used by the "no
    // codes" and "scenario file" cases.
    for (const std::string code : {"\"40\": \"05\"", "\"41\": \"02\"", "\"45\": \"24\""}) {
        ASSERT_NE(clean.find(code), std::string::npos) << code;
        clean.replace(clean.find(code), code.size(), code.substr(0, 6) + "\"00\"");
    }
    std::ofstream(path("clean.json")) << clean;
    const struct {
        std::string what, args, prefix;
        int exit;
        std::string message;
        std::string file;  // must not be left behind
    } cases[] = {
        {"missing Reports folder",
         "report dtc --template " + path("none") + " --pdf " + path("a.pdf"), "", 5,
         "Print impossible: " + path("none") + "/dtc.fr3", path("a.pdf")},
        {"broken template", "report dtc --template " + path("broken") + " --pdf " + path("b.pdf"),
         "", 5, "has no data band", path("b.pdf")},
        {"tables in tables", "report dtc --template " + path("deep") + " --pdf " + path("f.pdf"),
         "", 5,
         "nests too deep to lay out: " + path("deep") + "/dtc.fr3 (tables inside tables 7 deep",
         path("f.pdf")},
        {"missing folder", "report dtc --pdf " + path("no/such/c.pdf"), "", 2,
         "The PDF file cannot be written: " + path("no/such/c.pdf"), path("no/such/c.pdf")},
        {"full disk", "report dtc --pdf " + path("full/d.pdf"),
         "bash -c 'trap \"\" XFSZ; ulimit -f 4; exec \"$0\" \"$@\"' ", 1,
         "The PDF file cannot be written: " + path("full/d.pdf"), path("full/d.pdf")},
        {"no --pdf", "report dtc", "", 2, "report needs --pdf FILE", ""},
        {"the scenario file", "report dtc --pdf " + path("clean.json"), "", 2,
         "is the scenario file", ""},
        {"no codes", "report dtc --pdf " + path("e.pdf"), "", 1, "No DT codes", path("e.pdf")},
    };
    for (const auto& c : cases) {
        const bool clean = c.what == "no codes" || c.what == "the scenario file";
        const std::string scenario = clean ? path("clean.json") : kEngineScenario;
        const RunResult r = run("--sim " + scenario + " " + c.args, c.prefix);
        EXPECT_EQ(r.exit, c.exit) << c.what << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
        // Template and usage failures must be caught before the session starts. No "RTS raised"
        // may appear, meaning the unit was never woken.
        if (c.exit == 5 || c.exit == 2) {
            EXPECT_EQ(r.err.find("RTS raised"), std::string::npos)
                << c.what << ": the unit was woken";
        }
        // Any case that names a file must leave no such file, not even part of one.
        if (!c.file.empty()) {
            EXPECT_FALSE(exists(c.file)) << c.what;
        }
    }
    // The run that named clean.json as its PDF output was refused, so the scenario has to be byte
    // for byte what was written. Next, the full folder must be empty, with no half-written PDF.
    EXPECT_EQ(readFile(path("clean.json")), clean);  // refused as a PDF target, left as it was
    // nothing half-written left in the full folder
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + path("full") + "')\"").c_str()), 0);
}

// The environment prefix removes both display variables and forces the xcb platform, which cannot
// start without a display. Both identify and report dtc must still exit 0.
TEST_F(CliReport, OtherCommandsNeedNoDisplay) {
    // A platform that cannot start without a display: only the report command would ask for it.
    const RunResult r = run("--sim " + kEngineScenario + " identify",
                            "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb ");
    EXPECT_EQ(r.exit, 0) << r.err;
    const RunResult report = run("--sim " + kEngineScenario + " report dtc --pdf " + path("x.pdf"),
                                 "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb ");
    EXPECT_EQ(report.exit, 0) << report.err;
}

}  // namespace

// darvex-cli plot: a log drawn into a PNG of the asked size without a display, usage errors
// with exit status 2, a log it cannot read with 1.

#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <set>

#include "cli_fixture.h"

namespace {

using darvex::testing::RunResult;

// Runs the darvex-cli plot command on a CSV log that SetUp writes and checks both the picture it
// draws and the runs it refuses. CliFixture supplies path() for files in the fixture folder dir_,
// and run(), which starts the program with the given arguments and returns its exit status, stdout
// and stderr. SetUp calls the base SetUp first and only then writes car.csv through path(). One
// test decodes the written PNG with QImage and counts its pixels. The other walks a table of bad
// invocations and matches each by exit status and by a piece of its stderr.
class CliPlot : public darvex::testing::CliFixture {
protected:
    // The log covers 600 rows at 0.1 s steps, so 0 to 59.9 s. Engine speed is 800 + (i * 37) %
    // 400, which stays in 800..1199. Coolant rises one degree every 20 rows, from 60 to 89. The
    // idle switch is ON for the first 50 rows of every 100. Marker is 1 only on row 300, at 30 s,
    // and empty everywhere else.
    void SetUp() override {
        CliFixture::SetUp();
        std::ofstream log(path("car.csv"));
        // The coolant column's name holds a comma, so the header quotes it. A reader that splits
        // on every comma would see one column too many.
        log << "time_s,Engine speed (rpm),\"Coolant, engine (C)\",Idle switch,Marker\n";
        for (int i = 0; i < 600; ++i)
            log << i * 0.1 << "," << 800 + (i * 37) % 400 << "," << 60 + i / 20 << ","
                << (i % 100 < 50 ? "ON" : "OFF") << "," << (i == 300 ? "1" : "") << "\n";
    }
};

TEST_F(CliPlot, WritesAPngOfTheAskedSizeShowingTheChannels) {
    // The single quotes keep the channel list one shell argument even though one channel name has
    // a comma of its own. The name is given without the "(C)" of the header. The window from 5 s
    // to 50 s lies inside the log's 0 to 59.9 s.
    const RunResult r = run("plot " + path("car.csv") + " --png " + path("out.png") +
                            " --channels 'Coolant, engine,Idle switch' --from 5 --to 50 "
                            "--size 640x360");
    ASSERT_EQ(r.exit, 0) << r.err;
    QImage image(QString::fromStdString(path("out.png")));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(640, 360));
    // The picture counts as drawn only if it has more than three distinct colours and over 300
    // pixels of exactly the trace colour. A blank or single-colour image fails both checks.
    std::set<QRgb> colours;
    int trace = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            colours.insert(image.pixel(x, y));
            trace += image.pixel(x, y) == 0xFF00FF00;  // the Classic scheme's trace
        }
    EXPECT_GT(colours.size(), 3u);
    EXPECT_GT(trace, 300);
}

// Each bad invocation must fail with its own status and message. Status 2 is for arguments the
// program refuses, and 1 for a log it cannot read. None of them may leave out.png behind.
TEST_F(CliPlot, UsageErrorsExit2AndAnUnreadableLog1) {
    std::ofstream(path("notlog.csv")) << "{\"scenario\": 1}\n";
    // The header says "Time" with no unit, so the plot cannot know the time scale until
    // --time-unit gives one.
    std::ofstream(path("nounit.csv")) << "Time,RPM\n1,800\n";
    const std::string out = " --png " + path("out.png");
    const struct {
        std::string args;
        int exit;
        const char* message;
    } cases[] = {
        {"plot " + path("car.csv"), 2, "plot needs --png FILE"},
        {"plot" + out, 2, "plot needs one log file"},
        {"plot " + path("car.csv") + out + " --size 10x10", 2, "--size needs"},
        {"plot " + path("car.csv") + out + " --from 5 --to 1", 2, "--from must be before --to"},
        {"plot " + path("car.csv") + out + " --channels Boost", 2, "has no channel 'Boost'"},
        {"plot " + path("car.csv") + " --png " + path("car.csv"), 2, "is the log being plotted"},
        {"plot " + path("car.csv") + " --png " + dir_, 2, "is a folder"},
        {"--sim x.json identify" + out, 2, "go with plot"},
        {"plot " + path("nounit.csv") + out, 2, "give --time-unit s"},
        {"plot " + path("notlog.csv") + out, 1, "notlog.csv: line 1: it is not a CSV log"},
        {"plot " + path("missing.csv") + out, 1, "missing.csv: No such file"},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.exit, c.exit) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    }
    // All the refused runs above were asked to write out.png, and not one of them may have created
    // it. The accepted run comes only after this check, because it does write the file.
    EXPECT_FALSE(std::ifstream(path("out.png")).good());
    EXPECT_EQ(run("plot " + path("nounit.csv") + out + " --time-unit ms").exit, 0);
}

}  // namespace

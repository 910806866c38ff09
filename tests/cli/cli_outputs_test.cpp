// What darvex-cli's writers (--record, --csv, --pdf) do with hostile targets, all made in the
// test's own folder: the files the session reads, a device node, a FIFO, a socket, a folder,
// symbolic links and a planted temporary-file link; and a CSV on a full disk.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "support/special_files.h"

namespace {

namespace fs = std::filesystem;
using darvex::testing::readFile;
using darvex::testing::RunResult;

class CliOutputs : public darvex::testing::CliFixture {
protected:
    void SetUp() override {
        CliFixture::SetUp();
        // A data folder of the test's own, so that its database and key may be aimed at.
        fs::create_directories(path("data"));
        for (const char* f : {"vex.abs", "vex.key"})
            fs::copy_file(std::string(DARVEX_DATA_DIR) + "/" + f, path(std::string("data/") + f));
        // The scenario too: a writer that failed to refuse it would spoil a copy only.
        fs::copy_file(DARVEX_SOURCE_DIR "/data/scenarios/engine.json", scenario());
    }
    std::string scenario() const { return path("engine.json"); }
    // The command of each writer, writing `target`.
    std::string command(const std::string& writer, const std::string& target) {
        const std::string common = "--data-dir " + path("data") + " --sim " + scenario() + " ";
        if (writer == "--record") return common + "--record " + target + " identify";
        if (writer == "--csv") return common + "log 1 --duration 1 --csv " + target;
        if (writer == "--out") return common + "scan --range 00-01 --out " + target;
        return common + "report params 1 --template " + DARVEX_DATA_DIR "/Reports --pdf " + target;
    }
};

// What a file is, to see that a refused one is left as it was.
std::string kind(const std::string& p) {
    struct stat s {};
    if (lstat(p.c_str(), &s) != 0) return "none";
    if (S_ISLNK(s.st_mode)) return "link";
    if (S_ISFIFO(s.st_mode)) return "fifo";
    if (S_ISCHR(s.st_mode)) return "device";
    if (S_ISSOCK(s.st_mode)) return "socket";
    if (S_ISDIR(s.st_mode)) return "folder";
    return "file:" + readFile(p);
}

TEST_F(CliOutputs, HostileTargetsAreRefusedBeforeTheUnitIsWoken) {
    const darvex::SpecialFiles special(dir_);
    const bool device = special.hasDevice();
    const struct {
        std::string target, message;
    } cases[] = {
        {path("data/vex.abs"), "is the database in use; give another file"},
        {path("data/vex.key"), "is the key of the database in use; give another file"},
        {path("data/../data/vex.abs"), "is the database in use"},
        {scenario(), "is the scenario file; give another file"},
        {path("null"), "is a device; give a regular file"},
        {path("fifo"), "is a FIFO (a named pipe); give a regular file"},
        {path("socket"), "is a socket; give a regular file"},
        {path("folder"), "is a folder"},
    };
    for (const std::string writer : {"--record", "--csv", "--pdf", "--out"}) {
        for (const auto& c : cases) {
            if (c.target == path("null") && !device) continue;
            const std::string before = kind(c.target);
            // A FIFO that blocked the writer for ever would end here, not hang the tests.
            const RunResult r = run(command(writer, c.target), "timeout 60 ");
            EXPECT_EQ(r.exit, 2) << writer << " " << c.target << "\n" << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << writer << " " << c.target << "\n"
                                                                << r.err;
            EXPECT_NE(r.err.find(writer + " '"), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("ID ECU"), std::string::npos) << writer << ": the unit was woken";
            EXPECT_EQ(kind(c.target), before) << writer << " " << c.target;
        }
    }
    EXPECT_EQ(run("--data-dir " + path("data") + " --sim " + scenario() + " identify").exit, 0)
        << "the database and its key still work";
}

TEST_F(CliOutputs, LinksAreReplacedNeverWrittenThroughAndOldFilesReplacedWhole) {
    for (const std::string writer : {"--record", "--csv", "--pdf"}) {
        const std::string victim = path("victim"), out = path("out"), planted = path("new");
        std::ofstream(victim) << "victim";
        std::ofstream(out) << "old";
        fs::create_symlink(victim, path("link"));
        // A link planted where a predictable temporary file of a new target would go.
        fs::create_symlink(victim, planted + ".tmp");
        for (const std::string& target : {path("link"), out, planted}) {
            const RunResult r = run(command(writer, target));
            EXPECT_EQ(r.exit, 0) << writer << " " << target << "\n" << r.err;
            const std::string now = kind(target);
            EXPECT_EQ(now.rfind("file:", 0), 0u) << writer << " " << target << " is " << now;
            EXPECT_GT(now.size(), 20u) << writer << " " << target;
        }
        EXPECT_EQ(kind(victim), "file:victim") << writer;
        EXPECT_EQ(kind(planted + ".tmp"), "link") << writer;
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir_))
            left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"data", "engine.json", "link", "new", "new.tmp",
                                                  "out", "stderr", "stdout", "victim"}))
            << writer << ": no temporary file left";
        for (const char* f : {"victim", "out", "link", "new", "new.tmp"}) fs::remove(path(f));
    }
}

// A disk that fills under a log: the CSV ends with its last whole row; the command says so.
// SIGXFSZ is left at its default: the program itself treats the size limit as a full disk.
TEST_F(CliOutputs, CsvOnAFullDiskKeepsWholeRows) {
    fs::create_directories(path("full"));
    const std::string csv = path("full/log.csv");
    const RunResult r = run("--sim " + scenario() + " log 1 4 --duration 600 --csv " + csv,
                            "bash -c 'ulimit -f 1; exec \"$0\" \"$@\" >/dev/null' ");
    EXPECT_EQ(r.exit, 1) << r.err;
    EXPECT_NE(r.err.find("writing the log file " + csv + " failed"), std::string::npos) << r.err;
    const std::string text = readFile(csv);
    ASSERT_GT(text.size(), 500u);
    EXPECT_LE(text.size(), 1024u);
    EXPECT_EQ(text.back(), '\n');
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 2) << line;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(path("full")))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"log.csv"});
}

}  // namespace

// The one check of an output target and the writer every output goes through: hostile targets
// made in the test's own folder (device node, FIFO, socket, links, files in use) and a full disk
// by the file-size limit in a child process.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "files/output_target.h"
#include "files/replacing_file.h"
#include "support/special_files.h"

namespace darvex {
namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class OutputFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/darvex-files-test-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void put(const std::string& name, const std::string& text) {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    // The files left in the folder, by name.
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(dir_))
            n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }
    // Runs `body` in a child under a file-size limit of `bytes` (SIGXFSZ ignored, as the
    // programs do); the child's exit status.
    int underSizeLimit(rlim_t bytes, const std::function<bool()>& body) {
        const pid_t pid = fork();
        if (pid == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{bytes, bytes};
            setrlimit(RLIMIT_FSIZE, &limit);
            _exit(body() ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string dir_;
};

TEST_F(OutputFiles, TargetsThatAreNoFileToReplaceOrAreInUseAreRefused) {
    put("scenario.json", "{}");
    put("vex.abs", "database");
    put("vex.key", "key");
    put("old.csv", "old");
    put("victim", "victim");
    const bool root = geteuid() == 0;
    const SpecialFiles special(dir_);
    const bool device = special.hasDevice();
    fs::create_hard_link(path("vex.abs"), path("hard.abs"));
    fs::create_symlink(path("victim"), path("link-to-victim"));
    fs::create_symlink(path("vex.abs"), path("link-to-db"));
    fs::create_directory_symlink(dir_, path("same-folder"));
    // The database in use named by a link: the file behind it is the database, the link is too.
    put("real.abs", "real database");
    fs::create_symlink(path("real.abs"), path("linked.abs"));
    fs::create_symlink(path("folder"), path("link-to-folder"));

    const std::vector<FileInUse> inUse =
        SessionFiles(path("scenario.json"), path("vex.abs"), path("vex.key"));
    std::vector<FileInUse> linkedDb = SessionFiles("", path("linked.abs"), path("vex.key"));
    const struct {
        std::string file;
        std::string message;  // empty: accepted
        const std::vector<FileInUse>* files;
    } cases[] = {
        {path("scenario.json"), "is the scenario file; give another file", &inUse},
        {path("vex.abs"), "is the database in use; give another file", &inUse},
        {path("vex.key"), "is the key of the database in use; give another file", &inUse},
        {path("same-folder/vex.abs"), "is the database in use", &inUse},
        {path("hard.abs"), "is the database in use", &inUse},
        {path("real.abs"), "is the database in use", &linkedDb},
        {path("linked.abs"), "is the database in use", &linkedDb},
        {path("folder"), "is a folder", &inUse},
        {path("fifo"), "is a FIFO (a named pipe); give a regular file", &inUse},
        {path("socket"), "is a socket; give a regular file", &inUse},
        {path("nowhere/x.csv"), "--out: the folder '" + path("nowhere").substr(0, 40), &inUse},
        {path("scenario.json/x.csv"), "does not exist", &inUse},
        // A link is replaced, not written through: its target is safe, whatever it is.
        {path("link-to-victim"), "", &inUse},
        {path("link-to-db"), "", &inUse},
        {path("link-to-folder"), "", &inUse},
        {path("old.csv"), "", &inUse},
        {path("new.csv"), "", &inUse},
    };
    for (const auto& c : cases) {
        const std::string why = CheckOutputTarget("--out", c.file, *c.files);
        if (c.message.empty()) {
            EXPECT_EQ(why, "") << c.file;
        } else {
            EXPECT_EQ(why.rfind("--out", 0), 0u) << why;
            EXPECT_NE(why.find(c.message), std::string::npos) << c.file << ": " << why;
        }
    }
    if (device) {
        EXPECT_EQ(CheckOutputTarget("--out", path("null"), inUse),
                  "--out '" + path("null") + "' is a device; give a regular file");
    } else {
        EXPECT_FALSE(root) << "root may make a device node";
    }
    // Without an option (the window's boxes) the message begins with the name.
    EXPECT_EQ(CheckOutputTarget("", path("fifo"), inUse).rfind("'", 0), 0u);
    if (!root) {
        put("readonly.csv", "kept");
        fs::permissions(path("readonly.csv"), fs::perms::owner_read);
        EXPECT_NE(CheckOutputTarget("--out", path("readonly.csv"), inUse).find("cannot write"),
                  std::string::npos);
    }
}

TEST_F(OutputFiles, ReplacingNeverWritesThroughALinkAndReplacesWhole) {
    put("victim", "victim");
    put("old.json", "old text");
    // Links planted where a predictable temporary file would go.
    for (const char* name : {"rec.json.tmp", "old.json.tmp", "rec.json~", ".rec.json.tmp"})
        fs::create_symlink(path("victim"), path(name));
    fs::create_symlink(path("victim"), path("link.json"));
    std::string error;
    for (const char* name : {"rec.json", "old.json", "link.json"}) {
        ASSERT_TRUE(ReplacingFile::Replace(path(name), "new text", error)) << name << ": " << error;
        EXPECT_EQ(readFile(path(name)), "new text") << name;
        EXPECT_FALSE(fs::is_symlink(path(name))) << name;
    }
    EXPECT_EQ(readFile(path("victim")), "victim");
    EXPECT_TRUE(fs::is_symlink(path("rec.json.tmp")));
    EXPECT_EQ(names(),
              (std::vector<std::string>{".rec.json.tmp", "link.json", "old.json", "old.json.tmp",
                                        "rec.json", "rec.json.tmp", "rec.json~", "victim"}))
        << "no temporary file left";

    // The new file is not the target until it is renamed over it.
    ReplacingFile f(path("old.json"));
    ASSERT_TRUE(f.open(error)) << error;
    ASSERT_TRUE(f.write("first\n", error));
    EXPECT_EQ(readFile(path("old.json")), "new text");
    EXPECT_EQ(readFile(f.temporary()), "first\n");
    ASSERT_TRUE(f.commit(error)) << error;
    ASSERT_TRUE(f.write("second\n", error));
    f.close();
    EXPECT_EQ(readFile(path("old.json")), "first\nsecond\n");

    // Dropped before it was renamed: the target stays, nothing is left.
    {
        ReplacingFile dropped(path("old.json"));
        ASSERT_TRUE(dropped.open(error));
        ASSERT_TRUE(dropped.write("lost", error));
    }
    EXPECT_EQ(readFile(path("old.json")), "first\nsecond\n");
    EXPECT_EQ(names().size(), 8u);
}

// A disk that cannot take a write whole: the write is taken back, the target keeps its last
// whole state and no temporary file is left.
TEST_F(OutputFiles, FullDiskKeepsTheLastWholeState) {
    put("rec.json", "old scenario");
    const std::string big(4096, 'x');
    EXPECT_EQ(underSizeLimit(1024,
                             [&] {
                                 std::string error;
                                 return !ReplacingFile::Replace(path("rec.json"), big, error) &&
                                        !error.empty();
                             }),
              0);
    EXPECT_EQ(readFile(path("rec.json")), "old scenario");
    EXPECT_EQ(names(), std::vector<std::string>{"rec.json"});

    // Rows appended after the rename: the one that does not fit leaves no part of itself.
    EXPECT_EQ(underSizeLimit(1024,
                             [&] {
                                 std::string error;
                                 ReplacingFile log(path("log.csv"));
                                 if (!log.open(error) || !log.write("time_s,a\n", error) ||
                                     !log.commit(error))
                                     return false;
                                 int rows = 0;
                                 while (log.write("1.000,123456789\n", error)) ++rows;
                                 // 9 + 63 * 16 bytes fit; the 64th row went in part and was taken
                                 // back, so a shorter one still fits after the last whole row.
                                 return rows == 63 && log.write("2\n", error);
                             }),
              0);
    std::string rows;
    for (int i = 0; i < 63; ++i) rows += "1.000,123456789\n";
    EXPECT_EQ(readFile(path("log.csv")), "time_s,a\n" + rows + "2\n");
}

}  // namespace
}  // namespace darvex

#pragma once
// darvex-cli as a program in a test: a folder of the test's own and a run of the built program
// with its output and exit status.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace darvex::testing {

inline std::string readFile(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct RunResult {
    int exit = -1;
    std::string out, err;
};

class CliFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/darvex-cli-test-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    // Folders a test made read-only go too.
    void TearDown() override {
        std::system(("chmod -R u+w '" + dir_ + "'; rm -rf '" + dir_ + "'").c_str());
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // `prefix` goes before the program: environment settings or a shell wrapper.
    RunResult run(const std::string& args, const std::string& prefix = "") {
        const std::string out = path("stdout"), err = path("stderr");
        const std::string cmd = prefix + DARVEX_CLI + " --data-dir " + DARVEX_DATA_DIR + " " +
                                args + " >" + out + " 2>" + err + " </dev/null";
        const int status = std::system(cmd.c_str());
        RunResult r;
        r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readFile(out);
        r.err = readFile(err);
        return r;
    }

    std::string dir_;
};

}  // namespace darvex::testing

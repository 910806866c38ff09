// darvex-cli serve --pty: the virtual ECU on a pseudo-terminal, on the real clock. A client on
// the terminal hears the wake-up answer after opening it, gets the echo and the answer of its
// requests, and sees the terminal close when the server ends; darvex-cli over its real serial
// port code identifies, reads and clears codes and logs against it, and a server killed in the
// middle of a log ends that log with one message, exit status 3 and the CSV whole.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "cli_fixture.h"

namespace darvex::testing {
namespace {

using namespace std::chrono_literals;

class Serve : public CliFixture {
protected:
    void TearDown() override {
        stopServer(SIGKILL);
        CliFixture::TearDown();
    }

    // Starts the server on `scenario`; true once its link is there.
    bool startServer(const std::string& scenario) {
        link_ = path("ecu");
        const std::string json = path("scenario.json");
        std::ofstream(json) << scenario;
        server_ = fork();
        if (server_ == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execl(DARVEX_CLI, DARVEX_CLI, "--sim", json.c_str(), "serve", "--pty", link_.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 500; ++i, std::this_thread::sleep_for(10ms))
            if (access(link_.c_str(), F_OK) == 0) return true;
        return false;
    }

    // The server's exit status after `signal`, -1 when it did not exit by itself.
    int stopServer(int signal) {
        if (server_ <= 0) return -1;
        kill(server_, signal);
        int status = 0;
        waitpid(server_, &status, 0);
        server_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Everything the terminal gives within `ms`.
    static std::string readFor(int fd, int ms) {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0) continue;
            char buffer[64];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, std::size_t(n));
        }
        return got;
    }

    pid_t server_ = -1;
    std::string link_;
};

const char* kEngine = R"({
  "unit": "ENGINE", "id": ["E4", "3A"],
  "requests": {"FD": "20", "21": "14", "07": "87", "00": "80", "40": "05", "41": "00", "45": "00",
               "46": "00", "71": "00", "FC": "00", "FA": "00"},
  "clear": {"command": ["FE", "FF"], "zero": ["40"]}
})";

TEST_F(Serve, AClientIsWokenByOpeningAndAnsweredUntilTheServerEnds) {
    ASSERT_TRUE(startServer(kEngine));
    // A second server on the same link is refused: the link is not taken over.
    const RunResult twice = run("--sim " + path("scenario.json") + " serve --pty " + link_);
    EXPECT_EQ(twice.exit, 2);
    EXPECT_NE(twice.err.find("exists"), std::string::npos) << twice.err;

    const int fd = open(link_.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios raw{};
    tcgetattr(fd, &raw);
    cfmakeraw(&raw);
    tcsetattr(fd, TCSANOW, &raw);
    // The adapter's own break, then the unit's answer: sync and key bytes.
    EXPECT_EQ(readFor(fd, 4000), std::string("\x00\x55\xEF\x85", 4));
    // A request: its echo, then the unit's answer.
    ASSERT_EQ(write(fd, "\x21", 1), 1);
    EXPECT_EQ(readFor(fd, 500), "\x21\x14");

    // Ctrl+C ends the server cleanly: the link goes, the client's terminal closes.
    EXPECT_EQ(stopServer(SIGINT), 0);
    EXPECT_NE(access(link_.c_str(), F_OK), 0);
    char c = 0;
    EXPECT_LE(read(fd, &c, 1), 0);
    close(fd);
}

TEST_F(Serve, DarvexCliOverItsSerialPort) {
    ASSERT_TRUE(startServer(kEngine));
    const RunResult identify = run("--port " + link_ + " identify");
    EXPECT_EQ(identify.exit, 0) << identify.err;
    EXPECT_NE(identify.out.find("identifier: E43A (known)"), std::string::npos) << identify.out;

    const RunResult dtc = run("--port " + link_ + " dtc");
    EXPECT_EQ(dtc.exit, 0) << dtc.err;
    const RunResult clear = run("--port " + link_ + " clear");
    EXPECT_EQ(clear.exit, 0) << clear.err;
    EXPECT_NE(clear.out.find("Cleared"), std::string::npos) << clear.out << clear.err;

    const std::string csv = path("log.csv");
    const RunResult log = run("--port " + link_ + " log 1 --duration 3 --csv " + csv);
    EXPECT_EQ(log.exit, 0) << log.err;
    EXPECT_GT(std::count(log.out.begin(), log.out.end(), '\n'), 5) << log.out;
    EXPECT_NE(log.out.find("Engine speed"), std::string::npos) << log.out;

    // The server killed in the middle of a log: one message, exit 3, every CSV row whole.
    const std::string cut = path("cut.csv");
    std::thread killer([this] {
        std::this_thread::sleep_for(5s);
        stopServer(SIGKILL);
    });
    const RunResult lost = run("--port " + link_ + " log 1 --duration 30 --csv " + cut);
    killer.join();
    EXPECT_EQ(lost.exit, 3) << lost.err;
    // One error message (the diagnosis that goes with it says what to check).
    const auto errors = [](const std::string& text) {
        int n = 0;
        for (std::size_t at = text.find("Error"); at != std::string::npos;
             at = text.find("Error", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(errors(lost.err) - errors(log.err), 1) << lost.err;
    // The checks, once: in the error message, not again in the diagnosis before it.
    const std::string check = "check that the right port is chosen";
    ASSERT_NE(lost.err.find(check), std::string::npos) << lost.err;
    EXPECT_EQ(lost.err.find(check), lost.err.rfind(check)) << lost.err;
    const std::string rows = readFile(cut);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), '\n');
    std::istringstream in(rows);
    std::string header, line;
    std::getline(in, header);
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 1) << line;
    }
    EXPECT_GT(n, 0);
}

}  // namespace
}  // namespace darvex::testing

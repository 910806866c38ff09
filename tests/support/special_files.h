#pragma once
// The files that are no regular file, made in a test's own folder for the writers to be aimed
// at: a folder, a FIFO, a socket and (where the test may make one) a device node.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace darvex {

// Makes "folder", "fifo", "socket" and "null" (a copy of /dev/null's node) in `dir`; the socket
// stays bound while the object lives.
class SpecialFiles {
public:
    explicit SpecialFiles(const std::string& dir) {
        std::filesystem::create_directories(dir + "/folder");
        EXPECT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
        // Only root may make a device node; without one its cases are left out.
        device_ = mknod((dir + "/null").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
        socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", (dir + "/socket").c_str());
        EXPECT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }
    ~SpecialFiles() { close(socket_); }
    SpecialFiles(const SpecialFiles&) = delete;
    SpecialFiles& operator=(const SpecialFiles&) = delete;

    bool hasDevice() const { return device_; }

private:
    bool device_ = false;
    int socket_ = -1;
};

}  // namespace darvex

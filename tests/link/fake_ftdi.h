#pragma once
// An FTDI library of attached devices a test describes: it records every call in order and
// fails the calls a test names.

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "link/ftdi_library.h"
#include "link/usb_adapter.h"

namespace darvex {

struct FakeFtdiDevice {
    std::string description;
    std::string port;  // what the serial driver makes of it
    bool unplugged = false;
};

class FakeFtdi : public FtdiLibrary {
public:
    std::vector<FakeFtdiDevice> devices;
    std::vector<std::string> calls;
    // The next call of this name fails with this status: "list", "desc 1", "open", "queue",
    // "latency", "bitmode", "close".
    std::map<std::string, FtStatus> failing;
    // Calls that fail every time, named the same way.
    std::map<std::string, FtStatus> broken;
    // Polls of serialPortOf after a close before the port is back; -1: never.
    int portReturnsAfter = 0;

    FtStatus listDevices(int& count) override {
        calls.push_back("list");
        if (auto f = fail("list")) return *f;
        count = int(devices.size());
        return FtStatus::Ok();
    }
    FtStatus description(int index, std::string& text, int maxLength) override {
        calls.push_back("desc " + std::to_string(index));
        if (auto f = fail("desc " + std::to_string(index))) return *f;
        const FakeFtdiDevice& d = devices.at(std::size_t(index));
        if (d.unplugged) return {ft::kDeviceNotFound, ""};
        text = d.description.substr(0, std::size_t(maxLength));
        return FtStatus::Ok();
    }
    FtStatus openByDescription(const std::string& text, int& index) override {
        calls.push_back("open " + text);
        if (auto f = fail("open")) return *f;
        for (std::size_t i = 0; i < devices.size(); ++i)
            if (!devices[i].unplugged && devices[i].description == text) {
                index = int(i);
                open_ = true;
                opened_ = index;
                return FtStatus::Ok();
            }
        return {ft::kDeviceNotFound, ""};
    }
    FtStatus queueStatus(uint32_t& bytes) override { return step("queue", bytes = 0); }
    FtStatus setLatencyTimer(uint8_t ms) override { return step("latency", ms); }
    FtStatus setBitMode(uint8_t pins, uint8_t mode) override {
        return step("bitmode", pins * 256 + mode);
    }
    FtStatus close() override {
        calls.push_back("close");
        open_ = false;
        pollsSinceClose_ = 0;
        if (auto f = fail("close")) return *f;
        return FtStatus::Ok();
    }
    bool isOpen() const override { return open_; }
    std::string serialPortOf(int index) override {
        const FakeFtdiDevice& d = devices.at(std::size_t(index));
        if (d.unplugged || (open_ && opened_ == index)) return "";
        if (opened_ == index && pollsSinceClose_++ < portReturnsAfter) return "";
        if (opened_ == index && portReturnsAfter < 0) return "";
        return d.port;
    }

private:
    const FtStatus* fail(const std::string& name) {
        const auto b = broken.find(name);
        if (b != broken.end()) return &b->second;
        const auto it = failing.find(name);
        if (it == failing.end()) return nullptr;
        last_ = it->second;
        failing.erase(it);
        return &last_;
    }
    FtStatus step(const std::string& name, unsigned value) {
        char hex[16];
        std::snprintf(hex, sizeof hex, " %X", value);
        calls.push_back(name + hex);
        if (auto f = fail(name)) return *f;
        return open_ ? FtStatus::Ok() : FtStatus{ft::kInvalidHandle, ""};
    }

    bool open_ = false;
    int opened_ = -1;
    int pollsSinceClose_ = 0;
    FtStatus last_;
};

// The window's side of the connect action, recorded.
class FakeControls : public LinkControls {
public:
    bool open = false;
    FakeFtdi* ftdi = nullptr;  // to see whether a device was left open when the dialog shows
    std::vector<std::string> calls;
    std::string pin7;
    int waitedMs = 0;
    std::function<void()> duringWait;  // what the user does while the window waits

    bool portOpen() override { return open; }
    void closePort() override {
        calls.push_back("close port");
        open = false;
    }
    bool openComPort() override {
        calls.push_back(ftdi && ftdi->isOpen() ? "dialog with the device open" : "dialog");
        return true;
    }
    void setPin7Text(const std::string& text) override { pin7 = text; }
    std::string transword(const std::string& word) override { return "T:" + word; }
    void wait(int ms) override {
        waitedMs += ms;
        if (duringWait) duringWait();
    }
};

}  // namespace darvex

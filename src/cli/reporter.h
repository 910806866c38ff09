#pragma once
// What darvex-cli prints: results on stdout, progress and messages on stderr; with --json
// one JSON object per line on stdout, each with "t" (ms since Start) and "event".

#include <QJsonObject>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace darvex {

class Reporter {
public:
    Reporter(bool json, std::ostream& out, std::ostream& err) : json_(json), out_(out), err_(err) {}

    bool json() const { return json_; }
    // A result: `human` on stdout, or the event as JSON.
    void result(int64_t t, const char* event, QJsonObject fields, const std::string& human);
    // Progress and messages: `human` on stderr, or the event as JSON.
    void note(int64_t t, const char* event, QJsonObject fields, const std::string& human);

private:
    void jsonLine(int64_t t, const char* event, QJsonObject fields);
    bool json_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace darvex

/*
 * Routes each output event either to a compact one-line JSON object on out_ or to its human text:
 * results go to out_ and notes to err_. Each line is flushed at once, so a reader of the pipe sees
 * it as it happens.
 */
#include "cli/reporter.h"

#include <QJsonDocument>
#include <ostream>

namespace darvex {

void Reporter::jsonLine(int64_t t, const char* event, QJsonObject fields) {
    // "t" and "event" are inserted last, so they replace any fields of the same names.
    fields.insert("t", static_cast<qint64>(t));
    fields.insert("event", event);
    out_ << QJsonDocument(fields).toJson(QJsonDocument::Compact).toStdString() << '\n'
         << std::flush;
}

void Reporter::result(int64_t t, const char* event, QJsonObject fields, const std::string& human) {
    if (json_)
        jsonLine(t, event, std::move(fields));
    else
        out_ << human << '\n' << std::flush;
}

void Reporter::note(int64_t t, const char* event, QJsonObject fields, const std::string& human) {
    if (json_)
        jsonLine(t, event, std::move(fields));
    else
        err_ << human << '\n' << std::flush;
}

}  // namespace darvex

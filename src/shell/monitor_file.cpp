/*
 * Reads and writes the monitor settings as JSON. Loading reads the file with a size limit; a
 * missing file gives empty settings, and one that cannot be read or parsed, or is not a JSON
 * object, is renamed to .bad with one message. Otherwise each parameter, the sound switch and each
 * derived channel is checked on its own: a refused entry becomes a message and is skipped while
 * the rest are kept. Saving writes the same shape, leaving out values that match their defaults.
 */
#include "shell/monitor_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <set>

#include "files/replacing_file.h"
#include "monitor/condition.h"
#include "shell/qt_text.h"
#include "shell/start_file.h"

namespace darvex {

namespace {

// A monitor file holds a few hundred entries at the most.
constexpr qint64 kMonitorFileLimitBytes = 1024 * 1024;

// A value as the file writes it ("\"abc\"", "true").
std::string JsonText(const QJsonValue& v) {
    // QJsonDocument holds only an array or an object, so the value is wrapped in a one-element
    // array and the compact text's brackets are cut off.
    const QByteArray text = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2).toStdString();
}

// "low" and "high" of `o`: absent is no limit, anything but a number is refused.
Refusal ReadLimits(const std::string& where, const QJsonObject& o, AlarmLimits& out) {
    // Filled on a copy, so `out` stays as it was when anything is refused.
    AlarmLimits l;
    for (const char* key : {"low", "high"}) {
        if (!o.contains(key)) continue;
        const QJsonValue v = o.value(key);
        if (!v.isDouble()) return {&msg::LimitNotNumber, {where, JsonText(v)}};
        (std::string(key) == "low" ? l.low : l.high) = v.toDouble();
    }
    // Checked only after both keys are read, so low can be compared with high.
    if (Refusal r = CheckLimits(where, l)) return r;
    out = l;
    return {};
}

// A derived channel's "min" and "max": absent keeps its default, anything but a number is
// refused, and so is a minimum not below the maximum.
Refusal ReadRange(const std::string& where, const QJsonObject& o, DerivedChannel& out) {
    // Starts from `out`'s own range, so a missing key keeps it: with defaults 0 to 100 and only
    // "max": 50, the range checked is 0 to 50.
    double range[2] = {out.min, out.max};
    const std::pair<const char*, const Msg*> keys[2] = {{"min", &msg::DerivedMinNotNumber},
                                                        {"max", &msg::DerivedMaxNotNumber}};
    for (int i = 0; i < 2; ++i) {
        if (!o.contains(keys[i].first)) continue;
        const QJsonValue v = o.value(keys[i].first);
        if (!v.isDouble()) return {keys[i].second, {where, JsonText(v)}};
        range[i] = v.toDouble();
    }
    if (Refusal r = CheckDerivedRange(where, range[0], range[1])) return r;
    out.min = range[0];
    out.max = range[1];
    return {};
}

// Only the limits that are set get a key, which ReadLimits reads back as no limit.
void WriteLimits(const AlarmLimits& l, QJsonObject& o) {
    if (l.low) o["low"] = *l.low;
    if (l.high) o["high"] = *l.high;
}

}  // namespace

MonitorFile LoadMonitorFile(const std::string& path, const std::string& language) {
    MonitorFile out;
    const StartFile file = ReadStartFile(Q(path), kMonitorFileLimitBytes);
    if (file.status == StartFile::Status::Missing) return out;
    // For a file that was not read, the reason comes from ReadStartFile; a parse failure or a
    // non-object sets it below.
    QString why = file.why;
    QJsonObject root;
    if (file.status == StartFile::Status::Ok) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(file.bytes, &error);
        if (error.error != QJsonParseError::NoError)
            why = error.errorString() + QString(" at byte %1").arg(error.offset);
        else if (!doc.isObject())
            why = "not a JSON object";
        else
            root = doc.object();
    }
    if (!why.isEmpty()) {
        // Kept aside whole: what the user set may still be read out of it by hand.
        const std::string bad = path + ".bad";
        // QFile::rename does not overwrite an existing file, so an older .bad is removed first.
        QFile::remove(Q(bad));
        QFile::rename(Q(path), Q(bad));
        out.messages.push_back(Say(language, msg::MonitorFileBad, {path, why.toStdString(), bad}));
        return out;
    }
    auto leftOut = [&](const Refusal& r) {
        out.messages.push_back(Say(language, msg::MonitorEntryBad, {path, r.text(language)}));
    };
    // A missing "parameters" gives an empty object, and the loop does not run.
    const QJsonObject params = root.value("parameters").toObject();
    for (auto it = params.begin(); it != params.end(); ++it) {
        const std::string key = it.key().toStdString();
        const std::string where = Say(language, msg::ParameterLabel, {key});
        const std::optional<int> num = ParameterNumber(key);
        if (!num) {
            leftOut({&msg::NotParameterNumber, {"\"" + key + "\""}});
            continue;
        }
        // A value that is not an object reads as an empty one: no limits and the default priority,
        // and the entry is kept.
        const QJsonObject o = it.value().toObject();
        ParamSettings p;
        if (Refusal r = ReadLimits(where, o, p.limits)) {
            leftOut(r);
            continue;
        }
        if (o.contains("priority")) {
            const QJsonValue v = o.value("priority");
            // A priority that is not a number is reported with the out-of-range message.
            Refusal r = v.isDouble() ? CheckPriority(where, v.toDouble(), p.priority)
                                     : Refusal{&msg::PriorityOutOfRange, {where, JsonText(v)}};
            if (r) {
                leftOut(r);
                continue;
            }
        }
        // Stored only after every check has passed.
        out.settings.params[*num] = p;
    }
    if (root.contains("sound")) {
        const QJsonValue v = root.value("sound");
        if (v.isBool())
            out.settings.sound = v.toBool();
        else
            leftOut({&msg::SoundNotSwitch, {JsonText(v)}});
    }
    std::set<std::string> names;
    // The checks run in a fixed order: definition, range, limits, repeated name, capacity. A name
    // is recorded only once its values pass, so a later entry may reuse the name of a refused one.
    for (const QJsonValue& v : root.value("derived").toArray()) {
        const QJsonObject o = v.toObject();
        DerivedChannel c;
        c.name = o.value("name").toString().toStdString();
        c.unit = o.value("unit").toString().toStdString();
        c.formula = o.value("formula").toString().toStdString();
        const std::string where = "\"" + c.name + "\"";
        if (!IsChannelName(c.name) || c.formula.empty()) {
            leftOut({&msg::DerivedBadDefinition, {where}});
            continue;
        }
        if (Refusal r = ReadRange(where, o, c)) {
            leftOut(r);
            continue;
        }
        if (Refusal r = ReadLimits(where, o, c.limits)) {
            leftOut(r);
            continue;
        }
        if (!names.insert(c.name).second) {
            leftOut({&msg::DerivedNameTwice, {where}});
            continue;
        }
        // At capacity one message is given and the loop stops, so the entries after it are not
        // checked or named.
        if (out.settings.derived.size() == static_cast<std::size_t>(kDerivedCapacity)) {
            leftOut({&msg::DerivedTooMany, {}});
            break;
        }
        out.settings.derived.push_back(c);
    }
    return out;
}

bool SaveMonitorFile(const std::string& path, const MonitorSettings& settings, std::string& error) {
    QJsonObject params;
    for (const auto& [num, p] : settings.params) {
        QJsonObject o;
        WriteLimits(p.limits, o);
        // A parameter with no limits and the default priority is left out; loading it back gives
        // the same settings.
        if (p.priority != kPriorityDefault) o["priority"] = p.priority;
        if (!o.isEmpty()) params[QString::number(num)] = o;
    }
    QJsonArray derived;
    for (const DerivedChannel& c : settings.derived) {
        // min and max are always written, even when they are the defaults.
        QJsonObject o{{"name", Q(c.name)},
                      {"unit", Q(c.unit)},
                      {"formula", Q(c.formula)},
                      {"min", c.min},
                      {"max", c.max}};
        WriteLimits(c.limits, o);
        derived.append(o);
    }
    const QJsonObject root{{"parameters", params}, {"derived", derived}, {"sound", settings.sound}};
    return ReplacingFile::Replace(path, QJsonDocument(root).toJson().toStdString(), error);
}

}  // namespace darvex

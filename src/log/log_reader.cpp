/*
 * Reads a delimited text log into LogData. ReadLog checks the file and loads an optional
 * "<path>.meta.json" sidecar of under 1 MiB. It then feeds the file to Parser in 1 MiB blocks,
 * carrying an unfinished record over to the next block; ParseLog does the same for text already in
 * memory. Parser takes the first record as the header (separator, time column and unit, channel
 * names, a trailing Marker column, the sidecar), then reads each row into times and one
 * ColumnBuild per channel. finish decides which columns are states and builds their levels. fail
 * stops parsing, while bad rows are only counted and skipped; LogText fills the messages' %1..%9
 * from its arguments.
 */
#include "log/log_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <sys/stat.h>

#include "files/output_target.h"
#include "log/log_messages.h"
#include "protocol/hex_text.h"

namespace darvex {

namespace {

// More different texts than this in one column are no states but free text (empty cells).
constexpr std::size_t kMaxStates = 64;
// 1 MiB per read.
constexpr std::size_t kBlock = std::size_t(1) << 20;  // what is read and parsed at a time
// A carried-over record longer than 16 MiB ends the read with a long-line error.
constexpr std::size_t kMaxRecord = std::size_t(16) << 20;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The words of a header: its runs of letters and digits.
std::vector<std::string> Words(const std::string& header) {
    // Starts with one empty word; each other byte closes the current word if it has any. Bytes
    // with the high bit set count as letters, so multibyte UTF-8 letters stay inside a word.
    // Example: "Time [ms]" gives "time", "ms".
    std::vector<std::string> words(1);
    for (char c : LowerCase(header)) {
        if (std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80))
            words.back() += c;
        else if (!words.back().empty())
            words.emplace_back();
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

// A time column's header: a word of time in any of the usual spellings, or a unit alone.
bool IsTimeHeader(const std::string& header) {
    // The words are matched anywhere in the header, so a header that merely contains one also
    // counts.
    const std::string lower = LowerCase(header);
    for (const char* w : {"time", "zeit", "\xd0\xb2\xd1\x80\xd0\xb5\xd0\xbc\xd1\x8f",  // время
                          "\xd0\x92\xd1\x80\xd0\xb5\xd0\xbc\xd1\x8f"})                 // Время
        if (lower.find(w) != std::string::npos) return true;
    const std::vector<std::string> words = Words(header);
    // Otherwise there are at most two words, the first being "t" or some word being a unit: "t
    // (s)" and "ms" pass, but "t speed rpm" does not.
    return !words.empty() && (words[0] == "t" || TimeUnitOfHeader(header) != TimeUnit::Unknown) &&
           words.size() <= 2;
}

// "Engine speed (rpm)": the name and the unit in the last parentheses.
void SplitNameUnit(const std::string& header, std::string& name, std::string& unit) {
    // `close` is the last non-space. A header of one character is never split.
    const std::size_t close = header.size() > 1 ? header.find_last_not_of(' ') : std::string::npos;
    if (close != std::string::npos && header[close] == ')') {
        const std::size_t open = header.rfind('(', close);
        // '(' at position 0 does not split, so "(rpm)" stays a name with no unit. "Engine speed
        // (rpm) " gives name "Engine speed" and unit "rpm"; the name is trimmed, the unit is not.
        if (open != std::string::npos && open > 0) {
            name = std::string(Trim(std::string_view(header).substr(0, open)));
            unit = header.substr(open + 1, close - open - 1);
            return;
        }
    }
    name = header;
    unit.clear();
}

// One column while the file is read: numbers go straight into the values, texts into a list
// of their own until the end decides whether the column is one of states.
struct ColumnBuild {
    std::vector<float> values;
    std::vector<std::pair<uint32_t, uint16_t>> texts;  // (row, state)
    std::vector<std::string> stateNames;
    // std::less<> lets a string_view cell be looked up without building a string.
    std::map<std::string, uint16_t, std::less<>> stateIndex;
    int64_t numbers = 0;
    bool sidecarStates = false;  // the sidecar says: states
    bool sidecarNumber = false;  // the sidecar says: numbers
    bool tooManyStates = false;

    // A new text after 64 distinct ones is not recorded; it only marks the column as too varied to
    // be states.
    void text(std::string_view cell, uint32_t row) {
        auto it = stateIndex.find(cell);
        if (it == stateIndex.end()) {
            if (stateNames.size() >= kMaxStates) {
                tooManyStates = true;
                return;
            }
            it = stateIndex.emplace(std::string(cell), uint16_t(stateNames.size())).first;
            stateNames.emplace_back(cell);
        }
        texts.emplace_back(row, it->second);
    }
    bool isStates() const {
        if (sidecarStates) return true;
        if (sidecarNumber || tooManyStates) return false;
        // By count: more text cells than number cells makes states; a tie stays numbers. The
        // sidecar's kind overrides the count either way.
        return int64_t(texts.size()) > numbers;
    }
};

class Parser {
public:
    // The message in the language of the read's options.
    std::string say(const Msg& m, std::initializer_list<std::string> args = {}) const {
        return LogText(options_.language, m, args);
    }

    Parser(const std::string& name, LogData& out, const LogReadOptions& options)
        : name_(name), out_(out), options_(options) {}

    void setSidecar(std::string_view text) { sidecar_ = std::string(text); }
    void expectRows(int64_t rows) { expected_ = rows; }

    // Parses the whole records at the start of `text`; returns how much was used. `last`: the
    // text ends the file, and its last line is taken even without a line end.
    std::size_t feed(std::string_view text, bool last) {
        std::size_t pos = 0;
        // Stops at a failure, a cancel or a missing time unit; the caller keeps text[pos..] for
        // the next call.
        while (pos < text.size() && result_.status == LogReadResult::Ok && !stopped_) {
            std::size_t end = 0;
            bool quoted = false;
            if (!recordEnd(text, pos, end, quoted)) {
                // Without a line end and not at the file's end, the record waits for more text. At
                // the end, the rest is taken and marked unfinished, so a short row is reported as
                // such.
                if (!last) break;
                end = text.size();
                unfinished_ = true;
            }
            std::string_view line = text.substr(pos, end - pos);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // The counter is raised before record(), so bad() sees the record's first line,
            // counted from 1. It is raised after it by the line ends inside quoted cells.
            ++lineNo_;
            const int64_t lines = countLines(text.substr(pos, end - pos));
            record(line, quoted);
            lineNo_ += lines;
            // Skips the '\n'; the min covers a record that ends with the text.
            pos = std::min(text.size(), end + 1);
        }
        return pos;
    }

    LogReadResult finish() {
        if (result_.status != LogReadResult::Ok) return result_;
        if (!headerRead_) return fail(1, say(logmsg::Empty));
        if (out_.times.empty()) {
            if (out_.badRows > 0)
                return fail(out_.firstBadLine, say(logmsg::NoRowRead, {out_.firstBadReason}));
            return fail(2, say(logmsg::HeaderOnly));
        }
        for (std::size_t c = 0; c < builds_.size(); ++c) {
            ColumnBuild& b = builds_[c];
            LogChannel& ch = out_.channels[c];
            // A states column keeps no numbers: every row is set empty, then the rows with texts
            // get their state index.
            if (b.isStates()) {
                ch.states = true;
                std::fill(b.values.begin(), b.values.end(), kEmptyCell);
                for (const auto& [row, state] : b.texts) b.values[row] = float(state);
                ch.stateNames = std::move(b.stateNames);
            }
            ch.values = std::move(b.values);
            // Frees the build's memory as each column is done.
            b = ColumnBuild{};
            ch.levels = BuildLevels(ch.values);
        }
        return result_;
    }

    int64_t rows() const { return int64_t(out_.times.size()); }
    bool stopped() const { return stopped_; }
    int64_t line() const { return lineNo_ + 1; }  // the line being read

private:
    // Finds the line end of the record starting at `pos`, outside quotes.
    static bool recordEnd(std::string_view text, std::size_t pos, std::size_t& end, bool& quoted) {
        const char* base = text.data();
        const void* nl = std::memchr(base + pos, '\n', text.size() - pos);
        const std::size_t lineEnd =
            nl ? std::size_t(static_cast<const char*>(nl) - base) : text.size();
        // Only a line holding a quote needs the slower scan. There, quotes toggle inQuotes, so a
        // newline inside quotes continues the record, and a doubled quote toggles twice and
        // changes nothing.
        quoted = std::memchr(base + pos, '"', lineEnd - pos) != nullptr;
        if (!quoted) {
            end = lineEnd;
            return nl != nullptr;
        }
        bool inQuotes = false;
        for (std::size_t i = pos; i < text.size(); ++i) {
            if (text[i] == '"')
                inQuotes = !inQuotes;
            else if (text[i] == '\n' && !inQuotes) {
                end = i;
                return true;
            }
        }
        // The record is not yet complete in `text`.
        return false;
    }
    static int64_t countLines(std::string_view record) {
        return std::count(record.begin(), record.end(), '\n');
    }

    // The cells of a line: split at the separator, quotes taken off and "" read as ".
    void split(std::string_view line, bool quoted) {
        cells_.clear();
        // Plain lines give views into `line` itself: "a,,b" gives "a", "", "b", and an empty line
        // gives one empty cell.
        if (!quoted) {
            std::size_t start = 0;
            while (true) {
                const std::size_t s = line.find(sep_, start);
                cells_.push_back(line.substr(start, s == std::string_view::npos ? s : s - start));
                if (s == std::string_view::npos) break;
                start = s + 1;
            }
            return;
        }
        unquoted_.clear();
        // The unquoted text is never longer than the line, so this reserve keeps every push within
        // capacity.
        unquoted_.reserve(line.size() + 1);  // the cells point into it: it must not move
        std::size_t i = 0;
        while (true) {
            const std::size_t begin = unquoted_.size();
            bool inQuotes = false;
            for (; i < line.size(); ++i) {
                const char c = line[i];
                if (inQuotes) {
                    if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                        unquoted_ += '"';
                        ++i;
                    } else if (c == '"') {
                        inQuotes = false;
                    } else {
                        unquoted_ += c;
                    }
                } else if (c == '"') {
                    inQuotes = true;
                } else if (c == sep_) {
                    break;
                } else {
                    unquoted_ += c;
                }
            }
            cells_.push_back(std::string_view(unquoted_).substr(begin));
            if (i >= line.size()) break;
            // After a trailing separator the inner loop ends at once, and one more empty cell is
            // pushed.
            ++i;  // the separator
        }
    }

    // A number cell, with a decimal comma where the separator is ';'. False for a text.
    bool number(std::string_view cell, double& v) const {
        cell = Trim(cell);
        // More than 64 characters is taken for a text, which also keeps `buf` in bounds.
        if (cell.empty() || cell.size() > 64) return false;
        char buf[65];
        std::size_t n = 0;
        // With ';' as separator, "1,5" reads as 1.5. With ',' a comma can only come quoted, and
        // "1,5" then parses no further than "1", so it is a text.
        for (char c : cell) buf[n++] = decimalComma_ && c == ',' ? '.' : c;
        const char* b = buf;
        // from_chars does not take a leading '+'. The whole cell must parse, and "nan" and "inf"
        // do.
        if (*b == '+') ++b;
        const auto r = std::from_chars(b, buf + n, v);
        return r.ec == std::errc() && r.ptr == buf + n;
    }

    void bad(const std::string& why) {
        // Every bad row is counted; only the first one's line and reason are kept.
        if (out_.badRows++ == 0) {
            out_.firstBadLine = lineNo_;
            out_.firstBadReason = why;
        }
    }

    void record(std::string_view line, bool quoted) {
        if (!headerRead_) {
            header(line);
            return;
        }
        // Blank lines are skipped without counting as bad rows.
        if (Trim(line).empty()) return;
        split(line, quoted);
        if (cells_.size() != width_) {
            bad(unfinished_ ? say(logmsg::Unfinished)
                            : say(logmsg::CellCount,
                                  {std::to_string(cells_.size()), std::to_string(width_)}));
            return;
        }
        double t = 0;
        if (!number(cells_[0], t) || !std::isfinite(t)) {
            bad(say(logmsg::TimeNoNumber, {ShortQuote(std::string(cells_[0]))}));
            return;
        }
        // Times are kept in seconds.
        if (unit_ == TimeUnit::Milliseconds) t /= 1000.0;
        // Equal times are allowed; a time earlier than the last kept row is a bad row.
        if (!out_.times.empty() && t < out_.times.back()) {
            bad(say(logmsg::TimeBack));
            return;
        }
        if (rows() >= kMaxLogRows) {
            // Too many rows fails the whole read, not only this row.
            fail(lineNo_, say(logmsg::TooManyRows, {std::to_string(kMaxLogRows)}));
            return;
        }
        const uint32_t row = uint32_t(out_.times.size());
        out_.times.push_back(t);
        for (std::size_t c = 0; c < builds_.size(); ++c) {
            ColumnBuild& b = builds_[c];
            // Cell 0 is the time. A Marker column is the last cell and has no build.
            const std::string_view cell = cells_[c + 1];
            double v = 0;
            if (number(cell, v)) {
                // A number a float cannot hold (or none: "nan", "inf") is an empty cell.
                const bool fits =
                    std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
                // Example: 1e39 becomes an empty cell, but still counts as a number for isStates.
                b.values.push_back(fits ? float(v) : kEmptyCell);
                ++b.numbers;
            } else {
                b.values.push_back(kEmptyCell);
                const std::string_view text = Trim(cell);
                // Columns the sidecar calls numbers collect no texts.
                if (!text.empty() && !b.sidecarNumber) b.text(text, row);
            }
        }
        if (markerColumn_) {
            double m = 0;
            // A marker is a number 1..1e9, stored with the row's time; int() truncates 2.7 to 2.
            if (number(cells_.back(), m) && m >= 1 && m <= 1e9) out_.markers.push_back({int(m), t});
        }
        // Cancel is checked every 4096 rows, row 0 included.
        if (options_.cancel && (row & 0xFFF) == 0 && options_.cancel->load()) {
            stopped_ = true;
            result_.status = LogReadResult::Cancelled;
        }
    }

    void header(std::string_view line) {
        if (line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        // A NUL byte in the header means the file is not text.
        if (line.find('\0') != std::string_view::npos) {
            fail(1, say(logmsg::Binary));
            return;
        }
        // The separator: of ",", ";" and tab, the one the header has most of.
        const std::size_t commas = std::count(line.begin(), line.end(), ',');
        const std::size_t semis = std::count(line.begin(), line.end(), ';');
        const std::size_t tabs = std::count(line.begin(), line.end(), '\t');
        // Example: "Time;a;b,c" has 2 semicolons and 1 comma, so ';' wins. A tab needs more tabs
        // than commas, and commas win ties with tabs.
        sep_ = semis > commas && semis >= tabs ? ';' : tabs > commas ? '\t' : ',';
        decimalComma_ = sep_ == ';';
        split(line, line.find('"') != std::string_view::npos);
        if (cells_.size() < 2) {
            fail(1, say(logmsg::NoColumns));
            return;
        }
        std::vector<std::string> names;
        for (std::string_view c : cells_) names.emplace_back(Trim(c));
        // Set before the checks, so ReadLog can keep it after a failure.
        out_.timeHeader = names[0];
        if (!IsTimeHeader(names[0])) {
            fail(1, say(logmsg::NoTimeColumn, {ShortQuote(names[0])}));
            return;
        }
        unit_ = TimeUnitOfHeader(names[0]);
        // No unit in the header: the caller's unit. With none at all the read stops without
        // failing, and the header goes into the result.
        if (unit_ == TimeUnit::Unknown) unit_ = options_.unit;
        if (unit_ == TimeUnit::Unknown) {
            result_.status = LogReadResult::UnitUnknown;
            result_.timeHeader = names[0];
            stopped_ = true;
            return;
        }
        width_ = names.size();
        // Only a last column named exactly "Marker" is read as markers.
        markerColumn_ = names.back() == "Marker";
        const std::size_t channels = width_ - 1 - (markerColumn_ ? 1 : 0);
        out_.channels.resize(channels);
        builds_.resize(channels);
        for (std::size_t c = 0; c < channels; ++c)
            SplitNameUnit(names[c + 1], out_.channels[c].name, out_.channels[c].unit);
        readSidecar();
        // The row estimate, clamped to 0..kMaxLogRows, is reserved for times and for every column.
        const std::size_t reserve = std::size_t(std::clamp<int64_t>(expected_, 0, kMaxLogRows));
        out_.times.reserve(reserve);
        for (ColumnBuild& b : builds_) b.values.reserve(reserve);
        headerRead_ = true;
    }

    // The sidecar's kinds and states and what it says of the log, when its columns are the
    // file's; otherwise a note and the file read as it is.
    void readSidecar() {
        if (sidecar_.empty()) return;
        QJsonParseError error{};
        const QJsonDocument doc =
            QJsonDocument::fromJson(QByteArray::fromStdString(sidecar_), &error);
        const QJsonArray columns = doc.object()["columns"].toArray();
        // The sidecar is used only as a JSON object whose columns list one entry per channel, with
        // the same names in the same order.
        bool matches = doc.isObject() && std::size_t(columns.size()) == out_.channels.size();
        for (int c = 0; matches && c < columns.size(); ++c)
            matches = columns[c].toObject()["name"].toString().toStdString() ==
                      out_.channels[std::size_t(c)].name;
        if (!matches) {
            out_.notes.push_back(say(logmsg::SidecarMismatch, {name_}));
            return;
        }
        const QJsonObject meta = doc.object();
        out_.startUtc = meta["start"].toString().toStdString();
        out_.unitId = meta["unit"].toString().toStdString();
        out_.program = meta["program"].toString().toStdString();
        for (int c = 0; c < columns.size(); ++c) {
            const QJsonObject col = columns[c].toObject();
            ColumnBuild& b = builds_[std::size_t(c)];
            LogChannel& ch = out_.channels[std::size_t(c)];
            // Replaces the header's unit, with an empty one where the entry has none.
            ch.unit = col["unit"].toString().toStdString();
            const QString kind = col["kind"].toString();
            b.sidecarStates = kind == "states";
            b.sidecarNumber = kind == "number";
            if (!b.sidecarStates) continue;
            // The sidecar's states are seeded first, so their indexes follow its order. Duplicates
            // are skipped, and at most 64 are kept; texts not listed are added later by text().
            for (const QJsonValue s : col["states"].toArray())
                if (b.stateNames.size() < kMaxStates &&
                    !b.stateIndex.count(s.toString().toStdString())) {
                    b.stateIndex.emplace(s.toString().toStdString(), uint16_t(b.stateNames.size()));
                    b.stateNames.push_back(s.toString().toStdString());
                }
        }
    }

    LogReadResult fail(int64_t line, const std::string& why) {
        // Stops the feed. The result is returned as it is so finish() can pass it on.
        result_.status = LogReadResult::Failed;
        result_.error = say(logmsg::AtLine, {name_, std::to_string(line), why});
        stopped_ = true;
        return result_;
    }

    std::string name_;
    // References: the parser must not outlive the LogData and options it was made with.
    LogData& out_;
    const LogReadOptions& options_;
    std::string sidecar_;
    int64_t expected_ = 0;
    LogReadResult result_{LogReadResult::Ok, "", ""};
    bool stopped_ = false;
    bool headerRead_ = false;
    bool unfinished_ = false;
    bool markerColumn_ = false;
    bool decimalComma_ = false;
    char sep_ = ',';
    TimeUnit unit_ = TimeUnit::Unknown;
    std::size_t width_ = 0;
    int64_t lineNo_ = 0;
    std::vector<ColumnBuild> builds_;
    // Views into the current line or into unquoted_; valid only until the next split.
    std::vector<std::string_view> cells_;
    std::string unquoted_;
};

std::string SizeText(const std::string& language, int64_t bytes) {
    char buf[32];
    // Gibibytes to one decimal: 3221225472 bytes gives "3.0".
    std::snprintf(buf, sizeof buf, "%.1f", double(bytes) / double(int64_t(1) << 30));
    return LogText(language, logmsg::GigaBytes, {buf});
}

// The lines of the first block, scaled to the file: the rows the file has, about.
int64_t EstimateRows(std::string_view first, int64_t size) {
    // Example: a 1 MiB first block with 20000 line ends in a 100 MiB file gives about 2,000,000
    // rows. Fewer than 2 lines gives 0.
    const int64_t lines = std::count(first.begin(), first.end(), '\n');
    if (lines < 2 || first.empty()) return 0;
    return int64_t(double(size) * double(lines) / double(first.size()));
}

}  // namespace

std::string LogText(const std::string& language, const Msg& m,
                    std::initializer_list<std::string> args) {
    const std::string pattern = StringTranslate(language, m);
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A character below '1' wraps to a huge index, so only %1..%9 with a matching argument are
        // replaced. "%1 at %2" with {"a.csv", "5"} gives "a.csv at 5"; a lone or unmatched '%'
        // stays as it is.
        const std::size_t k = i + 1 < pattern.size() ? std::size_t(pattern[i + 1] - '1') : 99;
        if (c == '%' && k < args.size()) {
            out += *(args.begin() + k);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

TimeUnit TimeUnitOfHeader(const std::string& header) {
    // The first unit word decides: "Time (ms)" gives milliseconds.
    for (const std::string& w : Words(header)) {
        if (w == "s" || w == "sec" || w == "secs" || w == "seconds") return TimeUnit::Seconds;
        if (w == "ms" || w == "msec" || w == "msecs" || w == "milliseconds")
            return TimeUnit::Milliseconds;
    }
    return TimeUnit::Unknown;
}

LogReadResult ParseLog(std::string_view text, std::string_view sidecar, const std::string& name,
                       LogData& out, const LogReadOptions& options) {
    // Unlike ReadLog, a failed parse here leaves what was read in `out`.
    out = LogData{};
    out.path = name;
    Parser p(name, out, options);
    p.setSidecar(sidecar);
    p.feed(text, true);
    return p.finish();
}

LogReadResult ReadLog(const std::string& path, LogData& out, const LogReadOptions& options) {
    out = LogData{};
    out.path = path;
    const std::string& lang = options.language;
    LogReadResult r;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        r.error = LogText(lang, logmsg::CannotOpen, {path, std::strerror(errno)});
        return r;
    }
    // Directories and other non-regular paths are refused before opening.
    if (!S_ISREG(st.st_mode)) {
        r.error = LogText(lang, logmsg::NotAFile, {path});
        return r;
    }
    const int64_t size = st.st_size;
    if (size > kMaxLogBytes) {
        r.error = LogText(lang, logmsg::TooLarge, {path, SizeText(lang, size)});
        return r;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.error = LogText(lang, logmsg::CannotOpen, {path, std::strerror(errno)});
        return r;
    }
    std::string sidecar;
    {
        std::ifstream meta(path + ".meta.json", std::ios::binary);
        struct stat ms {};
        // The sidecar is read only if it opens and is under 1 MiB; otherwise the log is read
        // without it.
        if (meta && ::stat((path + ".meta.json").c_str(), &ms) == 0 && ms.st_size < (1 << 20))
            sidecar.assign(std::istreambuf_iterator<char>(meta), {});
    }
    Parser p(path, out, options);
    p.setSidecar(sidecar);
    std::string buffer;
    int64_t done = 0;
    bool first = true;
    while (true) {
        // `buffer` holds the unconsumed tail of the last block; the new block is read after it.
        const std::size_t kept = buffer.size();
        buffer.resize(kept + kBlock);
        in.read(&buffer[kept], std::streamsize(kBlock));
        const std::size_t got = std::size_t(in.gcount());
        buffer.resize(kept + got);
        done += int64_t(got);
        // A short read marks the end of the file.
        const bool last = got < kBlock;
        if (first) {
            first = false;
            const int64_t rows = EstimateRows(buffer, size);
            // A file too long for the row limit is refused before any row is parsed.
            if (rows > kMaxLogRows) {
                r.error = LogText(lang, logmsg::TooManyRowsAhead,
                                  {path, SizeText(lang, size), std::to_string(rows / 1000000),
                                   std::to_string(kMaxLogRows / 1000000)});
                out = LogData{};
                return r;
            }
            // A margin over the estimate: 160000 becomes 170016.
            p.expectRows(rows + rows / 16 + 16);
        }
        const std::size_t used = p.feed(buffer, last);
        buffer.erase(0, used);
        // What is left unparsed is one record without an end; past kMaxRecord it fails.
        if (buffer.size() > kMaxRecord) {
            r.error =
                LogText(lang, logmsg::AtLine,
                        {path, std::to_string(p.line()), LogText(lang, logmsg::LongLine, {})});
            out = LogData{};
            return r;
        }
        // Progress is bytes read over file size, from 0 to 1.
        if (options.progress && size > 0) options.progress(double(done) / double(size));
        if (last || p.stopped()) break;
        // Between blocks the cancel empties `out`; inside a block the parser checks every 4096
        // rows.
        if (options.cancel && options.cancel->load()) {
            out = LogData{};
            r.status = LogReadResult::Cancelled;
            return r;
        }
    }
    r = p.finish();
    if (!r.ok()) {
        // On failure `out` is emptied but keeps the time header, which a missing unit needs to be
        // asked for.
        const std::string header = out.timeHeader;
        out = LogData{};
        out.timeHeader = header;
    }
    return r;
}

std::string ValueText(const LogChannel& channel, float value) {
    // NaN is an empty cell and shows as nothing.
    if (value != value) return std::string();
    if (channel.states) {
        const std::size_t k = std::size_t(value);
        // A state out of range shows as nothing. Numbers get seven significant digits: 1234.5678f
        // gives "1234.568".
        return value >= 0 && k < channel.stateNames.size() ? channel.stateNames[k] : std::string();
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", double(value));
    return buf;
}

}  // namespace darvex

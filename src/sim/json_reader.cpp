/*
 * Reads JSON in place, one value per call. Its only state is a cursor into the borrowed text and a
 * stack of "nothing read yet" flags, one for each open container. Each scalar reader calls peek
 * first; peek skips blanks and // comments and tells the value's kind from its first character,
 * and the reader then consumes exactly that value. Containers are walked with beginObject or
 * beginArray followed by repeated nextKey or nextElement. These push and pop the flag stack and
 * require commas between members. Every error goes through broken, which throws ScenarioError with
 * the file, line and column.
 */
#include "sim/json_reader.h"

#include <charconv>
#include <cstdint>

#include "sim/scenario.h"

namespace darvex {

namespace {

// For example, in "ab\ncd" an offset of 4 counts 'a' and 'b', resets at the newline and counts
// 'c', giving "2:2": just after 'c', which is column 1.
std::string LineColumn(const std::string& text, std::size_t offset) {
    int line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {  // count characters, not UTF-8 continuation bytes
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Encodes one code point as one to four UTF-8 bytes, chosen by the thresholds 0x80, 0x800 and
// 0x10000.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

JsonReader::JsonReader(const std::string& text, std::string file)
    : text_(text), file_(std::move(file)) {}

void JsonReader::broken(const char* what, std::size_t offset) const {
    throw ScenarioError(file_ + ":" + LineColumn(text_, offset) + ": " + what);
}

// At the character that does not fit: the place named is just after it.
void JsonReader::unexpected(const char* what) const {
    if (pos_ >= text_.size()) broken(what, text_.size());
    // pos_ + 1 so that the column points just after the offending character, as described in the
    // header.
    broken(what, pos_ + 1);
}

void JsonReader::skipBlanks() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++pos_;
        } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        } else {
            break;
        }
    }
}

JsonReader::Kind JsonReader::peek() {
    skipBlanks();
    // peek never returns at the end of the text, so a caller can index text_[pos_] right after it.
    if (pos_ >= text_.size()) broken("the text ends where a value should be", text_.size());
    const char c = text_[pos_];
    switch (c) {
        case '{':
            return Kind::Object;
        case '[':
            return Kind::Array;
        case '"':
            return Kind::String;
        case 't':
        case 'f':
            return Kind::Bool;
        case 'n':
            return Kind::Null;
        default:
            if (c == '-' || IsDigit(c)) return Kind::Number;
            unexpected("illegal value");
    }
}

void JsonReader::beginObject() {
    if (peek() != Kind::Object) unexpected("illegal value");
    // Steps past the '{' that peek confirmed.
    ++pos_;
    first_.push_back(true);
}

void JsonReader::beginArray() {
    if (peek() != Kind::Array) unexpected("illegal value");
    ++pos_;
    first_.push_back(true);
}

bool JsonReader::next(char close, const char* unterminated) {
    skipBlanks();
    // The end of the text before a closing bracket is reported with the container's own message,
    // such as "unterminated array".
    if (pos_ >= text_.size()) broken(unterminated, text_.size());
    if (text_[pos_] == close) {
        ++pos_;
        first_.pop_back();
        return false;
    }
    // A trailing comma such as [1,] passes here and returns true, and then the caller's read of
    // the missing value fails with "illegal value" or "missing name".
    if (!first_.back()) {
        if (text_[pos_] != ',') unexpected("missing value separator");
        ++pos_;
        skipBlanks();
        if (pos_ >= text_.size()) broken(unterminated, text_.size());
    }
    first_.back() = false;
    return true;
}

bool JsonReader::nextKey(std::string& key) {
    if (!next('}', "unterminated object")) return false;
    // Keys must be strings; peek inside string() has already been satisfied by this check.
    if (text_[pos_] != '"') unexpected("missing name");
    key = string();
    skipBlanks();
    if (pos_ >= text_.size() || text_[pos_] != ':') unexpected("missing name separator");
    ++pos_;
    return true;
}

bool JsonReader::nextElement() {
    return next(']', "unterminated array");
}

double JsonReader::number() {
    if (peek() != Kind::Number) unexpected("illegal value");
    const std::size_t start = pos_;
    auto digits = [&] {
        const std::size_t from = pos_;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
        if (pos_ == from) unexpected("illegal number");
    };
    if (text_[pos_] == '-') ++pos_;
    // JSON numbers may not have leading zeros: "0" and "0.5" pass, "01" fails.
    if (pos_ < text_.size() && text_[pos_] == '0') {
        ++pos_;
        if (pos_ < text_.size() && IsDigit(text_[pos_])) unexpected("illegal number");
    } else {
        digits();
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
        ++pos_;
        digits();
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        ++pos_;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
        digits();
    }
    // Not strtod: it follows the locale, and in some a decimal point is a comma.
    double value = 0;
    const auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + pos_, value);
    // from_chars reports a value too large for a double as an error, so that case also ends as
    // "illegal number".
    if (ec != std::errc() || end != text_.data() + pos_) broken("illegal number", pos_);
    return value;
}

std::string JsonReader::string() {
    if (peek() != Kind::String) unexpected("illegal value");
    ++pos_;
    std::string out;
    for (;;) {
        std::size_t run = pos_;
        // Copies plain runs in one append rather than char by char; bytes below 0x20 stop the run
        // and are rejected below.
        while (run < text_.size() && text_[run] != '"' && text_[run] != '\\' &&
               static_cast<unsigned char>(text_[run]) >= 0x20)
            ++run;
        out.append(text_, pos_, run - pos_);
        pos_ = run;
        if (pos_ >= text_.size()) broken("unterminated string", text_.size());
        const char c = text_[pos_];
        if (c == '"') {
            ++pos_;
            return out;
        }
        if (c != '\\') unexpected("control character in a text");
        ++pos_;
        if (pos_ >= text_.size()) broken("unterminated string", text_.size());
        const char e = text_[pos_];
        // Pairs of an escape letter and the character it produces, such as 'n' followed by a real
        // newline; the loop steps two at a time.
        const char* simple = "\"\"\\\\//b\bf\fn\nr\rt\t";
        bool done = false;
        for (const char* p = simple; *p && !done; p += 2) {
            if (*p == e) {
                out += p[1];
                done = true;
            }
        }
        if (done) {
            ++pos_;
            continue;
        }
        if (e != 'u') unexpected("illegal escape sequence");
        auto unit = [&]() -> uint32_t {
            uint32_t v = 0;
            for (int i = 0; i < 4; ++i) {
                ++pos_;
                const int d = pos_ < text_.size() ? HexDigit(text_[pos_]) : -1;
                if (d < 0) unexpected("illegal escape sequence");
                v = v * 16 + uint32_t(d);
            }
            // Leaves pos_ on the character after the fourth hex digit.
            ++pos_;
            return v;
        };
        uint32_t cp = unit();
        // A character beyond the first 65,536 comes as two escapes, a surrogate pair.
        if (cp >= 0xD800 && cp < 0xDC00 && text_.compare(pos_, 2, "\\u") == 0) {
            const std::size_t back = pos_;
            ++pos_;
            const uint32_t low = unit();
            if (low >= 0xDC00 && low < 0xE000)
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            else
                pos_ = back;
        }
        AppendUtf8(out, cp);
    }
}

bool JsonReader::boolean() {
    if (peek() != Kind::Bool) unexpected("illegal value");
    // peek only checked the first letter, so "tru" or "fals" fails here.
    for (const char* word : {"true", "false"}) {
        const std::size_t n = std::char_traits<char>::length(word);
        if (text_.compare(pos_, n, word) == 0) {
            pos_ += n;
            return word[0] == 't';
        }
    }
    unexpected("illegal value");
}

void JsonReader::null() {
    // Same as for booleans: peek saw only 'n', and the full word is checked here.
    if (peek() != Kind::Null || text_.compare(pos_, 4, "null") != 0) unexpected("illegal value");
    pos_ += 4;
}

void JsonReader::finish() {
    skipBlanks();
    if (pos_ < text_.size()) unexpected("garbage at the end of the document");
}

}  // namespace darvex

/*
 * Keeps an INI file as a list of lines, each with its own line end, so that text() gives back the
 * bytes it was loaded from. Look-ups scan these lines again on every call: findSection finds a
 * section's header and where it stops, findKey finds a key inside that range, and value, has and
 * setValue all build on those two. setValue edits or inserts single lines and leaves every other
 * line alone. save writes text() through QSaveFile, and the two free helpers do one load, then a
 * value or a setValue and save.
 */
#include "shell/ini_file.h"

#include <QFile>

#include "protocol/hex_text.h"
#include "shell/start_file.h"
#include <QSaveFile>

#include <cctype>

namespace darvex {

namespace {

constexpr std::size_t kMaxValue = 2047;  // what the system's profile calls read

// Spaces and tabs only (a value keeps any other blank it holds).
std::string TrimSpaces(const std::string& s) {
    // Only spaces and tabs are cut from the ends: "\t a b " gives "a b".
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// "[name]" (blanks around allowed) gives true and the name.
bool SectionName(const std::string& body, std::string* name) {
    const std::string t = TrimSpaces(body);
    // A header needs at least "[" and one more character; "[a" then fails at the ']' test, and
    // text after the first ']' is ignored, so "[net] ; note" gives "net".
    if (t.size() < 2 || t[0] != '[') return false;
    const std::size_t close = t.find(']');
    if (close == std::string::npos) return false;
    *name = TrimSpaces(t.substr(1, close - 1));
    return true;
}

// "key=value" gives true with the trimmed key; comments and lines without "=" give false.
bool KeyName(const std::string& body, std::string* key) {
    const std::string t = TrimSpaces(body);
    // A line that starts with ';' after its blanks is never a key, even when it holds '='; the key
    // is whatever comes before the first '='.
    if (t.empty() || t[0] == ';') return false;
    const std::size_t eq = body.find('=');
    if (eq == std::string::npos) return false;
    *key = TrimSpaces(body.substr(0, eq));
    return true;
}

// A value must stay on its line: a line break in it would start a new key.
std::string OneLine(std::string v) {
    // Both CR and LF become spaces, so "a\r\nb" is stored as "a  b".
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    return v;
}

}  // namespace

// Everything is reset first, so loading twice does not add to the earlier lines; a text with no
// line end at all keeps "\n" for any lines added later.
void IniFile::loadText(const std::string& text) {
    lines_.clear();
    bom_.clear();
    eol_ = "\n";
    std::size_t pos = 0;
    // These three leading bytes are held apart, so the first line's key does not begin with them,
    // and text() writes them back first.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bom_ = text.substr(0, 3);
        pos = 3;
    }
    bool eolSeen = false;
    while (pos < text.size()) {
        std::size_t e = text.find_first_of("\r\n", pos);
        Line line;
        if (e == std::string::npos) {
            line.body = text.substr(pos);
            pos = text.size();
        } else {
            line.body = text.substr(pos, e - pos);
            // CR LF is one line end and a lone CR or LF is one too: "a\r\nb" gives body "a" with
            // end "\r\n", then "b" with no end.
            const std::size_t len =
                (text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n') ? 2 : 1;
            line.eol = text.substr(e, len);
            pos = e + len;
            // Only the first line end sets the style for added lines.
            if (!eolSeen) eol_ = line.eol;
            eolSeen = true;
        }
        // A text that ends with a line end gives no empty last line, because the loop stops once
        // pos reaches the end.
        lines_.push_back(std::move(line));
    }
}

bool IniFile::load(const std::string& path, std::string* why) {
    const StartFile file = ReadStartFile(QString::fromStdString(path));
    loadText(std::string(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())));
    // Only a refusal counts as failure; loadText has already run on whatever bytes came back.
    if (file.status == StartFile::Status::Refused && why) *why = file.why.toStdString();
    return file.status != StartFile::Status::Refused;
}

bool IniFile::findSection(const std::string& section, std::size_t* header, std::size_t* end) const {
    std::string name;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The first header that matches wins; a later section with the same name is never
        // searched.
        if (!SectionName(lines_[i].body, &name) || !SameName(name, section)) continue;
        *header = i;
        std::size_t j = i + 1;
        while (j < lines_.size() && !SectionName(lines_[j].body, &name)) ++j;
        *end = j;
        return true;
    }
    return false;
}

std::size_t IniFile::findKey(std::size_t header, std::size_t end, const std::string& key) const {
    std::string name;
    // The first matching key wins when a section holds the key twice.
    for (std::size_t i = header + 1; i < end; ++i)
        if (KeyName(lines_[i].body, &name) && SameName(name, key)) return i;
    return std::string::npos;
}

bool IniFile::has(const std::string& section, const std::string& key) const {
    std::size_t header, end;
    return findSection(section, &header, &end) && findKey(header, end, key) != std::string::npos;
}

std::string IniFile::value(const std::string& section, const std::string& key,
                           const std::string& def) const {
    std::size_t header, end;
    if (!findSection(section, &header, &end)) return def;
    const std::size_t i = findKey(header, end, key);
    if (i == std::string::npos) return def;
    const std::string& body = lines_[i].body;
    // findKey matched this line through KeyName, so it holds an '=' and find never gives npos
    // here.
    std::string v = TrimSpaces(body.substr(body.find('=') + 1));
    // Quotes go only when the same mark stands at both ends: 'a' gives a, but "a' stays as it is.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    // The value is cut to kMaxValue after its quotes are removed.
    if (v.size() > kMaxValue) v.resize(kMaxValue);
    return v;
}

void IniFile::setValue(const std::string& section, const std::string& key,
                       const std::string& value) {
    const std::string v = OneLine(value);
    std::size_t header, end;
    if (!findSection(section, &header, &end)) {
        // A last line without a line end gets one first, or the new header would join it on one
        // line.
        if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = eol_;
        lines_.push_back({"[" + section + "]", eol_});
        lines_.push_back({key + "=" + v, eol_});
        return;
    }
    const std::size_t i = findKey(header, end, key);
    if (i != std::string::npos) {
        // Keep the key as the file spells it; only the value changes.
        std::string& body = lines_[i].body;
        // Everything after the first '=' is replaced, and the key with its spacing stays: "Port =
        // 1" set to 2 becomes "Port =2".
        body = body.substr(0, body.find('=') + 1) + v;
        return;
    }
    // A new key goes after the section's last key, before blank lines and comments that lead
    // into the next section.
    std::size_t at = header + 1;
    std::string name;
    // With no key in the section, at stays header + 1 and the key goes right after the header.
    for (std::size_t j = header + 1; j < end; ++j)
        if (KeyName(lines_[j].body, &name)) at = j + 1;
    // This is needed when the section's last key is also the file's last line and has no line end.
    if (lines_[at - 1].eol.empty()) lines_[at - 1].eol = eol_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{key + "=" + v, eol_});
}

std::string IniFile::text() const {
    std::string out = bom_;
    for (const Line& l : lines_) out += l.body + l.eol;
    return out;
}

bool IniFile::save(const std::string& path, std::string* error) const {
    // QSaveFile writes a temporary file beside the target and renames it over the target only
    // when everything was written: the old file is never left truncated.
    QSaveFile f(QString::fromStdString(path));
    const std::string t = text();
    // A short write counts as failure; without commit, QSaveFile discards its temporary file and
    // the target stays as it was.
    const bool ok =
        f.open(QIODevice::WriteOnly) &&
        f.write(t.data(), static_cast<qint64>(t.size())) == static_cast<qint64>(t.size()) &&
        f.commit();
    if (!ok && error) *error = f.errorString().toStdString();
    return ok;
}

std::string ReadIniString(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& def) {
    IniFile ini;
    // load's result is not checked: the value comes from whatever loadText got, or def.
    ini.load(path);
    return ini.value(section, key, def);
}

bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value, std::string* error) {
    IniFile ini;
    // Nothing is written when the file could not be read, since saving this nearly empty document
    // would replace all of its lines.
    if (!ini.load(path)) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    ini.setValue(section, key, value);
    return ini.save(path, error);
}

}  // namespace darvex

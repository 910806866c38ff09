/*
 * Finds, checks, reads and writes the eight-character database password, and assembles it piece by
 * piece. DatabasePassword takes the environment setting first and otherwise reads the key file
 * beside the database through ReadKeyFile. Both paths go through CheckPassword, which counts UTF-8
 * lead bytes rather than bytes. PasswordBuilder keeps the password as characters XORed with one
 * random mask. Each Step appends a random filler and one unmasked character to build_, so the
 * whole text exists only after the last step, and RemoveFillers undoes that interleaving.
 */
#include "database/password.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "database/sqlite_handle.h"

namespace darvex {

namespace {
// One engine serves both filler and mask draws; it is seeded once, on first use.
std::mt19937& generator() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}

char randomFiller() {
    static const char kFillers[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    // The array holds 57 letters and digits plus the closing NUL, so sizeof - 2 = 56 is the
    // highest index a filler may take.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kFillers - 2);
    return kFillers[pick(generator())];
}

uint8_t randomMask() {
    // Zero is left out because XOR with 0 would leave the stored bytes equal to the password's.
    std::uniform_int_distribution<int> pick(1, 255);
    return static_cast<uint8_t>(pick(generator()));
}

bool continuationByte(char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx; every other byte starts a character.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The UTF-8 characters of a text, each with its bytes.
std::vector<std::string> characters(const std::string& s) {
    std::vector<std::string> out;
    for (char c : s) {
        // A new entry starts at each lead byte. A leading continuation byte still opens the first
        // entry, so back() is never called on an empty vector.
        if (out.empty() || !continuationByte(c)) out.emplace_back();
        out.back() += c;
    }
    return out;
}

void wipe(std::string& s) {
    std::fill(s.begin(), s.end(), '\0');
}
}  // namespace

std::string KeyFilePath(const std::string& databaseFile) {
    return (std::filesystem::path(databaseFile).parent_path() / kKeyFileName).string();
}

void CheckPassword(const std::string& password, const std::string& where) {
    if (password.empty()) throw DatabaseError("The database password in " + where + " is empty");
    // A text that begins with a continuation byte would otherwise be counted one character short.
    if (continuationByte(password[0]))
        throw DatabaseError("The database password in " + where + " is not UTF-8 text");
    // Counting lead bytes gives the character count: "päss1234" is nine bytes but eight
    // characters.
    const std::size_t n = static_cast<std::size_t>(std::count_if(
        password.begin(), password.end(), [](char c) { return !continuationByte(c); }));
    if (n != kPasswordLength)
        throw DatabaseError("The database password in " + where + " must be exactly " +
                            std::to_string(kPasswordLength) + " characters long; it has " +
                            std::to_string(n));
}

std::string DatabasePassword(const std::string& databaseFile) {
    // The environment setting wins even when a key file exists. A bad value there is an error, not
    // a reason to try the file.
    if (const char* env = std::getenv(kPasswordVariable)) {
        std::string password = env;
        CheckPassword(password, std::string("the setting ") + kPasswordVariable);
        return password;
    }
    const std::string keyFile = KeyFilePath(databaseFile);
    std::error_code ec;
    // A failed existence check counts as no file.
    if (!std::filesystem::exists(keyFile, ec))
        throw DatabaseError(std::string("The database password is not set: set ") +
                            kPasswordVariable + " or put the key file " + kKeyFileName +
                            " beside the database (looked for " + keyFile + ")");
    return ReadKeyFile(keyFile);
}

std::string ReadKeyFile(const std::string& keyFile) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(keyFile, ec))
        throw DatabaseError("The key file " + keyFile + " is not a file");
    std::ifstream in(keyFile, std::ios::binary);
    if (!in)
        throw DatabaseError("Cannot read the key file " + keyFile + ": " + std::strerror(errno));
    // The password is its first line; a key file is never read past its first 4 KB.
    std::string password(kKeyFileReadBytes, '\0');
    in.read(&password[0], static_cast<std::streamsize>(password.size()));
    password.resize(static_cast<std::size_t>(in.gcount()));
    const std::size_t eol = password.find('\n');
    if (eol != std::string::npos) {
        // Bytes after the first line are zeroed before the resize, because shrinking a string
        // leaves them in its buffer.
        std::fill(password.begin() + static_cast<std::ptrdiff_t>(eol), password.end(), '\0');
        password.resize(eol);
    }
    // Strips the carriage return of a CRLF line end.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    try {
        CheckPassword(password, "the key file " + keyFile);
    } catch (...) {
        // A refused value is overwritten before the error leaves the function.
        wipe(password);
        throw;
    }
    return password;
}

void WriteKeyFile(const std::string& path, const std::string& password) {
    CheckPassword(password, "the key for " + path);
    // "w" truncates an existing file. The rights are narrowed after the file is open and before
    // anything is written.
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) throw DatabaseError("Cannot write the key file " + path + ": " + std::strerror(errno));
    // Owner only, also when the file was there before with wider rights.
    ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
    const bool ok = std::fputs(password.c_str(), f) >= 0 && std::fputc('\n', f) != EOF;
    // fclose runs even when a write failed, so the stream is always released.
    if (std::fclose(f) != 0 || !ok)
        throw DatabaseError("Cannot write the key file " + path + ": " + std::strerror(errno));
}

PasswordBuilder::PasswordBuilder(const std::string& password) {
    CheckPassword(password, "use");
    mask_ = randomMask();
    // masked_ is filled from the password inside the loop header, and then each of its bytes is
    // XORed with mask_ in place.
    for (std::string& c : masked_ = characters(password))
        for (char& b : c) b = static_cast<char>(static_cast<uint8_t>(b) ^ mask_);
}

PasswordBuilder::~PasswordBuilder() {
    // Leave no copy behind in freed memory.
    wipe(build_);
    for (std::string& c : masked_) wipe(c);
}

bool PasswordBuilder::Step() {
    if (Finished()) return true;
    // tag_ counts ticks. Ticks 1 to 8 append; the ninth only pushes tag_ past kPasswordLength,
    // which makes Finished true.
    ++tag_;
    if (tag_ <= kPasswordLength) {
        build_ += randomFiller();
        // Entry tag_ - 1 is unmasked byte by byte as it is appended; masked_ itself stays masked.
        for (char b : masked_[static_cast<std::size_t>(tag_ - 1)])
            build_ += static_cast<char>(static_cast<uint8_t>(b) ^ mask_);
    }
    return Finished();
}

const std::string& PasswordBuilder::RunToCompletion() {
    while (!Step()) {
    }
    return build_;
}

const std::string& PasswordBuilder::BuildText() const {
    static const std::string kEmpty;
    // Before the ninth tick, callers get a shared empty string and never a partial build text.
    return Finished() ? build_ : kEmpty;
}

std::string RemoveFillers(const std::string& buildText) {
    // A one-byte filler, then one password character of one or more bytes, and so on.
    std::string out;
    bool nextIsFiller = true, take = false;
    for (char c : buildText) {
        // Each lead byte flips between filler and password character, and continuation bytes
        // follow the decision made for their lead byte. "xAyBzC" gives "ABC", and a two-byte
        // character after a filler is kept whole.
        if (!continuationByte(c)) {
            take = !nextIsFiller;
            nextIsFiller = !nextIsFiller;
        }
        if (take) out += c;
    }
    return out;
}

}  // namespace darvex

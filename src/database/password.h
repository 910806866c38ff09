#pragma once
// The database password is a setting, never part of the program: DARVEX_DB_PASSWORD when it
// is set, otherwise the one line of the key file vex.key beside the database file in use. It
// is never kept whole in the program's data longer than needed: a builder puts it together at
// run time, one step per timer tick (each step appends a random filler and the next password
// character), and the opener takes the fillers out again. It is never logged, printed or shown.

#include <cstdint>
#include <string>
#include <vector>

namespace darvex {

constexpr int kPasswordLength = 8;  // characters, not bytes
constexpr const char* kPasswordVariable = "DARVEX_DB_PASSWORD";
constexpr const char* kKeyFileName = "vex.key";
constexpr std::size_t kKeyFileReadBytes = 4096;  // of a key file, only this much is read
// What the data module holds until the build text is ready; it can never be a build text,
// which always has 16 characters.
constexpr const char* kPasswordPlaceholder = "-";

// The key file that belongs to `databaseFile`: vex.key in the same folder.
std::string KeyFilePath(const std::string& databaseFile);

// The password setting for `databaseFile`: DARVEX_DB_PASSWORD when it is set, otherwise the
// first line of the key file beside it. Neither there, an empty value or one that is not eight
// characters long is a DatabaseError that says where the password is looked for and never
// shows the value.
std::string DatabasePassword(const std::string& databaseFile);

// The password in the key file `keyFile` (a regular file, after following links): its first
// line within the first 4 KB, checked as above.
std::string ReadKeyFile(const std::string& keyFile);

// Refuses a password that is not eight characters long; `where` names its source.
void CheckPassword(const std::string& password, const std::string& where);

// Writes `password` as the one line of the key file `path`, readable by its owner only.
void WriteKeyFile(const std::string& path, const std::string& password);

class PasswordBuilder {
public:
    // A password of eight characters (UTF-8); anything else is a DatabaseError.
    explicit PasswordBuilder(const std::string& password);
    ~PasswordBuilder();
    PasswordBuilder(const PasswordBuilder&) = delete;
    PasswordBuilder& operator=(const PasswordBuilder&) = delete;

    // One timer tick. Ticks 1 to 8 each append a filler and a password character; tick 9
    // finishes. Returns whether the build text is complete.
    bool Step();
    bool Finished() const { return tag_ > kPasswordLength; }
    // Runs the remaining steps at once (command-line tools).
    const std::string& RunToCompletion();
    int Tag() const { return tag_; }
    // The 16-character build text, once finished; empty before.
    const std::string& BuildText() const;

private:
    std::vector<std::string> masked_;  // one entry per character, its bytes XOR mask_
    uint8_t mask_ = 0;
    int tag_ = 0;
    std::string build_;
};

// The opener's half: the password characters of a build text, fillers removed.
std::string RemoveFillers(const std::string& buildText);

}  // namespace darvex

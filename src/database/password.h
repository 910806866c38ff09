#pragma once
// The database password is never kept whole in the program's data. A builder puts it
// together at run time, one step per timer tick: each step appends a random filler and the
// next password character. The opener then takes the fillers out again.
//
// The password comes from the environment variable DARVEX_DB_PASSWORD when it is set, and
// otherwise is the built-in one. It is never logged, printed or shown.

#include <array>
#include <cstdint>
#include <string>

namespace darvex {

constexpr int kPasswordLength = 8;
constexpr const char* kPasswordVariable = "DARVEX_DB_PASSWORD";
// What the data module holds until the build text is ready; it can never be a build text,
// which always has 16 characters.
constexpr const char* kPasswordPlaceholder = "-";

class PasswordBuilder {
  public:
    // From the setting: DARVEX_DB_PASSWORD or the built-in password. A set variable that does
    // not hold exactly eight characters is a DatabaseError.
    PasswordBuilder();
    // A given password of eight characters (the database tools, tests).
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
    std::array<uint8_t, kPasswordLength> masked_{};
    uint8_t mask_ = 0;
    int tag_ = 0;
    std::string build_;
};

// The opener's half: the password characters of a build text, fillers removed.
std::string RemoveFillers(const std::string& buildText);

}  // namespace darvex

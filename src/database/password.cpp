#include "database/password.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

#include "database/sqlite_handle.h"

namespace darvex {

namespace {
// The built-in password, each character XOR 0x5A, so the plain text is nowhere in the program.
constexpr std::array<uint8_t, kPasswordLength> kBuiltIn = {0x0C, 0x3F, 0x22, 0x6E,
                                                           0x0C, 0x2F, 0x38, 0x62};
constexpr uint8_t kBuiltInMask = 0x5A;

std::mt19937& generator() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}

char randomFiller() {
    static const char kFillers[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kFillers - 2);
    return kFillers[pick(generator())];
}

uint8_t randomMask() {
    std::uniform_int_distribution<int> pick(1, 255);
    return static_cast<uint8_t>(pick(generator()));
}
}  // namespace

PasswordBuilder::PasswordBuilder() : masked_(kBuiltIn), mask_(kBuiltInMask) {
    const char* env = std::getenv(kPasswordVariable);
    if (env && *env) {
        if (std::strlen(env) != kPasswordLength)
            throw DatabaseError(std::string("The setting ") + kPasswordVariable +
                                " must hold exactly eight characters; correct it or unset it to "
                                "use the built-in password");
        mask_ = randomMask();
        for (int i = 0; i < kPasswordLength; ++i)
            masked_[static_cast<std::size_t>(i)] = static_cast<uint8_t>(env[i]) ^ mask_;
    }
}

PasswordBuilder::PasswordBuilder(const std::string& password) {
    if (password.size() != kPasswordLength)
        throw DatabaseError("A database password must hold exactly eight characters");
    mask_ = randomMask();
    for (int i = 0; i < kPasswordLength; ++i)
        masked_[static_cast<std::size_t>(i)] =
            static_cast<uint8_t>(password[static_cast<std::size_t>(i)]) ^ mask_;
}

PasswordBuilder::~PasswordBuilder() {
    // Leave no copy behind in freed memory.
    std::fill(build_.begin(), build_.end(), '\0');
    masked_.fill(0);
}

bool PasswordBuilder::Step() {
    if (Finished()) return true;
    ++tag_;
    if (tag_ <= kPasswordLength) {
        build_ += randomFiller();
        build_ += static_cast<char>(masked_[static_cast<std::size_t>(tag_ - 1)] ^ mask_);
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
    return Finished() ? build_ : kEmpty;
}

std::string RemoveFillers(const std::string& buildText) {
    std::string out;
    for (std::size_t i = 1; i < buildText.size(); i += 2) out += buildText[i];
    return out;
}

}  // namespace darvex

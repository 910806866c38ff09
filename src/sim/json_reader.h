#pragma once
// Reads JSON text (with // line comments) value by value, as the scenario reader walks it: no
// tree of the whole document is built, so a scenario of millions of timed entries costs about
// what it holds, not many times its text. Broken text throws ScenarioError naming the place as
// "<file>:<line>:<column>: <what>", the column just after what was wrong (the end of the text
// when it ends too early).
//
//   reader.beginObject();
//   std::string key;
//   while (reader.nextKey(key)) { ... read the value ... }
//
// Every value must be read (or the reader is wrong about where it is): a container with
// begin.../next..., a scalar with its function.

#include <cstddef>
#include <string>
#include <vector>

namespace darvex {

class JsonReader {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    JsonReader(const std::string& text, std::string file);

    // The kind of the next value; broken text when there is none.
    Kind peek();
    void beginObject();
    // The next key of the object begun last, and its ':'; false at its end.
    bool nextKey(std::string& key);
    void beginArray();
    // Whether the array begun last has another element; false at its end.
    bool nextElement();
    double number();
    std::string string();
    bool boolean();
    void null();
    // Nothing but blanks and comments may follow the document.
    void finish();

private:
    [[noreturn]] void broken(const char* what, std::size_t offset) const;
    [[noreturn]] void unexpected(const char* what) const;
    void skipBlanks();
    // ',' before the next key or element unless it is the first; false at `close`.
    bool next(char close, const char* unterminated);

    const std::string& text_;
    std::string file_;
    std::size_t pos_ = 0;
    std::vector<bool> first_;  // per open container: nothing read in it yet
};

}  // namespace darvex

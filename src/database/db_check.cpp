/*
 * Checks a database file and its loaded catalog against what a session needs, collecting each
 * problem as a CheckIssue of table, key, text and problem instead of stopping at the first.
 * CheckDatabase runs structureIssues on the file first; only when no issue is tagged "schema" does
 * it load the catalog and append what Checker finds. Checker walks the family lists, then the
 * Data_ECU, DTC_ECU and Test_ECU records in catalog order, so issues come out in that order. The
 * set of data NUMs is built once up front, and each formula's result is cached, so long lists and
 * shared formulas are each checked once.
 */
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "database/db_tools.h"
#include "database/module.h"
#include "database/password.h"
#include "database/schema.h"
#include "database/sqlite_handle.h"
#include "diagnostics/bit_params.h"
#include "diagnostics/dtc_decode.h"
#include "diagnostics/value_conversion.h"
#include "protocol/hex_text.h"
#include "protocol/records.h"

namespace darvex {

namespace {
// The separator of the NUM_DTC and NUM_TEST lists, as split by GetSubStrings and counted by
// pieceCount.
constexpr char kListSeparator[] = "`";
constexpr std::size_t kMaxDtcNumbers = kSlotCount - 1;  // the last slot is the terminator
constexpr std::size_t kMaxTestRequests = 2;             // a test is one request or a pair
constexpr std::size_t kCalcKept = 255;                  // the session's copy of CALC
constexpr std::size_t kSendField = 2;                   // Data_ECU and DTC_ECU SEND
constexpr std::size_t kTestSendField = 50;              // Test_ECU SEND
constexpr std::size_t kQuoteMax = 40;
// Each problem with an item of a list carries the whole list as its text; past this many, one
// more line counts the rest, so that the report stays linear in the list's length.
constexpr std::size_t kItemsReportedPerList = 10;

// Takes the whole text as base 10: strtol skips leading blanks and takes a sign, so " -3" passes
// while "3 " and "" fail.
bool isInteger(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return end && *end == '\0';
}

// A piece of a long text in a problem line; the whole text is the issue's `text`.
std::string quote(const std::string& s) {
    // A 50-character text shows its first 40 characters, followed by ...
    return "'" + (s.size() > kQuoteMax ? s.substr(0, kQuoteMax) + "..." : s) + "'";
}

// How many pieces GetSubStrings would find without its limit of 100.
std::size_t pieceCount(const std::string& sep, const std::string& text) {
    // Steps one character past each match, which fits the one-character separators used here. An
    // empty text gives 0 and a trailing separator adds no empty piece: "a,b," gives 2, while
    // "a,,b" gives 3.
    std::size_t n = 0, pos = 0;
    while (pos < text.size()) {
        const std::size_t p = text.find(sep, pos);
        ++n;
        if (p == std::string::npos) break;
        pos = p + 1;
    }
    return n;
}

// What is wrong with one request text, or empty: the session sends pairs of hexadecimal digits.
std::string requestProblem(const std::string& send, std::size_t field) {
    // Problems are tried in this order and only the first is returned, so "ABC" reports the odd
    // number of digits even when it is also too long.
    if (send.empty()) return "is empty";
    if (send.size() % 2 != 0) return "has an odd number of digits";
    if (!HexToBytes(send)) return "is not hexadecimal";
    if (send.size() > field)
        return "is longer than its field of " + std::to_string(field) + " characters";
    return "";
}

// Rejects NaN and the infinities, and anything outside -2147483648 to 2147483647; a fraction
// inside that range passes.
bool fitsInt32(double v) {
    return std::isfinite(v) && v >= std::numeric_limits<int32_t>::min() &&
           v <= std::numeric_limits<int32_t>::max();
}

class Checker {
public:
    // The NUMs are matched by exact double equality, so the NUM_DATA item 7 finds a record whose
    // NUM is 7.0.
    explicit Checker(const Catalog& cat) : cat_(cat) {
        dataNums_.reserve(cat.data.size());
        for (const DataRecord& r : cat.data) dataNums_.insert(r.NUM);
    }

    // Each family's three lists come first, then the records of each table, in catalog order.
    std::vector<CheckIssue> run() {
        for (const FamilyRecord& f : cat_.families) {
            checkDataList(f);
            // NUM_DTC may name at most kSlotCount - 1 codes, each looked up by number in DTC_ECU.
            checkKeyList(
                f.ID, "NUM_DTC", f.NUM_DTC, kMaxDtcNumbers,
                [&](const std::string& n) { return cat_.locateDtcByNum(n) != nullptr; }, "DTC_ECU");
            checkKeyList(
                f.ID, "NUM_TEST", f.NUM_TEST, kMaxSubStrings,
                [&](const std::string& n) { return cat_.locateTest(n) != nullptr; }, "Test_ECU");
        }
        for (const DataRecord& r : cat_.data) checkData(r);
        for (const DtcRecord& r : cat_.dtc) {
            checkSend("DTC_ECU", r.Num, r.SEND, kSendField);
            checkDescription(r, "DTC_EN", r.DTC_EN);
            checkDescription(r, "DTC_RU", r.DTC_RU);
        }
        for (const TestRecord& t : cat_.tests) checkTest(t);
        return std::move(issues_);
    }

private:
    void add(std::string table, std::string key, std::string text, std::string problem) {
        issues_.push_back({std::move(table), std::move(key), std::move(text), std::move(problem)});
    }

    void checkSend(const char* table, const std::string& key, const std::string& send,
                   std::size_t field) {
        const std::string problem = requestProblem(send, field);
        if (!problem.empty()) add(table, key, send, "SEND " + quote(send) + " " + problem);
    }

    // The session set-up reads NUM_DATA item by item up to each backquote.
    void checkDataList(const FamilyRecord& f) {
        // Each item must end with a backquote, and text after the last one is reported as
        // unclosed; an empty list has no items. For "5`7`x", 5 and 7 are looked up and 'x' is
        // reported as lacking its closing backquote. Only the first kItemsReportedPerList bad
        // items get a line of their own, and one more line counts the rest.
        const std::string& list = f.NUM_DATA;
        std::size_t found = 0, bad = 0;
        auto itemProblem = [&](std::string problem) {
            if (++bad <= kItemsReportedPerList) add("ID_ECU", f.ID, list, std::move(problem));
        };
        std::size_t pos = 0;
        while (pos < list.size()) {
            const std::size_t p = list.find('`', pos);
            if (p == std::string::npos) {
                itemProblem("NUM_DATA: the last number " + quote(list.substr(pos)) +
                            " lacks its closing backquote");
                break;
            }
            // Blanks around an item are trimmed, so " 5 " reads as 5; an item left empty fails
            // isInteger.
            const std::string item = Trim(list.substr(pos, p - pos));
            pos = p + 1;
            long n = 0;
            if (!isInteger(item, n))
                itemProblem("NUM_DATA: " + quote(item) + " is not an integer");
            else if (!dataNums_.count(static_cast<double>(n)))
                itemProblem("NUM_DATA: parameter " + item + " has no record in Data_ECU");
            else
                ++found;
        }
        if (bad > kItemsReportedPerList)
            add("ID_ECU", f.ID, list,
                "NUM_DATA: " + std::to_string(bad - kItemsReportedPerList) +
                    " more items that are not integers or have no record in Data_ECU");
        // Only items that are integers with a record in Data_ECU count toward kSourceCapacity.
        if (found > static_cast<std::size_t>(kSourceCapacity))
            add("ID_ECU", f.ID, f.NUM_DATA,
                "NUM_DATA lists " + std::to_string(found) + " parameters; a session offers " +
                    std::to_string(kSourceCapacity));
    }

    template <typename Found>
    void checkKeyList(const std::string& family, const char* column, const std::string& list,
                      std::size_t max, Found found, const char* table) {
        // The true length comes from pieceCount because GetSubStrings stops at 100 pieces; only
        // the first max pieces are then looked up.
        const std::size_t count = pieceCount(kListSeparator, list);
        if (count > max)
            add("ID_ECU", family, list,
                std::string(column) + " lists " + std::to_string(count) +
                    " numbers; a session reads " + std::to_string(max));
        SubStringTable pieces;
        const uint16_t n = GetSubStrings(kListSeparator, list, pieces);
        for (int i = 0; i < n && i < static_cast<int>(max); ++i) {
            const std::string& piece = pieces[i];
            if (!found(piece))
                add("ID_ECU", family, list,
                    std::string(column) + ": " + quote(piece) + " has no record in " + table);
        }
    }

    void checkData(const DataRecord& r) {
        // Issues for Data_ECU are keyed by the text of NUM, so 12.0 appears as 12.
        const std::string key = ValueKey(r.NUM);
        checkSend("Data_ECU", key, r.SEND, kSendField);
        checkNumbers(r, key);
        const std::string& calc = r.CALC;
        // The length is checked on the full text, while the formula check below uses only the
        // first kCalcKept characters, as the session keeps them.
        if (calc.size() > kCalcKept)
            add("Data_ECU", key, calc,
                "CALC has " + std::to_string(calc.size()) +
                    " characters; a session takes at most " + std::to_string(kCalcKept));
        switch (KindOfCalc(calc)) {
            case CalcKind::Table:
                // The table name is the CALC text without its first character.
                if (!cat_.functions.lookup(calc.substr(1), 0))
                    add("Data_ECU", key, calc,
                        "CALC names the function table " + quote(calc.substr(1)) +
                            ", which the table functions does not have");
                break;
            case CalcKind::Formula:
                checkFormula(key, calc);
                break;
            case CalcKind::Bits:
                // An empty CALC of this kind is not parsed and raises nothing.
                if (!calc.empty() && LogicParser(0, calc).error)
                    add("Data_ECU", key, calc,
                        "CALC: the bit description needs eight fields closed by ',' and then '=' "
                        "with the default text");
                break;
        }
        // A BIT_PARAM of blanks only is skipped; the issue quotes the one item InitBitsLines
        // returns in wrongItem.
        if (!Trim(r.BIT_PARAM).empty()) {
            const BitLinesResult lines = InitBitsLines(r.BIT_PARAM);
            if (lines.wrongItem)
                add("Data_ECU", key, r.BIT_PARAM,
                    "BIT_PARAM: the item " + quote(*lines.wrongItem) +
                        " is not a state text, '=' and an integer level");
        }
    }

    // Every answer byte a unit can give must convert: the session shows an error otherwise.
    // A formula is tried once however many parameters share it.
    void checkFormula(const std::string& key, const std::string& calc) {
        // The cache is keyed by the kept text, so two CALCs that differ only past character 255
        // share one result, while each parameter with a problem still gets its own issue line.
        const std::string kept = calc.substr(0, kCalcKept);
        auto known = formulaProblems_.find(kept);
        if (known == formulaProblems_.end())
            known = formulaProblems_.emplace(kept, formulaProblem(kept)).first;
        if (!known->second.empty()) add("Data_ECU", key, calc, known->second);
    }

    static std::string formulaProblem(const std::string& kept) {
        // Evaluates the formula for every raw byte from 0 to 255 and stops at the first that
        // throws EvaluatorError, naming that byte. Any other exception is not caught here and
        // leaves the whole check.
        for (int x = 0; x <= 255; ++x) {
            try {
                CalcArt(XArgum(kept, static_cast<uint16_t>(x)));
            } catch (const EvaluatorError& e) {
                return "CALC: the formula does not compute for the raw value " + std::to_string(x) +
                       ": " + e.what();
            }
        }
        return "";
    }

    // The session keeps NUM, MIN and MAX as 32-bit integers and SING as a count of decimals.
    void checkNumbers(const DataRecord& r, const std::string& key) {
        // NUM, MIN and MAX go through fitsInt32; SING must be finite and from 0 to 255. The issue
        // text is the value as ValueText shows it.
        const struct {
            const char* field;
            double value;
        } ints[] = {{"NUM", r.NUM}, {"MIN", r.MIN}, {"MAX", r.MAX}};
        for (const auto& f : ints)
            if (!fitsInt32(f.value))
                add("Data_ECU", key, ValueText(DbValue{f.value}),
                    std::string(f.field) + " is out of the range of a 32-bit integer");
        if (!std::isfinite(r.SING) || r.SING < 0 || r.SING > 255)
            add("Data_ECU", key, ValueText(DbValue{r.SING}),
                "SING is not a number of decimals from 0 to 255");
    }

    void checkTest(const TestRecord& t) {
        // The field length is checked on the whole SEND, commas included, before it is split.
        if (t.SEND.size() > kTestSendField)
            add("Test_ECU", t.NUM, t.SEND,
                "SEND is longer than its field of " + std::to_string(kTestSendField) +
                    " characters");
        // A blank SEND counts as no requests. Otherwise pieces are split on commas, so "01,02,03"
        // counts three and ends the check, while "01," counts one.
        const std::size_t count = Trim(t.SEND).empty() ? 0 : pieceCount(",", t.SEND);
        if (count == 0) {
            add("Test_ECU", t.NUM, t.SEND, "SEND is empty: the test sends nothing");
            return;
        }
        if (count > kMaxTestRequests) {
            add("Test_ECU", t.NUM, t.SEND,
                "SEND lists " + std::to_string(count) + " requests; a test sends one or two");
            return;
        }
        SubStringTable pieces;
        const uint16_t n = GetSubStrings(",", t.SEND, pieces);
        for (int i = 0; i < n; ++i) {
            // Each piece is checked against the full 50-character field, as GetSubStrings returns
            // it.
            const std::string problem = requestProblem(pieces[i], kTestSendField);
            if (!problem.empty())
                add("Test_ECU", t.NUM, t.SEND,
                    "SEND: the request " + quote(pieces[i]) + " " + problem);
        }
    }

    void checkDescription(const DtcRecord& r, const char* column, const std::string& text) {
        // A blank description passes. A leading @ marks a code list, split on commas after the @;
        // any other text must be a bit matrix of exactly 8 comma-separated entries, such as
        // "a,b,c,d,e,f,g,h", and a trailing comma adds no entry.
        if (Trim(text).empty()) return;
        SubStringTable pieces;
        if (text[0] == '@') {
            const std::size_t count = pieceCount(",", text.substr(1));
            if (count > static_cast<std::size_t>(kMaxSubStrings))
                add("DTC_ECU", r.Num, text,
                    std::string(column) + ": the code list has " + std::to_string(count) +
                        " entries; the decoder reads " + std::to_string(kMaxSubStrings));
            // Only the pieces GetSubStrings returns are checked against CodeListEntryCode, though
            // the count above covers the whole list.
            const uint16_t n = GetSubStrings(",", text.substr(1), pieces);
            for (int i = 0; i < n; ++i)
                if (!CodeListEntryCode(pieces[i]))
                    add("DTC_ECU", r.Num, text,
                        std::string(column) + ": the code-list entry " + quote(pieces[i]) +
                            " does not begin with two, four or six hexadecimal digits closed "
                            "by 'h'");
            return;
        }
        const std::size_t count = pieceCount(",", text);
        if (count != 8)
            add("DTC_ECU", r.Num, text,
                std::string(column) + ": a bit matrix needs exactly 8 entries, this one has " +
                    std::to_string(count));
    }

    static std::string ValueKey(double num) { return ValueText(DbValue{num}); }

    const Catalog& cat_;
    std::unordered_set<double> dataNums_;  // the NUMs of Data_ECU, for the NUM_DATA lists
    std::unordered_map<std::string, std::string> formulaProblems_;  // by formula text
    std::vector<CheckIssue> issues_;
};

// What the file holds beside the records: a missing table or field, code that runs when a
// table is written, and the tables a session cannot start without left empty.
std::vector<CheckIssue> structureIssues(const std::string& file, const std::string& password) {
    // The password goes through PasswordBuilder as at any other opening, and the key is zeroed
    // once the connection is open. Each trigger, view and virtual table is reported with its SQL
    // as the text, in sqlite_master rowid order.
    std::vector<CheckIssue> issues;
    PasswordBuilder builder(password);
    std::string key = RemoveFillers(builder.RunToCompletion());
    Connection conn = OpenKeyed(file, key, Connection::Mode::ReadOnly);
    std::fill(key.begin(), key.end(), '\0');
    const std::vector<std::string> schema = SchemaProblems(conn);
    for (const std::string& p : schema) issues.push_back({"schema", "", "", p});
    Statement code = conn.prepare(
        "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type IN ('trigger', 'view') "
        "OR (type = 'table' AND sql LIKE 'CREATE VIRTUAL TABLE%') ORDER BY rowid");
    while (code.step()) {
        const std::string type = ValueText(code.column(0));
        const std::string name = ValueText(code.column(1));
        const std::string table = ValueText(code.column(2));
        const std::string sql = ValueText(code.column(3));
        if (type == "trigger")
            issues.push_back(
                {table, name, sql,
                 "the trigger " + quote(name) +
                     " runs code when the table is written: a database holds data only"});
        else
            issues.push_back({table, name, sql,
                              (type == "view" ? "the view " : "the virtual table ") + quote(name) +
                                  " is not a table of rows: a database holds tables only"});
    }
    // With a schema problem, the emptiness checks are skipped because the tables may not exist;
    // CheckDatabase then stops as well.
    if (!schema.empty()) return issues;
    for (const char* table : {"setup", "ID_ECU", "Data_ECU"}) {
        // The table names are the fixed ones above, never outside text.
        Statement any =
            conn.prepare((std::string("SELECT 1 FROM \"") + table + "\" LIMIT 1").c_str());
        // A single row is enough; a table with none gives an issue under that table's name.
        if (!any.step())
            issues.push_back({table, "", "",
                              std::string("the table ") + table +
                                  " is empty: a session cannot start without its rows"});
    }
    return issues;
}
}  // namespace

std::vector<CheckIssue> CheckCatalog(const Catalog& catalog) {
    return Checker(catalog).run();
}

// The table name "schema" marks the issues that keep the records from being read, so LoadCatalog
// runs only when there are none. Trigger, view and empty-table issues do not stop it, and the
// record issues follow them.
std::vector<CheckIssue> CheckDatabase(const std::string& file, const std::string& password) {
    std::vector<CheckIssue> issues = structureIssues(file, password);
    bool missing = false;
    for (const CheckIssue& i : issues) missing = missing || i.table == "schema";
    if (missing) return issues;  // the records cannot be read
    for (CheckIssue& i : CheckCatalog(LoadCatalog(file, password))) issues.push_back(std::move(i));
    return issues;
}

}  // namespace darvex

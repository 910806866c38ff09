#include <cstdlib>

#include "database/db_tools.h"
#include "database/module.h"
#include "diagnostics/bit_params.h"
#include "diagnostics/value_conversion.h"
#include "protocol/hex_text.h"

namespace darvex {

namespace {
constexpr char kListSeparator[] = "`";
constexpr std::size_t kMaxDtcNumbers = 99;  // slot 99 is the queue's terminator

bool isInteger(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return end && *end == '\0';
}

class Checker {
  public:
    explicit Checker(const Catalog& cat) : cat_(cat) {}

    std::vector<CheckIssue> run() {
        for (const FamilyRecord& f : cat_.families) {
            checkDataList(f);
            checkKeyList(
                f.ID, "NUM_DTC", f.NUM_DTC, kMaxDtcNumbers,
                [&](const std::string& n) { return cat_.locateDtcByNum(n) != nullptr; }, "DTC_ECU");
            checkKeyList(
                f.ID, "NUM_TEST", f.NUM_TEST, kMaxSubStrings,
                [&](const std::string& n) { return cat_.locateTest(n) != nullptr; }, "Test_ECU");
        }
        for (const DataRecord& r : cat_.data) checkData(r);
        for (const DtcRecord& r : cat_.dtc) {
            checkDescription(r, "DTC_EN", r.DTC_EN);
            checkDescription(r, "DTC_RU", r.DTC_RU);
        }
        return std::move(issues_);
    }

  private:
    void add(std::string table, std::string key, std::string text, std::string problem) {
        issues_.push_back({std::move(table), std::move(key), std::move(text), std::move(problem)});
    }

    // The session set-up reads NUM_DATA item by item up to each backquote.
    void checkDataList(const FamilyRecord& f) {
        std::string rest = f.NUM_DATA;
        while (!rest.empty()) {
            const std::size_t p = rest.find('`');
            if (p == std::string::npos) {
                add("ID_ECU", f.ID, f.NUM_DATA,
                    "NUM_DATA: the last number '" + rest + "' lacks its closing backquote");
                return;
            }
            const std::string item = Trim(rest.substr(0, p));
            rest.erase(0, p + 1);
            long n = 0;
            if (!isInteger(item, n))
                add("ID_ECU", f.ID, f.NUM_DATA, "NUM_DATA: '" + item + "' is not an integer");
            else if (!cat_.locateData(n))
                add("ID_ECU", f.ID, f.NUM_DATA,
                    "NUM_DATA: parameter " + item + " has no record in Data_ECU");
        }
    }

    template <typename Found>
    void checkKeyList(const std::string& family, const char* column, const std::string& list,
                      std::size_t max, Found found, const char* table) {
        SubStringTable pieces;
        bool overflow = false;
        const uint16_t n = GetSubStrings(kListSeparator, list, pieces, &overflow);
        if (overflow || n > max)
            add("ID_ECU", family, list,
                std::string(column) + " lists more than " + std::to_string(max) + " numbers");
        for (int i = 0; i < n && i < static_cast<int>(max); ++i) {
            const std::string& piece = pieces[i];
            if (!found(piece))
                add("ID_ECU", family, list,
                    std::string(column) + ": '" + piece + "' has no record in " + table);
        }
    }

    void checkData(const DataRecord& r) {
        const std::string key = ValueKey(r.NUM);
        const std::string& calc = r.CALC;
        if (!calc.empty() && calc[0] == '@') {
            if (!cat_.functions.lookup(calc.substr(1), 0))
                add("Data_ECU", key, calc,
                    "CALC names the function table '" + calc.substr(1) +
                        "', which the table functions does not have");
        } else if (calc.find("[value]") != std::string::npos) {
            // A formula may divide by the raw byte, so one good answer value is enough.
            std::string error;
            bool computes = false;
            for (uint16_t x : {128, 1, 255}) {
                try {
                    CalcArt(XArgum(calc, x));
                    computes = true;
                    break;
                } catch (const EvaluatorError& e) {
                    error = e.what();
                }
            }
            if (!computes)
                add("Data_ECU", key, calc, "CALC: the formula does not compute: " + error);
        } else if (!calc.empty() && LogicParser(0, calc).error) {
            add("Data_ECU", key, calc,
                "CALC: the bit description needs eight fields closed by ',' and then '=' with "
                "the default text");
        }
        if (!Trim(r.BIT_PARAM).empty()) {
            const BitLinesResult lines = InitBitsLines(r.BIT_PARAM);
            if (lines.wrongItem)
                add("Data_ECU", key, r.BIT_PARAM,
                    "BIT_PARAM: the item '" + *lines.wrongItem +
                        "' is not a state text, '=' and an integer level");
        }
    }

    void checkDescription(const DtcRecord& r, const char* column, const std::string& text) {
        if (text.empty()) return;
        SubStringTable pieces;
        if (text[0] == '@') {
            const uint16_t n = GetSubStrings(",", text.substr(1), pieces);
            for (int i = 0; i < n; ++i) {
                const std::string& entry = pieces[i];
                const std::size_t h = entry.find('h');
                if (h == std::string::npos || h == 0 || !HexToBinary(entry.substr(0, h)))
                    add("DTC_ECU", r.Num, text,
                        std::string(column) + ": the code-list entry '" + entry +
                            "' does not begin with a hexadecimal code closed by 'h'");
            }
            return;
        }
        const uint16_t n = GetSubStrings(",", text, pieces);
        if (n != 8)
            add("DTC_ECU", r.Num, text,
                std::string(column) + ": a bit matrix needs exactly 8 entries, this one has " +
                    std::to_string(n));
    }

    static std::string ValueKey(double num) { return ValueText(DbValue{num}); }

    const Catalog& cat_;
    std::vector<CheckIssue> issues_;
};
}  // namespace

std::vector<CheckIssue> CheckDatabase(const std::string& file, const std::string& password) {
    const Catalog cat = LoadCatalog(file, password);
    return Checker(cat).run();
}

}  // namespace darvex

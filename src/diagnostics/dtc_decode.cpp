/*
 * Turns the answer bytes of a trouble-code read into display lines, using the description text of
 * the DTC_ECU row whose SEND matches each request. Only the first answer byte of a slot is
 * decoded. It is matched either against a code list (text beginning with "@") or as an eight-entry
 * bit matrix, with entries split on commas by GetSubStrings.
 */
#include "diagnostics/dtc_decode.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "protocol/hex_text.h"

namespace darvex {

namespace {

constexpr uint16_t kBitMatrixEntries = 8;

// The text after an entry's first "-", trimmed; an entry without "-" is shown whole.
std::string shownText(const std::string& entry) {
    const std::size_t dash = entry.find('-');
    return dash == std::string::npos ? entry : Trim(entry.substr(dash + 1));
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

std::optional<uint32_t> CodeListEntryCode(const std::string& entry) {
    // "h" is not a hex digit, so the code is everything before it: "1Ah - Low voltage" gives "1A",
    // which is 0x1A.
    const std::size_t h = entry.find('h');
    if (h == std::string::npos) return std::nullopt;
    const std::string code = Trim(entry.substr(0, h));
    if (code.empty() || code.size() % 2 != 0 || code.size() > kHexToBinaryMax) return std::nullopt;
    for (char c : code) {
        if (!isHexDigit(c)) return std::nullopt;
    }
    return HexToBinary(code);
}

DtcDecodeResult DecodeDTC(const std::vector<TECU>& slots, const std::vector<DtcRecord>& rows,
                          const std::string& lang) {
    DtcDecodeResult out;
    SubStringTable entries;
    for (const TECU& slot : slots) {
        if (slot.theend) break;
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const DtcRecord& r) { return r.SEND == slot.txbyte; });
        // A request without a description row, or one that got no answer, gives no lines.
        if (row == rows.end() || slot.rxbyte.empty()) continue;
        const std::string& text = row->text(lang);
        if (Trim(text).empty()) continue;
        const uint8_t b = slot.rxbyte[0];

        if (text[0] == '@') {
            // Every code-list entry whose code equals the byte adds a line, so repeated codes all
            // show.
            const uint16_t n = GetSubStrings(",", text.substr(1), entries);
            for (int i = 0; i < n; ++i) {
                const auto code = CodeListEntryCode(entries[i]);
                if (code && *code == b) out.lines.push_back(shownText(entries[i]));
            }
            continue;
        }
        // A bit matrix without exactly eight entries stops all decoding, keeping the lines already
        // found.
        if (GetSubStrings(",", text, entries) != kBitMatrixEntries) {
            out.bitmatrixIncomplete = true;
            return out;
        }
        for (int k = 0; k < kBitMatrixEntries; ++k) {
            // Bit 0 maps to entry 0: an answer of 0x05 shows entries 0 and 2.
            if (b >> k & 1) out.lines.push_back(shownText(entries[k]));
        }
    }
    return out;
}

std::string DtcLineNumber(int n) {
    char buf[16];
    // Pads to two digits; wider numbers print whole.
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace darvex

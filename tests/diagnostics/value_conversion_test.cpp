/*
 * Checks how an answer byte becomes a value and a shown text. XArgum puts the byte into a formula
 * and CalcArt evaluates it. FormatDigits and FormatOneDecimal round and print the result.
 * ConvertAnswer chooses between a formula, a bit description and a function table by the record's
 * Calc, and writes LastVal and Result. The fixture gives each test one TCitadel record and one
 * FunctionTables, reused across that test's cases.
 */
#include "diagnostics/value_conversion.h"

#include <gtest/gtest.h>

namespace darvex {
namespace {

TEST(XArgum, ReplacesTheFirstPlaceholderOnly) {
    EXPECT_EQ(XArgum("[value]*40", 20), "20*40");
    // Only the first "[value]" is replaced, so a formula that names it twice keeps a placeholder,
    // which CalcArt then refuses.
    EXPECT_EQ(XArgum("[value]+[value]", 7), "7+[value]");
    EXPECT_EQ(XArgum("([value]-64)/2", 65535), "(65535-64)/2");
    EXPECT_EQ(XArgum("[Value]*2", 3), "[Value]*2");  // the placeholder is lower case
    EXPECT_EQ(XArgum("", 3), "");
}

TEST(CalcArt, EvaluatesWithDecimalCommas) {
    EXPECT_DOUBLE_EQ(CalcArt("20*40"), 800);
    EXPECT_DOUBLE_EQ(CalcArt("(53-64)/2"), -5.5);
    // A comma is the decimal separator, so "3*0,5" is 3 times 0.5.
    EXPECT_DOUBLE_EQ(CalcArt("3*0,5"), 1.5);
    EXPECT_DOUBLE_EQ(CalcArt("1,5+2,25"), 3.75);
}

TEST(CalcArt, FailuresThrowEvaluatorError) {
    // Each of these throws: division by zero, a negative root, an open bracket, an unreplaced
    // placeholder, empty text, two numbers side by side, and an unknown name.
    for (const char* f :
         {"1/0", "0/0", "-1/0", "sqrt(-1)", "2*(3", "3*[value]", "", "5 5", "x+1"}) {
        EXPECT_THROW(CalcArt(f), EvaluatorError) << f;
    }
    EXPECT_DOUBLE_EQ(CalcArt("1+1"), 2);  // a failure leaves the evaluator usable
}

TEST(FormatDigits, FixedDecimalsAfterFourDecimalPreRounding) {
    struct Case {
        int nzero;
        double v;
        const char* text;
    };
    // Rounding runs in two steps: first to four decimals with ties to even, then to nzero places
    // with halves away from zero. 0.03125 is 312.5 ten-thousandths, which becomes 312 and prints
    // "0.0312"; 0.09375 becomes 938. With seven or eight places, the number is printed in a
    // general form of up to 15 significant digits, using E notation for very large or small
    // magnitudes.
    const Case cases[] = {
        {2, 3.14159, "3.14"},
        {6, 3.14159, "3.141600"},  // the fifth and sixth decimals are always 0
        {7, 3.14159, "3.14159"},
        {2, 1500, "1500.00"},
        {0, 1500, "1500"},
        {1, 12.24, "12.2"},
        {1, 12.25, "12.3"},  // halves away from zero
        {1, -5.25, "-5.3"},
        {0, 2.5, "3"},
        {0, -2.5, "-3"},
        {1, -0.04, "0.0"},       // no "-0.0"
        {4, 0.03125, "0.0312"},  // 312.5 ten-thousandths: ties to even first
        {4, 0.09375, "0.0938"},
        {3, 0.03125, "0.031"},
        {5, -0.03125, "-0.03120"},
        {3, 0.0, "0.000"},
        {2, 0.5, "0.50"},
        {0, -2147483648.0, "-2147483648"},
        {8, 1e20, "1E20"},
        {8, -1.5e-7, "-1.5E-7"},
        {8, 0.00001234, "0.00001234"},
        {8, 0.1 + 0.2, "0.3"},  // 15 significant digits
        {8, 123456789012345678.0, "1.23456789012346E17"},
        {8, 100, "100"},
        {8, 0, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDigits(static_cast<uint8_t>(c.nzero), c.v), c.text)
            << c.v << " with " << c.nzero;
    }
    // Beyond the fixed-point range the number is still shown with its decimals.
    const std::string huge = FormatDigits(2, 1e300);
    EXPECT_EQ(huge.substr(0, 4), "1000");
    EXPECT_EQ(huge.substr(huge.size() - 3), ".00");
}

TEST(FormatOneDecimal, UsesTheZeroPointZeroPattern) {
    EXPECT_EQ(FormatOneDecimal(800), "800.0");
    EXPECT_EQ(FormatOneDecimal(12.24), "12.2");
    EXPECT_EQ(FormatOneDecimal(12.25), "12.3");
    EXPECT_EQ(FormatOneDecimal(0.04994), "0.0");
    // 0.04999 becomes 0.0500 in the four-decimal step, and that half rounds up to 0.1. 0.04994
    // becomes 0.0499 and stays 0.0.
    EXPECT_EQ(FormatOneDecimal(0.04999), "0.1");  // 0.0500 after the four-decimal step
}

class ConvertAnswerTest : public ::testing::Test {
protected:
    // LastVal -1 and Result "previous" mark the record as untouched, so a case can tell whether
    // ConvertAnswer wrote to it.
    ConvertAnswerTest() {
        r.LastVal = -1;
        r.Result = "previous";
    }
    // Sets Calc and converts byte b against the fixture's tables; message, when given, receives
    // the evaluator's failure text.
    Conversion convert(const std::string& calc, uint8_t b, std::string* message = nullptr) {
        r.Calc = calc;
        return ConvertAnswer(r, b, tables, message);
    }
    TCitadel r;
    FunctionTables tables;
};

TEST_F(ConvertAnswerTest, Formula) {
    struct Case {
        const char* calc;
        uint8_t b;
        double value;
        const char* text;
    };
    // A formula result is shown with one decimal. 49/4 = 12.25 shows as 12.3, and 224/100+10 =
    // 12.24 shows as 12.2.
    const Case cases[] = {
        {"[value]", 0xFF, 255, "255.0"},        {"[value]*40", 0x14, 800, "800.0"},
        {"([value]-64)/2", 0x35, -5.5, "-5.5"}, {"[value]*0,5", 0x03, 1.5, "1.5"},
        {"[value]/4", 49, 12.25, "12.3"},       {"[value]/100+10", 224, 12.24, "12.2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(convert(c.calc, c.b), Conversion::Converted) << c.calc;
        EXPECT_DOUBLE_EQ(r.LastVal, c.value) << c.calc;
        EXPECT_EQ(r.Result, c.text) << c.calc;
    }
}

TEST_F(ConvertAnswerTest, ValuesTooLongForTheTextKeepTheirMagnitude) {
    struct Case {
        const char* calc;
        uint8_t b;
        const char* text;
    };
    // When the one-decimal fixed text is too long for Result, E notation is used instead. 1e30
    // would need 33 characters, while 1e25 needs 28 and is kept as it is.
    const Case cases[] = {
        {"[value]*-1e301", 43, "-4.3E302"},  // its fixed-point text has 305 characters
        {"[value]*1e30", 1, "1E30"},
        {"[value]*1e25", 1, "10000000000000000905969664.0"},  // 28 characters: fits as it is
    };
    for (const Case& c : cases) {
        EXPECT_EQ(convert(c.calc, c.b), Conversion::Converted) << c.calc;
        EXPECT_EQ(r.Result, c.text) << c.calc;
    }
}

TEST_F(ConvertAnswerTest, EvaluatorFailureLeavesTheRecordUnchanged) {
    // A division by zero, an open bracket and a second placeholder each fail in the evaluator. The
    // record keeps its previous LastVal and Result.
    for (const char* calc : {"[value]/0", "[value]*(2", "[value]*[value]"}) {
        std::string message;
        EXPECT_EQ(convert(calc, 7, &message), Conversion::EvaluatorFailed) << calc;
        EXPECT_FALSE(message.empty()) << calc;
        EXPECT_EQ(r.LastVal, -1) << calc;
        EXPECT_EQ(r.Result, "previous") << calc;
    }
}

TEST_F(ConvertAnswerTest, BitDescription) {
    // For a bit description, LastVal is the raw byte and Result is the text LogicParser picks.
    EXPECT_EQ(convert("0,0,0,ON,0,0,0,0,=OFF", 0x08), Conversion::Converted);
    EXPECT_EQ(r.LastVal, 8);
    EXPECT_EQ(r.Result, "ON");

    // Seven entries are refused. LastVal is still set to the byte, but Result is emptied.
    EXPECT_EQ(convert("0,0,0,ON,0,0,0,=OFF", 0x08), Conversion::BitDescriptionBad);
    EXPECT_EQ(r.LastVal, 8);
    EXPECT_EQ(r.Result, "");

    EXPECT_EQ(convert("", 0x21), Conversion::Converted);  // an empty Calc shows an empty value
    EXPECT_EQ(r.LastVal, 0x21);
    EXPECT_EQ(r.Result, "");

    // A default of 40 characters is cut to 32 in Result.
    convert("0,0,0,0,0,0,0,0,=" + std::string(40, 'z'), 0);
    EXPECT_EQ(r.Result, std::string(32, 'z'));
}

// Relies on FunctionTables::lookup of the presentation library.
TEST_F(ConvertAnswerTest, FunctionTable) {
    // Table k belongs to names[k-1], so Rpm reads table 1 and Temp reads table 2. Digits sets how
    // many places FormatDigits prints.
    tables.names = {"Rpm", "Temp"};
    tables.FunctionTable[1][0x10] = 1500;
    tables.FunctionTable[2][0x10] = -40;
    r.Digits = 2;
    EXPECT_EQ(convert("@Rpm", 0x10), Conversion::Converted);
    EXPECT_EQ(r.LastVal, 1500);
    EXPECT_EQ(r.Result, "1500.00");

    r.Digits = 0;
    EXPECT_EQ(convert("@tEMP", 0x10), Conversion::Converted);  // names match without case
    EXPECT_EQ(r.LastVal, -40);
    EXPECT_EQ(r.Result, "-40");

    // An unknown name returns NoTable and leaves LastVal and Result as the previous conversion set
    // them.
    EXPECT_EQ(convert("@Speed", 0x10), Conversion::NoTable);
    EXPECT_EQ(r.LastVal, -40);
    EXPECT_EQ(r.Result, "-40");

    // "@" decides before "[value]".
    EXPECT_EQ(convert("@[value]", 0x10), Conversion::NoTable);
}

}  // namespace
}  // namespace darvex

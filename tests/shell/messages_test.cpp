/*
 * Checks the message layer. StringTranslate picks a message's text by language code in any letter
 * case, and any other or empty code gets the English text. Format fills a single placeholder.
 * TerminalMessages writes questions and errors to an output stream and reads answers from an input
 * stream.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "messages/messages.h"
#include "messages/user_messages.h"

using namespace darvex;

TEST(StringTranslate, PicksByLanguageInAnyCase) {
    const struct {
        const char* language;
        const char* expected;
    } cases[] = {{"en", "Error"},  {"ru", "Ошибка"}, {"RU", "Ошибка"},
                 {"Ru", "Ошибка"}, {"de", "Error"},  {"", "Error"}};
    for (const auto& c : cases)
        EXPECT_EQ(StringTranslate(c.language, msg::Error), c.expected) << c.language;
}

TEST(Format, FillsOnePlaceholder) {
    EXPECT_EQ(Format(StringTranslate("ru", msg::Tact), 42ul), "Такт: 42");
    EXPECT_EQ(Format(StringTranslate("en", msg::TestReset), std::string("Fuel pump")),
              "Fuel pump - Test reseet is competed");
}

// An empty line or end of input takes the default, which is true for buttons 1, 3 and 7 and false
// for 2; a typed answer overrides it, as "да" does with button 2.
TEST(TerminalMessages, ConfirmAnswersAndDefaults) {
    const struct {
        const char* input;
        uint16_t button;
        bool expected;
    } cases[] =
        {
            {"y\n", 1, true}, {"n\n", 1, false}, {"\n", 1, true},
            {"", 1, true},  // Enter or no input: default
            {"\n", 2, false}, {"", 2, false},    {"да\n", 2, true},
            {"\n", 3, true},  {"\n", 7, true},
        };
    for (const auto& c : cases) {
        std::istringstream in(c.input);
        std::ostringstream out;
        // Each case gets fresh streams, so an answer left unread cannot leak into the next case.
        TerminalMessages m("en", "Darvex", out, in);
        EXPECT_EQ(m.ConfirmMsgEx("Delete", "Sure?", c.button), c.expected)
            << c.input << " " << c.button;
    }
}

TEST(TerminalMessages, EmptyQuestionAsksToDeleteAndErrorsCarryTheTitle) {
    std::istringstream in("n\n");
    std::ostringstream out;
    TerminalMessages ru("ru", "Darvex", out, in);
    // An empty question is replaced by the delete prompt in the chosen language, and the output is
    // searched for that prompt.
    EXPECT_FALSE(ru.ConfirmMsg("Вопрос", ""));
    EXPECT_NE(out.str().find("Удалить текущую запись?"), std::string::npos);
    std::ostringstream err;
    // The output shows the program name given to the constructor, not the title passed to MErr.
    TerminalMessages en("en", "Darvex", err, in);
    en.MErr("Error", "Port lost");
    EXPECT_EQ(err.str(), "Darvex: Port lost\n");
}

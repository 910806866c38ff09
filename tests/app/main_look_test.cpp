// The main window's look as a function of what the engine has said: every phase of a session
// with every entry of the family list, the port's state, and the status bar's texts.

#include <gtest/gtest.h>

#include "session/session.h"
#include "shell/main_look.h"

namespace darvex {
namespace {

struct Shown {
    bool pages, dataTabs, dtc, tests;
};
// Rows fill this by position, so the booleans in each row's second brace must follow this field
// order: familyList, start, stop, openPort, closePort, print, testList.
struct Enabled {
    bool familyList, start, stop, openPort, closePort, print, testList;
};
// One expected look: a label for the trace, the phase and port state put into SessionFacts, then
// the panels shown and the controls enabled. The family is not part of a row, because each row is
// checked against every family.
struct PhaseRow {
    const char* state;
    SessionPhase phase;
    bool portOpen;
    Shown shown;
    Enabled enabled;
};

TEST(MainLook, EveryPhaseWithEveryFamily) {
    // For example, "port closed" expects only familyList, start, openPort and testList enabled.
    // "testing" differs from "ready" only in testList turning false.
    const PhaseRow rows[] = {
        {"port closed",
         SessionPhase::Idle,
         false,
         {false, false, false, false},
         {true, true, false, true, false, false, true}},
        {"port open",
         SessionPhase::Idle,
         true,
         {true, false, false, false},
         {true, true, false, false, true, false, true}},
        {"waking",
         SessionPhase::Waking,
         true,
         {true, false, false, false},
         {false, false, true, false, true, true, true}},
        {"identified",
         SessionPhase::Identified,
         true,
         {true, true, false, false},
         {false, false, true, false, true, true, true}},
        {"ready",
         SessionPhase::Ready,
         true,
         {true, true, true, true},
         {false, false, true, false, true, true, true}},
        {"testing",
         SessionPhase::Testing,
         true,
         {true, true, true, true},
         {false, false, true, false, true, true, false}},
        {"capturing",
         SessionPhase::Scanning,
         true,
         {true, false, false, false},
         {false, false, true, false, true, false, true}},
    };
    for (const PhaseRow& row : rows) {
        // Only sciRates is expected to vary with the family. All other expectations come from the
        // row alone, so 7 rows times 6 families makes 42 checks.
        for (int family : {-1, int(kEngine), int(kAt), int(kAbs), int(kImmo), int(kSci)}) {
            // Labels any failure with its row and family, since the loop gives no other clue which
            // combination failed.
            SCOPED_TRACE(std::string(row.state) + ", family " + std::to_string(family));
            SessionFacts facts;
            facts.phase = row.phase;
            facts.port = "/dev/ttyUSB0";
            facts.portOpen = row.portOpen;
            facts.family = family;
            facts.sciRates = family == kSci;
            // Offered in every case, so the tests panel here depends only on the phase. The next
            // test covers the case where tests are not offered.
            facts.testsOffered = true;
            const MainLook l = LookFor(facts, "en");
            EXPECT_EQ(l.pages, row.shown.pages);
            EXPECT_EQ(l.dataTabs, row.shown.dataTabs);
            EXPECT_EQ(l.dtc, row.shown.dtc);
            EXPECT_EQ(l.tests, row.shown.tests);
            // Compared with the family rather than the row, matching facts.sciRates set above.
            EXPECT_EQ(l.sciRates, family == kSci);
            EXPECT_EQ(l.familyList, row.enabled.familyList);
            EXPECT_EQ(l.start, row.enabled.start);
            EXPECT_EQ(l.stop, row.enabled.stop);
            EXPECT_EQ(l.openPort, row.enabled.openPort);
            EXPECT_EQ(l.closePort, row.enabled.closePort);
            EXPECT_EQ(l.print, row.enabled.print);
            EXPECT_EQ(l.testList, row.enabled.testList);
            EXPECT_EQ(l.portState, row.portOpen ? "Opened" : "Closed");
            EXPECT_EQ(l.portName, "/dev/ttyUSB0");
        }
    }
}

// testsOffered is set again before each call, so every phase is checked both without tests and
// with them.
TEST(MainLook, TheTestPanelNeedsAFamilyThatOffersTests) {
    SessionFacts facts;
    facts.portOpen = true;
    for (SessionPhase p : {SessionPhase::Ready, SessionPhase::Testing}) {
        facts.phase = p;
        facts.testsOffered = false;
        EXPECT_FALSE(LookFor(facts, "en").tests);
        facts.testsOffered = true;
        EXPECT_TRUE(LookFor(facts, "en").tests);
    }
}

TEST(MainLook, StatusBarTextsInEitherLanguage) {
    SessionFacts facts;
    // A simulated port: the status bar shows only the scenario file's name without its directory
    // or extension, while the tool tip keeps the full string.
    facts.port = std::string(kSimPrefix) + "/usr/share/darvex/scenarios/engine.json";
    MainLook l = LookFor(facts, "en");
    // A virtual ECU by its scenario's name, the whole device in the tool tip.
    EXPECT_EQ(l.portName, "engine");
    EXPECT_EQ(l.portTip, QString::fromStdString(facts.port));
    // No counter said yet: the panels stay empty.
    EXPECT_TRUE(l.restarts.isEmpty());
    EXPECT_TRUE(l.steps.isEmpty());

    facts.portOpen = true;
    facts.restarts = 3;
    facts.steps = 1200;
    l = LookFor(facts, "en");
    EXPECT_EQ(l.portState, "Opened");
    EXPECT_EQ(l.restarts, "Restart: 3");
    EXPECT_EQ(l.steps, "Tact: 1200");
    // The same facts in Russian change only the texts, and the counts stay as given.
    l = LookFor(facts, "ru");
    EXPECT_EQ(l.portState, QString::fromUtf8("Открыт"));
    EXPECT_EQ(l.restarts, QString::fromUtf8("Рестарт: 3"));
    EXPECT_EQ(l.steps, QString::fromUtf8("Такт: 1200"));
    facts.portOpen = false;
    EXPECT_EQ(LookFor(facts, "ru").portState, QString::fromUtf8("Закрыт"));

    // Fast polling's values per second, rounded, while a session polls; none otherwise.
    EXPECT_TRUE(l.rate.isEmpty());
    facts.phase = SessionPhase::Ready;
    // 511.6 is rounded in the text to 512.
    facts.valuesPerSecond = 511.6;
    EXPECT_EQ(LookFor(facts, "en").rate, "Values/s: 512");
    EXPECT_EQ(LookFor(facts, "ru").rate, QString::fromUtf8("Значений/с: 512"));
    // The same rate in Idle gives no text, so the rate appears only while the phase polls.
    facts.phase = SessionPhase::Idle;
    EXPECT_TRUE(LookFor(facts, "en").rate.isEmpty());
    facts.phase = SessionPhase::Ready;
    // A zero rate in Ready also gives an empty text rather than "Values/s: 0".
    facts.valuesPerSecond = 0;
    EXPECT_TRUE(LookFor(facts, "en").rate.isEmpty());
}

}  // namespace
}  // namespace darvex

#pragma once
// The main window's look, decided from what the engine has said: which pages and panels are
// shown, which controls are enabled, and the status bar's texts. One pure function, so every
// state's look is in one place and a table test can pin it.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "session/events.h"

namespace darvex {

// What the window knows of the engine, kept from its events.
struct SessionFacts {
    SessionPhase phase = SessionPhase::Idle;
    std::string port;  // the device named in the status bar
    bool portOpen = false;
    int family = 0;             // UnitFamily, -1 for none
    bool sciRates = false;      // the family's SCI rate list applies
    bool testsOffered = false;  // the set-up found a test list for the family
    std::optional<int32_t> restarts;
    std::optional<uint32_t> steps;
    double valuesPerSecond = 0;  // fast polling's, 0 while it does not poll
};

struct MainLook {
    // shown
    bool pages = false;     // PCmain
    bool dataTabs = false;  // the data-stream and graph tabs
    bool dtc = false;       // GroupBoxDTC
    bool tests = false;     // panTest
    bool sciRates = false;  // cmb_br, with the family list narrowed beside it
    bool waking = false;    // the status bar's busy indicator, from Start to identification
    // enabled
    bool familyList = false;  // ComboSelECU and cmb_br
    bool start = false;       // ButtonGO
    bool stop = false;        // ButtonEnd
    bool openPort = false;    // menuitem_OpenPort
    bool closePort = false;   // menuitem_ClosePort
    bool print = false;       // aPrint and aNewProject
    bool testList = false;    // ComboSelTest
    // status bar
    QString portName;   // panel 0 (a virtual ECU by its scenario's name)
    QString portTip;    // panel 0's tool tip: the whole device name
    QString portState;  // panel 2: "Opened", "Closed"
    QString restarts;   // panel 3: "Restart: 2"
    QString steps;      // panel 4: "Tact: 1200"
    QString rate;       // "Values/s: 512" while fast polling polls, else empty (hidden)
};

// `language`: "en" or "ru", for the status bar's texts.
MainLook LookFor(const SessionFacts& facts, const std::string& language);

// The status bar's name of a device: a virtual ECU by its scenario's name ("engine").
QString ShortPortName(const QString& device);

}  // namespace darvex

#include "shell/main_look.h"

#include <QFileInfo>
#include <cmath>

#include "link/port.h"
#include "messages/messages.h"

namespace darvex {

QString ShortPortName(const QString& device) {
    const std::string scenario = ScenarioFileOf(device.toStdString());
    if (scenario.empty()) return device;
    return QFileInfo(QString::fromStdString(scenario)).completeBaseName();
}

MainLook LookFor(const SessionFacts& f, const std::string& language) {
    using P = SessionPhase;
    const bool idle = f.phase == P::Idle;
    const bool setUp = f.phase == P::Ready || f.phase == P::Testing;
    MainLook l;
    // The pages exist for an open port; the data tabs for an identified unit (not while a
    // capture asks its bytes); the trouble codes and the tests once its lists are set up.
    l.pages = f.portOpen;
    l.dataTabs = !idle && f.phase != P::Waking && f.phase != P::Scanning;
    l.waking = f.phase == P::Waking;
    l.dtc = setUp;
    l.tests = setUp && f.testsOffered;
    l.sciRates = f.sciRates;
    // The family, its rate and Start belong to a port without a session; Stop and printing to
    // a session; opening to a closed port and closing to an open one; the test list to a
    // session without a running test.
    l.familyList = idle;
    l.start = idle;
    l.stop = !idle;
    l.openPort = !f.portOpen;
    l.closePort = f.portOpen;
    l.print = !idle && f.phase != P::Scanning;  // a capture has no lists to print
    l.testList = f.phase != P::Testing;
    const QString port = QString::fromStdString(f.port);
    l.portName = ShortPortName(port);
    l.portTip = port;
    l.portState =
        QString::fromStdString(StringTranslate(language, f.portOpen ? msg::Opened : msg::Closed));
    if (f.restarts)
        l.restarts = QString::fromStdString(Format(StringTranslate(language, msg::Restart),
                                                   static_cast<unsigned long>(*f.restarts)));
    if (f.valuesPerSecond > 0 && !idle)
        l.rate = QString::fromStdString(
            Format(StringTranslate(language, msg::ValuesPerSecond),
                   static_cast<unsigned long>(std::lround(f.valuesPerSecond))));
    if (f.steps)
        l.steps = QString::fromStdString(Format(StringTranslate(language, msg::Tact), *f.steps));
    return l;
}

}  // namespace darvex

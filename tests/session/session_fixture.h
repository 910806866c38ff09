#pragma once
// What the session tests share: the events a session emitted, a small catalog, and a session
// on a fake port that can be put straight into a running, identified state.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_port.h"
#include "session/session.h"

namespace darvex {

using Texts = std::vector<std::string>;

class EventLog {
public:
    EventSink sink() {
        return [this](const Event& e) { events.push_back(e); };
    }
    template <typename T>
    std::vector<T> all() const {
        std::vector<T> out;
        for (const Event& e : events)
            if (const T* t = std::get_if<T>(&e)) out.push_back(*t);
        return out;
    }
    template <typename T>
    int count() const {
        return static_cast<int>(all<T>().size());
    }
    std::vector<std::string> infoTexts() const {
        std::vector<std::string> out;
        for (const auto& i : all<ev::InfoWindow>()) out.push_back(i.text);
        return out;
    }
    std::vector<std::string> boxTexts(MsgKind kind) const {
        std::vector<std::string> out;
        for (const auto& b : all<ev::MessageBox>())
            if (b.kind == kind) out.push_back(b.text);
        return out;
    }
    std::vector<int> outcomeCodes() const {
        std::vector<int> out;
        for (const auto& o : all<ev::Outcome>()) out.push_back(static_cast<int>(o.code));
        return out;
    }
    void clear() { events.clear(); }

    std::vector<Event> events;
};

// Families of the unit list, a few parameters (rpm through a formula, coolant, a bit
// parameter), trouble-code requests and actuator tests. Identifier E43A is known.
inline std::shared_ptr<Catalog> MakeCatalog() {
    auto c = std::make_shared<Catalog>();
    c->setup.allid = "<ID>0A1B</ID><ID>E43A</ID>";
    c->families = {
        {"ENGINE", "1`2`", "21`7`99`10`", "1`2`3`4`"},
        {"AT", "", "21`", ""},
        {"ABS", "", "21`", ""},
        {"IMMO", "", "", ""},
        {"SCI", "", "", ""},
    };
    DataRecord rpm;
    rpm.NUM = 21;
    rpm.SEND = "21";
    rpm.DATA_EN = "Engine speed";
    rpm.DATA_RU = "Обороты";
    rpm.UNIT = "rpm";
    rpm.CALC = "[value]*31.25";
    DataRecord coolant;
    coolant.NUM = 99;
    coolant.SEND = "10";
    coolant.DATA_EN = "Coolant";
    coolant.UNIT = "C";
    coolant.CALC = "[value]-40";
    DataRecord idle;
    idle.NUM = 10;
    idle.SEND = "02";
    idle.DATA_EN = "Idle switch";
    idle.CALC = "0,0,0,0,ON,0,0,0,=OFF";
    idle.BIT_PARAM = "OFF=0, ON=1";
    c->data = {rpm, coolant, idle};
    c->dtc = {
        {"1", "40", "P0130 - Oxygen sensor,P0110 - Intake air,c,d,e,f,g,h", ""},
        {"2", "41", "a,P0105 - Barometric pressure,c,d,e,f,g,h", ""},
    };
    c->tests = {
        {"1", "D8", "Fuel pump", "Бензонасос"},
        {"2", "FC,FA", "Reset adaptation", ""},
        {"3", "", "Empty", ""},
        {"4", "D9", "Refused", ""},
    };
    return c;
}

class SessionTest : public ::testing::Test {
protected:
    SessionTest() : session(port, log.sink()) {
        port.clock = [this] { return session.now(); };
        session.setLanguage("en");
        session.setCatalog(catalog);
        port.setBaudRate(15625);
        port.open();
        port.forget();
    }

    SessionState& st() { return session.mutableState(); }

    // As after a successful identification: timer running, lists loaded, keep-alive.
    void identified() {
        st().TimerHandle = 1;
        st().FlowActive = true;
        st().DriverState = kSecondIdHalf;
        session.Setup_EngineMUT();
        ASSERT_EQ(st().DriverState, kKeepAlive);
        port.forget();
        log.clear();
    }
    // The next driver step is due on the next tick.
    void stepNow() { st().DividerCount = 0; }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) session.clockTick();
    }
    // Runs the 250 ms outcome procedure once, without moving the clock.
    void outcomes() { session.LongTimeProcedure(); }

    std::shared_ptr<Catalog> catalog = MakeCatalog();
    FakePort port;
    EventLog log;
    Session session;
};

}  // namespace darvex

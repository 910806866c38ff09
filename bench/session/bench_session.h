#pragma once
// A session on the sample database and the default virtual engine, for the benchmarks.

#include <memory>

#include "database/module.h"
#include "session/session.h"
#include "sim/scenario.h"
#include "sim/virtual_ecu.h"

namespace darvex {

struct BenchSession {
    std::shared_ptr<const Catalog> catalog =
        std::make_shared<const Catalog>(LoadCatalog(DARVEX_DATABASE));
    VirtualEcu ecu;
    std::vector<ev::SourceRow> rows;
    bool setUp = false;  // the second set-up after identification has run
    long values = 0;
    std::function<void(const Event&)> extra;
    Session session{ecu, [this](const Event& e) {
                        if (auto* r = std::get_if<ev::SourceRows>(&e)) rows = r->rows;
                        if (auto* o = std::get_if<ev::Outcome>(&e);
                            o && o->code == Outcome::ListsSetUp)
                            setUp = true;
                        if (std::holds_alternative<ev::Value>(e)) ++values;
                        if (extra) extra(e);
                    }};

    // The shipped engine scenario; a turnaround given in ms replaces its own.
    static Scenario scenario(double replyDelayMs) {
        Scenario sc = LoadScenarioFile(DARVEX_SCENARIO);
        if (replyDelayMs >= 0) sc.replyDelayMs = replyDelayMs;
        return sc;
    }

    explicit BenchSession(double replyDelayMs = -1) : ecu(scenario(replyDelayMs)) {
        session.setCatalog(catalog);
        session.setLanguage("en");
        session.selectFamily(kEngine);
        session.openPort("virtual-ecu");
    }
    // Puts the first n offered parameters into the poll list and shows the data tab.
    void poll(int n) {
        for (int i = 0; i < n; ++i) session.poll(0);
        session.showData();
        values = 0;
    }
};

}  // namespace darvex

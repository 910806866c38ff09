/*
 * Tracks each watched channel's alarm state and the inputs of the current pass, and computes the
 * derived channels when a pass ends. States are keyed by channel number, with derived channels on
 * negative numbers from DerivedNum, so parameters and derived channels share one map and one
 * check. The session is expected to set the poll list before feeding values, since value ignores
 * unpolled numbers; passDone then uses whatever inputs the pass has gathered.
 */
#include "monitor/watch.h"

#include <algorithm>

namespace darvex {

void Watch::setAlarms(std::map<int, AlarmLimits> alarms) {
    alarms_ = std::move(alarms);
}

void Watch::setDerived(std::vector<DerivedChannel> channels) {
    derived_ = std::move(channels);
    formulas_.clear();
    for (const DerivedChannel& c : derived_)
        formulas_.push_back(std::make_unique<DerivedFormula>(c.formula));
    // Only the derived channels' states, keyed by negative numbers, start again; parameters'
    // alarms keep theirs.
    for (auto it = states_.begin(); it != states_.end();)
        it = it->first < 0 ? states_.erase(it) : std::next(it);
    // Each derived channel's failure is said again once after the channels change.
    toldFailing_.clear();
}

void Watch::polled(std::vector<WatchedParam> params) {
    polled_ = std::move(params);
    inputs_.clear();
    for (auto it = states_.begin(); it != states_.end();) {
        const int num = it->first;
        const bool kept =
            num < 0 || std::any_of(polled_.begin(), polled_.end(),
                                   [num](const WatchedParam& p) { return p.num == num; });
        it = kept ? std::next(it) : states_.erase(it);
    }
}

void Watch::restart() {
    inputs_.clear();
    states_.clear();
    toldFailing_.clear();
}

std::vector<AlarmEvent> Watch::check(int num, const std::string& name, double value,
                                     const AlarmLimits& limits, double span) {
    std::vector<AlarmEvent> events;
    // Without limits there is nothing to check, unless an alarm is still raised: take is then
    // called so the alarm can be cleared.
    if (limits.empty() && !states_[num].active()) return events;
    for (const AlarmChange& c : states_[num].take(value, limits, span))
        events.push_back({num, name, value, c.limit, c.high, c.raised});
    return events;
}

std::vector<AlarmEvent> Watch::value(int num, std::optional<double> value, uint8_t raw) {
    const auto p = std::find_if(polled_.begin(), polled_.end(),
                                [num](const WatchedParam& w) { return w.num == num; });
    if (p == polled_.end()) return {};
    // A bit parameter feeds its raw byte to formulas and never raises an alarm.
    if (p->bits) {
        inputs_[num] = raw;
        return {};
    }
    if (!value) {
        // A missing value drops the stale input, so formulas using it have no value this pass.
        inputs_.erase(num);
        return {};
    }
    inputs_[num] = *value;
    const auto limits = alarms_.find(num);
    return check(num, p->name, *value, limits == alarms_.end() ? AlarmLimits{} : limits->second,
                 p->span);
}

Watch::Pass Watch::passDone() {
    Pass pass;
    std::set<int> polled;
    for (const WatchedParam& p : polled_) polled.insert(p.num);
    for (std::size_t i = 0; i < derived_.size(); ++i) {
        const DerivedChannel& c = derived_[i];
        DerivedFormula::Result r = formulas_[i]->compute(inputs_, polled, c.name);
        pass.values.push_back(r.value);
        // insert succeeds only for a name not yet told, so each channel's failure is reported once
        // per session.
        if (r.problem && toldFailing_.insert(c.name).second) pass.problems.push_back(r.problem);
        if (r.value) {
            const int num = DerivedNum(static_cast<int>(i));
            // The channel's own range is its span: a minimum of 0 and a maximum of 100 give 100,
            // so a 2 % hysteresis of 2.
            for (AlarmEvent& e : check(num, c.name, *r.value, c.limits, c.max - c.min))
                pass.alarms.push_back(std::move(e));
        }
    }
    return pass;
}

}  // namespace darvex

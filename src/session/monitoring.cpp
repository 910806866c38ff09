// Alarms and derived channels: the session feeds its Watch every converted answer and every
// pass's end, and tells the front ends what it says as events. Derived channels are rows, graph
// channels and values after the polled parameters, never requests.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "diagnostics/value_conversion.h"
#include "session/session.h"

namespace darvex {

namespace {
// The graph's scale is whole numbers: a derived channel's range is widened to them, within 32 bits.
int32_t WholeBound(double v) {
    return static_cast<int32_t>(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}
}  // namespace

void Session::setAlarms(std::map<int, AlarmLimits> alarms) {
    const Entry entry(*this);
    monitor_.setAlarms(std::move(alarms));
}

bool Session::setDerivedChannels(std::vector<DerivedChannel> channels) {
    const Entry entry(*this);
    if (const Refusal r = checkDerived(channels)) {
        MWarn(tr(msg::Warning), r.text(s_.CurrentLanguage));
        return false;
    }
    monitor_.setDerived(std::move(channels));
    derivedShown_.assign(monitor_.derived().size(), std::string());
    // Their rows and graph channels follow the polled ones. The polling goes on as it was (a
    // read or a test may be under way); they have values again once their inputs have.
    emitPollRows();
    return true;
}

Refusal Session::checkDerived(const std::vector<DerivedChannel>& channels) const {
    return CheckDerived(channels, parameterNames(), s_.PollCount);
}

std::vector<std::string> Session::parameterNames() const {
    std::vector<std::string> names;
    if (catalog_)
        for (const DataRecord& d : catalog_->data) {
            names.push_back(d.DATA_EN);
            names.push_back(d.DATA_RU);
        }
    for (int i = 1; i <= s_.PollCount; ++i) names.push_back(s_.PollParams[i].D_en);
    for (int i = 1; i <= s_.ParamCount; ++i) names.push_back(s_.SourceParams[i].D_en);
    return names;
}

void Session::addDerivedRows(ev::PollRows& rows, ev::GraphChannels& channels) {
    std::vector<WatchedParam> watched;
    for (int i = 1; i <= s_.PollCount; ++i) {
        const PollChannel& r = s_.PollParams[i];
        watched.push_back(
            {r.Id, r.D_en, double(r.Max) - double(r.Min), KindOfCalc(r.Calc) == CalcKind::Bits});
    }
    monitor_.polled(std::move(watched));
    const auto& derived = monitor_.derived();
    derivedShown_.resize(derived.size());
    for (std::size_t k = 0; k < derived.size(); ++k) {
        const DerivedChannel& c = derived[k];
        const int num = Watch::DerivedNum(static_cast<int>(k));
        rows.rows.push_back({num, c.name, derivedShown_[k], c.unit});
        channels.channels.push_back({num, c.name, c.unit, WholeBound(std::ceil(c.max)),
                                     WholeBound(std::floor(c.min)), uint8_t(kDerivedDigits), "",
                                     BitLineRow{}, "", c.formula});
    }
}

void Session::watchAnswer(const PollChannel& r, uint8_t raw, bool computed) {
    emitAlarms(
        monitor_.value(r.Id, computed ? std::optional<double>(r.LastVal) : std::nullopt, raw));
}

void Session::derivedPass(ev::CycleDone& done) {
    if (monitor_.derived().empty()) return;
    const Watch::Pass pass = monitor_.passDone();
    for (const Refusal& problem : pass.problems) MErr(problem.text(s_.CurrentLanguage));
    const auto& derived = monitor_.derived();
    for (std::size_t k = 0; k < derived.size(); ++k) {
        const std::optional<double>& v = pass.values[k];
        const std::string text = v ? FormatDigits(kDerivedDigits, *v) : std::string();
        derivedShown_[k] = text;
        const int row = s_.PollCount + static_cast<int>(k);
        emit(ev::Value{row, Watch::DerivedNum(static_cast<int>(k)), derived[k].name, 0,
                       v.value_or(0.0), text, derived[k].unit, false});
        done.values.push_back({v.value_or(0.0), text});
    }
    emitAlarms(pass.alarms);
}

void Session::emitAlarms(const std::vector<AlarmEvent>& alarms) {
    for (const AlarmEvent& a : alarms)
        emit(ev::Alarm{now_, a.num, a.name, a.value, a.limit, a.high, a.raised});
}

}  // namespace darvex

// Identifying the unit against the known identifiers, and loading its family's lists.

#include <cerrno>
#include <cstdlib>

#include "protocol/numbers.h"
#include "session/session.h"

namespace darvex {

namespace {
constexpr std::size_t kCalcMax = 255;  // characters of TCitadel::Calc
// A whole decimal integer, blanks around it allowed.
bool parseInteger(const std::string& text, long& out) {
    const std::string t = Trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtol(t.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}
}  // namespace

bool Session::ECU_request() const {
    if (!catalog_) return false;
    const std::string tag = "<ID>" + s_.EcuId1 + s_.EcuId2 + "</ID>";
    return catalog_->setup.allid.find(tag) != std::string::npos;
}

bool Session::Setup_EngineMUT() {
    // A clear requested before the set-up can never be judged by a read of this session.
    s_.ClearRequested = false;
    // A parameter list that cannot be read leaves the session without its lists and without
    // keep-alive: it ends here, with the reason, instead of by a time-out saying "No
    // Communication" later.
    auto fail = [this](const std::function<void()>& say) {
        say();
        stop();
        return false;
    };
    const FamilyRecord* family =
        catalog_ && family_ >= 0 ? &catalog_->families[static_cast<std::size_t>(family_)] : nullptr;
    if (!family || family->NUM_DATA.empty())
        return fail([this] { MWarn(tr(msg::Warning), tr(msg::SequenceNotDefined)); });
    s_.PollCount = 0;
    s_.PollIndex = 0;
    s_.ParamCount = 0;
    emit(ev::ParamsSetUp{});  // the poll list is empty now, whatever follows
    s_.DtcList = family->NUM_DTC;
    setPhase(SessionPhase::Ready);
    dtcLineCount_ = 0;
    emit(ev::DtcCleared{});

    std::string rest = family->NUM_DATA;
    bool full = false;
    while (!rest.empty()) {
        const std::size_t p = rest.find('`');
        const std::string item = p == std::string::npos ? rest : rest.substr(0, p);
        long n = 0;
        // A list whose last number lacks its backquote fails here too, as the item is unfinished.
        if (p == std::string::npos || !parseInteger(item, n))
            return fail([&] { MErr(Format(tr(msg::ItemNotInteger), item)); });
        rest.erase(0, p + 1);
        const DataRecord* d = catalog_->locateData(n);
        if (!d) continue;
        // Cut, a formula would compute something else: the parameter is left out.
        if (d->CALC.size() > kCalcMax) {
            MErr(Format(tr(msg::CalcTooLong), d->name(s_.CurrentLanguage)));
            continue;
        }
        if (s_.ParamCount == kSourceCapacity) {
            full = true;
            break;
        }
        TCitadel& r = s_.SourceParams[++s_.ParamCount];
        r.Id = ClampToInt32(d->NUM);
        r.Min = ClampToInt32(d->MIN);
        r.Max = ClampToInt32(d->MAX);
        r.Send = cut(d->SEND, 12);
        r.NameCh = r.D_en = cut(d->name(s_.CurrentLanguage), 255);
        r.Measure = cut(d->UNIT, 64);
        r.Calc = d->CALC;
        r.Bit_param = d->BIT_PARAM;
        r.Digits = static_cast<uint8_t>(static_cast<uint32_t>(ClampToInt32(d->SING)) & 0xFF);
        r.LastVal = 0.0;
    }
    emitSourceRows();
    emitPollRows();
    if (full) MWarn(tr(msg::Warning), tr(msg::TooManyParams));

    testItems_.clear();
    selectedTest_ = -1;
    if (!family->NUM_TEST.empty()) SetupTest(family->NUM_TEST);
    emit(ev::TestList{testItems_, selectedTest_, !family->NUM_TEST.empty()});

    check(port_.clearOutput());
    check(port_.clearInput());
    s_.DriverState = kKeepAlive;
    s_.FlowActive = true;
    return true;
}

}  // namespace darvex

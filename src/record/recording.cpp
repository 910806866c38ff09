#include "record/recording.h"

#include <algorithm>
#include <cstdio>

#include "sim/virtual_ecu.h"

namespace darvex {

namespace {
constexpr int64_t kNsPerMs = 1000000;
// The adapter's own 00 for a released break comes within this time, or not at all.
constexpr int64_t kBreakZeroNs = 60 * kNsPerMs;
// Receptions this close after the bytes before them (beyond their wire time) continue an answer.
constexpr int64_t kAnswerGapNs = 1 * kNsPerMs;
constexpr std::size_t kTurnaroundSamples = 1000;
// A request cut off by the port closing or the recording ending this soon after it was sent
// may still have had its answer on the way: it is left out rather than taken as unanswered.
constexpr int64_t kCutShortNs = 500 * kNsPerMs;
// What a flood on the line may cost. No answer or wake-up reply of the units is longer than a
// few bytes: beyond kMaxAnswer the rest is noise. A noise fault keeps at most kNoiseSample
// bytes of what came at its moment. Noise faults closer than kNoiseRunGapMs to each other are
// one run; after kNoiseRunExact faults a run goes on as one flood, the last fault repeated
// every millisecond to the run's end, so a run of any length costs a fixed amount.
constexpr std::size_t kMaxAnswer = 64;
constexpr std::size_t kNoiseSample = 64;
constexpr int64_t kNoiseRunGapMs = 100;
constexpr int kNoiseRunExact = 32;
// Upper bounds of what the text spends on one request's key and list, one timed entry besides
// its time and answer (brackets, separators), one fault besides its noise.
constexpr std::size_t kTrackText = 48;
constexpr std::size_t kEntryText = 7;
constexpr std::size_t kFaultText = 96;

const Bytes kFE{0xFE}, kFF{0xFF}, kF9{0xF9}, kFD{0xFD}, kZero{0x00};

// Appends the bytes as hexadecimal digits.
void appendHex(std::string& s, const uint8_t* b, std::size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    for (const uint8_t* end = b + n; b != end; ++b) {
        s += digits[*b >> 4];
        s += digits[*b & 15];
    }
}

std::string hex(const Bytes& b) {
    std::string s;
    appendHex(s, b.data(), b.size());
    return s;
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string hexText(const Bytes& b) {
    return "\"" + hex(b) + "\"";
}

// Microseconds as milliseconds: "3021.5", "20".
std::string msText(int64_t us) {
    char buf[32];
    const int64_t frac = us % 1000;
    int n = std::snprintf(buf, sizeof buf, frac ? "%lld.%03d" : "%lld",
                          static_cast<long long>(us / 1000), int(frac));
    if (frac)
        while (buf[n - 1] == '0') --n;
    return std::string(buf, std::size_t(n));
}

// Nanoseconds as milliseconds to the nanosecond: "2.28", "0.64".
std::string nsText(int64_t ns) {
    std::string s = std::to_string(ns / kNsPerMs);
    if (const int64_t frac = ns % kNsPerMs) {
        char buf[12];
        std::snprintf(buf, sizeof buf, ".%06d", int(frac));
        s += buf;
        while (s.back() == '0') s.pop_back();
    }
    return s;
}

bool startsWith(const Bytes& b, const Bytes& prefix, std::size_t n) {
    return n <= b.size() && n <= prefix.size() &&
           std::equal(prefix.begin(), prefix.begin() + std::ptrdiff_t(n), b.begin());
}
}  // namespace

int64_t Recording::rel(int64_t ns) {
    if (everOpened_) nowNs_ = std::max(nowNs_, ns - originNs_);
    return nowNs_;
}

void Recording::opened(int64_t ns, int baud) {
    if (!everOpened_) {
        everOpened_ = true;
        originNs_ = ns;
    }
    rel(ns);
    closeWake();
    closeExchange();
    open_ = true;
    closedNs_.reset();
    baud_ = baud;
    decoder_.reset();
    breakOn_ = false;
    breakZeros_ = 0;
    // A K-line unit sleeps again; an SCI unit listens at once. Either way the next FE, FF
    // pair is the identification.
    identifiedSinceWake_ = false;
    previous_.clear();
}

void Recording::closed(int64_t ns) {
    if (!open_) return;
    rel(ns);
    pollDecoder();
    closeWake();
    closeExchange(true);
    commitUnanswered();
    open_ = false;
    closedNs_ = nowNs_;
    decoder_.reset();
    breakOn_ = false;
}

void Recording::baudChanged(int64_t ns, int baud) {
    rel(ns);
    pollDecoder();
    baud_ = baud;
}

void Recording::breakChanged(int64_t ns, bool on) {
    if (!open_ || on == breakOn_) return;
    rel(ns);
    pollDecoder();
    breakOn_ = on;
    decoder_.lineChanged(nowNs_ / kNsPerMs, on);
    if (!on) {
        sentSomething_ = true;
        ++breakZeros_;
        lastReleaseNs_ = nowNs_;
    }
}

void Recording::pollDecoder() {
    for (const AddressDecoder::Frame& frame : decoder_.poll(nowNs_ / kNsPerMs)) {
        if (!frame.byte) continue;
        closeWake();
        closeExchange();
        waking_ = true;
        frameEndNs_ = frame.endMs * kNsPerMs;
        frameByte_ = *frame.byte;
        frameBaud_ = baud_;
        wakeGot_.clear();
        wakeChunks_.clear();
        if (!address_) address_ = frameByte_;
    }
}

void Recording::closeWake() {
    if (!waking_) return;
    commitUnanswered();
    waking_ = false;
    const bool answered = !wakeGot_.empty();
    if (answered) {
        if (!haveWake_) {
            haveWake_ = true;
            address_ = frameByte_;
            wakeReply_ = wakeGot_;
            wakeupChunks_ = wakeChunks_.size() > 1 ? wakeChunks_ : std::vector<int>{};
            const int64_t first = wakeChunks_.empty() ? 0 : wakeChunks_.front();
            const int64_t delay =
                wakeFirstNs_ - frameEndNs_ - first * VirtualEcu::byteNs(frameBaud_);
            wakeupDelayMs_ = std::max<int64_t>(0, (delay + kNsPerMs / 2) / kNsPerMs);
        }
        if (!baudHeard_) baudHeard_ = frameBaud_;
        identifiedSinceWake_ = false;
        previous_.clear();
    }
    stimulus(frameEndNs_, answered ? std::optional<int64_t>(wakeLastNs_) : std::nullopt, true);
}

void Recording::received(int64_t ns, const Bytes& bytes) {
    if (bytes.empty()) return;
    rel(ns);
    pollDecoder();
    anyReceived_ = true;
    receivedSinceWrite_ = true;
    Bytes b = bytes;
    if (breakZeros_ > 0 && nowNs_ - lastReleaseNs_ <= kBreakZeroNs) {
        if (b.front() == 0x00) {
            b.erase(b.begin());
            --breakZeros_;
        }
    } else {
        breakZeros_ = 0;
    }
    if (b.empty()) return;
    if (waking_ && wakeGot_.size() + b.size() > kMaxAnswer) return noise(nowNs_, b);
    if (waking_) {
        if (wakeGot_.empty()) wakeFirstNs_ = nowNs_;
        wakeGot_.insert(wakeGot_.end(), b.begin(), b.end());
        wakeChunks_.push_back(int(b.size()));
        wakeLastNs_ = nowNs_;
        return;
    }
    if (!inRequest_) return noise(nowNs_, b);
    std::size_t k = 0;
    if (!echoChecked_) {
        echoChecked_ = true;
        const std::size_t n = std::min(b.size(), echoLeft_.size());
        const bool heard = startsWith(b, echoLeft_, n);
        echoChecked(heard, requestNs_);
        if (heard)
            k = n;
        else
            echoLeft_.clear();
    } else {
        while (k < b.size() && k < echoLeft_.size() && b[k] == echoLeft_[k]) ++k;
    }
    echoLeft_.erase(echoLeft_.begin(),
                    echoLeft_.begin() + std::ptrdiff_t(std::min(k, echoLeft_.size())));
    if (k > 0 && k < b.size()) echoLeft_.clear();  // the echo is over, the answer begins
    const Bytes rest(b.begin() + std::ptrdiff_t(k), b.end());
    if (rest.empty()) return;
    const int64_t wire = VirtualEcu::byteNs(baud_) * int64_t(rest.size());
    if (!answerClosed_ && answer_.size() + rest.size() <= kMaxAnswer &&
        (answer_.empty() || nowNs_ - answerLastNs_ <= wire + kAnswerGapNs)) {
        answer_.insert(answer_.end(), rest.begin(), rest.end());
        answerLastNs_ = nowNs_;
        return;
    }
    answerClosed_ = true;
    noise(nowNs_, rest);
}

void Recording::wrote(int64_t ns, uint8_t byte) {
    rel(ns);
    pollDecoder();
    closeWake();
    sentSomething_ = true;
    if (inRequest_ && !receivedSinceWrite_ && nowNs_ - lastWriteNs_ <= kGroupNs) {
        request_.push_back(byte);
        if (!echoChecked_) echoLeft_.push_back(byte);
        lastWriteNs_ = nowNs_;
        return;
    }
    closeExchange();
    inRequest_ = true;
    request_ = {byte};
    requestNs_ = lastWriteNs_ = nowNs_;
    requestBaud_ = baud_;
    receivedSinceWrite_ = false;
    echoLeft_ = {byte};
    echoChecked_ = false;
    answer_.clear();
    answerClosed_ = false;
}

void Recording::closeExchange(bool cutShort) {
    if (!inRequest_) return;
    inRequest_ = false;
    if (cutShort && answer_.empty()) {
        // The end came while it waited, and perhaps for the one unanswered before it as well
        // (the tester's last byte as it lets go of the line).
        if (nowNs_ - requestNs_ >= kCutShortNs) {
            commitUnanswered();
            noteRequest(request_, std::nullopt, requestNs_);
            stimulusFor(request_, requestNs_, std::nullopt);
        } else if (unanswered_ && nowNs_ - unanswered_->atNs < kCutShortNs) {
            unanswered_.reset();
        }
        commitUnanswered();
        return;
    }
    commitUnanswered();
    if (answer_.empty()) {
        unanswered_ = Unanswered{request_, requestNs_};
        return;
    }
    const int64_t bt = VirtualEcu::byteNs(requestBaud_);
    if (turnarounds_.size() < kTurnaroundSamples)
        turnarounds_.push_back(std::max<int64_t>(
            0, answerLastNs_ - requestNs_ - bt * int64_t(request_.size() + answer_.size())));
    if (!baudHeard_) baudHeard_ = requestBaud_;
    noteRequest(request_, answer_, requestNs_);
    stimulusFor(request_, requestNs_, answerLastNs_);
}

void Recording::commitUnanswered() {
    if (!unanswered_) return;
    const Unanswered u = *unanswered_;
    unanswered_.reset();
    noteRequest(u.request, std::nullopt, u.atNs);
    stimulusFor(u.request, u.atNs, std::nullopt);
}

void Recording::stimulusFor(const Bytes& request, int64_t atNs,
                            std::optional<int64_t> answerEndNs) {
    // A request the unit has never answered may just be one it does not know: no silence.
    const auto track = tracks_.find(request);
    const bool known = request == kFE || request == kFF || request == kF9 ||
                       (track != tracks_.end() && track->second.answered);
    if (answerEndNs || known) stimulus(atNs, answerEndNs, false);
}

void Recording::noteRequest(const Bytes& request, const std::optional<Bytes>& answer,
                            int64_t atNs) {
    // The identification and the clear: an FE, FF pair, keep-alives passed over.
    if (answer && request != kFD) {
        if (request == kFF && previous_ == kFE) {
            if (!identifiedSinceWake_)
                identifiedSinceWake_ = true;
            else if (!clearedNs_)
                clearedNs_ = atNs;
            previous_.clear();
        } else {
            previous_ = request;
        }
    }
    if (request == kFE || request == kFF) {
        Bytes& half = request == kFE ? id1_ : id2_;
        if (answer && half.empty()) half = *answer;
        return;
    }
    if (request == kF9) {  // a running test: FF while it runs, then 00
        if (testCandidate_ && answer) {
            if (*answer == kFF) ++testNow_.running;
            if (!tests_.count(*testCandidate_)) addBound(testText(*testCandidate_));
            tests_[*testCandidate_] = testNow_;
            if (*answer != kFF) testCandidate_.reset();
        }
        return;
    }
    if (answer && *answer == kZero && request != kFD) {
        testCandidate_ = request;
        testNow_ = Test{kZero, 0};
    }
    const auto [it, added] = tracks_.try_emplace(request);
    Track& track = it->second;
    if (added) addBound(kTrackText + 4 * request.size());  // its key, and in the clear's list
    if (answer) track.answered = true;
    if (track.entries.empty()) {
        addEntry(track, atNs, 0, answer);
    } else if (!track.holds(track.entries.back(), answer)) {
        // The answer changed somewhere between the two requests: in the middle, so that a
        // replay in real time, its requests a little early or late, still meets each value.
        addEntry(track, atNs, (track.lastAskedNs + atNs) / 2, answer);
    }
    track.lastAskedNs = atNs;
}

std::optional<Bytes> Recording::Track::answer(const Entry& e) const {
    if (e.size == kSilent) return std::nullopt;
    const auto from = bytes.begin() + std::ptrdiff_t(e.from);
    return Bytes(from, from + std::ptrdiff_t(e.size));
}

bool Recording::Track::holds(const Entry& e, const std::optional<Bytes>& answer) const {
    if (!answer || e.size == kSilent) return !answer && e.size == kSilent;
    return answer->size() == e.size &&
           std::equal(answer->begin(), answer->end(), bytes.begin() + std::ptrdiff_t(e.from));
}

void Recording::addEntry(Track& track, int64_t askedNs, int64_t fromNs,
                         const std::optional<Bytes>& answer) {
    // Its moment as written: whole milliseconds, one more at most (moments are moved a little
    // later to keep them rising), and a fraction; its answer.
    const int64_t ms = std::max<int64_t>(fromNs - partStartNs_, 0) / kNsPerMs;
    addBound(kEntryText + std::to_string(ms + 1).size() + 4 +
             (answer ? 2 + 2 * answer->size() : 4));
    Entry e{askedNs, fromNs, uint32_t(track.bytes.size()), kSilent};
    if (answer) {
        e.size = uint32_t(answer->size());
        track.bytes.insert(track.bytes.end(), answer->begin(), answer->end());
    }
    track.entries.push_back(e);
}

void Recording::addFault(Fault f) {
    // A noise fault's bytes may grow to kNoiseSample while its moment lasts.
    addBound(kFaultText + (f.kind == Fault::Kind::Noise ? 2 * kNoiseSample : 0));
    faults_.push_back(std::move(f));
}

void Recording::startPart() {
    partStartNs_ = nowNs_;
    sizeBound_ = 0;
    for (auto& [request, track] : tracks_) {
        if (track.entries.empty()) continue;
        // The answer as it stands holds from the part's beginning.
        const std::optional<Bytes> last = track.answer(track.entries.back());
        track.entries.clear();
        track.bytes.clear();
        addBound(kTrackText + 4 * request.size());
        addEntry(track, partStartNs_, partStartNs_, last);
    }
    for (const auto& [request, test] : tests_) addBound(testText(request));
    faults_.clear();
    noiseRun_ = 0;
    clearedNs_.reset();  // the answers before it are in the part before
    partBaseBound_ = sizeBound_;
}

std::size_t Recording::testText(const Bytes& request) {
    return kTrackText + 2 * request.size() + 2 * kMaxAnswer;
}

Fault Recording::inPart(Fault f) const {
    const int64_t startMs = partStartNs_ / kNsPerMs;
    const int64_t at = f.atMs - startMs;
    if (at < 0 && f.kind != Fault::Kind::Noise && f.kind != Fault::Kind::Unplug)
        f.forMs = std::max<int64_t>(f.forMs + at, 0);
    f.atMs = std::max<int64_t>(at, 0);
    return f;
}

void Recording::stimulus(int64_t ns, std::optional<int64_t> answerEndNs, bool wake) {
    if (!answerEndNs) {
        if (!silentFromNs_) silentFromNs_ = ns;
        silentWake_ = silentWake_ || wake;
        return;
    }
    everAnswered_ = true;
    if (silentFromNs_) {
        if (silentWake_ || ns - *silentFromNs_ > silenceLimitNs()) addSilence(*silentFromNs_, ns);
        silentFromNs_.reset();
        silentWake_ = false;
    }
    lastAnswerNs_ = std::max(lastAnswerNs_, *answerEndNs);
}

Fault Recording::silence(int64_t fromNs, std::optional<int64_t> toNs) const {
    // Deaf from the first stimulus it ignored (not before its last answer has arrived) to the
    // next one it answered.
    int64_t at = fromNs / kNsPerMs;
    if (at * kNsPerMs < lastAnswerNs_) at = (lastAnswerNs_ + kNsPerMs - 1) / kNsPerMs;
    Fault f;
    f.kind = Fault::Kind::Silence;
    f.atMs = at;
    f.forMs = toNs ? *toNs / kNsPerMs - at : kForeverMs;
    return f;
}

void Recording::addSilence(int64_t fromNs, int64_t toNs) {
    const Fault f = silence(fromNs, toNs);
    if (f.forMs > 0) addFault(f);
}

void Recording::noise(int64_t ns, const Bytes& bytes) {
    const int64_t at = ns / kNsPerMs;
    Fault* last = nullptr;  // the last noise, silences passed over
    for (auto it = faults_.rbegin(); it != faults_.rend() && !last; ++it)
        if (it->kind == Fault::Kind::Noise) last = &*it;
    if (last) {
        Fault& f = *last;
        const int64_t end =
            f.atMs + std::max<int64_t>(f.forMs, 1);  // the first millisecond after it
        if (f.atMs == at && f.forMs == 0) {          // more of the same moment
            const std::size_t room = kNoiseSample - std::min(kNoiseSample, f.noise.size());
            f.noise.insert(f.noise.end(), bytes.begin(),
                           bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), room)));
            return;
        }
        // The same bytes every millisecond: a flood.
        if (f.noise == bytes && at == end) {
            f.forMs = f.forMs == 0 ? 2 : f.forMs + 1;
            return;
        }
        if (at - end < kNoiseRunGapMs) {
            ++noiseRun_;
            if (noiseRun_ >= kNoiseRunExact) {  // a long run: one flood to here
                f.forMs = std::max<int64_t>(f.forMs, at - f.atMs + 1);
                return;
            }
        } else {
            noiseRun_ = 0;
        }
    } else {
        noiseRun_ = 0;
    }
    Fault f;
    f.kind = Fault::Kind::Noise;
    f.atMs = at;
    f.noise.assign(bytes.begin(),
                   bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), kNoiseSample)));
    addFault(std::move(f));
}

void Recording::echoChecked(bool heard, int64_t requestNs) {
    if (!heard) {
        ++echoMissed_;
        if (!echoOffFromNs_) echoOffFromNs_ = requestNs;
        return;
    }
    ++echoHeard_;
    if (!echoOffFromNs_) return;
    Fault f;
    f.kind = Fault::Kind::EchoOff;
    f.atMs = *echoOffFromNs_ / kNsPerMs;
    f.forMs = std::max<int64_t>(1, requestNs / kNsPerMs - f.atMs);
    addFault(f);
    echoOffFromNs_.reset();
}

void Recording::failed(int64_t ns, bool unplug) {
    rel(ns);
    // The serial port closes a dead handle before it reports the loss: a loss reported while
    // closed since then is the same one, at the moment of the close.
    if (!unplug || unplugged_ || (!open_ && !closedNs_)) return;
    unplugged_ = true;
    Fault f;
    f.kind = Fault::Kind::Unplug;
    f.atMs = (open_ ? nowNs_ : *closedNs_) / kNsPerMs;
    addFault(f);
}

void Recording::finish(int64_t ns) {
    rel(ns);
    pollDecoder();
    closeWake();
    closeExchange(true);
    commitUnanswered();
}

std::string Recording::identifier() const {
    return id1_.empty() || id2_.empty() ? "" : hex(id1_) + hex(id2_);
}

std::string Recording::scenarioText(const RecordingMeta& meta) const {
    std::string s;
    s.reserve(textSize_ + 4096);
    s += "// Recorded by " + meta.program + " at " + meta.recordedAt +
         "; darvex-cli --sim FILE replays it.\n{\n";
    s += "  \"recorded\": {\"at\": " + quoted(meta.recordedAt) +
         ", \"program\": " + quoted(meta.program);
    if (!identifier().empty()) s += ", \"id\": " + quoted(identifier());
    s += "},\n";
    s += "  \"unit\": \"" + std::string(UnitFamilyName(unit_)) + "\",\n";
    const bool sci = unit_ == kSci;
    if (!sci) {
        if (address_) s += "  \"address\": " + hexText({*address_}) + ",\n";
        if (baudHeard_) s += "  \"baud\": " + std::to_string(baudHeard_) + ",\n";
        if (haveWake_) {
            s += "  \"wakeup_reply\": " + hexText(wakeReply_) + ",\n";
            if (!wakeupChunks_.empty()) {
                s += "  \"wakeup_chunks\": [";
                for (std::size_t i = 0; i < wakeupChunks_.size(); ++i)
                    s += (i ? ", " : "") + std::to_string(wakeupChunks_[i]);
                s += "],\n";
            }
            s += "  \"wakeup_delay_ms\": " + std::to_string(wakeupDelayMs_) + ",\n";
        } else if (address_) {
            s += "  \"wakeup_reply\": \"\",\n";  // woken, never answered
        }
    }
    // The format needs both halves; a unit that never gave them answers 00 (it stays silent
    // anyway when it never answered anything).
    s += "  \"id\": [" + hexText(id1_.empty() ? kZero : id1_) + ", " +
         hexText(id2_.empty() ? kZero : id2_) + "],\n";
    // An adapter that never heard the tester has no echo; one that did has it from the start,
    // and the stretches it missed are faults.
    const bool echo = echoHeard_ > 0 || echoMissed_ == 0;
    s += "  \"echo\": " + std::string(echo ? "true" : "false") + ",\n";
    const bool connected = anyReceived_ || !sentSomething_;
    s += "  \"connected\": " + std::string(connected ? "true" : "false") + ",\n";
    if (!turnarounds_.empty()) {
        std::vector<int64_t> t = turnarounds_;
        std::nth_element(t.begin(), t.begin() + std::ptrdiff_t(t.size() / 2), t.end());
        s += "  \"reply_delay_ms\": " + nsText(t[t.size() / 2]) + ",\n";
    }

    // The clear: requests that answered something else before it and 00 after it.
    std::vector<Bytes> zero;
    if (clearedNs_) {
        for (const auto& [request, track] : tracks_) {
            const Entry* before = nullptr;
            const Entry* after = nullptr;
            for (const Entry& e : track.entries) {
                if (e.askedNs <= *clearedNs_)
                    before = &e;
                else if (!after)
                    after = &e;
            }
            if (before && after && !track.holds(*before, std::nullopt) &&
                !track.holds(*before, kZero) && track.holds(*after, kZero))
                zero.push_back(request);
        }
    }
    s += "  \"requests\": {";
    bool first = true;
    for (const auto& [request, track] : tracks_) {
        if (!track.answered || tests_.count(request)) continue;
        const bool zeroed = std::find(zero.begin(), zero.end(), request) != zero.end();
        std::vector<const Entry*> entries;
        for (const Entry& e : track.entries)
            if (!zeroed || e.askedNs <= *clearedNs_) entries.push_back(&e);
        s += first ? "\n" : ",\n";
        first = false;
        s += "    " + hexText(request) + ": ";
        if (entries.size() == 1 && entries[0]->size != kSilent) {
            s += hexText(*track.answer(*entries[0]));
            continue;
        }
        s += "{\"timed\": [";
        int64_t lastUs = -1;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const int64_t us = std::max((entries[i]->fromNs - partStartNs_) / 1000, lastUs + 1);
            lastUs = us;
            if (i) s += i % 8 == 0 ? ",\n      " : ", ";
            s += '[';
            s += msText(us);
            s += ", ";
            if (entries[i]->size != kSilent) {
                s += '"';
                appendHex(s, track.bytes.data() + entries[i]->from, entries[i]->size);
                s += '"';
            } else {
                s += "null";
            }
            s += ']';
        }
        s += "]}";
    }
    s += first ? "},\n" : "\n  },\n";
    if (clearedNs_) {
        s += "  \"clear\": {\"command\": [\"FE\", \"FF\"], \"zero\": [";
        for (std::size_t i = 0; i < zero.size(); ++i) s += (i ? ", " : "") + hexText(zero[i]);
        s += "]},\n";
    }
    s += "  \"tests\": {";
    first = true;
    for (const auto& [request, test] : tests_) {
        s += std::string(first ? "" : ", ") + hexText(request) +
             ": {\"reply\": " + hexText(test.reply) +
             ", \"running\": " + std::to_string(test.running) + "}";
        first = false;
    }
    s += "},\n";
    if (sci && baudHeard_) s += "  \"sci\": {\"baud\": " + std::to_string(baudHeard_) + "},\n";

    std::vector<Fault> faults;
    faults.reserve(faults_.size() + 2);
    for (const Fault& f : faults_) faults.push_back(inPart(f));
    if (echo && echoOffFromNs_) {  // a stretch without echo still going on lasts for good
        Fault f;
        f.kind = Fault::Kind::EchoOff;
        f.atMs = *echoOffFromNs_ / kNsPerMs;
        f.forMs = kForeverMs;
        faults.push_back(inPart(f));
    }
    if (!everAnswered_ && connected && sentSomething_) {
        Fault f;  // a unit that never answered: silent for good
        f.kind = Fault::Kind::Silence;
        f.forMs = kForeverMs;
        faults.push_back(f);
    } else if (silentFromNs_ && (silentWake_ || nowNs_ - *silentFromNs_ > silenceLimitNs())) {
        faults.push_back(inPart(silence(*silentFromNs_, std::nullopt)));
    }
    std::stable_sort(faults.begin(), faults.end(),
                     [](const Fault& a, const Fault& b) { return a.atMs < b.atMs; });
    s += "  \"faults\": [";
    for (std::size_t i = 0; i < faults.size(); ++i) {
        const Fault& f = faults[i];
        s += std::string(i ? "," : "") + "\n    {\"at_ms\": " + std::to_string(f.atMs) + ", ";
        switch (f.kind) {
            case Fault::Kind::Noise:
                s += "\"noise\": " + hexText(f.noise);
                if (f.forMs > 0) s += ", \"repeat_ms\": " + std::to_string(f.forMs);
                break;
            case Fault::Kind::Unplug:
                s += "\"unplug\": true";
                break;
            case Fault::Kind::EchoOff:
                s += "\"echo_off_ms\": " + std::to_string(f.forMs);
                break;
            default:
                s += "\"silence_ms\": " + std::to_string(f.forMs);
                break;
        }
        s += "}";
    }
    s += faults.empty() ? "]\n}\n" : "\n  ]\n}\n";
    textSize_ = s.size();
    return s;
}

}  // namespace darvex

#pragma once
// What a session saw of its control unit, turned into a scenario the virtual ECU plays
// (docs/scenario-format.md). It is fed what happens on the port, in order, each with the
// session's time in nanoseconds; it keeps only what the scenario needs, so that an hour of
// polling stays a few megabytes, and gives the scenario text at any moment.
//
// How the line is read:
// - the 5 bit/s address byte from the break edges; each released break brings back one 00;
// - a request is what the tester writes at one moment (bytes within kGroupNs of each other,
//   no reception between them); what comes back first is its echo (when the adapter hears the
//   tester), then its answer: the next reception and any that follow it back to back;
// - receptions outside an exchange are noise; a port that fails while open, or closes its
//   dead handle and then reports the loss (as the serial port does), is an unplug;
// - the echo is the adapter's from the start; each run of requests whose echo did not come
//   back as sent, up to the next one that did, is a stretch without it (`echo_off_ms`);
// - a run of stimuli (wake-ups, requests the unit has answered before) without answer that
//   lasts longer than the session's time-out, or holds a wake-up, is a silence; a request it
//   has never answered is one it does not know.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "protocol/bytes.h"
#include "sim/address_decoder.h"
#include "sim/scenario.h"

namespace darvex {

struct RecordingMeta {
    std::string recordedAt;  // UTC, ISO 8601
    std::string program;     // "darvex 1.0.0"
};

class Recording {
public:
    static constexpr int64_t kGroupNs = 200000;  // writes closer than this are one request
    // A silence still going on when the recording ends lasts for ever (within the format).
    static constexpr int64_t kForeverMs = 1000000000000LL;

    explicit Recording(UnitFamily unit = kEngine) : unit_(unit) {}

    // What the port did; `ns` is the session's time, in any origin, never going back.
    void opened(int64_t ns, int baud);
    void closed(int64_t ns);
    void baudChanged(int64_t ns, int baud);
    void breakChanged(int64_t ns, bool on);
    void wrote(int64_t ns, uint8_t byte);
    void received(int64_t ns, const Bytes& bytes);
    // A failure of the open port: a vanished device (`unplug`) or another error.
    void failed(int64_t ns, bool unplug);
    // The end: a request still waiting for its answer since less than half a second is left
    // out (its answer may have been on the way); the rest is taken as it stands.
    void finish(int64_t ns);

    // The scenario as recorded so far: always a valid one.
    std::string scenarioText(const RecordingMeta& meta) const;
    // At least the size of scenarioText (with a meta of ordinary length) after one more event
    // of the port, however much it brings: a recording of any length is cut into parts (of at
    // most kScenarioMaxBytes) before it grows past one.
    std::size_t sizeBound() const { return kFixedText + sizeBound_; }
    // Begins a new part at the current moment: a scenario of its own from here, with what is
    // known of the unit (wake-up, identifier, tests, each request's answer as it stands now)
    // and what happens from now on, its times counted from here. Earlier answers and faults
    // are dropped, so that a part costs the same memory as the last.
    void startPart();
    // Whether anything has been recorded since the part began.
    bool partHasNews() const { return sizeBound_ > partBaseBound_; }
    // The identifier halves as hexadecimal text, empty before identification.
    std::string identifier() const;

private:
    // A change of a request's answer. The answers are kept one after the other in the track's
    // `bytes`, not each in a heap object of its own, so that millions of changes cost little
    // more than their text.
    static constexpr uint32_t kSilent = UINT32_MAX;
    struct Entry {
        int64_t askedNs;  // the request that first got this answer
        int64_t fromNs;   // the answer holds from here (between that request and the one before)
        uint32_t from;    // the answer's place in the track's bytes
        uint32_t size;    // kSilent: no answer
    };
    struct Track {
        std::vector<Entry> entries;  // one per change
        Bytes bytes;
        int64_t lastAskedNs = 0;
        bool answered = false;
        std::optional<Bytes> answer(const Entry& e) const;
        bool holds(const Entry& e, const std::optional<Bytes>& answer) const;
    };
    struct Test {
        Bytes reply;
        int running = 0;
    };

    int64_t rel(int64_t ns);
    void pollDecoder();
    void closeWake();
    // `cutShort`: the port closed or the recording ended while the request was waiting.
    void closeExchange(bool cutShort = false);
    // A request without answer counts once the line has gone on after it: the last one
    // before the end may only have been cut off.
    void commitUnanswered();
    void stimulusFor(const Bytes& request, int64_t atNs, std::optional<int64_t> answerEndNs);
    // A request or wake-up at `ns`; `answerEndNs`: when its answer had arrived, if it had one.
    void stimulus(int64_t ns, std::optional<int64_t> answerEndNs, bool wake);
    void noise(int64_t ns, const Bytes& bytes);
    // The first reception after the request at `requestNs` began with its echo, or not.
    void echoChecked(bool heard, int64_t requestNs);
    void addSilence(int64_t fromNs, int64_t toNs);
    // A silence from `fromNs` to the next answered stimulus (nothing: for ever).
    Fault silence(int64_t fromNs, std::optional<int64_t> toNs) const;
    // A silence shorter than the session's time-out is the unit not knowing a request.
    int64_t silenceLimitNs() const { return Profile(unit_).replyTimeoutMs * 1000000LL; }
    void noteRequest(const Bytes& request, const std::optional<Bytes>& answer, int64_t atNs);
    void addEntry(Track& track, int64_t askedNs, int64_t fromNs,
                  const std::optional<Bytes>& answer);
    void addFault(Fault f);
    static std::size_t testText(const Bytes& request);

    UnitFamily unit_;
    bool everOpened_ = false;
    bool open_ = false;
    int64_t originNs_ = 0;
    int64_t nowNs_ = 0;  // since the first opening
    int baud_ = 0;
    bool anyReceived_ = false;
    bool sentSomething_ = false;  // a byte or a released break
    bool unplugged_ = false;
    std::optional<int64_t> closedNs_;  // the port's last close, while it stays closed

    AddressDecoder decoder_;
    bool breakOn_ = false;
    int breakZeros_ = 0;  // released breaks whose 00 has not come back yet
    int64_t lastReleaseNs_ = 0;

    // The wake-up being answered: from the end of its address byte to the first request.
    bool waking_ = false;
    int64_t frameEndNs_ = 0;
    uint8_t frameByte_ = 0;
    int frameBaud_ = 0;
    Bytes wakeGot_;
    std::vector<int> wakeChunks_;
    int64_t wakeFirstNs_ = 0;
    int64_t wakeLastNs_ = 0;

    // The wake-up as the unit answered it first.
    std::optional<uint8_t> address_;
    bool haveWake_ = false;
    Bytes wakeReply_;
    std::vector<int> wakeupChunks_;
    int64_t wakeupDelayMs_ = 20;
    int baudHeard_ = 0;  // the rate the unit answered at

    // The request being written or answered.
    bool inRequest_ = false;
    Bytes request_;
    int64_t requestNs_ = 0;
    int64_t lastWriteNs_ = 0;
    int requestBaud_ = 0;
    bool receivedSinceWrite_ = false;
    Bytes echoLeft_;
    bool echoChecked_ = false;
    Bytes answer_;
    int64_t answerLastNs_ = 0;
    bool answerClosed_ = false;

    struct Unanswered {
        Bytes request;
        int64_t atNs;
    };
    std::optional<Unanswered> unanswered_;

    int echoHeard_ = 0;
    int echoMissed_ = 0;
    std::optional<int64_t> echoOffFromNs_;  // the first request of a stretch without echo
    std::vector<int64_t> turnarounds_;      // the first ones, for the unit's reply delay

    Bytes id1_, id2_;
    bool identifiedSinceWake_ = false;
    Bytes previous_;  // the request before, keep-alives passed over (for the clear)
    std::optional<int64_t> clearedNs_;

    std::map<Bytes, Track> tracks_;
    std::map<Bytes, Test> tests_;
    std::optional<Bytes> testCandidate_;  // answered 00: a test if continuation requests follow
    Test testNow_;

    bool everAnswered_ = false;
    std::optional<int64_t>
        silentFromNs_;  // the first stimulus without answer since the last answer
    bool silentWake_ = false;
    int64_t lastAnswerNs_ = 0;
    std::vector<Fault> faults_;         // noise, silences and the unplug, in the order met
    int noiseRun_ = 0;                  // noise faults in the run the last one belongs to
    mutable std::size_t textSize_ = 0;  // of the last text, to reserve the next one

    // The most the text spends besides its lists of requests, tests and faults (its keys, the
    // wake-up, the identifier, meta texts of ordinary length), and the most that one event of
    // the port adds to the lists (a few answers, a noise fault).
    static constexpr std::size_t kFixedText = 8192 + 4096;
    void addBound(std::size_t bytes) { sizeBound_ += bytes; }
    // A fault of this part with its time counted from the part's beginning (a silence begun
    // before it cut there).
    Fault inPart(Fault f) const;
    int64_t partStartNs_ = 0;  // since the first opening
    std::size_t sizeBound_ = 0;
    std::size_t partBaseBound_ = 0;
};

}  // namespace darvex

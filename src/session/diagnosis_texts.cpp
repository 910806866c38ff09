/*
 * Renders a diagnosis as text and as keys. Each stage, clue and check maps to an
 * English-and-Russian message pair or to a fixed lowercase key. CheckLine joins a clue with its
 * check, and SeenLines turns a DiagnosisSeen into ordered lines of facts. Texts are chosen by
 * StringTranslate or formatted by Say for the given language, while the keys stay the same
 * whatever the language.
 */
#include "session/diagnosis_texts.h"

#include <cstdio>

#include "protocol/unit_family.h"

namespace darvex {

namespace {
// Every message is a function-local static, built once on the first call, so the returned
// reference stays valid for the rest of the program.
const Msg& ClueMessage(Clue clue) {
    static const Msg kPortFailed{"the port failed before the session could begin",
                                 "порт отказал до начала сеанса"};
    static const Msg kPortLost{"the port went away during the session",
                               "порт пропал во время сеанса"};
    static const Msg kNoEcho{"no echo of our own bytes: the adapter is not on the line",
                             "нет эха наших байтов: адаптер не на линии"};
    static const Msg kEchoOnly{"our own bytes came back, the unit said nothing",
                               "наши байты вернулись, блок не ответил"};
    static const Msg kBreakEchoOnly{
        "only our address byte's own echo (00) came back, the unit said nothing",
        "вернулось только эхо нашего байта адреса (00), блок не ответил"};
    static const Msg kStopped{"the unit answered, then fell silent",
                              "блок отвечал, затем замолчал"};
    static const Msg kEarly{"bytes on the line before the unit was addressed",
                            "байты на линии до обращения к блоку"};
    static const Msg kSpoiled{"bytes we did not send came where our echo belonged",
                              "вместо эха наших байтов пришли чужие байты"};
    static const Msg kNoKey{"the wake-up answer came without its key byte 55",
                            "ответ на пробуждение без ключевого байта 55"};
    static const Msg kLength{"the wake-up answer had the wrong length",
                             "ответ на пробуждение неверной длины"};
    static const Msg kUnknownId{"the identifier is not among the known units",
                                "идентификатор не найден среди известных блоков"};
    static const Msg kQuiet{"bytes on the line while it should be quiet",
                            "байты на линии, когда она должна молчать"};
    // The switch lists every Clue, so a new Clue needs a case here or it gets the fallback below.
    switch (clue) {
        case Clue::PortFailed:
            return kPortFailed;
        case Clue::PortLost:
            return kPortLost;
        case Clue::NoEcho:
            return kNoEcho;
        case Clue::EchoOnly:
            return kEchoOnly;
        case Clue::BreakEchoOnly:
            return kBreakEchoOnly;
        case Clue::AnswersStopped:
            return kStopped;
        case Clue::EarlyBytes:
            return kEarly;
        case Clue::SpoiledEcho:
            return kSpoiled;
        case Clue::NoKeyByte:
            return kNoKey;
        case Clue::AnswerLength:
            return kLength;
        case Clue::UnknownId:
            return kUnknownId;
        case Clue::QuietLineBusy:
            return kQuiet;
    }
    // Reached only for a value outside the enum; it falls back to the first message rather than
    // returning nothing.
    return kPortFailed;
}

const Msg& CheckMessage(CheckId id) {
    static const Msg kPort{"check that the right port is chosen",
                           "проверьте, что выбран нужный порт"};
    static const Msg kAdapter{"check that the adapter is in the diagnostic socket and powered",
                              "проверьте, что адаптер вставлен в диагностический разъём и запитан"};
    static const Msg kIgnition{"check that the ignition is on",
                               "проверьте, что зажигание включено"};
    static const Msg kFamily{"check the unit family chosen", "проверьте выбранный тип блока"};
    static const Msg kEnable{
        "on cars that need it, check that the diagnostic-enable pin is "
        "connected",
        "на машинах, где это нужно, проверьте, что вывод включения "
        "диагностики подключён"};
    static const Msg kPin7{"with a pin-7 adapter, check that the pin is switched",
                           "у адаптера с 7-м выводом проверьте, что вывод переключён"};
    static const Msg kOther{"check that no other tester is on the line",
                            "проверьте, что к линии не подключён другой тестер"};
    static const Msg kSciRate{"check the rate chosen for the SCI unit",
                              "проверьте скорость, выбранную для блока SCI"};
    switch (id) {
        case CheckId::Port:
            return kPort;
        case CheckId::Adapter:
            return kAdapter;
        case CheckId::Ignition:
            return kIgnition;
        case CheckId::Family:
            return kFamily;
        case CheckId::EnablePin:
            return kEnable;
        case CheckId::Pin7:
            return kPin7;
        case CheckId::OtherTester:
            return kOther;
        case CheckId::SciRate:
            return kSciRate;
    }
    return kPort;
}

// Writes bytes as two-digit uppercase hex separated by single spaces, so {0x00, 0x55, 0x01} gives
// "00 55 01". An empty input gives an empty string.
std::string Hex(const Bytes& bytes) {
    std::string s;
    // Four chars hold a space, two digits and the terminating zero.
    char buf[4];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, s.empty() ? "%02X" : " %02X", b);
        s += buf;
    }
    return s;
}

}  // namespace

// Stage names read as the link that failed, for example "the wake-up answer".
const Msg& DiagnosisStageMessage(DiagnosisStage stage) {
    static const Msg kPort{"the port", "порт"};
    static const Msg kEcho{"the adapter's echo", "эхо адаптера"};
    static const Msg kAnswer{"the wake-up answer", "ответ на пробуждение"};
    static const Msg kId{"the identifier", "идентификатор"};
    static const Msg kData{"the data", "данные"};
    switch (stage) {
        case DiagnosisStage::Port:
            return kPort;
        case DiagnosisStage::Echo:
            return kEcho;
        case DiagnosisStage::WakeupAnswer:
            return kAnswer;
        case DiagnosisStage::Identifier:
            return kId;
        case DiagnosisStage::Data:
            return kData;
    }
    return kPort;
}

// Keys that do not depend on the language, with an empty string for a value outside the enum.
const char* StageKey(DiagnosisStage stage) {
    switch (stage) {
        case DiagnosisStage::Port:
            return "port";
        case DiagnosisStage::Echo:
            return "echo";
        case DiagnosisStage::WakeupAnswer:
            return "wakeup_answer";
        case DiagnosisStage::Identifier:
            return "identifier";
        case DiagnosisStage::Data:
            return "data";
    }
    return "";
}

const char* CheckKey(CheckId id) {
    switch (id) {
        case CheckId::Port:
            return "port";
        case CheckId::Adapter:
            return "adapter";
        case CheckId::Ignition:
            return "ignition";
        case CheckId::Family:
            return "family";
        case CheckId::EnablePin:
            return "enable_pin";
        case CheckId::Pin7:
            return "pin7";
        case CheckId::OtherTester:
            return "other_tester";
        case CheckId::SciRate:
            return "sci_rate";
    }
    return "";
}

// The clue comes first, then its check, for example "our own bytes came back, the unit said
// nothing; check that the ignition is on".
std::string CheckLine(const DiagnosisCheck& check, const std::string& language) {
    return StringTranslate(language, ClueMessage(check.clue)) + "; " +
           StringTranslate(language, CheckMessage(check.id));
}

// Lines follow a fixed order: port, family, address byte, byte counts, spoiled echoes, early
// bytes, first-byte time, rate and silence, wake-up answer, identifier. The port, byte-count and
// rate lines always appear; the others appear only when their fact was seen.
std::vector<std::string> SeenLines(const DiagnosisSeen& s, const std::string& language) {
    // Each message marks with %s where values go, and the values are passed as strings in that
    // order.
    static const Msg kPort{"port %s: %s", "порт %s: %s"};
    static const Msg kOpen{"open", "открыт"};
    static const Msg kClosed{"closed", "закрыт"};
    static const Msg kFamily{"unit family tried: %s at %s bit/s", "тип блока: %s на %s бит/с"};
    static const Msg kAddress{"the 5 bit/s address byte went out",
                              "байт адреса на 5 бит/с передан"};
    static const Msg kBytes{
        "bytes of our requests sent: %s; bytes received: %s, of them our requests' echo: %s",
        "байтов запросов передано: %s; байтов принято: %s, из них эхо запросов: %s"};
    static const Msg kSpoiled{"receptions with other bytes in place of our echo: %s",
                              "приёмов с чужими байтами вместо эха: %s"};
    static const Msg kEarly{"bytes before the address byte ended: %s",
                            "байтов до конца байта адреса: %s"};
    static const Msg kFirst{"first byte %s ms after the address byte",
                            "первый байт через %s мс после байта адреса"};
    static const Msg kRate{"bytes came at %s per second; the line was silent for the last %s ms",
                           "байты шли со скоростью %s в секунду; последние %s мс линия молчала"};
    static const Msg kAnswer{"wake-up answer: %s (bytes: %s of %s)",
                             "ответ на пробуждение: %s (байтов: %s из %s)"};
    static const Msg kNoAnswer{"no wake-up answer", "ответа на пробуждение нет"};
    static const Msg kId{"identifier: %s", "идентификатор: %s"};
    static const Msg kKnown{"a known unit", "известный блок"};
    // Every number goes through one decimal formatter; int fields widen to int64_t on the way in.
    const auto n = [](int64_t v) { return std::to_string(v); };
    std::vector<std::string> out;
    out.push_back(
        Say(language, kPort, {s.port, StringTranslate(language, s.portOpen ? kOpen : kClosed)}));
    // A family outside the known range, including -1 for none, gives no family line.
    if (s.family >= 0 && s.family < kUnitFamilies)
        out.push_back(Say(language, kFamily, {UnitFamilyName(UnitFamily(s.family)), n(s.baud)}));
    if (s.addressSent) out.push_back(StringTranslate(language, kAddress));
    // echoBytes is part of bytesReceived, not added to it.
    out.push_back(Say(language, kBytes, {n(s.bytesSent), n(s.bytesReceived), n(s.echoBytes)}));
    if (s.spoiledEchoes > 0) out.push_back(Say(language, kSpoiled, {n(s.spoiledEchoes)}));
    if (s.earlyBytes > 0) out.push_back(Say(language, kEarly, {n(s.earlyBytes)}));
    if (s.firstByteMs >= 0) out.push_back(Say(language, kFirst, {n(s.firstByteMs)}));
    out.push_back(Say(language, kRate, {n(s.bytesPerSecond), n(s.silentMs)}));
    // The answer line appears only for families with an expected answer length. It shows the hex
    // bytes and how many came against that length, so 00 55 01 against a length of 4 reads "00 55
    // 01 (bytes: 3 of 4)".
    if (s.answerLength > 0) {
        if (s.wakeupAnswer.empty())
            out.push_back(StringTranslate(language, kNoAnswer));
        else
            out.push_back(
                Say(language, kAnswer,
                    {Hex(s.wakeupAnswer), n(int64_t(s.wakeupAnswer.size())), n(s.answerLength)}));
    }
    // For a known unit, " (a known unit)" is appended after the formatted identifier line, outside
    // the message itself.
    if (!s.identifier.empty())
        out.push_back(Say(language, kId, {s.identifier}) +
                      (s.identified ? " (" + StringTranslate(language, kKnown) + ")" : ""));
    return out;
}

}  // namespace darvex

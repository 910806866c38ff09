/*
 * Extends the msg catalogue with the English/Russian texts of a capture: the plan shown before it,
 * the question asking to start it, its progress and stop, and the lines of the summary file
 * written beside the scenario. Every placeholder here is %s, so counts and byte ranges reach Say
 * already turned into text.
 */
#pragma once
// The texts of capturing an unknown unit (a scan of its request bytes), for both front ends.

#include "messages/messages.h"

namespace darvex::msg {

// The plan: "requests 00-BF: 192 bytes, at most 31 s".
inline constexpr Msg ScanPlanLine{"requests %s: %s bytes, at most %s s",
                                  "запросы %s: байтов — %s, не более %s с"};
inline constexpr Msg ScanSkipped{"skipped as actuator tests: %s",
                                 "пропущены как тесты исполнительных механизмов: %s"};
inline constexpr Msg ScanNeverSent{
    "Never sent: C0-FF, and FE and FF outside the identification.",
    "Никогда не отправляются: C0-FF, а также FE и FF вне идентификации."};
// One %s, the family's name, which the sentence reads as an adjective before "units".
inline constexpr Msg ScanUnknownFamily{
    "Nothing is known of the request bytes of %s units: the capture asks every byte of the "
    "range, and the unit may react to some of them.",
    "О байтах запросов блоков %s ничего не известно: захват опрашивает каждый байт диапазона, "
    "и блок может отреагировать на некоторые из них."};
inline constexpr Msg ScanFamilyRefused{"A capture runs for the engine, transmission or ABS unit",
                                       "Захват выполняется для блока двигателя, АКПП или ABS"};
// The window's offer and its question.
inline constexpr Msg CaptureOffer{"Capture this unit…", "Захватить этот блок…"};
inline constexpr Msg CaptureTitle{"Capture this unit", "Захват блока"};
// Two %s: what will be sent, then a line of its own between blank lines; the \n\n breaks split the
// box into three paragraphs in both languages.
inline constexpr Msg CaptureQuestion{
    "The unit is not in the database. A capture wakes it again and asks each of its request "
    "bytes once, writing the answers into a scenario file and a summary to attach to a support "
    "request.\n\nTo be sent: %s.\n%s\n\nWake the unit and capture it?",
    "Блока нет в базе данных. Захват снова пробуждает его и один раз опрашивает каждый байт "
    "запроса, записывая ответы в файл сценария и сводку, которую можно приложить к обращению "
    "в поддержку.\n\nБудет отправлено: %s.\n%s\n\nПробудить блок и захватить его?"};
inline constexpr Msg CaptureFileTitle{"Save the capture", "Сохранить захват"};
// Two %s: requests done so far, then the total, e.g. "Capturing: 40 of 192 requests".
inline constexpr Msg CaptureProgress{"Capturing: %s of %s requests", "Захват: %s из %s запросов"};
inline constexpr Msg CaptureStop{"Stop", "Остановить"};
inline constexpr Msg CaptureSaved{"Saved: ", "Сохранено: "};
inline constexpr Msg CaptureStopped{"The capture was stopped; the files keep what was asked",
                                    "Захват остановлен; файлы содержат то, что успели опросить"};
// The summary beside the scenario.
inline constexpr Msg SummaryTitle{"Darvex capture of an unknown unit",
                                  "Захват неизвестного блока Darvex"};
inline constexpr Msg SummaryScenario{"Scenario: %s", "Сценарий: %s"};
inline constexpr Msg SummaryUnit{"Unit family: %s", "Семейство блоков: %s"};
inline constexpr Msg SummaryId{"Identifier: %s", "Идентификатор: %s"};
inline constexpr Msg SummaryIdKnown{"(in the database)", "(есть в базе данных)"};
inline constexpr Msg SummaryIdUnknown{"(not in the database)", "(нет в базе данных)"};
inline constexpr Msg SummaryWakeup{"Wake-up answer: %s", "Ответ на пробуждение: %s"};
inline constexpr Msg SummaryPlan{"Asked: %s", "Опрошено: %s"};
// Two %s: the requests that answered, then all that were asked, e.g. "Answered: 150 of 192
// requests asked".
inline constexpr Msg SummaryAnswered{"Answered: %s of %s requests asked",
                                     "Ответили: %s из %s заданных запросов"};
inline constexpr Msg SummaryComplete{"The capture is complete.", "Захват завершён."};
inline constexpr Msg SummaryIncomplete{
    "The capture ended early; the files keep what was asked until then.",
    "Захват прерван; файлы содержат то, что было опрошено до этого."};
inline constexpr Msg SummaryAnswers{"Answers (request: answer):", "Ответы (запрос: ответ):"};
inline constexpr Msg SummaryUnanswered{"No answer: %s", "Без ответа: %s"};
// No placeholder, so it can itself fill the %s of a line such as SummaryUnanswered.
inline constexpr Msg SummaryNone{"none", "нет"};

}  // namespace darvex::msg

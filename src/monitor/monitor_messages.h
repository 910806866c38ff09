/*
 * Holds the monitor's messages as English and Russian patterns whose "%s" marks Say fills in
 * order, and the Refusal that carries one of them with its arguments. A Refusal without a message
 * means the input was accepted: checks return an empty one on success and callers test it as a
 * bool. Its text is built only when asked for, in the language chosen then, so a stored refusal
 * can be shown again after the language changes.
 */
#pragma once
// The texts of alarms, conditions, derived channels and the monitor settings, as English/Russian
// pairs, and a refusal that says what is wrong and where in either language.

#include <string>
#include <vector>

#include "messages/messages.h"

namespace darvex {

namespace msg {
// Conditions take the condition's own text first; the bad channel or value, where the pattern has
// a second mark, comes next.
inline constexpr Msg ConditionNoSign{"Condition %s: write NUM>VALUE or NUM<VALUE (21>6000)",
                                     "Условие %s: пишите NUM>VALUE или NUM<VALUE (21>6000)"};
inline constexpr Msg ConditionBadChannel{
    "Condition %s: %s before the sign is neither a parameter number nor a derived channel's name",
    "Условие %s: %s перед знаком не номер параметра и не имя вычисляемого канала"};
inline constexpr Msg ConditionBadValue{"Condition %s: %s after the sign is not a number",
                                       "Условие %s: %s после знака не число"};
inline constexpr Msg ConditionNotLogged{
    "Condition %s: %s is neither a logged parameter nor a derived channel",
    "Условие %s: %s не записываемый параметр и не вычисляемый канал"};
// The first argument names where the limit belongs and the second is the offending text;
// LimitsCrossed takes the low and then the high limit after it.
inline constexpr Msg LimitNotNumber{"%s: the limit %s is not a number", "%s: граница %s не число"};
inline constexpr Msg LimitsCrossed{"%s: the low limit %s is above the high limit %s",
                                   "%s: нижняя граница %s выше верхней %s"};
// Covers both a number outside 1 to 10 and a fraction, such as 2.5.
inline constexpr Msg PriorityOutOfRange{"%s: the priority %s is not a whole number from 1 to 10",
                                        "%s: приоритет %s не целое число от 1 до 10"};
inline constexpr Msg AlarmOnBits{"%s is a bit parameter: it has no limits",
                                 "%s - битовый параметр: границ у него нет"};
// Only "%s" is replaced, so the "%" in "[%]" is printed as it stands.
inline constexpr Msg DerivedBadDefinition{
    "Derived channel %s: write NAME[UNIT]=FORMULA (Duty[%]=P12*P1/1200)",
    "Вычисляемый канал %s: пишите ИМЯ[ЕДИНИЦА]=ФОРМУЛА (Duty[%]=P12*P1/1200)"};
inline constexpr Msg DerivedNameClash{"Derived channel %s: a parameter has this name",
                                      "Вычисляемый канал %s: так называется параметр"};
inline constexpr Msg DerivedNameTwice{"Derived channel %s is defined twice",
                                      "Вычисляемый канал %s задан дважды"};
inline constexpr Msg DerivedNoFormula{"Derived channel %s has no formula",
                                      "У вычисляемого канала %s нет формулы"};
inline constexpr Msg DerivedMinNotNumber{"Derived channel %s: the minimum %s is not a number",
                                         "Вычисляемый канал %s: минимум %s не число"};
inline constexpr Msg DerivedMaxNotNumber{"Derived channel %s: the maximum %s is not a number",
                                         "Вычисляемый канал %s: максимум %s не число"};
// Three arguments: the channel's name, the minimum and the maximum, in that order.
inline constexpr Msg DerivedRangeEmpty{
    "Derived channel %s: the minimum %s is not below the maximum %s",
    "Вычисляемый канал %s: минимум %s не меньше максимума %s"};
// These two have no marks; their counts are written into the text and match kDerivedCapacity and
// the graph's 20 channels.
inline constexpr Msg DerivedTooMany{"No more than 10 derived channels",
                                    "Не более 10 вычисляемых каналов"};
inline constexpr Msg GraphFull{"The graph shows at most 20 channels, derived channels included",
                               "График показывает не более 20 каналов, вычисляемые включительно"};
// Three arguments: the channel, the formula and the parser's own reason.
inline constexpr Msg DerivedSyntax{"Derived channel %s: the formula %s cannot be read: %s",
                                   "Вычисляемый канал %s: формулу %s невозможно прочесть: %s"};
inline constexpr Msg DerivedNotPolled{"Derived channel %s: %s is not a polled parameter",
                                      "Вычисляемый канал %s: %s не опрашиваемый параметр"};
// Says a formula gave no finite value, such as infinity or NaN.
inline constexpr Msg DerivedNoValue{
    "Derived channel %s: the formula %s has no finite value (a division by zero?)",
    "Вычисляемый канал %s: у формулы %s нет конечного значения (деление на ноль?)"};
// Three arguments: the file, the reason it could not be read, and the name it was kept under.
inline constexpr Msg MonitorFileBad{
    "The monitor settings %s cannot be read (%s); they are kept as %s, alarms, priorities and "
    "derived channels start empty",
    "Настройки наблюдения %s невозможно прочесть (%s); они сохранены как %s, тревоги, "
    "приоритеты и вычисляемые каналы начинаются пустыми"};
inline constexpr Msg MonitorEntryBad{"The monitor settings %s: %s; this entry is left out",
                                     "Настройки наблюдения %s: %s; эта запись пропущена"};
inline constexpr Msg SoundNotSwitch{"\"sound\" is %s, neither true nor false",
                                    "\"sound\" - %s, не true и не false"};
inline constexpr Msg NotParameterNumber{"%s is not a parameter number", "%s не номер параметра"};
inline constexpr Msg ParameterLabel{"parameter %s", "параметр %s"};
// Three marks each, filled in order.
inline constexpr Msg AlarmAbove{"Alarm: %s %s is above %s", "Тревога: %s %s выше %s"};
inline constexpr Msg AlarmBelow{"Alarm: %s %s is below %s", "Тревога: %s %s ниже %s"};
}  // namespace msg

// Input refused: the text, and the arguments that say what and where.
struct Refusal {
    // Null means nothing was refused.
    const Msg* message = nullptr;
    // Filled into the message's "%s" marks in order.
    std::vector<std::string> args;
    std::string text(const std::string& language) const {
        // An empty refusal gives an empty text rather than a pattern with blank marks.
        return message ? Say(language, *message, args) : std::string();
    }
    explicit operator bool() const { return message != nullptr; }
};

// The user's own text as a refusal quotes it.
inline std::string Quoted(const std::string& s) {
    // Marks the user's text in a message, so spaces or an empty entry are still visible.
    return "\"" + s + "\"";
}

}  // namespace darvex

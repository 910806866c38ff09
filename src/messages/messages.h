/*
 * Holds every user-facing text as a Msg pair of English and Russian literals in the msg namespace,
 * and declares the helpers that turn one into a string. A caller picks a Msg and a language code.
 * It then takes the text as it is through StringTranslate, fills a %u pattern with Format, or
 * fills %s placeholders in order through Say. Every entry is an inline constexpr aggregate of two
 * string literals, so the catalogue needs no initialisation order and each constant is one object
 * shared by every file that includes it.
 */
#pragma once
// Every text the program itself produces is an English/Russian pair; the current language
// code picks one.

#include <string>
#include <vector>

namespace darvex {

// A plain aggregate of two pointers to string literals, so it can be constexpr and copied freely;
// nothing owns or frees the texts, which live for the whole program.
struct Msg {
    const char* en;
    const char* ru;
};

// "ru" in any letter case gives the Russian text; "en", empty or anything else the English.
std::string StringTranslate(const std::string& language, const Msg& m);

// printf-style formatting of one translated pattern ("Tact: %u").
std::string Format(const std::string& pattern, unsigned long value);
// The same for a pattern whose placeholder takes text, such as one with %s, where the value goes
// in as a string rather than a number.
std::string Format(const std::string& pattern, const std::string& value);
// The translated pattern with its "%s" filled in order by `args` (a missing one left empty);
// what an argument holds is never read as a pattern.
std::string Say(const std::string& language, const Msg& m, const std::vector<std::string>& args);

namespace msg {
inline constexpr Msg Error{"Error", "Ошибка"};
inline constexpr Msg Warning{"Warning", "Внимание"};
// No placeholder: TerminalMessages::MInfo prints this word, translated, in front of each
// information text.
inline constexpr Msg Information{"Information", "Информация"};
// Both texts carry one %u, so the counter goes through the unsigned long Format: a tact of 7 reads
// "Tact: 7" in English and "Такт: 7" in Russian.
inline constexpr Msg Tact{"Tact: %u", "Такт: %u"};
inline constexpr Msg Restart{"Restart: %u", "Рестарт: %u"};
inline constexpr Msg Opened{"Opened", "Открыт"};
inline constexpr Msg Closed{"Closed", "Закрыт"};
inline constexpr Msg IdFound{"ID ECU found", "ID ECU найден"};
inline constexpr Msg IdNotFound{"ID ECU not found", "ID ECU не найден"};
inline constexpr Msg AskDeveloper{"Ask to developer to fix... Although, not need...", "Ошибка"};
inline constexpr Msg SequenceNotDefined{"Sequence of bytes is not defined",
                                        "Последовательность байт не определена"};
inline constexpr Msg NoInitProcedure{"Selected block not have procedure of the initialization",
                                     "Выбранный блок не имеет процедуры инициализации"};
inline constexpr Msg BlockDenied{"Block denied the request", "Отклонено блоком управления"};
inline constexpr Msg AdapterNotConnected{"Adapter is not connected", "Адаптер не найден"};
inline constexpr Msg InvalidLength{"The invalid length of the answer", "Неверная длина ответа"};
inline constexpr Msg WrongAnswer{"The wrong answer", "Ответ не распознан"};
inline constexpr Msg Cleared{"Cleared", "Коды сброшены"};
inline constexpr Msg NotCleared{"DTC is not cleared", "Ошибка сброса кодов ошибок"};
inline constexpr Msg NoCommunication{"No Communication", "Прервана связь с ECU"};
// One %s, filled by Say from the first argument; with no argument the text starts with " - "
// because a missing one is left empty.
inline constexpr Msg TestReset{"%s - Test reseet is competed", "%s - Сброс теста выполнен"};
inline constexpr Msg TestCompleted{"Test completed", "Тест выполнен"};
inline constexpr Msg ConnectionOk{"Connection OK!", "Соединение наступило"};
inline constexpr Msg LineNoise{"Line noise detected!", "Обнаружены помехи в линии"};
inline constexpr Msg ObdOnly{"OBD-II only", "Только по OBD-II протоколу"};
inline constexpr Msg CodeNotFound{"Code not found", "Не найден код ссылки"};
inline constexpr Msg BitmatrixCaption{"Error", "Косяк"};
inline constexpr Msg BitmatrixNotFull{"Bitmatrix DTC is not full",
                                      "Описаны не все байты для кода DTC!"};
inline constexpr Msg BitDescriptionError{"Error in the description in bit matrix",
                                         "Описаны не все биты"};
// No placeholder: the text ends in ": " so the caller appends what was wrong, and both languages
// keep that ending.
inline constexpr Msg ParameterWrong{"Parameter is wrong: ", "Неправильно задан параметр: "};
inline constexpr Msg DeleteRecord{"Do you want delete current record?", "Удалить текущую запись?"};
inline constexpr Msg UnableToWrite{"Unable to write to %s", "Невозможно записать в %s"};
// Our own refusals of input the protocol notes leave unguarded.
inline constexpr Msg NotHex{"Request is not hexadecimal: %s",
                            "Запрос не в шестнадцатеричном виде: %s"};
inline constexpr Msg ItemNotInteger{"Parameter number is not an integer: %s",
                                    "Номер параметра не является целым числом: %s"};
// The limit is written into both texts as a number, with no placeholder, so a change of the limit
// means editing both literals.
inline constexpr Msg TooManyParams{"The unit lists more than 100 parameters; the rest are left out",
                                   "Блок описывает более 100 параметров; остальные пропущены"};
inline constexpr Msg PollListFull{"No more than 20 parameters can be polled at once",
                                  "Одновременно опрашивается не более 20 параметров"};
inline constexpr Msg FormulaFailed{"The formula cannot be computed: %s",
                                   "Формулу невозможно вычислить: %s"};
inline constexpr Msg TooManyRequests{"More than 99 requests in one list: %s",
                                     "Более 99 запросов в одном списке: %s"};
inline constexpr Msg TestRunning{"A test is already running", "Тест уже выполняется"};
inline constexpr Msg TestTooManyParts{"The test has more than two requests: %s",
                                      "У теста больше двух запросов: %s"};
inline constexpr Msg ClearRunning{"The trouble codes are being cleared", "Идёт сброс кодов ошибок"};
inline constexpr Msg CalcTooLong{
    "The conversion text of the parameter %s is longer than 255 characters",
    "Текст преобразования параметра %s длиннее 255 символов"};
inline constexpr Msg TestEmpty{"The test has no request bytes", "У теста нет байтов запроса"};
inline constexpr Msg NoCodesStored{"No trouble codes stored", "Коды неисправностей не найдены"};
inline constexpr Msg NoCatalog{"The diagnostic database is not open", "База данных не открыта"};
// The %s comes first and the text continues with ".\n", so the argument is a sentence without its
// final period, and the rest goes on a line of its own.
inline constexpr Msg NoControlLine{
    "%s.\nThe port has no such control line: Start goes on without it.",
    "%s.\nУ порта нет такой линии управления: запуск продолжается без неё."};
// Access to the adapter, refused by the system.
inline constexpr Msg PortPermission{
    "You have no permission to use this port. Add yourself to the dialout group "
    "(sudo usermod -aG dialout $USER, then log out and in again) or install Darvex's udev rules "
    "(70-darvex-ftdi.rules in /etc/udev/rules.d), then plug the adapter in again.",
    "Нет прав на работу с этим портом. Добавьте пользователя в группу dialout "
    "(sudo usermod -aG dialout $USER, затем выйдите из системы и войдите снова) или установите "
    "правила udev программы Darvex (70-darvex-ftdi.rules в /etc/udev/rules.d) и подключите "
    "адаптер заново."};
// Differs from PortPermission in offering only the udev rules.
inline constexpr Msg UsbPermission{
    "You have no permission to use this USB adapter. Install Darvex's udev rules "
    "(70-darvex-ftdi.rules in /etc/udev/rules.d), then plug the adapter in again.",
    "Нет прав на работу с этим USB-адаптером. Установите правила udev программы Darvex "
    "(70-darvex-ftdi.rules в /etc/udev/rules.d) и подключите адаптер заново."};
// One %s, filled by Say with the port's name; the rest of the text tells the user what to do next.
inline constexpr Msg SerialPortNotBack{
    "The adapter's serial port %s did not come back after its pins were switched. Unplug the "
    "adapter, plug it in again and connect once more.",
    "Последовательный порт адаптера %s не появился снова после переключения выводов. "
    "Отключите адаптер, подключите его снова и повторите соединение."};
// Fast polling's rate.
inline constexpr Msg ValuesPerSecond{"Values/s: %u", "Значений/с: %u"};
// darvex-cli: --priority NUM=W (%s: the option's value as given) and the rate after a log.
inline constexpr Msg PriorityForm{
    "--priority %s: give NUM=W, a logged parameter's number and its priority from 1 to 10",
    "--priority %s: укажите НОМЕР=ВЕС, номер записываемого параметра и его приоритет от 1 до 10"};
// One %s, the option's value as given, as in every --priority text that has one.
inline constexpr Msg PriorityRange{
    "--priority %s: the priority must be a whole number from 1 to 10",
    "--priority %s: приоритет должен быть целым числом от 1 до 10"};
// Two %s, filled in order: Say(lang, PriorityNotLogged, {"21=5", "21"}) gives "--priority 21=5:
// parameter 21 is not among the parameters of log".
inline constexpr Msg PriorityNotLogged{
    "--priority %s: parameter %s is not among the parameters of log",
    "--priority %s: параметра %s нет среди параметров команды log"};
// Same two arguments as PriorityNotLogged: the option's value, then the parameter number it names
// twice.
inline constexpr Msg PriorityTwice{"--priority %s: parameter %s has a priority already",
                                   "--priority %s: у параметра %s приоритет уже задан"};
inline constexpr Msg PriorityWithLog{"--priority goes with log",
                                     "--priority применяется только с командой log"};
inline constexpr Msg PriorityWithFast{
    "--priority orders fast polling: add --fast (the schedule without it asks every parameter "
    "in turn)",
    "--priority задаёт порядок быстрого опроса: добавьте --fast (без него параметры "
    "опрашиваются по очереди)"};
// The rate is filled through %s, not %u, so the caller formats the number itself and can give it a
// fraction.
inline constexpr Msg RateLine{"values per second: %s", "значений в секунду: %s"};
}  // namespace msg

}  // namespace darvex

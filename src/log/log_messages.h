/*
 * Declares LogText and the log reader's message pairs, each Msg holding English text and then
 * Russian. Messages about a file take its name as %1. AtLine and OfFile put a file, and for AtLine
 * a line, in front of a reason given as their last argument.
 */
#pragma once
// The log reader's texts, English and Russian together. %1, %2, ... are filled in order
// (LogText); every message about a file starts with the file and, where there is one, the line.

#include <initializer_list>
#include <string>

#include "messages/messages.h"

namespace darvex {

// `m` in `language` ("ru" or else English) with %1, %2, ... replaced by `args`.
std::string LogText(const std::string& language, const Msg& m,
                    std::initializer_list<std::string> args);

namespace logmsg {
inline constexpr Msg AtLine{"%1: line %2: %3", "%1: строка %2: %3"};
inline constexpr Msg OfFile{"%1: %2", "%1: %2"};
inline constexpr Msg Empty{"it is empty", "файл пуст"};
inline constexpr Msg NoRowRead{"no row could be read (%1)", "ни одна строка не прочитана (%1)"};
inline constexpr Msg HeaderOnly{"it has a header but no rows",
                                "в нём есть заголовок, но нет строк"};
inline constexpr Msg Unfinished{"an unfinished last row", "последняя строка не окончена"};
// Both counts are passed as text: {"5", "7"} gives "5 cells where the header has 7".
inline constexpr Msg CellCount{"%1 cells where the header has %2",
                               "ячеек: %1, а в заголовке их %2"};
inline constexpr Msg TimeNoNumber{"the time %1 is no number", "время %1 не является числом"};
inline constexpr Msg TimeBack{"the time goes back", "время идёт назад"};
inline constexpr Msg TooManyRows{"it has more than %1 rows", "в нём более %1 строк"};
inline constexpr Msg Binary{"it is not a CSV file (it holds binary data)",
                            "это не файл CSV (в нём двоичные данные)"};
inline constexpr Msg NoColumns{
    "it is not a CSV log: its first line has no columns separated by \",\", \";\" or a tab",
    "это не журнал CSV: в его первой строке нет столбцов, разделённых \",\", \";\" или "
    "табуляцией"};
inline constexpr Msg NoTimeColumn{"its first column %1 is no time column",
                                  "его первый столбец %1 не является столбцом времени"};
// The description's name is %1 with .meta.json appended.
inline constexpr Msg SidecarMismatch{
    "the description %1.meta.json does not match the log's columns; it was ignored",
    "описание %1.meta.json не соответствует столбцам журнала и не учтено"};
// The English text is only the file and the reason; the Russian one adds that the file does not
// open and puts the reason in brackets.
inline constexpr Msg CannotOpen{"%1: %2", "%1: файл не открывается (%2)"};
inline constexpr Msg NotAFile{"%1: it is not a file", "%1: это не файл"};
inline constexpr Msg GigaBytes{"%1 GB", "%1 ГБ"};
inline constexpr Msg TooLarge{"%1: it is %2; logs over 2 GB are not read",
                              "%1: его размер %2; журналы больше 2 ГБ не читаются"};
// Takes four arguments in order: file, size text, estimated rows in millions, and the limit in
// millions.
inline constexpr Msg TooManyRowsAhead{
    "%1: it is %2 of about %3 million rows; logs of over %4 million rows are not read",
    "%1: его размер %2, около %3 млн строк; журналы более %4 млн строк не читаются"};
inline constexpr Msg LongLine{"it is not a CSV log (a line of over 16 MB)",
                              "это не журнал CSV (строка длиннее 16 МБ)"};
// ReadLogParts fills %1 with the first part's path and %2 with the refused part's file name.
inline constexpr Msg PartGoesBack{
    "%1: its part %2 starts before the part before it ends; it and the parts after it were "
    "left out",
    "%1: его часть %2 начинается раньше конца предыдущей; она и следующие части не прочитаны"};
// ReadLogParts fills %1 with the part's file name and %2 with that part's read error.
inline constexpr Msg PartFailed{"the part %1 was left out: %2", "часть %1 не прочитана: %2"};
}  // namespace logmsg

}  // namespace darvex

/*
 * Pairs each text the report code shows with its English and Russian wording as a Msg constant,
 * the English first. A message with %s takes one argument in both languages, so either wording is
 * formatted with the same value.
 */
#pragma once
// The report's texts, English and Russian together.

#include "messages/messages.h"

namespace darvex::msg {
inline constexpr Msg NoDtCodes{"No DT codes", "Нет кодов для печати"};
inline constexpr Msg DataStreamNotAvailable{"DataStream is not available",
                                            "Список параметров недоступен"};
// These end in a colon and a space with no %s: the name they report is appended directly after
// them.
inline constexpr Msg PrintImpossible{"Print impossible: ", "Файл отчета не найден: "};
inline constexpr Msg ObjectNotFound{"Object not found: ", "Не найден объект в отчете: "};
inline constexpr Msg All{"All", "Все"};
// A template is data: what we refuse in one, and why, naming the file.
inline constexpr Msg TemplateUnreadable{"The report template cannot be read: %s",
                                        "Шаблон отчета не читается: %s"};
// Each template message carries exactly one %s in both wordings; the two must keep the same count
// so that one argument fits either language.
inline constexpr Msg TemplateEmpty{"The report template is empty: %s", "Шаблон отчета пуст: %s"};
inline constexpr Msg TemplateTooBig{"The report template is larger than 1 MB and is not loaded: %s",
                                    "Шаблон отчета больше 1 МБ и не загружен: %s"};
inline constexpr Msg TemplateNotText{"The report template is not a text file in UTF-8: %s",
                                     "Шаблон отчета не является текстом в UTF-8: %s"};
// The quotes around data are escaped inside the literal, so the message shows the attribute
// exactly as a template writes it.
inline constexpr Msg TemplateNoDataBand{
    "The report template has no data band (a table row marked data-band=\"data\"): %s",
    "В шаблоне отчета нет полосы данных (строки таблицы с data-band=\"data\"): %s"};
inline constexpr Msg TemplateScript{
    "The report template holds a script or an active element, which a report never runs: %s",
    "Шаблон отчета содержит скрипт или активный элемент, отчет их не выполняет: %s"};
inline constexpr Msg TemplateUnknownFields{"The report template names unknown fields: %s",
                                           "Шаблон отчета ссылается на неизвестные поля: %s"};
inline constexpr Msg TemplateTooDeep{"The report template nests too deep to lay out: %s",
                                     "Шаблон отчета вложен слишком глубоко для разметки: %s"};
inline constexpr Msg PdfNotWritten{"The PDF file cannot be written: %s", "Файл PDF не записан: %s"};
// The printer's name goes into %s inside quotes; NotPrintedNoPrinter below takes no argument at
// all.
inline constexpr Msg NotPrinted{"The report was not printed: the printer \"%s\" did not take it",
                                "Отчет не напечатан: принтер \"%s\" его не принял"};
inline constexpr Msg NotPrintedNoPrinter{"The report was not printed: no printer took it",
                                         "Отчет не напечатан: ни один принтер его не принял"};
}  // namespace darvex::msg

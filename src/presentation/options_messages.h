/*
 * English and Russian text pairs for the options dialog, kept as Msg constants. The %s in NotSaved
 * and NotWholeNumber is filled in by the caller.
 */
#pragma once
// The options dialog's own texts, as English/Russian pairs.

#include "messages/messages.h"

namespace darvex::msg {
// Prompts and titles for creating, renaming and deleting a colour scheme. The empty-name text
// belongs with the two name prompts.
inline constexpr Msg NewScheme{"New color scheme", "Создать цветовой набор"};
inline constexpr Msg InputName{"Input name", "Введите название"};
inline constexpr Msg RenameScheme{"Rename color scheme", "Переимовать цветовой набор"};
inline constexpr Msg InputNewName{"Input new name", "Введите новое название"};
inline constexpr Msg NameEmpty{"Name must be not empty", "Название не может быть пустым"};
inline constexpr Msg Confirm{"Confirm", "Подтверждение"};
inline constexpr Msg DeleteScheme{"Delete this scheme?", "Удалить цветовую схему?"};
// Dialog titles for the X zoom factor and the sampling frequency, and the question asked before a
// value returns to its default.
inline constexpr Msg ZoomTitle{"Zoom factor by X", "Коэффициент увеличения по оси X"};
inline constexpr Msg ResetDefault{"Reset to default?", "Установить значение по умолчанию?"};
inline constexpr Msg FrequencyTitle{"Frequency of the discretization", "Частота опроса канала"};
inline constexpr Msg Example{"Example", "Пример"};
// Each half of the pair names its own language, so the text shown after a switch is written in the
// new language.
inline constexpr Msg LanguageNotice{
    "The interface is now in English. Names from the database change with the next session.",
    "Интерфейс переключён на русский. Названия из базы данных сменятся со следующего сеанса."};
// Our own: a write the database refused, and a cell that is not a whole number.
inline constexpr Msg NotSaved{
    "The change was not saved in the database (%s). Check that the file is "
    "writable and not in use by another program, then try again.",
    "Изменение не сохранено в базе данных (%s). Проверьте, что файл доступен "
    "для записи и не занят другой программой, и повторите."};
inline constexpr Msg NotWholeNumber{"Not a whole number: %s", "Не целое число: %s"};
}  // namespace darvex::msg

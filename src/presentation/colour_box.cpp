/*
 * Converts between colours as stored (blue-green-red order in the low three bytes, or a system
 * colour reference) and colours shown, and offers them in a combo box. Entries are the custom
 * entry first, then the named colours, then the system colours, then any unnamed system references
 * a stored value brought in; each entry's data is its stored value. setStoredValue selects the
 * entry holding a value, or falls back to the custom entry. Only a user's choice emits changed:
 * picked is tied to activated, which programmatic selection does not fire.
 */
#include "presentation/colour_box.h"

#include <QApplication>
#include <QColorDialog>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace darvex {

namespace {
// A named colour, its Russian name and its value in stored form.
struct Named {
    const char* name;
    const char* russian;
    int64_t stored;
};
// The standard sixteen and the extended four, in the toolkit's order.
const Named kColours[] = {
    {"Black", "Чёрный", 0x000000},
    {"Maroon", "Бордовый", 0x000080},
    {"Green", "Зелёный", 0x008000},
    {"Olive", "Оливковый", 0x008080},
    {"Navy", "Тёмно-синий", 0x800000},
    {"Purple", "Фиолетовый", 0x800080},
    {"Teal", "Сине-зелёный", 0x808000},
    {"Gray", "Серый", 0x808080},
    {"Silver", "Серебристый", 0xC0C0C0},
    {"Red", "Красный", 0x0000FF},
    {"Lime", "Салатовый", 0x00FF00},
    {"Yellow", "Жёлтый", 0x00FFFF},
    {"Blue", "Синий", 0xFF0000},
    {"Fuchsia", "Фуксия", 0xFF00FF},
    {"Aqua", "Голубой", 0xFFFF00},
    {"White", "Белый", 0xFFFFFF},
    {"Money Green", "Светло-зелёный", 0xC0DCC0},
    {"Sky Blue", "Небесно-голубой", 0xF0CAA6},
    {"Cream", "Кремовый", 0xF0FBFF},
    {"Medium Gray", "Средне-серый", 0xA4A0A0},
};

// System colour indexes and the palette role that shows each of them here.
struct SystemColour {
    // The system colour's number, as carried in a reference's low byte.
    int index;
    const char* name;
    const char* russian;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};
const SystemColour kSystem[] = {
    {0, "Scroll Bar", "Полоса прокрутки", QPalette::Active, QPalette::Button},
    {1, "Background", "Фон рабочего стола", QPalette::Active, QPalette::Window},
    {2, "Active Caption", "Заголовок активного окна", QPalette::Active, QPalette::Highlight},
    {3, "Inactive Caption", "Заголовок неактивного окна", QPalette::Inactive, QPalette::Highlight},
    {4, "Menu", "Меню", QPalette::Active, QPalette::Window},
    {5, "Window", "Окно", QPalette::Active, QPalette::Base},
    {6, "Window Frame", "Рамка окна", QPalette::Active, QPalette::Shadow},
    {7, "Menu Text", "Текст меню", QPalette::Active, QPalette::WindowText},
    {8, "Window Text", "Текст окна", QPalette::Active, QPalette::Text},
    {9, "Caption Text", "Текст заголовка", QPalette::Active, QPalette::HighlightedText},
    {10, "Active Border", "Граница активного окна", QPalette::Active, QPalette::Button},
    {11, "Inactive Border", "Граница неактивного окна", QPalette::Inactive, QPalette::Button},
    {12, "Application Workspace", "Рабочая область приложения", QPalette::Active, QPalette::Dark},
    {13, "Highlight", "Выделение", QPalette::Active, QPalette::Highlight},
    {14, "Highlight Text", "Выделенный текст", QPalette::Active, QPalette::HighlightedText},
    {15, "Button Face", "Кнопка", QPalette::Active, QPalette::Button},
    {16, "Button Shadow", "Тень кнопки", QPalette::Active, QPalette::Mid},
    {17, "Gray Text", "Недоступный текст", QPalette::Disabled, QPalette::Text},
    {18, "Button Text", "Текст кнопки", QPalette::Active, QPalette::ButtonText},
    {19, "Inactive Caption Text", "Текст заголовка неактивного окна", QPalette::Inactive,
     QPalette::HighlightedText},
    {20, "Button Highlight", "Блик кнопки", QPalette::Active, QPalette::Light},
    {21, "3D Dark Shadow", "Тёмная тень", QPalette::Active, QPalette::Shadow},
    {22, "3D Light", "Светлая грань", QPalette::Active, QPalette::Midlight},
    {23, "Info Text", "Текст подсказки", QPalette::Active, QPalette::ToolTipText},
    {24, "Info Background", "Фон подсказки", QPalette::Active, QPalette::ToolTipBase},
};

QColor fromBgr(int64_t v) {
    // The low byte is red, the next green, the third blue; any higher byte is ignored.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

QIcon swatch(const QColor& c) {
    // A 16 by 12 swatch; the rectangle from 0,0 to 15,11 draws a one-pixel black border along its
    // edges.
    QPixmap p(16, 12);
    p.fill(c);
    QPainter g(&p);
    g.setPen(Qt::black);
    g.drawRect(0, 0, 15, 11);
    return QIcon(p);
}
}  // namespace

QColor ColourFromStored(int64_t stored) {
    if (IsSystemColour(stored)) {
        const int index = static_cast<int>(stored & 0xFF);
        const QPalette pal = QApplication::palette();
        for (const SystemColour& s : kSystem)
            if (s.index == index) return pal.color(s.group, s.role);
        // An index the list does not name shows as the window background.
        return pal.color(QPalette::Active, QPalette::Window);
    }
    return fromBgr(stored);
}

int64_t StoredFromColour(const QColor& c) {
    // Alpha is dropped and the high byte stays 0, so the result is never a system reference.
    return static_cast<int64_t>(c.red()) | (static_cast<int64_t>(c.green()) << 8) |
           (static_cast<int64_t>(c.blue()) << 16);
}

ColourBox::ColourBox(QWidget* parent) : QComboBox(parent) {
    // The custom entry starts at black; setStoredValue skips it while searching, so a stored black
    // still selects the named entry.
    customIndex_ = addEntry("Custom...", 0x000000);
    for (const Named& n : kColours) addEntry(n.name, n.stored);
    // A system reference: high byte 0xFF, the index in the low byte.
    for (const SystemColour& s : kSystem) addEntry(s.name, 0xFF000000LL | s.index);
    askColour = [this](const QColor& start) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(start, this);
        // An invalid colour means the dialog was cancelled.
        if (!c.isValid()) return std::nullopt;
        return c;
    };
    setStoredValue(0xFFFF00);  // aqua until a scheme is read
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) { picked(i); });
}

// The entries in the order the constructor adds them: the custom one, the named colours, the
// system colours, then any system reference a scheme brought.
void ColourBox::setLanguage(const std::string& language) {
    const bool ru = language == "ru";
    auto name = [ru](const char* en, const char* russian) {
        return QString::fromUtf8(ru ? russian : en);
    };
    int i = 0;
    setItemText(i++, name("Custom...", "Другой..."));
    for (const Named& n : kColours) setItemText(i++, name(n.name, n.russian));
    for (const SystemColour& c : kSystem) setItemText(i++, name(c.name, c.russian));
    // Entries past the lists are the system references setStoredValue added; they are named by
    // their index.
    for (; i < count(); ++i)
        setItemText(i, name("System %1", "Системный %1").arg(itemData(i).toLongLong() & 0xFF));
}

int ColourBox::addEntry(const QString& name, int64_t stored) {
    addItem(swatch(ColourFromStored(stored)), name, QVariant::fromValue<qlonglong>(stored));
    // The new entry is always last, so its index is count() - 1.
    return count() - 1;
}

void ColourBox::setStoredValue(int64_t stored) {
    // Stored values are 32-bit: a reference read back as a negative number is the same one.
    if (stored < 0) stored &= 0xFFFFFFFFLL;
    for (int i = 0; i < count(); ++i) {
        // The first matching entry wins, so a value listed once selects its named entry rather
        // than the custom one.
        if (i != customIndex_ && itemData(i).toLongLong() == stored) {
            setCurrentIndex(i);
            previous_ = i;
            return;
        }
    }
    if (IsSystemColour(stored)) {  // an index the lists do not name: kept as it is
        // Added with its English name; setLanguage renames it when it next runs.
        const int i = addEntry(QString("System %1").arg(stored & 0xFF), stored);
        setCurrentIndex(i);
        previous_ = i;
        return;
    }
    // Any other high byte is discarded and the colour goes into the custom entry.
    stored &= 0xFFFFFF;
    setItemData(customIndex_, QVariant::fromValue<qlonglong>(stored));
    setItemIcon(customIndex_, swatch(fromBgr(stored)));
    setCurrentIndex(customIndex_);
    previous_ = customIndex_;
}

int64_t ColourBox::storedValue() const {
    return currentData().toLongLong();
}

void ColourBox::picked(int index) {
    if (index == customIndex_) {
        // The dialog starts from the colour selected before Custom was chosen.
        const auto c = askColour ? askColour(ColourFromStored(itemData(previous_).toLongLong()))
                                 : std::nullopt;
        if (!c) {
            // A cancel, or no askColour at all, restores the previous entry and emits nothing.
            setCurrentIndex(previous_);
            return;
        }
        // A chosen colour equal to a listed one selects that entry instead of Custom.
        setStoredValue(StoredFromColour(*c));
    }
    previous_ = currentIndex();
    Q_EMIT changed();
}

}  // namespace darvex

#pragma once
// Colours as the database stores them (0x00BBGGRR, or a system colour reference with the
// high byte 0xFF) and the colour box that picks one: the standard and extended colour lists,
// the system colours, and a custom colour of the user's choice.

#include <QColor>
#include <QComboBox>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace darvex {

// 0x00BBGGRR to a colour; a system colour reference gives the colour the system shows for
// it now; anything else takes the low three bytes.
QColor ColourFromStored(int64_t stored);
// A colour to 0x00BBGGRR.
int64_t StoredFromColour(const QColor& c);
inline bool IsSystemColour(int64_t stored) {
    return (stored & 0xFF000000LL) == 0xFF000000LL;
}

class ColourBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColourBox(QWidget* parent = nullptr);

    // Selects the stored value; an RGB colour not in the lists is added as the custom entry,
    // a system colour reference is kept as stored and shown with its colour now.
    void setStoredValue(int64_t stored);
    int64_t storedValue() const;
    // The colours' names in "en" or "ru".
    void setLanguage(const std::string& language);
    QColor colour() const { return ColourFromStored(storedValue()); }

    // Asks for a custom colour; QColorDialog unless replaced (tests answer it themselves).
    std::function<std::optional<QColor>(const QColor&)> askColour;

Q_SIGNALS:
    void changed();  // the user picked another colour

private:
    int addEntry(const QString& name, int64_t stored);
    void picked(int index);
    int customIndex_ = -1;
    int previous_ = 0;
};

}  // namespace darvex

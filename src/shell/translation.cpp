#include "shell/translation.h"

#include <QWidget>

namespace darvex {

const char* const kHintProperty = "designHint";

void TranslateAllInterface(QWidget*, const std::function<QString(const QString&)>&) {}

}  // namespace darvex

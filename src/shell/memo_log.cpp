/*
 * Stamps each line of a text with its HH:mm:ss time, drops the oldest lines past kMaxLines, and
 * joins the rest, oldest first.
 */
#include "shell/memo_log.h"

#include <QStringList>

namespace darvex {

void MemoLog::add(const QString& text, const QTime& at) {
    const QString stamp = at.toString("HH:mm:ss");
    // Splitting on '\n' makes "a\nb" two stamped lines, and a text ending in '\n' also adds a
    // stamped empty line.
    for (const QString& line : text.split('\n')) lines_.push_back(stamp + ' ' + line);
    while (int(lines_.size()) > kMaxLines) lines_.pop_front();
}

QString MemoLog::text() const {
    QStringList out;
    for (const QString& l : lines_) out << l;
    return out.join('\n');
}

}  // namespace darvex

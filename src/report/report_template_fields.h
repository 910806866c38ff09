/*
 * Finds [field] markers in template text in one left-to-right pass and hands each to a
 * caller-supplied callback, skipping markup whose brackets are not fields.
 */
#pragma once
// ForEachField: the scan for [field] markers, skipping markup where brackets mean something
// else (CSS attribute selectors, comments, attribute values).

namespace darvex {

template <class Fn>
void ForEachField(const QString& text, Fn fn) {
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<')) {
            // A comment or style element is skipped whole. An unclosed one swallows the rest of
            // the text, so no field after it is reported.
            if (text.mid(i, 4) == QLatin1String("<!--")) {
                const int e = text.indexOf(QLatin1String("-->"), i + 4);
                i = e < 0 ? n : e + 3;
            } else if (text.mid(i, 6).compare(QLatin1String("<style"), Qt::CaseInsensitive) == 0) {
                const int e = text.indexOf(QLatin1String("</style"), i, Qt::CaseInsensitive);
                i = e < 0 ? n : e + 7;
            } else {
                const int e = text.indexOf(QLatin1Char('>'), i);
                i = e < 0 ? n : e + 1;
            }
        } else if (c == QLatin1Char('[')) {
            int j = i + 1;
            // A '[' restarts the candidate, and a '<' or a line break ends it. In "[[Date]" the
            // scan stops at the second '[', which then starts the candidate, so only "[Date]" is
            // reported.
            while (j < n && text.at(j) != QLatin1Char(']') && text.at(j) != QLatin1Char('[') &&
                   text.at(j) != QLatin1Char('<') && text.at(j) != QLatin1Char('\n'))
                ++j;
            if (j < n && text.at(j) == QLatin1Char(']')) {
                fn(i, j + 1 - i, text.mid(i + 1, j - i - 1));
                i = j + 1;
            } else {
                i = j;
            }
        } else {
            ++i;
        }
    }
}

}  // namespace darvex

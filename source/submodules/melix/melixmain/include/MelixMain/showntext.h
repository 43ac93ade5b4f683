#ifndef MELIXMAIN_SHOWNTEXT_H
#define MELIXMAIN_SHOWNTEXT_H

#include <QChar>
#include <QString>

namespace melix {

// The most characters a widget or window title shows of a text that comes
// from the controller (a label, serial number, string value ...).
constexpr int kShownTextLimit = 1000;

// The text as a widget or title shows it: a text longer than kShownTextLimit
// characters is cut to its first characters followed by an ellipsis, so that
// it has kShownTextLimit characters in all (a surrogate pair is not split).
// The value itself is kept wherever it is held; only what is shown is cut, so
// that a controller's megabyte of text cannot stall the layout of a window.
inline QString shownText(const QString &text)
{
    if (text.size() <= kShownTextLimit)
        return text;
    int kept = kShownTextLimit - 1;
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + QChar(0x2026);
}

} // namespace melix

#endif // MELIXMAIN_SHOWNTEXT_H

#ifndef MELIXWIDGETS_VARIANTTODISPLAYTEXT_H
#define MELIXWIDGETS_VARIANTTODISPLAYTEXT_H

#include <QString>
#include <QVariant>

// The display text of a device value, shared by the command result boxes and
// the value widgets:
//   bool         "true" or "false"
//   int          decimal
//   double       QString::number(value, format, precision), a negative
//                precision meaning 6; with stripTrailingZeros, a text holding
//                a '.' and no exponent loses its trailing zeros and then a
//                trailing '.'
//   QString      the string, cut to melix::kShownTextLimit characters with
//                an ellipsis when longer (melix::shownText)
//   QByteArray   "<Binary Data>"
//   user types   "No Return Value" (for example the marker of a command
//                without return value)
//   anything else, 64-bit integers included: "<Unknown Data-Type>"
QString variantToDisplayText(const QVariant &value, int precision, char format,
                             bool stripTrailingZeros);

#endif // MELIXWIDGETS_VARIANTTODISPLAYTEXT_H

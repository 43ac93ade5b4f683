/*
 * Turns a variant into text for display, choosing the form by its stored type. Bool, int, double
 * and string are written out, while byte arrays and types without a case here give a fixed
 * placeholder.
 */
#include "MelixWidgets/varianttodisplaytext.h"

#include <MelixMain/showntext.h>

#include <QMetaType>
#include <QRegularExpression>

QString variantToDisplayText(const QVariant &value, int precision, char format,
                             bool stripTrailingZeros)
{
    const int type = value.userType();
    // Registered custom types have ids from QMetaType::User upwards, so they end here and never
    // reach the switch.
    if (type >= QMetaType::User)
        return QStringLiteral("No Return Value");
    switch (type) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
        return QString::number(value.toInt());
    case QMetaType::Double: {
        // A negative precision selects 6 digits, so 1.5 in format 'f' gives "1.500000".
        QString text = QString::number(value.toDouble(), format, precision < 0 ? 6 : precision);
        // An exponent ends in digits of its own: only a plain decimal text
        // loses trailing zeros.
        if (stripTrailingZeros && text.contains(QLatin1Char('.'))
            && !text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
            static const QRegularExpression trailingZeros(QStringLiteral("0+$"));
            static const QRegularExpression trailingPoint(QStringLiteral("\\.$"));
            // Zeros go first, because the point is last only once they are gone: "2.000000"
            // becomes "2." and then "2". The check for a point above keeps "100" whole.
            text.remove(trailingZeros);
            text.remove(trailingPoint);
        }
        return text;
    }
    case QMetaType::QString:
        return melix::shownText(value.toString());
    case QMetaType::QByteArray:
        return QStringLiteral("<Binary Data>");
    default:
        // An invalid variant ends here too, as do numeric types such as unsigned int.
        return QStringLiteral("<Unknown Data-Type>");
    }
}

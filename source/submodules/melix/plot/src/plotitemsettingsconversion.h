#ifndef MELIXPLOT_PLOTITEMSETTINGSCONVERSION_H
#define MELIXPLOT_PLOTITEMSETTINGSCONVERSION_H

// Conversions of stored values for the item adapters: a pen or brush of
// another type is converted, a value that cannot be converted gives a
// default-constructed one; colours that cannot be converted are invalid.

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QVariant>

namespace plotitemsettings {

inline QPen toPen(const QVariant &value)
{
    if (value.userType() == QMetaType::QPen)
        return value.value<QPen>();
    QVariant copy = value;
    if (copy.convert(QMetaType::QPen))
        return copy.value<QPen>();
    if (value.canConvert<QColor>()) {
        const QColor color = value.value<QColor>();
        if (color.isValid())
            return QPen(color);
    }
    return QPen();
}

inline QBrush toBrush(const QVariant &value)
{
    if (value.userType() == QMetaType::QBrush)
        return value.value<QBrush>();
    QVariant copy = value;
    if (copy.convert(QMetaType::QBrush))
        return copy.value<QBrush>();
    return QBrush();
}

inline QColor toColor(const QVariant &value)
{
    QVariant copy = value;
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    if (copy.convert(QMetaType::QColor))
        return copy.value<QColor>();
    return QColor();
}

} // namespace plotitemsettings

#endif // MELIXPLOT_PLOTITEMSETTINGSCONVERSION_H

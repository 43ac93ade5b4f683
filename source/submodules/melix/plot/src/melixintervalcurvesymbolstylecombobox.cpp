/*
 * Offers the Qwt interval symbol styles in a combo box with a drawn sample of each. The index of
 * an item is also its index in m_values, through which setStyle selects an item and the typed
 * change signal gets its style.
 */
#include "MelixPlot/melixintervalcurvesymbolstylecombobox.h"

#include <QPainter>
#include <QPixmap>

MelixIntervalCurveSymbolStyleComboBox::MelixIntervalCurveSymbolStyleComboBox(QWidget *parent)
    : QComboBox(parent)
{
    registerMelixPlotMetaTypes();
    setEditable(false);
    const struct
    {
        const char *text;
        QwtIntervalSymbol::Style value;
    } table[] = {{"NoSymbol", QwtIntervalSymbol::NoSymbol},
                 {"Bar", QwtIntervalSymbol::Bar},
                 {"Box", QwtIntervalSymbol::Box}};
    QPixmap pixmap(14, 14);
    QwtIntervalSymbol symbol(QwtIntervalSymbol::NoSymbol);
    symbol.setWidth(10);
    symbol.setBrush(QBrush(Qt::lightGray, Qt::SolidPattern));
    symbol.setPen(QPen(Qt::darkGray));
    for (const auto &entry : table) {
        pixmap.fill(Qt::white);
        symbol.setStyle(entry.value);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The sample interval runs upright from y 3 to y 11 at x 7; with a symbol width of 10 it
        // spans about x 2 to 12, inside the 14 pixel square.
        symbol.draw(&painter, Qt::Vertical, QPointF(7, 3), QPointF(7, 11));
        painter.end();
        addItem(QIcon(pixmap.copy()), QString::fromLatin1(entry.text));
        m_values.append(entry.value);
    }

    // Made after the loop so that adding the first item, which becomes current, emits no typed
    // signal.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MelixIntervalCurveSymbolStyleComboBox::_indexChanged);
}

QwtIntervalSymbol::Style MelixIntervalCurveSymbolStyleComboBox::styleAt(int index) const
{
    // -1 is QwtIntervalSymbol::NoSymbol, while 0 would be Bar.
    if (index < 0 || index >= m_values.size())
        return static_cast<QwtIntervalSymbol::Style>(-1);
    return m_values.at(index);
}

void MelixIntervalCurveSymbolStyleComboBox::setStyle(QwtIntervalSymbol::Style style)
{
    const int index = m_values.indexOf(style);
    setCurrentIndex(index < 0 ? 0 : index);
}

void MelixIntervalCurveSymbolStyleComboBox::_indexChanged(int index)
{
    emit currentIndexChanged(styleAt(index));
}

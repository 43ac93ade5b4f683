/*
 * Offers the Qt line styles in a combo box, each shown as a short painted line, and reports a
 * change as a Qt::PenStyle. m_values runs parallel to the items and converts both ways.
 */
#include "MelixPlot/melixpenstylecombobox.h"

#include <QPainter>
#include <QPen>
#include <QPixmap>

MelixPenStyleComboBox::MelixPenStyleComboBox(QWidget *parent)
    : QComboBox(parent)
{
    registerMelixPlotMetaTypes();
    setEditable(false);
    // NoPen is not offered, so index and enum value differ by one: index 0 is SolidLine, value 1.
    const struct
    {
        const char *text;
        Qt::PenStyle value;
    } table[] = {{"SolidLine", Qt::SolidLine},
                 {"DashLine", Qt::DashLine},
                 {"DotLine", Qt::DotLine},
                 {"DashDotLine", Qt::DashDotLine},
                 {"DashDotDotLine", Qt::DashDotDotLine}};
    QPixmap pixmap(28, 14);
    QPen pen;
    pen.setWidth(2);
    for (const auto &entry : table) {
        pen.setStyle(entry.value);
        pixmap.fill(Qt::white);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        painter.drawLine(0, 7, 27, 7);
        painter.end();
        addItem(QIcon(pixmap.copy()), QString::fromLatin1(entry.text));
        m_values.append(entry.value);
    }

    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MelixPenStyleComboBox::_indexChanged);
}

Qt::PenStyle MelixPenStyleComboBox::styleAt(int index) const
{
    // With no current item the index is -1, and the answer is value 1, SolidLine.
    if (index < 0 || index >= m_values.size())
        return static_cast<Qt::PenStyle>(1);
    return m_values.at(index);
}

void MelixPenStyleComboBox::setStyle(Qt::PenStyle style)
{
    // NoPen is not in the list, so setting it selects SolidLine at index 0.
    const int index = m_values.indexOf(style);
    setCurrentIndex(index < 0 ? 0 : index);
}

void MelixPenStyleComboBox::_indexChanged(int index)
{
    emit currentIndexChanged(styleAt(index));
}

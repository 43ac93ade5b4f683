/*
 * Offers Qwt symbol styles in a combo box with a drawn sample of each. Items and m_values are
 * filled in the same order, which lets setStyle and styleAt convert between index and style, and
 * index changes are emitted again with the style as argument.
 */
#include "MelixPlot/melixcurvesymbolstylecombobox.h"

#include <QPainter>
#include <QPixmap>

MelixCurveSymbolStyleComboBox::MelixCurveSymbolStyleComboBox(QWidget *parent)
    : QComboBox(parent)
{
    registerMelixPlotMetaTypes();
    setEditable(false);
    const struct
    {
        const char *text;
        QwtSymbol::Style value;
    } table[] = {{"NoSymbol", QwtSymbol::NoSymbol}, {"Ellipse", QwtSymbol::Ellipse},
                 {"Rect", QwtSymbol::Rect},         {"Diamond", QwtSymbol::Diamond},
                 {"Triangle", QwtSymbol::Triangle}, {"DTriangle", QwtSymbol::DTriangle},
                 {"UTriangle", QwtSymbol::UTriangle}, {"LTriangle", QwtSymbol::LTriangle},
                 {"RTriangle", QwtSymbol::RTriangle}, {"Cross", QwtSymbol::Cross},
                 {"XCross", QwtSymbol::XCross},     {"HLine", QwtSymbol::HLine},
                 {"VLine", QwtSymbol::VLine},       {"Star1", QwtSymbol::Star1},
                 {"Star2", QwtSymbol::Star2},       {"Hexagon", QwtSymbol::Hexagon}};
    QPixmap pixmap(14, 14);
    QwtSymbol symbol(QwtSymbol::NoSymbol, QBrush(Qt::lightGray, Qt::SolidPattern), QPen(Qt::darkGray),
                     QSize(12, 12));
    for (const auto &entry : table) {
        // One pixmap serves all samples, so each round starts by wiping the symbol drawn before.
        pixmap.fill(Qt::white);
        symbol.setStyle(entry.value);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centred at 7,7 with size 12, the symbol leaves a margin of about one pixel in the 14
        // pixel square.
        symbol.drawSymbol(&painter, QPointF(7, 7));
        // Painting has to end before the pixmap is copied for the icon.
        painter.end();
        addItem(QIcon(pixmap.copy()), QString::fromLatin1(entry.text));
        m_values.append(entry.value);
    }

    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MelixCurveSymbolStyleComboBox::_indexChanged);
}

QwtSymbol::Style MelixCurveSymbolStyleComboBox::styleAt(int index) const
{
    // Outside the list the result is -1, which is QwtSymbol::NoSymbol; 0 would mean Ellipse.
    if (index < 0 || index >= m_values.size())
        return static_cast<QwtSymbol::Style>(-1);
    return m_values.at(index);
}

void MelixCurveSymbolStyleComboBox::setStyle(QwtSymbol::Style style)
{
    // Styles missing from the table fall back to index 0, NoSymbol.
    const int index = m_values.indexOf(style);
    setCurrentIndex(index < 0 ? 0 : index);
}

void MelixCurveSymbolStyleComboBox::_indexChanged(int index)
{
    emit currentIndexChanged(styleAt(index));
}

/*
 * Offers the Qt brush patterns in a combo box, each with a painted sample, and translates between
 * list index and Qt::BrushStyle. m_values holds the styles in item order, and a change of index is
 * emitted again as a typed signal.
 */
#include "MelixPlot/melixbrushstylecombobox.h"

#include <QBrush>
#include <QPainter>
#include <QPixmap>

MelixBrushStyleComboBox::MelixBrushStyleComboBox(QWidget *parent)
    : QComboBox(parent)
{
    registerMelixPlotMetaTypes();
    setEditable(false);
    // The order here is not that of the enum: HorPattern sits at index 2 but has the Qt value 9,
    // so an index must not be cast to a style.
    const struct
    {
        const char *text;
        Qt::BrushStyle value;
    } table[] = {{"NoBrush", Qt::NoBrush},
                 {"SolidPattern", Qt::SolidPattern},
                 {"HorPattern", Qt::HorPattern},
                 {"VerPattern", Qt::VerPattern},
                 {"CrossPattern", Qt::CrossPattern},
                 {"BDiagPattern", Qt::BDiagPattern},
                 {"FDiagPattern", Qt::FDiagPattern},
                 {"DiagCrossPattern", Qt::DiagCrossPattern},
                 {"Dense1Pattern", Qt::Dense1Pattern},
                 {"Dense2Pattern", Qt::Dense2Pattern},
                 {"Dense3Pattern", Qt::Dense3Pattern},
                 {"Dense4Pattern", Qt::Dense4Pattern},
                 {"Dense5Pattern", Qt::Dense5Pattern},
                 {"Dense6Pattern", Qt::Dense6Pattern},
                 {"Dense7Pattern", Qt::Dense7Pattern}};
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::white);
    for (const auto &entry : table) {
        const QBrush brush(Qt::darkGray, entry.value);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect rect(0, 0, 27, 27);
        // The pixmap is reused and patterns have gaps, so without erasing, the previous sample
        // would show through.
        painter.eraseRect(rect);
        painter.fillRect(rect, brush);
        painter.drawRect(rect);
        painter.end();
        addItem(QIcon(pixmap.copy()), QString::fromLatin1(entry.text));
        m_values.append(entry.value);
    }

    // Connected after filling, because the first item added makes index 0 current and would emit
    // the typed signal.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MelixBrushStyleComboBox::_indexChanged);
}

Qt::BrushStyle MelixBrushStyleComboBox::styleAt(int index) const
{
    if (index < 0 || index >= m_values.size())
        return static_cast<Qt::BrushStyle>(0);
    return m_values.at(index);
}

void MelixBrushStyleComboBox::setStyle(Qt::BrushStyle style)
{
    // A style that is not listed, such as a gradient, selects index 0, NoBrush.
    const int index = m_values.indexOf(style);
    setCurrentIndex(index < 0 ? 0 : index);
}

void MelixBrushStyleComboBox::_indexChanged(int index)
{
    emit currentIndexChanged(styleAt(index));
}

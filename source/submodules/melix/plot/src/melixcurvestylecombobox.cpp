/*
 * Lets the user pick a Qwt curve style by name, using m_values to turn the list index into the
 * style for the typed change signal.
 */
#include "MelixPlot/melixcurvestylecombobox.h"

MelixCurveStyleComboBox::MelixCurveStyleComboBox(QWidget *parent)
    : QComboBox(parent)
{
    registerMelixPlotMetaTypes();
    setEditable(false);
    const struct
    {
        const char *text;
        QwtPlotCurve::CurveStyle value;
    } table[] = {{"Lines", QwtPlotCurve::Lines},
                 {"Sticks", QwtPlotCurve::Sticks},
                 {"Steps", QwtPlotCurve::Steps},
                 {"Dots", QwtPlotCurve::Dots},
                 {"No Curve", QwtPlotCurve::NoCurve}};
    // Items and m_values grow together, so equal indexes belong together: index 4 is NoCurve,
    // whose Qwt value is -1.
    for (const auto &entry : table) {
        addItem(QString::fromLatin1(entry.text));
        m_values.append(entry.value);
    }

    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MelixCurveStyleComboBox::_indexChanged);
}

QwtPlotCurve::CurveStyle MelixCurveStyleComboBox::styleAt(int index) const
{
    if (index < 0 || index >= m_values.size())
        return static_cast<QwtPlotCurve::CurveStyle>(0);
    return m_values.at(index);
}

void MelixCurveStyleComboBox::setStyle(QwtPlotCurve::CurveStyle style)
{
    // An unlisted style, such as a user-defined one, selects index 0, Lines.
    const int index = m_values.indexOf(style);
    setCurrentIndex(index < 0 ? 0 : index);
}

void MelixCurveStyleComboBox::_indexChanged(int index)
{
    emit currentIndexChanged(styleAt(index));
}

/*
 * A dialog for editing the lower and upper bound of a named axis. The bounds live in the two spin
 * boxes, from which the getters read them, and accept checks them before the dialog may close.
 */
#include "MelixPlot/melixplotaxisscaledialog.h"

#include "ui_melixplotaxisscaledialog.h"

#include <QMessageBox>

MelixPlotAxisScaleDialog::MelixPlotAxisScaleDialog(double lower, double upper,
                                                   const QString &axisName, QWidget *parent)
    : QDialog(parent, Qt::WindowFlags())
    , m_ui(new Ui_MelixPlotAxisScaleDialog)
{
    m_ui->setupUi(this);
    m_ui->_AxisNameLabel->setText(axisName);
    m_ui->_LowerBoundSpinBox->setValue(lower);
    m_ui->_UpperBoundSpinBox->setValue(upper);
}

MelixPlotAxisScaleDialog::~MelixPlotAxisScaleDialog() = default;

double MelixPlotAxisScaleDialog::lowerBound() const
{
    return m_ui->_LowerBoundSpinBox->value();
}

double MelixPlotAxisScaleDialog::upperBound() const
{
    return m_ui->_UpperBoundSpinBox->value();
}

// Returning without QDialog::accept keeps the dialog open with the entered values. Bounds of 5 and
// 3 bring up the warning, while 3 and 3 pass.
void MelixPlotAxisScaleDialog::accept()
{
    const double lower = m_ui->_LowerBoundSpinBox->value();
    const double upper = m_ui->_UpperBoundSpinBox->value();
    if (lower > upper) {
        QMessageBox::warning(this, tr("Lower > Upper"), tr("Lower Bound is greater than Upper Bound"),
                             QMessageBox::Ok);
        return;
    }
    QDialog::accept();
}

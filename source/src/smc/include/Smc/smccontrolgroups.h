#ifndef SMC_SMCCONTROLGROUPS_H
#define SMC_SMCCONTROLGROUPS_H

#include "Smc/smcspinboxrow.h"

#include <QList>
#include <QString>

class MelixDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QWidget;

// The groups of the SMC window's cockpit. Their widgets carry paths relative
// to the laser head; the window prefixes them with "laser<n>" and binds them.
QGroupBox *createSmcControlGroup(QWidget *parent);
QGroupBox *createSmcConfigGroup(QWidget *parent);
QGroupBox *createPositionControlGroup(QWidget *parent);
QGroupBox *createScanControlGroup(QWidget *parent);
QGroupBox *createPidControlGroup(QWidget *parent);

// Rows of a group's grid: a label (minimum width 140) in column 0 and the
// bound widget in column 1.
void addCheckBoxRow(QWidget *group, QGridLayout *layout, int row, const QString &label,
                    const QString &path);
void addSpinBoxRow(QWidget *group, QGridLayout *layout, int row, const QString &label,
                   const QString &path);
void addDoubleSpinBoxRow(QWidget *group, QGridLayout *layout, int row, const SmcSpinBoxRow &spec);
// One double row per entry from firstRow on; returns the next free row.
int addDoubleSpinBoxRows(QWidget *group, QGridLayout *layout, const QList<SmcSpinBoxRow> &rows,
                         int firstRow);
MelixDoubleSpinBox *createDoubleSpinBox(QWidget *parent, const SmcSpinBoxRow &spec,
                                        int maximumWidth);

#endif // SMC_SMCCONTROLGROUPS_H

#ifndef SMC_SMCSPINBOXROW_H
#define SMC_SMCSPINBOXROW_H

#include <QString>

// One labelled number row of the SMC control groups.
struct SmcSpinBoxRow
{
    QString label;
    // Relative to the laser head (":dl:...").
    QString parameterName;
    QString suffix;
    bool readOnly = false;
    int decimals = 0;
};

#endif // SMC_SMCSPINBOXROW_H

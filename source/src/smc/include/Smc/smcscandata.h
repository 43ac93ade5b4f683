#ifndef SMC_SMCSCANDATA_H
#define SMC_SMCSCANDATA_H

#include <QString>

// The records of a laser head's last single-mode control scan. Each kind is a
// binary parameter "laser<n>:dl:smc:scan:data:" + its word.
enum class SmcScanData : int {
    Invalid = 0,
    Output = 1,   // the scan output voltage: the x data of every curve
    Stokes = 2,   // the SMC error signal
    Pd1 = 3,
    Pd2 = 4,
    Pd3 = 5,
    Plateaus = 6, // plateau intervals of the output voltage, as pairs of bounds
    Sum = 7,
    FineIn1 = 8,
};

// The word of the kind as the parameter name carries it ("PD1" in capitals;
// paths are matched case-insensitively). Any other value gives "invalid".
QString smcScanDataName(SmcScanData kind);

#endif // SMC_SMCSCANDATA_H

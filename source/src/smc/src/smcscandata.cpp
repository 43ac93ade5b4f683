/*
 * Maps a kind of SMC scan data to its fixed text name; Invalid and any value without a case of its
 * own leave the switch and give "invalid", so the result is never an empty string.
 */
#include "Smc/smcscandata.h"

QString smcScanDataName(SmcScanData kind)
{
    switch (kind) {
    case SmcScanData::Output:
        return QStringLiteral("output");
    case SmcScanData::Stokes:
        return QStringLiteral("stokes");
    case SmcScanData::Pd1:
        return QStringLiteral("PD1");
    case SmcScanData::Pd2:
        return QStringLiteral("PD2");
    case SmcScanData::Pd3:
        return QStringLiteral("PD3");
    case SmcScanData::Plateaus:
        return QStringLiteral("plateaus");
    case SmcScanData::Sum:
        return QStringLiteral("sum");
    case SmcScanData::FineIn1:
        return QStringLiteral("fine-in1");
    case SmcScanData::Invalid:
        break;
    }
    return QStringLiteral("invalid");
}

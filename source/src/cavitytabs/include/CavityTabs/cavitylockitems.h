#ifndef CAVITYTABS_CAVITYLOCKITEMS_H
#define CAVITYTABS_CAVITYLOCKITEMS_H

// The lists and rules that the cavity tabs of the nonlinear stages (SHG, FHG)
// share: the local oscillator's amplitude steps, the relock input signals and
// the precision of the relock thresholds.

#include <DeviceControlBuilder/channelentry.h>

#include <QList>
#include <QPair>
#include <QString>

class MelixTristateLED;
class QDoubleSpinBox;

// The local oscillator's amplitudes: 0.65 Vpp attenuated by 0.5 dB per step
// of the raw attenuation value, as (text, value) from 0 to 63.
QList<QPair<QString, int>> localOscillatorAmplitudes();

// The relock input signals of a cavity stage ("FHG", "SHG"): the intra-cavity
// signal (1, "V") when offered, the power (4, "mW"), and the cavity rejection
// signal (5, "V") when offered.
QList<ChannelEntry> cavityRelockInputSignals(const QString &stage, bool offerIntraCavitySignal,
                                             bool offerRejectionSignal = true);

// The precision of the relock threshold and hysteresis for an input value:
// 5 decimals for the inputs listed, 2 for 4 (the power), each spin box in
// order; any other value changes nothing.
void applyRelockInputPrecision(int inputValue, const QList<int> &fiveDecimalInputs,
                               const QList<QDoubleSpinBox *> &spinBoxes);

// A lock-state LED without parent: YellowOn while the first parameter is
// true (enabled, not locked), GreenOn while the second is (enabled and
// locked), GreenOff otherwise.
MelixTristateLED *createLockStateLed(const QString &enabledNotLocked, const QString &enabledAndLocked);

#endif // CAVITYTABS_CAVITYLOCKITEMS_H

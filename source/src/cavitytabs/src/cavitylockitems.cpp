/*
 * Supplies the choices and displays that cavity and lock tabs have in common: lists pairing a
 * visible text with the device's number, the decimals suiting a chosen relock input, and a lock
 * state LED. The functions keep no state between calls. The input numbers listed for relocking are
 * those the precision function expects.
 */
#include "CavityTabs/cavitylockitems.h"

#include <MelixWidgets/melixtristateled.h>

#include <QDoubleSpinBox>

QList<QPair<QString, int>> localOscillatorAmplitudes()
{
    // The numbers are neither evenly spaced nor list positions, and a larger one means a smaller
    // amplitude.
    return {{QStringLiteral("0.65 Vpp"), 0},   {QStringLiteral("0.58 Vpp"), 2},  {QStringLiteral("0.52 Vpp"), 4},
            {QStringLiteral("0.46 Vpp"), 6},   {QStringLiteral("0.39 Vpp"), 9},  {QStringLiteral("0.33 Vpp"), 12},
            {QStringLiteral("0.26 Vpp"), 16},  {QStringLiteral("0.19 Vpp"), 21}, {QStringLiteral("0.13 Vpp"), 28},
            {QStringLiteral("0.065 Vpp"), 40}, {QStringLiteral("0.017 Vpp"), 63}};
}

QList<ChannelEntry> cavityRelockInputSignals(const QString &stage, bool offerIntraCavitySignal,
                                             bool offerRejectionSignal)
{
    QList<ChannelEntry> entries;
    if (offerIntraCavitySignal)
        entries << ChannelEntry(stage + QStringLiteral(" Intra-Cav. Signal"), 1, QStringLiteral("V"));
    // The power entry is always offered, so the list is never empty.
    entries << ChannelEntry(stage + QStringLiteral(" Power"), 4, QStringLiteral("mW"));
    if (offerRejectionSignal)
        entries << ChannelEntry(stage + QStringLiteral(" Cav. Rej. Signal"), 5, QStringLiteral("V"));
    return entries;
}

void applyRelockInputPrecision(int inputValue, const QList<int> &fiveDecimalInputs,
                               const QList<QDoubleSpinBox *> &spinBoxes)
{
    // The list is tested first, so it overrides the rule for 4. With {1, 5}, input 1 gives 5
    // decimals, 4 gives 2, and 7 changes nothing.
    int decimals = 0;
    if (fiveDecimalInputs.contains(inputValue))
        decimals = 5;
    else if (inputValue == 4)
        decimals = 2;
    else
        return;
    for (QDoubleSpinBox *spinBox : spinBoxes)
        spinBox->setDecimals(decimals);
}

MelixTristateLED *createLockStateLed(const QString &enabledNotLocked, const QString &enabledAndLocked)
{
    // Created without a parent; the caller has to place or delete it.
    auto *led = new MelixTristateLED();
    led->setNexalObjectName(enabledNotLocked);
    led->setNexalObjectName2(enabledAndLocked);
    led->setStyle1(MelixLED::YellowOn);
    led->setStyle2(MelixLED::GreenOn);
    led->setStyleElse(MelixLED::GreenOff);
    return led;
}

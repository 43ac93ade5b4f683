/*
 * An integer spin box over the full int range whose steps change a single digit, the one the digit
 * cursor names.
 */
#include "MelixWidgets/melixspinbox.h"

#include "MelixWidgets/spinboxdigitcursor.h"

#include <limits>

MelixSpinBox::MelixSpinBox(QWidget *parent, bool valuePopupEnabled)
    : MelixSpinBoxBase(parent, valuePopupEnabled, 0, std::numeric_limits<int>::min(),
                       std::numeric_limits<int>::max())
{
    // Called here and not by the base constructor: slots are connected by name, which needs the
    // meta-object of this class.
    startValueEntry();
}

MelixSpinBox::~MelixSpinBox() = default;

uint MelixSpinBox::defaultCursorPosition() const
{
    return uint(digitCursor()->defaultDigitPower());
}

void MelixSpinBox::setDefaultCursorPosition(uint power)
{
    // Powers beyond the int range have no digit to step.
    digitCursor()->setDefaultDigitPower(int(qMin<uint>(power, uint(std::numeric_limits<int>::max()))));
}

bool MelixSpinBox::stepDigit(int power, bool up)
{
    bool parsed = false;
    qint64 current = locale().toInt(cleanText(), &parsed);
    if (!parsed)
        current = value();
    // A step beyond the limits falls back to smaller digits: 95 with maximum 120 and power 2 tries
    // 195, then takes 105.
    for (int p = power; p >= 0; --p) {
        // 10^10 exceeds the whole int span, so no such step can fit.
        if (p > 10)
            continue;
        qint64 unit = 1;
        for (int i = 0; i < p; ++i)
            unit *= 10;
        const qint64 candidate = up ? current + unit : current - unit;
        if (candidate >= minimum() && candidate <= maximum()) {
            setValue(int(candidate));
            return true;
        }
    }
    return false;
}

/*
 * Edits a floating-point parameter and steps it digit by digit. The shorter constructors delegate
 * to the longest one, so value entry is started once, and by default the range is the whole range
 * of double.
 */
#include "MelixWidgets/melixdoublespinbox.h"

#include "MelixWidgets/spinboxdigitcursor.h"

#include <cmath>
#include <limits>

MelixDoubleSpinBox::MelixDoubleSpinBox(QWidget *parent, bool valuePopupEnabled)
    : MelixDoubleSpinBox(parent, valuePopupEnabled, DefaultDecimals)
{
}

MelixDoubleSpinBox::MelixDoubleSpinBox(QWidget *parent, bool valuePopupEnabled, int decimals)
    : MelixDoubleSpinBox(parent, valuePopupEnabled, decimals, -std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::max())
{
}

MelixDoubleSpinBox::MelixDoubleSpinBox(QWidget *parent, bool valuePopupEnabled, int decimals,
                                       double minimum, double maximum)
    : MelixSpinBoxBase(parent, valuePopupEnabled, decimals, minimum, maximum)
{
    startValueEntry();
}

MelixDoubleSpinBox::~MelixDoubleSpinBox() = default;

int MelixDoubleSpinBox::defaultCursorPosition() const
{
    return digitCursor()->defaultDigitPower();
}

void MelixDoubleSpinBox::setDefaultCursorPosition(int power)
{
    digitCursor()->setDefaultDigitPower(power);
}

bool MelixDoubleSpinBox::stepDigit(int power, bool up)
{
    bool parsed = false;
    // The text in the box comes first, since it may hold digits not yet taken over as the value;
    // value() is the fallback for unreadable text.
    double current = locale().toDouble(cleanText(), &parsed);
    if (!parsed)
        current = value();
    // Tries ever smaller digits until a step fits the range. With a maximum of 10 and one decimal,
    // stepping 9.5 up at power 0 gives 10.5, which is refused; power -1 gives 9.6.
    for (int p = power; p >= -decimals(); --p) {
        const double unit = std::pow(10.0, p);
        double candidate = up ? current + unit : current - unit;
        // Rounded to the shown decimals, as the box would show it.
        candidate = QString::number(candidate, 'f', decimals()).toDouble();
        if (candidate >= minimum() && candidate <= maximum()) {
            setValue(candidate);
            return true;
        }
    }
    return false;
}

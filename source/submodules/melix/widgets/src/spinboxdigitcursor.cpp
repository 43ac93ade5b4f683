/*
 * Translates between the cursor position in a spin box's text and a digit, given as a power of
 * ten, so that a step changes the digit left of the cursor and the cursor can return to it
 * afterwards. The two conversions mirror each other and share locateNumber. Two flags also follow
 * the click that gives the box focus: if it lands on the box itself, the next step takes the
 * default digit; if it lands in the text, the cursor decides.
 */
#include "MelixWidgets/spinboxdigitcursor.h"

#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QVariant>

namespace {

// The clean text without a leading '-', its position in the full text
// (searched from the prefix's length) and its decimal separator ('.', else
// ','; -1 without). False when the text cannot be found.
bool locateNumber(const QString &text, const QString &prefix, const QString &cleanText,
                  QString *number, int *position, int *separator)
{
    QString clean = cleanText;
    if (clean.startsWith(QLatin1Char('-')))
        clean.remove(0, 1);
    if (clean.isEmpty())
        return false;
    // Starting behind the prefix skips digits in it: with prefix "2x " and value 2 the match is at
    // 3, not 0.
    const int p = text.indexOf(clean, prefix.length());
    if (p < 0)
        return false;
    int s = clean.indexOf(QLatin1Char('.'));
    if (s < 0)
        s = clean.indexOf(QLatin1Char(','));
    *number = clean;
    *position = p;
    *separator = s;
    return true;
}

} // namespace

SpinBoxDigitCursor::SpinBoxDigitCursor(QAbstractSpinBox *box, QLineEdit *lineEdit)
    : m_box(box)
    , m_lineEdit(lineEdit)
{
}

bool SpinBoxDigitCursor::digitAt(const QString &text, const QString &prefix,
                                 const QString &cleanText, int cursor, int *power, int *mode)
{
    QString clean;
    int p = 0;
    int s = -1;
    if (!locateNumber(text, prefix, cleanText, &clean, &p, &s))
        return false;
    // Counted from the first digit: zero or less lies before it, in the prefix or at the minus
    // sign; beyond the length lies the suffix, which names no digit.
    const int c = cursor - p;
    const int length = clean.length();
    if (c > length)
        return false;
    // In 123 a cursor behind the 1 gives power 2. Before the 1 the power is 2 as well, but the
    // mode differs, so the cursor can return to the front.
    if (s < 0) {
        if (c > 0) {
            *power = length - c;
            *mode = DigitMode;
        } else {
            *power = length - 1;
            *mode = LeadingDigitMode;
        }
        return true;
    }
    // In 12.34 the separator is at 2: positions 1 and 2 give powers 1 and 0, position 3 right
    // behind the separator gives -1 in FirstDecimalMode, positions 4 and 5 give -1 and -2.
    if (c <= 0) {
        *power = s - 1;
        *mode = LeadingDigitMode;
    } else if (c <= s) {
        *power = s - c;
        *mode = DigitMode;
    } else if (c == s + 1) {
        *power = -1;
        *mode = FirstDecimalMode;
    } else {
        *power = s - c + 1;
        *mode = DigitMode;
    }
    return true;
}

bool SpinBoxDigitCursor::cursorPositionFor(const QString &text, const QString &prefix,
                                           const QString &cleanText, int power, int mode,
                                           int *position)
{
    QString clean;
    int p = 0;
    int s = -1;
    if (!locateNumber(text, prefix, cleanText, &clean, &p, &s))
        return false;
    // The power is ignored here: after 95 becomes 105 the cursor still stands before the first
    // digit, which now has power 2.
    if (mode == LeadingDigitMode) {
        *position = p;
        return true;
    }
    if (mode == FirstDecimalMode) {
        if (s < 0)
            return false;
        *position = p + s + 1;
        return true;
    }
    // Decimals lie one place further because of the separator: power -1 in 12.34 gives 2 + 1 + 1 =
    // 4, the inverse of digitAt.
    if (power < 0) {
        if (s < 0)
            return false;
        *position = p + s - power + 1;
        return true;
    }
    *position = p + (s < 0 ? clean.length() : s) - power;
    return true;
}

QString SpinBoxDigitCursor::cleanTextOfBox() const
{
    // Both QSpinBox and QDoubleSpinBox publish these as properties.
    return m_box->property("cleanText").toString();
}

QString SpinBoxDigitCursor::prefixOfBox() const
{
    return m_box->property("prefix").toString();
}

bool SpinBoxDigitCursor::digitAtCursor(int *power, int *mode) const
{
    if (!m_box || !m_lineEdit)
        return false;
    return digitAt(m_lineEdit->text(), prefixOfBox(), cleanTextOfBox(),
                   m_lineEdit->cursorPosition(), power, mode);
}

bool SpinBoxDigitCursor::placeCursorOnDigit(int power, int mode)
{
    if (!m_box || !m_lineEdit)
        return false;
    int position = 0;
    if (!cursorPositionFor(m_lineEdit->text(), prefixOfBox(), cleanTextOfBox(), power, mode,
                           &position))
        return false;
    if (position != m_lineEdit->cursorPosition())
        m_lineEdit->setCursorPosition(position);
    return true;
}

bool SpinBoxDigitCursor::takeStepStart(int *power, int *mode)
{
    // The default digit serves a single step; later steps follow the cursor.
    if (m_useDefaultDigit) {
        *power = m_defaultDigitPower;
        *mode = DigitMode;
        m_useDefaultDigit = false;
        return true;
    }
    return digitAtCursor(power, mode);
}

bool SpinBoxDigitCursor::preprocessBoxEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // Focus by mouse arrives before the press that caused it, so the flag waits for that
        // press.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
            m_mouseFocusPending = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_mouseFocusPending) {
            m_mouseFocusPending = false;
            m_useDefaultDigit = true;
        }
        break;
    case QEvent::Wheel:
        if (!m_box->hasFocus())
            return false;
        break;
    default:
        break;
    }
    return true;
}

void SpinBoxDigitCursor::preprocessLineEditEvent(QEvent *event)
{
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && m_mouseFocusPending) {
        // The click chose a position in the text, so the default digit is not used.
        m_mouseFocusPending = false;
        m_useDefaultDigit = false;
    }
}

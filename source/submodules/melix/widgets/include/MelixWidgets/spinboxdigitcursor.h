#ifndef MELIXWIDGETS_SPINBOXDIGITCURSOR_H
#define MELIXWIDGETS_SPINBOXDIGITCURSOR_H

#include <QString>

class QAbstractSpinBox;
class QEvent;
class QLineEdit;

// The digit a spin box steps: the one left of the text cursor, given as a
// power of ten and a mode (0 a digit, 1 the cursor before the first digit,
// which selects the leading digit, 2 the cursor right after the decimal
// separator, which selects the first decimal). A box clicked on its arrow
// buttons while it had no focus steps the default digit instead.
class SpinBoxDigitCursor
{
public:
    enum Mode { DigitMode = 0, LeadingDigitMode = 1, FirstDecimalMode = 2 };

    // The box and its line edit; owned by the box.
    SpinBoxDigitCursor(QAbstractSpinBox *box, QLineEdit *lineEdit);

    // The digit at the cursor of the text: text is the full text, prefix the
    // box's prefix, cleanText the text without prefix, suffix and blanks.
    // False when the clean text (without a leading '-') is empty or not found
    // after the prefix, or the cursor lies beyond it.
    static bool digitAt(const QString &text, const QString &prefix, const QString &cleanText,
                        int cursor, int *power, int *mode);
    // The cursor position of the digit (power, mode) in the text. False for
    // the failures of digitAt's text checks, and for mode 2 or a negative
    // power without a decimal separator.
    static bool cursorPositionFor(const QString &text, const QString &prefix,
                                  const QString &cleanText, int power, int mode, int *position);

    // The same for the box's current text and cursor.
    bool digitAtCursor(int *power, int *mode) const;
    // Moves the line edit's cursor onto the digit when its position differs;
    // false when the position cannot be computed.
    bool placeCursorOnDigit(int power, int mode);

    // The step start of stepBy: the default digit (mode 0) when a mouse click
    // on the unfocused box asked for it, clearing that request, or else the
    // digit at the cursor. False when there is none.
    bool takeStepStart(int *power, int *mode);

    // The box's event handling before classification: notes a focus gained
    // by the mouse and a following press on the box itself. False for a wheel
    // event while the box has no focus, which the box leaves unhandled.
    bool preprocessBoxEvent(QEvent *event);
    // A press in the line edit (the text field) clears both mouse flags.
    void preprocessLineEditEvent(QEvent *event);

    bool mouseFocusPending() const { return m_mouseFocusPending; }
    bool useDefaultDigit() const { return m_useDefaultDigit; }
    int defaultDigitPower() const { return m_defaultDigitPower; }
    void setDefaultDigitPower(int power) { m_defaultDigitPower = power; }

private:
    QString cleanTextOfBox() const;
    QString prefixOfBox() const;

    QAbstractSpinBox *m_box;
    QLineEdit *m_lineEdit;
    bool m_mouseFocusPending = false;
    bool m_useDefaultDigit = false;
    int m_defaultDigitPower = 0;
};

#endif // MELIXWIDGETS_SPINBOXDIGITCURSOR_H

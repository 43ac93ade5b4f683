#ifndef MELIXWIDGETS_LEDBUTTONBASE_H
#define MELIXWIDGETS_LEDBUTTONBASE_H

#include "MelixWidgets/melixled.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class MelixBistateLED;
class QStyleOptionButton;
class QWidget;

// Mix-in of a push button that paints a lamp beside its text. The lamp is a
// MelixLED attached with setLed (it becomes a hidden child of the button), or
// a MelixBistateLED the button creates itself (AutoCreateLed) for the
// parameter AutoLedParameterName, bound like any other widget of the form.
//
// Layout, with L the lamp size and T the text width inside the button's
// contents rectangle C: sticky (StickLedToTextNotPadding), lamp and text form
// one centred block LedDistanceToText apart; otherwise the lamp sits
// LedDistanceToPadding from C's edge and the text is centred in the rest, at
// least LedDistanceToText from the lamp.
class LedButtonBase
{
public:
    // The button is the push button that inherits the mix-in.
    explicit LedButtonBase(QWidget *button);
    virtual ~LedButtonBase();

    LedButtonBase(const LedButtonBase &) = delete;
    LedButtonBase &operator=(const LedButtonBase &) = delete;

    // Paints the button: bevel, text, lamp and focus frame.
    virtual void paint();
    // Fills the option for the button.
    virtual void initStyleOption(QStyleOptionButton *option) const = 0;

    // Attaches a lamp: hidden, embedded, a child of the button, repainting
    // the button when it changes. Null detaches.
    void setLed(MelixLED *led);
    MelixLED *led() const { return m_led.data(); }
    MelixBistateLED *autoLed() const;

    bool autoCreateLed() const { return m_autoCreateLed; }
    void setAutoCreateLed(bool create);
    QString autoLedParameterName() const { return m_autoLedParameterName; }
    void setAutoLedParameterName(const QString &name);
    MelixLED::LedStyles autoTrueStyle() const { return m_autoTrueStyle; }
    void setAutoTrueStyle(MelixLED::LedStyles style);
    MelixLED::LedStyles autoFalseStyle() const { return m_autoFalseStyle; }
    void setAutoFalseStyle(MelixLED::LedStyles style);
    bool stickLedToTextNotPadding() const { return m_stickLedToTextNotPadding; }
    void setStickLedToTextNotPadding(bool stick);
    bool ledRightNotLeft() const { return m_ledRightNotLeft; }
    void setLedRightNotLeft(bool right);
    uint styleSheetAdjustedLedSize() const { return m_styleSheetAdjustedLedSize; }
    void setStyleSheetAdjustedLedSize(uint size);
    bool useLedSizeFromStyleSheet() const { return m_useLedSizeFromStyleSheet; }
    void setUseLedSizeFromStyleSheet(bool use);
    uint customLedSize() const { return m_customLedSize; }
    void setCustomLedSize(uint size);
    uint ledDistanceToText() const { return m_ledDistanceToText; }
    void setLedDistanceToText(uint distance);
    uint ledDistanceToPadding() const { return m_ledDistanceToPadding; }
    void setLedDistanceToPadding(uint distance);

    // L: StyleSheetAdjustedLedSize, or CustomLedSize without the style
    // sheet's size.
    int ledSize() const;
    // Where lamp and text go inside the contents rectangle for a text of the
    // width; a rectangle's right is its last pixel column.
    void layoutLedAndText(const QRect &contents, int textWidth, QRect *ledRect,
                          QRect *textRect) const;
    // Lamp, distances and text through the style's push-button size
    // computation, at least the application's global strut.
    QSize ledButtonSizeHint() const;
    // The lamp's part of a documentation text.
    QString ledDocumentationText() const;

protected:
    QWidget *button() const { return m_button; }
    int textFlags() const { return m_textFlags; }

private:
    void _repaintButton();
    void _repaintAndRelayoutButton();

    QPointer<MelixLED> m_led;
    QWidget *m_button;
    bool m_autoCreateLed = false;
    QString m_autoLedParameterName = QStringLiteral("???");
    QPointer<MelixBistateLED> m_autoLed;
    MelixLED::LedStyles m_autoTrueStyle = MelixLED::GreenOn;
    MelixLED::LedStyles m_autoFalseStyle = MelixLED::GreenOff;
    bool m_stickLedToTextNotPadding = false;
    bool m_ledRightNotLeft = true;
    uint m_styleSheetAdjustedLedSize = 13;
    bool m_useLedSizeFromStyleSheet = true;
    uint m_customLedSize = 15;
    uint m_ledDistanceToText = 5;
    uint m_ledDistanceToPadding = 3;
    int m_textFlags;
};

#endif // MELIXWIDGETS_LEDBUTTONBASE_H

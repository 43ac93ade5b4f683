#ifndef MELIXWIDGETS_MELIXLEDTOGGLEBUTTON_H
#define MELIXWIDGETS_MELIXLEDTOGGLEBUTTON_H

#include "MelixWidgets/ledbuttonbase.h"
#include "MelixWidgets/melixtogglebutton.h"

// A toggle button that paints a status lamp beside its text. Showing and
// hiding the button switches the monitoring of its lamp's parameters (the
// lamp itself stays hidden). The style sheet sets the lamp size through the
// class selector MelixLedToggleButton (StyleSheetAdjustedLedSize).
class MelixLedToggleButton : public MelixToggleButton, public LedButtonBase
{
    Q_OBJECT
    Q_PROPERTY(bool AutoCreateLed READ autoCreateLed WRITE setAutoCreateLed)
    Q_PROPERTY(QString AutoLedParameterName READ autoLedParameterName
                   WRITE setAutoLedParameterName)
    Q_PROPERTY(MelixLED::LedStyles AutoTrueStyle READ autoTrueStyle WRITE setAutoTrueStyle)
    Q_PROPERTY(MelixLED::LedStyles AutoFalseStyle READ autoFalseStyle WRITE setAutoFalseStyle)
    Q_PROPERTY(bool StickLedToTextNotPadding READ stickLedToTextNotPadding
                   WRITE setStickLedToTextNotPadding)
    Q_PROPERTY(bool LedRightNotLeft READ ledRightNotLeft WRITE setLedRightNotLeft)
    Q_PROPERTY(uint StyleSheetAdjustedLedSize READ styleSheetAdjustedLedSize
                   WRITE setStyleSheetAdjustedLedSize)
    Q_PROPERTY(bool UseLedSizeFromStyleSheet READ useLedSizeFromStyleSheet
                   WRITE setUseLedSizeFromStyleSheet)
    Q_PROPERTY(uint CustomLedSize READ customLedSize WRITE setCustomLedSize)
    Q_PROPERTY(uint LedDistanceToText READ ledDistanceToText WRITE setLedDistanceToText)
    Q_PROPERTY(uint LedDistanceToPadding READ ledDistanceToPadding WRITE setLedDistanceToPadding)

public:
    explicit MelixLedToggleButton(QWidget *parent = nullptr);
    ~MelixLedToggleButton() override;

    // The toggle button's text, then the lamp's.
    QString documentationInfoText() const override;
    void initStyleOption(QStyleOptionButton *option) const override;
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

#endif // MELIXWIDGETS_MELIXLEDTOGGLEBUTTON_H

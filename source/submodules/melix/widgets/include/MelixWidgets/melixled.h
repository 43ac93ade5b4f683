#ifndef MELIXWIDGETS_MELIXLED_H
#define MELIXWIDGETS_MELIXLED_H

#include <QGradientStops>
#include <QRadialGradient>
#include <QWidget>

class QPainter;

// A round, painted status lamp. Its look is one of the process-wide lamp
// styles (a radial gradient of three colours); a disabled lamp paints the
// same colours at half the brightness. The lamp is a square of the size the
// style sheet gives it (StyleSheetAdjustedLedSize, class selector MelixLED),
// or of CustomLedSize when UseLedSizeFromStyleSheet is off.
//
// A lamp attached to a button is embedded: hidden itself, it is painted by
// the button, and keeps its colours while only the button is disabled.
class MelixLED : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(uint StyleSheetAdjustedLedSize READ styleSheetAdjustedLedSize
                   WRITE setStyleSheetAdjustedLedSize)
    Q_PROPERTY(bool UseLedSizeFromStyleSheet READ useLedSizeFromStyleSheet
                   WRITE setUseLedSizeFromStyleSheet)
    Q_PROPERTY(uint CustomLedSize READ customLedSize WRITE setCustomLedSize)

public:
    enum LedStyles {
        GreenOn = 0,
        GreenOff = 1,
        RedOn = 2,
        RedOff = 3,
        OrangeOn = 4,
        OrangeOff = 5,
        LightOrangeOn = 6,
        LightOrangeOff = 7,
        YellowOn = 8,
        YellowOff = 9,
        BlueOn = 10,
        BlueOff = 11,
        WhiteOn = 12,
        WhiteOff = 13,
        Grey = 14,
        Transparent = 15,
        _Default = 14
    };
    Q_ENUM(LedStyles)

    explicit MelixLED(QWidget *parent = nullptr);
    ~MelixLED() override;

    // The three gradient stops (positions 0.0, 0.2 and 1.0) of a style; empty
    // for a value that is no style. The table is built once and never
    // changes.
    static QGradientStops styleStops(int style);
    // The key of a style ("GreenOn", ...; "Grey" for 14).
    static QString styleName(int style);

    LedStyles ledStyle() const { return m_style; }
    // A new style emits needsPaintUpdate() and repaints.
    void setLedStyle(LedStyles style);

    bool isEmbedded() const { return m_embedded; }
    void setEmbedded(bool embedded);

    uint styleSheetAdjustedLedSize() const { return m_styleSheetAdjustedLedSize; }
    void setStyleSheetAdjustedLedSize(uint size);
    bool useLedSizeFromStyleSheet() const { return m_useLedSizeFromStyleSheet; }
    void setUseLedSizeFromStyleSheet(bool use);
    uint customLedSize() const { return m_customLedSize; }
    void setCustomLedSize(uint size);
    // The side of the square the lamp takes.
    int effectiveLedSize() const;

    // Paints the lamp as an ellipse filling the rectangle.
    void drawLed(QPainter *painter, const QRect &rectangle);

    // Called by an LED button when it is shown and hidden, for the lamp that
    // it paints (a lamp attached to a button never gets show events itself).
    // Bound lamps switch their monitoring with them.
    virtual void activateHook();
    virtual void deactivateHook();

    QSize sizeHint() const override;

signals:
    // The button that paints an embedded lamp repaints.
    void needsPaintUpdate();

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applySize();

    uint m_styleSheetAdjustedLedSize = 21;
    bool m_useLedSizeFromStyleSheet = true;
    uint m_customLedSize = 21;
    bool m_embedded = false;
    LedStyles m_style = Grey;
    QRadialGradient m_gradient;
};

#endif // MELIXWIDGETS_MELIXLED_H

/*
 * Paints a push button with a lamp beside its text and computes the size hint that fits both. The
 * lamp is either handed in through setLed() or created by setAutoCreateLed(), and its update
 * signal repaints the button. paint() and ledButtonSizeHint() measure the text with the same flags
 * and read the same lamp size and distances, so the hint reserves the room that layoutLedAndText()
 * divides.
 */
#include "MelixWidgets/ledbuttonbase.h"

#include "MelixWidgets/melixbistateled.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QWidget>

#include <algorithm>

namespace {

// Keeps large values from turning negative as int and leaves room for sums: 4294967295 becomes
// 1048576, and three such terms still fit.
int clampedInt(uint value)
{
    return int(std::min<uint>(value, 1u << 20));
}

} // namespace

LedButtonBase::LedButtonBase(QWidget *button)
    : m_button(button)
    , m_textFlags(Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic)
{
}

LedButtonBase::~LedButtonBase() = default;

MelixBistateLED *LedButtonBase::autoLed() const
{
    return m_autoLed.data();
}

void LedButtonBase::setLed(MelixLED *led)
{
    if (led && m_button) {
        // The button becomes the lamp's parent and so its owner. The lamp stays hidden as a widget
        // because paint() draws it into the button.
        led->setParent(m_button);
        led->hide();
        led->setEmbedded(true);
        QObject::connect(led, &MelixLED::needsPaintUpdate, m_button,
                         QOverload<>::of(&QWidget::update));
    }
    m_led = led;
}

void LedButtonBase::setAutoCreateLed(bool create)
{
    // Repeating true would otherwise create a second lamp and replace the first.
    if (create == m_autoCreateLed)
        return;
    if (create) {
        auto *led = new MelixBistateLED(nullptr);
        // Settings made while no automatic lamp existed were kept in members and are applied here.
        led->setTrueStyle(m_autoTrueStyle);
        led->setFalseStyle(m_autoFalseStyle);
        led->setNexalObjectName(m_autoLedParameterName);
        m_autoLed = led;
        setLed(led);
    } else if (m_autoLed) {
        // Destroys just the lamp created above, not one that a caller passed to setLed().
        delete m_autoLed.data();
    }
    m_autoCreateLed = create;
    _repaintButton();
}

void LedButtonBase::setAutoLedParameterName(const QString &name)
{
    m_autoLedParameterName = name;
    if (m_autoLed)
        m_autoLed->setNexalObjectName(name);
}

void LedButtonBase::setAutoTrueStyle(MelixLED::LedStyles style)
{
    m_autoTrueStyle = style;
    if (m_autoLed)
        m_autoLed->setTrueStyle(style);
    _repaintButton();
}

void LedButtonBase::setAutoFalseStyle(MelixLED::LedStyles style)
{
    m_autoFalseStyle = style;
    if (m_autoLed)
        m_autoLed->setFalseStyle(style);
    _repaintButton();
}

void LedButtonBase::setStickLedToTextNotPadding(bool stick)
{
    m_stickLedToTextNotPadding = stick;
    // The size hint depends on neither alignment nor side, so a repaint is enough here and in
    // setLedRightNotLeft().
    _repaintButton();
}

void LedButtonBase::setLedRightNotLeft(bool right)
{
    m_ledRightNotLeft = right;
    _repaintButton();
}

void LedButtonBase::setStyleSheetAdjustedLedSize(uint size)
{
    m_styleSheetAdjustedLedSize = size;
    _repaintAndRelayoutButton();
}

void LedButtonBase::setUseLedSizeFromStyleSheet(bool use)
{
    m_useLedSizeFromStyleSheet = use;
    _repaintAndRelayoutButton();
}

void LedButtonBase::setCustomLedSize(uint size)
{
    m_customLedSize = size;
    _repaintAndRelayoutButton();
}

void LedButtonBase::setLedDistanceToText(uint distance)
{
    m_ledDistanceToText = distance;
    _repaintAndRelayoutButton();
}

void LedButtonBase::setLedDistanceToPadding(uint distance)
{
    m_ledDistanceToPadding = distance;
    _repaintAndRelayoutButton();
}

int LedButtonBase::ledSize() const
{
    return clampedInt(m_useLedSizeFromStyleSheet ? m_styleSheetAdjustedLedSize : m_customLedSize);
}

void LedButtonBase::layoutLedAndText(const QRect &contents, int textWidth, QRect *ledRect,
                                     QRect *textRect) const
{
    const int L = ledSize();
    const int T = textWidth;
    const int toText = clampedInt(m_ledDistanceToText);
    const int toPadding = clampedInt(m_ledDistanceToPadding);
    const int ledTop = contents.top() + (contents.height() - L) / 2;

    int ledLeft = 0;
    int textLeft = 0;
    if (m_stickLedToTextNotPadding) {
        // Lamp and text as one centred block.
        const int free = contents.width() - L - toText - T;
        // With a width of 100, lamp 10, text 40 and text distance 4, free is 46 and both margins
        // are 23: counted from the contents' left edge, a left lamp starts at 23 and the text at
        // 36.
        int ledMargin = free / 2;
        int textMargin = free / 2;
        // In a narrow button the lamp keeps its padding distance and the text side gives way: with
        // free 4 and a distance of 3, margins of 2 and 2 become 3 and 1.
        if (ledMargin < toPadding) {
            ledMargin = toPadding;
            textMargin = free - toPadding;
        }
        if (m_ledRightNotLeft) {
            textLeft = contents.left() + textMargin;
            const int textRight = textLeft + T - 1;
            ledLeft = textRight + toText;
        } else {
            ledLeft = contents.left() + ledMargin;
            const int ledRight = ledLeft + L - 1;
            textLeft = ledRight + toText;
        }
    } else {
        // The lamp at the padding, the text centred in the rest.
        const int textMargin = std::max((contents.width() - L - toPadding - T) / 2, toText);
        // With the sizes above and a padding distance of 3, the margin is 23: a left lamp starts
        // at 3 and its text at 35, a right lamp at 86 and its text at 23. The text distance is the
        // margin's lower limit.
        if (m_ledRightNotLeft) {
            ledLeft = contents.right() - L - toPadding;
            textLeft = ledLeft - textMargin - T;
        } else {
            ledLeft = contents.left() + toPadding;
            const int ledRight = ledLeft + L - 1;
            textLeft = ledRight + textMargin;
        }
    }
    if (ledRect)
        *ledRect = QRect(ledLeft, ledTop, L, L);
    if (textRect)
        *textRect = QRect(textLeft, contents.top(), T, contents.height());
}

void LedButtonBase::paint()
{
    if (!m_button)
        return;
    QPainter painter(m_button);
    QStyleOptionButton option;
    initStyleOption(&option);
    QStyle *style = m_button->style();

    // The bevel only: the label is placed here, beside the lamp.
    style->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, m_button);
    const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, m_button);
    // Measured with the flags used for drawing, so the ampersand of a mnemonic adds no width.
    const int textWidth = QFontMetrics(m_button->font()).size(m_textFlags, option.text).width();
    QRect ledRect;
    QRect textRect;
    layoutLedAndText(contents, textWidth, &ledRect, &textRect);

    style->drawItemText(&painter, textRect, m_textFlags, option.palette,
                        option.state & QStyle::State_Enabled, option.text, QPalette::ButtonText);
    if (m_led)
        m_led->drawLed(&painter, ledRect);
    if (m_button->hasFocus()) {
        QStyleOptionFocusRect focus;
        // Copies just the base part, such as state and palette, so the option keeps its own type
        // as a focus rectangle.
        focus.QStyleOption::operator=(option);
        focus.rect = style->subElementRect(QStyle::SE_PushButtonFocusRect, &option, m_button);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, m_button);
    }
}

QSize LedButtonBase::ledButtonSizeHint() const
{
    if (!m_button)
        return QSize();
    QStyleOptionButton option;
    initStyleOption(&option);
    const QSize text = QFontMetrics(m_button->font()).size(m_textFlags, option.text);
    const int L = ledSize();
    // Lamp 10, distances 4 and 3 and a text of 40 by 16 give contents of 57 by 16, to which the
    // style adds its own margins.
    const QSize contents(L + clampedInt(m_ledDistanceToText) + clampedInt(m_ledDistanceToPadding)
                             + text.width(),
                         std::max(text.height(), L));
    return m_button->style()
        ->sizeFromContents(QStyle::CT_PushButton, &option, contents, m_button)
        .expandedTo(QApplication::globalStrut());
}

QString LedButtonBase::ledDocumentationText() const
{
    if (!m_led)
        return QStringLiteral("-- LED --\n") + QStringLiteral("No LED registered!");
    QString text = QStringLiteral("-- %1 --\n").arg(QString::fromLatin1(m_led->metaObject()->className()));
    const QVariant documentation = m_led->property("DocumentationInfoText");
    // A missing property yields an invalid variant, which fails this test like any other
    // non-string value and leads to the fallback text.
    if (documentation.userType() == QMetaType::QString)
        text += documentation.toString();
    else
        text += QStringLiteral("No DocumentationInfoText from LED!");
    return text;
}

void LedButtonBase::_repaintButton()
{
    if (m_button)
        m_button->update();
}

void LedButtonBase::_repaintAndRelayoutButton()
{
    if (!m_button)
        return;
    m_button->update();
    // Tells the parent layout to ask for the size hint again; a repaint alone would keep the old
    // size.
    m_button->updateGeometry();
}

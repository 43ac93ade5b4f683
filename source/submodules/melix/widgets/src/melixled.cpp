/*
 * Paints a round lamp whose style selects three gradient colours from a fixed table. The widget
 * can paint itself or be drawn by another widget through drawLed; needsPaintUpdate tells such a
 * host that the picture has changed. The side length comes from one of two settings and is applied
 * as a fixed square size.
 */
#include "MelixWidgets/melixled.h"

#include <QColor>
#include <QEvent>
#include <QMap>
#include <QMetaEnum>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace {

QGradientStops stops(const QColor &at0, const QColor &at02, const QColor &at1)
{
    // The colours belong to the highlight, a ring at a fifth of the way out, and the rim.
    return QGradientStops{{0.0, at0}, {0.2, at02}, {1.0, at1}};
}

const QMap<int, QGradientStops> &colourTable()
{
    // Built on first use and shared by all lamps from then on.
    static const QMap<int, QGradientStops> table = [] {
        QMap<int, QGradientStops> t;
        t.insert(MelixLED::GreenOn, stops({150, 255, 150}, {0, 255, 0}, {0, 50, 0}));
        t.insert(MelixLED::GreenOff, stops({94, 143, 94}, {48, 76, 48}, {0, 100, 0}));
        t.insert(MelixLED::RedOn, stops({205, 100, 100}, {200, 0, 0}, {100, 0, 0}));
        t.insert(MelixLED::RedOff, stops({73, 50, 50}, {50, 0, 0}, {100, 0, 0}));
        t.insert(MelixLED::OrangeOn, stops({255, 170, 0}, {255, 85, 0}, {100, 0, 0}));
        t.insert(MelixLED::OrangeOff, stops({73, 50, 50}, {50, 20, 0}, {100, 50, 0}));
        t.insert(MelixLED::LightOrangeOn, stops({229, 172, 0}, {255, 127, 0}, {178, 86, 0}));
        t.insert(MelixLED::LightOrangeOff, stops({137, 106, 13}, {153, 81, 15}, {107, 55, 10}));
        t.insert(MelixLED::YellowOn, stops({255, 255, 176}, {234, 227, 15}, {177, 177, 0}));
        t.insert(MelixLED::YellowOff, stops({125, 124, 91}, {80, 78, 30}, {71, 71, 43}));
        t.insert(MelixLED::BlueOn, stops({0, 170, 255}, {52, 140, 255}, {0, 0, 127}));
        t.insert(MelixLED::BlueOff, stops({50, 50, 89}, {45, 50, 71}, {0, 0, 70}));
        t.insert(MelixLED::WhiteOn, stops({255, 255, 255}, {240, 240, 240}, {200, 200, 200}));
        t.insert(MelixLED::WhiteOff, stops({110, 110, 110}, {80, 80, 80}, {100, 100, 100}));
        t.insert(MelixLED::Grey, stops({240, 240, 240}, {230, 230, 230}, {150, 150, 150}));
        t.insert(MelixLED::Transparent,
                 stops(QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), QColor(0, 0, 0, 0)));
        return t;
    }();
    return table;
}

int toSide(uint size)
{
    // A plain cast could turn a large unsigned size negative: 3000000000 becomes 2147483647 here,
    // and applySize then lowers it to Qt's widget limit.
    return int(std::min<uint>(size, uint(INT_MAX)));
}

} // namespace

MelixLED::MelixLED(QWidget *parent)
    : QWidget(parent)
    , m_gradient(0.5, 0.5, 0.6, 0.3, 0.3)
{
    // Centre, radius and focal point are fractions of the painted shape, so one gradient fits any
    // lamp size. The focal point at 0.3, 0.3 puts the highlight at the upper left.
    m_gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    applySize();
}

MelixLED::~MelixLED() = default;

QGradientStops MelixLED::styleStops(int style)
{
    // A style that isn't in the table gives an empty list.
    return colourTable().value(style);
}

QString MelixLED::styleName(int style)
{
    const char *key = QMetaEnum::fromType<LedStyles>().valueToKey(style);
    return key ? QString::fromLatin1(key) : QString();
}

void MelixLED::setLedStyle(LedStyles style)
{
    // A repeated style causes no repaint, so values can arrive often without cost.
    if (style == m_style)
        return;
    m_style = style;
    emit needsPaintUpdate();
    update();
}

void MelixLED::setEmbedded(bool embedded)
{
    if (embedded == m_embedded)
        return;
    m_embedded = embedded;
    emit needsPaintUpdate();
    update();
}

void MelixLED::setStyleSheetAdjustedLedSize(uint size)
{
    m_styleSheetAdjustedLedSize = size;
    applySize();
}

void MelixLED::setUseLedSizeFromStyleSheet(bool use)
{
    m_useLedSizeFromStyleSheet = use;
    applySize();
}

void MelixLED::setCustomLedSize(uint size)
{
    m_customLedSize = size;
    applySize();
}

int MelixLED::effectiveLedSize() const
{
    return toSide(m_useLedSizeFromStyleSheet ? m_styleSheetAdjustedLedSize : m_customLedSize);
}

void MelixLED::applySize()
{
    const int side = std::min(effectiveLedSize(), QWIDGETSIZE_MAX);
    // Equal minimum and maximum keep layouts from stretching the lamp into an oval.
    setMinimumSize(side, side);
    setMaximumSize(side, side);
}

QSize MelixLED::sizeHint() const
{
    const int side = std::min(effectiveLedSize(), QWIDGETSIZE_MAX);
    return QSize(side, side);
}

void MelixLED::drawLed(QPainter *painter, const QRect &rectangle)
{
    if (!painter)
        return;
    // isEnabled() is false as soon as an ancestor is disabled. An embedded lamp looks just at its
    // own state relative to its parent, so it keeps its full colours inside a disabled button.
    const bool enabled = isEnabled() || (m_embedded && isEnabledTo(parentWidget()));
    QGradientStops gradientStops = styleStops(m_style);
    if (!enabled) {
        for (QGradientStop &stop : gradientStops)
            stop.second = stop.second.darker(200);
    }
    // Set anew on each call, because the style and the enabled state may have changed since the
    // last one.
    m_gradient.setStops(gradientStops);

    // The painter may belong to a host widget, which gets its pen, brush and hints back unchanged.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_gradient);
    painter->drawEllipse(rectangle);
    painter->restore();
}

// Does nothing here; MelixLedToggleButton calls it before it handles its own show event, and
// deactivateHook likewise on hiding.
void MelixLED::activateHook()
{
}

void MelixLED::deactivateHook()
{
}

void MelixLED::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The enabled state decides the brightness in drawLed, so a change needs a repaint, also in a
    // host.
    if (event->type() == QEvent::EnabledChange) {
        emit needsPaintUpdate();
        update();
    }
}

void MelixLED::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    drawLed(&painter, rect());
}

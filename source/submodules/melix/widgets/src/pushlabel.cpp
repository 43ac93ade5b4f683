/*
 * A label that works as an expander: a press flips m_expanded, swaps the arrow and emits clicked
 * and toggled, while setExpanded emits toggled alone and only on a change.
 */
#include "MelixWidgets/pushlabel.h"

#include <QMouseEvent>
#include <QSizePolicy>

#include <mutex>

// The toolkit's compiled-in images; outside any namespace, as Q_INIT_RESOURCE
// requires.
static void initMelixWidgetsResources()
{
    static std::once_flag registered;
    // Each label calls this, but the registration runs once.
    std::call_once(registered, [] { Q_INIT_RESOURCE(melixwidgets); });
}

PushLabel::PushLabel(QWidget *parent, bool arrows)
    : QLabel(parent)
    , m_arrows(arrows)
{
    initMelixWidgetsResources();
    if (m_arrows) {
        // A failed load shows up as text in the label; a down arrow that loads replaces the
        // message about the up arrow.
        if (!m_upPixmap.load(QStringLiteral(":/advanced_up_28x18.png")))
            setText(QStringLiteral("No Pixmap found (up)"));
        if (!m_downPixmap.load(QStringLiteral(":/advanced_down_28x17.png")))
            setText(QStringLiteral("No Pixmap found (down)"));
        else
            setPixmap(m_downPixmap);
    }
    setScaledContents(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &PushLabel::clicked, this, &PushLabel::slotClicked);
}

PushLabel::~PushLabel() = default;

void PushLabel::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    showArrow();
    emit toggled(m_expanded);
}

void PushLabel::slotClicked()
{
}

void PushLabel::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    m_expanded = !m_expanded;
    // State and arrow are updated first, so receivers of the signals see the new state.
    showArrow();
    emit clicked();
    emit toggled(m_expanded);
}

void PushLabel::showArrow()
{
    if (!m_arrows)
        return;
    const QPixmap &arrow = m_expanded ? m_upPixmap : m_downPixmap;
    // A pixmap that failed to load leaves the label as it is.
    if (!arrow.isNull())
        setPixmap(arrow);
}

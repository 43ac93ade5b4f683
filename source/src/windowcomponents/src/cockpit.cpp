/*
 * Places a content widget beside a ribbon and folds the content away or back on a double click.
 * The constructor builds nothing: setupLayout has to run once to create both parts. The ribbon's
 * direction and the left margin of the parent's layout change together with the content's
 * visibility.
 */
#include "WindowComponents/cockpit.h"

#include "WindowComponents/ribbon.h"

#include <MelixMain/stylesheet.h>

#include <QHBoxLayout>
#include <QLayout>
#include <QMargins>
#include <QSpacerItem>

namespace {
const int expandedLeftMargin = 9;
} // namespace

Cockpit::Cockpit(QWidget *parent)
    : QWidget(parent)
{
}

Cockpit::~Cockpit() = default;

void Cockpit::setupLayout()
{
    melix::setStyleSheetRole(this, QStringLiteral("TransparentWidget"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_content = createContentWidget();
    // A cockpit without content is allowed and then shows the ribbon alone.
    if (m_content)
        layout->addWidget(m_content);
    m_ribbon = new Ribbon(this);
    layout->addWidget(m_ribbon);
}

QSpacerItem *Cockpit::createVerticalSpacer()
{
    return new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void Cockpit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLayout *parentLayout = parentWidget() ? parentWidget()->layout() : nullptr;
    // The other three margins are read first and written back unchanged; folding sets the left one
    // to 0, unfolding to 9.
    QMargins margins = parentLayout ? parentLayout->contentsMargins() : QMargins();
    if (m_content && m_content->isVisible()) {
        margins.setLeft(0);
        if (m_ribbon)
            m_ribbon->setDirection(Ribbon::Right);
        m_content->hide();
    } else {
        margins.setLeft(expandedLeftMargin);
        if (m_content)
            m_content->show();
        if (m_ribbon)
            m_ribbon->setDirection(Ribbon::Left);
    }
    if (parentLayout)
        parentLayout->setContentsMargins(margins);
    QWidget::mouseDoubleClickEvent(event);
}

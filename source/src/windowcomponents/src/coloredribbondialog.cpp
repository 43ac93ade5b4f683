/*
 * A dialog for one laser with a coloured ribbon above its content. A double click on the ribbon
 * leaves as colorChangeRequest with the laser's number, and the new colour comes back through
 * setLaserColor.
 */
#include "WindowComponents/coloredribbondialog.h"

#include "WindowComponents/coloredribbon.h"

#include <QVBoxLayout>

ColoredRibbonDialog::ColoredRibbonDialog(int laser, QWidget *parent)
    : QDialog(parent)
    , m_laserIndex(laser)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(3);
    m_layout->setContentsMargins(2, 2, 2, 0);
    m_ribbon = new ColoredRibbon(this);
    m_layout->addWidget(m_ribbon);
    connect(m_ribbon, &ColoredRibbon::requestColorChange, this,
            [this] { emit colorChangeRequest(m_laserIndex); });
}

ColoredRibbonDialog::~ColoredRibbonDialog() = default;

void ColoredRibbonDialog::setWidget(QWidget *w)
{
    if (!w)
        return;
    m_layout->addWidget(w);
    m_content = w;
    resize(w->minimumSizeHint());
}

void ColoredRibbonDialog::setLaserColor(int laser, const QColor &color)
{
    // Colours of other lasers arrive here too and are dropped.
    if (laser != m_laserIndex)
        return;
    // QColor(92, 92, 92) gives "background:#5c5c5c;".
    m_ribbon->setStyleSheet(QStringLiteral("background:") + color.name() + QLatin1Char(';'));
}

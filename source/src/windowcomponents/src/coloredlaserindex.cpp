/*
 * Shows a laser's number, centred, under its coloured ribbon, with an expanding spacer below that
 * takes up spare height.
 */
#include "WindowComponents/coloredlaserindex.h"

#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

ColoredLaserIndex::ColoredLaserIndex(QWidget *parent)
    : ColoredRibbonWidget(1, false, parent)
    , m_label(new QLabel())
{
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setWidget(m_label);
    ribbonLayout()->setSpacing(4);
    ribbonLayout()->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Expanding));
    setRibbonHeight(10);
}

ColoredLaserIndex::~ColoredLaserIndex() = default;

void ColoredLaserIndex::setLaserIndex(int laser)
{
    m_label->setText(QString::number(laser));
    // The base class gets the same number so that text and ribbon stand for the same laser.
    ColoredRibbonWidget::setLaserIndex(laser);
}

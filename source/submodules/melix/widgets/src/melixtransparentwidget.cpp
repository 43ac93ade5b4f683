/*
 * A plain QWidget, created under the given parent without further setup.
 */
#include "MelixWidgets/melixtransparentwidget.h"

MelixTransparentWidget::MelixTransparentWidget(QWidget *parent)
    : QWidget(parent)
{
}

MelixTransparentWidget::~MelixTransparentWidget() = default;

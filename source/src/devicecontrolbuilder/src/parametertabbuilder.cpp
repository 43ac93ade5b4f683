#include "DeviceControlBuilder/parametertabbuilder.h"

#include <QCloseEvent>
#include <QShowEvent>

ParameterTabBuilder::ParameterTabBuilder(const SystemModel &model, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(model)
}

ParameterTabBuilder::~ParameterTabBuilder() = default;

void ParameterTabBuilder::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit shown();
}

void ParameterTabBuilder::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closed();
}

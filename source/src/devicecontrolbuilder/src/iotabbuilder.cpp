#include "DeviceControlBuilder/iotabbuilder.h"

#include <QCloseEvent>
#include <QShowEvent>

IoTabBuilder::IoTabBuilder(const SystemModel &model, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(model)
}

IoTabBuilder::~IoTabBuilder() = default;

void IoTabBuilder::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit shown();
}

void IoTabBuilder::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closed();
}

#include "DeviceControlBuilder/servicetabbuilder.h"

#include <QCloseEvent>
#include <QShowEvent>

ServiceTabBuilder::ServiceTabBuilder(QWidget *parent)
    : QWidget(parent)
{

}

ServiceTabBuilder::~ServiceTabBuilder() = default;

void ServiceTabBuilder::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit shown();
}

void ServiceTabBuilder::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closed();
}

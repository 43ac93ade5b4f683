#include "Diagnosis/diagnosisreportwidget.h"

#include <QCloseEvent>

DiagnosisReportWidget::DiagnosisReportWidget(melix::ResourcePool *pool, const LaserModel &laser,
                                             QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(pool)
    Q_UNUSED(laser)
}

DiagnosisReportWidget::~DiagnosisReportWidget() = default;

void DiagnosisReportWidget::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closed();
}

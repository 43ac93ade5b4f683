#ifndef DIAGNOSIS_DIAGNOSISREPORTWIDGET_H
#define DIAGNOSIS_DIAGNOSISREPORTWIDGET_H

#include <DeviceControlBuilder/lasermodel.h>

#include <QWidget>

namespace melix {
class ResourcePool;
}

// The content of a laser head's diagnosis report window. The report itself
// arrives with its own change; until then the window is an empty frame.
// Announces when its window is closed.
class DiagnosisReportWidget : public QWidget
{
    Q_OBJECT
public:
    DiagnosisReportWidget(melix::ResourcePool *pool, const LaserModel &laser,
                          QWidget *parent = nullptr);
    ~DiagnosisReportWidget() override;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
};

#endif // DIAGNOSIS_DIAGNOSISREPORTWIDGET_H

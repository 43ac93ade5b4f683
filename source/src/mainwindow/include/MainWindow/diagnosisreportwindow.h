#ifndef MAINWINDOW_DIAGNOSISREPORTWINDOW_H
#define MAINWINDOW_DIAGNOSISREPORTWINDOW_H

#include <DeviceControlBuilder/systemmodel.h>
#include <WindowComponents/laserheadspecificwidget.h>

#include <QPointer>

// The "Laser Diagnosis" window of a laser head (component type 29): the
// diagnosis report inside a ribbon of the head's colour, for maintenance
// levels and above only.
class DiagnosisReportWindow : public LaserHeadSpecificWidget
{
    Q_OBJECT
public:
    DiagnosisReportWindow(melix::ResourcePool *pool, int laser, int componentType = 29);

    QWidget *createWidget() override;

public slots:
    void updateSystemModel(const SystemModel &model, const QString &productName) override;
    // Brings the report up at its smallest size.
    void open();
    // Levels 2 and higher (fewer rights) close the window.
    void adaptToUserLevel(int userlevel);

private:
    const SystemModel *m_model = nullptr;
    QPointer<QWidget> m_content;
};

#endif // MAINWINDOW_DIAGNOSISREPORTWINDOW_H

#ifndef SMC_SMCWIDGET_H
#define SMC_SMCWIDGET_H

#include "Smc/diagram.h"
#include "Smc/smccockpit.h"

#include <QPointer>
#include <QWidget>

namespace melix {
class NexalRealParameter;
class ResourcePool;
} // namespace melix

// A laser head's single-mode control: the cockpit with the control groups and
// display options on the left, three diagrams of the last scan on the right.
// Dragging a diagram's setpoint line writes the SMC PID setpoint; the device's
// setpoint moves every line, and the piezo output and the SMC error place the
// working-point marker. Those three parameters are subscribed while the view
// is shown; the curves keep their own subscriptions.
class SmcWidget : public QWidget
{
    Q_OBJECT
public:
    SmcWidget(int laser, melix::ResourcePool *pool, QWidget *parent = nullptr);
    ~SmcWidget() override;

    int laser() const { return m_laser; }
    SmcCockpit *cockpit() const { return m_cockpit.data(); }
    Diagram *diagram1() const { return m_diagram1.data(); }
    Diagram *diagram2() const { return m_diagram2.data(); }
    Diagram *diagram3() const { return m_diagram3.data(); }

public slots:
    void hideDiagram1();
    void showDiagram1();
    void toggleDiagram1Visibility(bool toggle);
    void hideDiagram2();
    void showDiagram2();
    void toggleDiagram2Visibility(bool toggle);
    void hideDiagram3();
    void showDiagram3();
    void toggleDiagram3Visibility(bool toggle);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void _updateMarker();

private:
    QWidget *createDiagramArea();
    void connectDiagram(Diagram *diagram);

    melix::ResourcePool *m_pool;
    int m_laser;
    QPointer<SmcCockpit> m_cockpit;
    QPointer<Diagram> m_diagram1;
    QPointer<Diagram> m_diagram2;
    QPointer<Diagram> m_diagram3;
    melix::NexalRealParameter *m_setpointParameter = nullptr;
    melix::NexalRealParameter *m_piezoOutputParameter = nullptr;
    melix::NexalRealParameter *m_smcErrorParameter = nullptr;
};

#endif // SMC_SMCWIDGET_H

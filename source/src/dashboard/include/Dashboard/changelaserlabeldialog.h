#ifndef DASHBOARD_CHANGELASERLABELDIALOG_H
#define DASHBOARD_CHANGELASERLABELDIALOG_H

#include <QDialog>
#include <QPointer>

class LaserModel;
class MelixLabel;
class QLineEdit;
class QPushButton;

namespace melix {
class NexalStringParameter;
class ResourcePool;
} // namespace melix

// "Edit Laser Label - Laser n": shows the laser head's current label as the
// controller reports it and writes a new one as typed. Without the label
// parameter it says so and writes nothing.
class ChangeLaserLabelDialog : public QDialog
{
    Q_OBJECT
public:
    ChangeLaserLabelDialog(melix::ResourcePool *pool, const LaserModel &laser, QWidget *parent = nullptr);
    ~ChangeLaserLabelDialog() override;

    MelixLabel *currentLabel() const { return m_currentLabel; }
    QLineEdit *newLabelEdit() const { return m_newLabel; }
    QPushButton *saveButton() const { return m_save; }

private:
    MelixLabel *m_currentLabel = nullptr;
    QLineEdit *m_newLabel = nullptr;
    QPushButton *m_save = nullptr;
    QPointer<melix::NexalStringParameter> m_parameter;
};

#endif // DASHBOARD_CHANGELASERLABELDIALOG_H

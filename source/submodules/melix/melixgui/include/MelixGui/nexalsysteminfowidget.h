#ifndef MELIXGUI_NEXALSYSTEMINFOWIDGET_H
#define MELIXGUI_NEXALSYSTEMINFOWIDGET_H

#include <QWidget>

#include <memory>

namespace Ui {
class NexalSystemInfoWidget;
}

namespace melix {

class NexalSystem;

// The form that shows what a controller says about itself: serial number,
// system model, type and label, protocol and firmware versions, IP address
// and the two ports. The values are shown as plain text.
class NexalSystemInfoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit NexalSystemInfoWidget(QWidget *parent = nullptr);
    ~NexalSystemInfoWidget() override;

    // Fills the value labels from the texts the SDK keeps for the system
    // (nothing is read from the device); false for a null system.
    bool fillFromSystem(NexalSystem *system);

private:
    std::unique_ptr<Ui::NexalSystemInfoWidget> m_ui;
};

} // namespace melix

#endif // MELIXGUI_NEXALSYSTEMINFOWIDGET_H

#ifndef MELIXGUI_NEXALSYSTEMINFODIALOG_H
#define MELIXGUI_NEXALSYSTEMINFODIALOG_H

#include <QDialog>

namespace melix {

class NexalSystem;
class NexalSystemInfoWidget;

// "Nexal System Information": the information form of one controller above
// an OK button.
class NexalSystemInfoDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NexalSystemInfoDialog(QWidget *parent = nullptr);
    ~NexalSystemInfoDialog() override;

    // Shows the system's identity texts; false for a null system.
    bool fillFromSystem(NexalSystem *system);

    NexalSystemInfoWidget *infoWidget() const { return m_infoWidget; }

private:
    NexalSystemInfoWidget *m_infoWidget;
};

} // namespace melix

#endif // MELIXGUI_NEXALSYSTEMINFODIALOG_H

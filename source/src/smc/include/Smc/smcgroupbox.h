#ifndef SMC_SMCGROUPBOX_H
#define SMC_SMCGROUPBOX_H

#include <QGroupBox>
#include <QMetaObject>

#include <memory>

class LaserModel;

namespace Ui {
class SmcGroupBox;
}

namespace melix {
class NexalBoolParameter;
class NexalIntParameter;
} // namespace melix

// The single-mode control panel of a laser head: the enable button with a lamp
// for failed, unstable and active SMC, the state text, the bandwidth, the
// discover switch and the rescan command. Its names are absolute ("laser<n>:
// dl:smc:..."): callers bind it without prefixing it, and set its width.
// After the user enables SMC, the box watches the SMC state and tells the user
// when the controller found no single-mode plateau (state 9); the message box
// opens after the delivery of that state.
class SmcGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit SmcGroupBox(const LaserModel &laser, QWidget *parent = nullptr);
    ~SmcGroupBox() override;

    // Whether a state watch runs (from enabling to the first state other than 1).
    bool isWatchingState() const { return static_cast<bool>(m_stateWatch); }

private slots:
    void _enableClicked(bool checked);
    void _stateChanged(int state);

private:
    std::unique_ptr<Ui::SmcGroupBox> m_form;
    melix::NexalBoolParameter *m_enabledParameter = nullptr;
    melix::NexalIntParameter *m_stateParameter = nullptr;
    QMetaObject::Connection m_stateWatch;
};

#endif // SMC_SMCGROUPBOX_H

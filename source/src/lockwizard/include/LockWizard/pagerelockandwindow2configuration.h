#ifndef LOCKWIZARD_PAGERELOCKANDWINDOW2CONFIGURATION_H
#define LOCKWIZARD_PAGERELOCKANDWINDOW2CONFIGURATION_H

#include "LockWizard/lockwizardpage.h"

class MelixTransparentWidget;
class QLabel;

// The lock wizard's "ReLock Configuration" page, always its last: the relock
// scan's frequency, amplitude (in the unit of the relock output channel) and
// delay, shown only while relock is enabled.
class PageReLockAndWindow2Configuration : public LockWizardPage
{
    Q_OBJECT
    Q_PROPERTY(bool isFinalPage READ isFinalPage)
public:
    explicit PageReLockAndWindow2Configuration(LockWizardSessionData *session, QWidget *parent = nullptr);
    ~PageReLockAndWindow2Configuration() override;

    bool isFinalPage() const { return true; }
    QWidget *settingsWidget() const;
    QLabel *finishHintLabel() const { return m_finishHintLabel; }

protected:
    void setupContent(QVBoxLayout *layout) override;

private slots:
    void _enableChanged(bool enabled);

private:
    MelixTransparentWidget *m_settingsWidget = nullptr;
    QLabel *m_finishHintLabel = nullptr;
};

#endif // LOCKWIZARD_PAGERELOCKANDWINDOW2CONFIGURATION_H

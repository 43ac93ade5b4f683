#ifndef LOCKWIZARD_PAGERELOCKANDWINDOW1CONFIGURATION_H
#define LOCKWIZARD_PAGERELOCKANDWINDOW1CONFIGURATION_H

#include "LockWizard/lockwizardpage.h"

class MelixTransparentWidget;
class QLabel;

// The lock wizard's "Lock Detection Configuration" page: the window of
// levels around the lock signal, its hysteresis and the PID reset on an
// out-of-lock event. Each start writes the detection and relock defaults;
// the settings show only while lock detection is enabled, and the page is
// the wizard's last ("Finish") while it is disabled.
class PageReLockAndWindow1Configuration : public LockWizardPage
{
    Q_OBJECT
    Q_PROPERTY(bool isFinalPage READ isFinalPage NOTIFY isFinalPageChanged)
public:
    explicit PageReLockAndWindow1Configuration(LockWizardSessionData *session, QWidget *parent = nullptr);
    ~PageReLockAndWindow1Configuration() override;

    bool isFinalPage() const { return m_isFinalPage; }
    QWidget *settingsWidget() const;
    QLabel *finishHintLabel() const { return m_finishHintLabel; }

public slots:
    // writeLockDetectionDefaults.
    void startPage() override;

signals:
    void isFinalPageChanged();

protected:
    void setupContent(QVBoxLayout *layout) override;

private slots:
    void _enableChanged(bool enabled);

private:
    // Writes the relock timing, the window's input channel (copied from the
    // lock's spectrum input), levels and hysteresis, and the reset switch;
    // answers with pageStarted once the copy's read has come back.
    void writeLockDetectionDefaults();

    MelixTransparentWidget *m_settingsWidget = nullptr;
    QLabel *m_finishHintLabel = nullptr;
    bool m_isFinalPage = false;
};

#endif // LOCKWIZARD_PAGERELOCKANDWINDOW1CONFIGURATION_H

#ifndef LOCKWIZARD_PAGEAUTOMATICOPTIMIZATIONCONFIGURATION_H
#define LOCKWIZARD_PAGEAUTOMATICOPTIMIZATIONCONFIGURATION_H

#include "LockWizard/lockwizardpage.h"

#include <QList>
#include <QString>
#include <QVector>

class GainlorClient;
class LockWizard;
class MelixCheckBox;
class MelixDoubleSpinBox;
class MelixLED;
class QCheckBox;
class QGroupBox;
class QHideEvent;
class QLineEdit;
class QProgressBar;
class QShowEvent;
class QTimer;

// The wizard's automatic optimisation: the tuning program analyses the locked
// laser and optimises both PID controllers. The page shows the progress of the
// two stages (bars, blinking lamps, status line) and the PID settings
// read-only, writes every result the tuning program reports into the
// controller, and can show the disturbance suppression curve in the wizard's
// Bode plot. It owns the tuning client: the program is started when the
// page's widgets are set up and ended when the page is destroyed.
//
// A result only writes; it does not move the wizard. Next is allowed once the
// optimisation stage reported success.
class PageAutomaticOptimizationConfiguration : public LockWizardPage
{
    Q_OBJECT
public:
    PageAutomaticOptimizationConfiguration(LockWizardSessionData *session, LockWizard *wizard);
    ~PageAutomaticOptimizationConfiguration() override;

    // Back pressed on this page: true (after a message box) while the tuning
    // program works on a start of this page, so the wizard stays.
    bool handleBackRequest();

public slots:
    void startPage() override;
    void finishPage() override;
    void cancelPage() override;

protected:
    void setupContent(QVBoxLayout *layout) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void _startAnalysisClicked();
    void _abortAnalysisClicked();
    void _analysisProgress(int progress_percent, int status, QString message);
    void _optimizationProgress(int progress_percent, int status, QString message);
    void _optimizationResult(int index, double gain, double p, double i, double d, bool sign_positive);
    void _showDisturbanceSuppression(bool show);
    void _disturbanceSuppression(QVector<double> frequency, QVector<double> magnitude);
    void _busyAnalysisLED();
    void _busyOptimizationLED();

private:
    QGroupBox *createPidGroupBox(int pid);
    // The status column of a stage: lamp, blinking and running.
    void applyStatus(int status, MelixLED *led, QTimer *blinkTimer);
    static void toggleLed(MelixLED *led);
    void showOptimizationInProgress();

    GainlorClient *client = nullptr;
    LockWizard *wizard = nullptr;
    QProgressBar *analysisProgressBar = nullptr;
    QProgressBar *optimizationProgressBar = nullptr;
    MelixLED *optimizationLed = nullptr;
    MelixLED *analysisLed = nullptr;
    QCheckBox *disturbanceCheckBox = nullptr;
    QLineEdit *statusEdit = nullptr;
    bool disturbanceWasShown = false;
    bool optimized = false;
    bool running = false;
    QList<MelixDoubleSpinBox *> gainSpinBoxes;
    QList<MelixCheckBox *> signCheckBoxes;
    QTimer *analysisBlinkTimer = nullptr;
    QTimer *optimizationBlinkTimer = nullptr;
};

#endif // LOCKWIZARD_PAGEAUTOMATICOPTIMIZATIONCONFIGURATION_H

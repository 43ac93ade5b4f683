#ifndef LOCKWIZARD_LOCKWIZARD_H
#define LOCKWIZARD_LOCKWIZARD_H

#include "LockWizard/lockwizardpage.h"
#include "LockWizard/lockwizardsessiondata.h"

#include <DeviceControlBuilder/systemmodel.h>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QVector>

class LinkedAxisAdapter;
class MelixPlot;
class QCloseEvent;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QuorixMonitor;

namespace melix {
class MelixSettings;
}

// The guided lock set-up of one laser head, run with exec: fourteen pages in
// a stack on the left, moved between by the page protocol of LockWizardPage,
// and on the right a display area showing hints, a live signal monitor of the
// laser or the magnitude plot of the disturbance suppression.
//
// Cancel restores the laser's configuration backed up by the laser step.
class LockWizard : public QDialog
{
    Q_OBJECT
public:
    // system: the device system at pool index 0; laser: 1 to 4.
    LockWizard(const SystemModel &model, QObject *system, int laser, QWidget *parent = nullptr);
    ~LockWizard() override;

    // Display area, for the automatic optimisation page.
    void showSignalMonitor();
    void showBodePlot();
    void clearDisturbanceSuppression();
    // Frequencies in Hz on the x axis, magnitudes in dB on the y axis.
    void setDisturbanceSuppression(QVector<double> frequency, QVector<double> magnitude);

    // Display area, for the navigation: the laser's monitor and plot are made
    // when the laser step has finished and go on a Back move to the start.
    void createLaserDisplays();
    void deleteLaserDisplays();
    void showHints();

    // Read access for tests and the pages.
    LockWizardSessionData *sessionData() { return &session; }
    QList<LockWizardPage *> wizardPages() const { return pages; }
    QStackedWidget *pagesStack() const { return pageStack; }
    QStackedWidget *displayArea() const { return displayStack; }
    QuorixMonitor *monitor() const { return signalMonitor; }
    MelixPlot *magnitudePlot() const { return bodePlot; }
    LinkedAxisAdapter *magnitudeCurve() const { return bodeCurve; }
    QLabel *hints() const { return hintsLabel; }
    QPushButton *back() const { return backButton; }
    QPushButton *next() const { return nextButton; }
    QPushButton *finish() const { return finishButton; }
    QDialogButtonBox *buttons() const { return buttonBox; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void _backButtonClicked();
    void _nextButtonClicked();
    void _cancelButtonClicked();
    void _pageStarted(bool successful);
    void _pageFinished(bool successful);
    void _pageCanceled(bool successful);
    void _adaptToFinalPageProperty();
    void _rejectStepConfigRestoreFinished(bool successful);
    void _openBodeExportDataDialog();

private:
    void buildWindow();
    void createSignalMonitor();
    void createBodePlot();
    void addPage(LockWizardPage *page);
    void createLaserPages();
    void deleteLaserPages();
    void setButtonsBusy(bool busy);
    void focusCancel();
    LockWizardPage *currentPage() const;
    LockWizardPage *pageAt(int index) const;
    int currentIndex() const;
    void startTarget(int index);
    // The tuning-selection page's answer (page 7).
    bool isAutomaticTuningChosen() const;
    // Page 9 or 5 refuses a Back move while its procedure runs.
    bool keepsWizardOnBack(int index) const;

    QPushButton *backButton = nullptr;
    QPushButton *nextButton = nullptr;
    QPushButton *finishButton = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
    QStackedWidget *pageStack = nullptr;

    QStackedWidget *displayStack = nullptr;
    QuorixMonitor *signalMonitor = nullptr;
    QLabel *hintsLabel = nullptr;
    MelixPlot *bodePlot = nullptr;
    melix::MelixSettings *bodeSettings = nullptr;
    LinkedAxisAdapter *bodeCurve = nullptr;

    LockWizardSessionData session;
    QList<LockWizardPage *> pages;
    bool backNavigation = false;
    bool laserStepPending = false;
    int targetIndex = 0;
    bool automaticTuning = false;

    // The page whose answer the wizard waits for, per operation; answers of
    // other pages, or unasked ones, are not acted on.
    QPointer<LockWizardPage> awaitedStart;
    QPointer<LockWizardPage> awaitedFinish;
    QPointer<LockWizardPage> awaitedCancel;
    // Set from the confirmed Cancel until the restore has answered.
    bool restoreRunning = false;
};

#endif // LOCKWIZARD_LOCKWIZARD_H

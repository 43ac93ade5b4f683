#ifndef LOCKWIZARD_PAGELASERSETUP_H
#define LOCKWIZARD_PAGELASERSETUP_H

#include "LockWizard/lockwizardpage.h"

#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalrequesttype.h>

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

// The first page the user sees after the laser step: switches and lamps of
// the laser's modules, bound to the device. Next is allowed only when current
// and temperature control (and piezo control, where the laser has one) are
// enabled, the emission is on, the laser is not busy, the lock is open, power
// stabilisation is off (where present) and a tunable head is not calibrating.
//
// Whether the laser has power stabilisation and a tunable-head state is
// decided at construction by reading them once; an object the tree lacks
// means the feature is absent.
class PageLaserSetup : public LockWizardPage
{
    Q_OBJECT
public:
    explicit PageLaserSetup(LockWizardSessionData *session, QWidget *parent = nullptr);
    ~PageLaserSetup() override;

    bool hasPowerStabilizationFeature() const { return hasPowerStabilization; }
    bool hasWynStateFeature() const { return hasWynState; }
    // "VirtualBool.Laser<N>WynStateIdleOrStopped"; empty without the feature.
    QString wynStateName() const { return wynStateParameterName; }
    // The answers needed to judge the setup.
    int expectedConditionCount() const;

public slots:
    void startPage() override;
    void finishPage() override;

protected:
    void setupContent(QVBoxLayout *layout) override;

private slots:
    // One answer of the setup check: a value, or a failed read.
    void _finishPageConditionChanged(QVariant value, QDateTime timestamp, melix::NexalRequestError error,
                                     melix::NexalParameterRequestType request_type);

private:
    // Stores one answer under the name; judges the setup once all are in,
    // after the delivery of the last one (its box waits for the user).
    void conditionAnswered(QObject *sender, const QString &name, bool readable, bool value);
    void judgeSetup();
    // Ends the connections of a check that cannot complete.
    void disconnectCheck();

    QMap<QString, bool> conditions;
    bool hasPowerStabilization = false;
    bool hasWynState = false;
    QString wynStateParameterName;
    // Parameters of the running check whose read failed: answered, but not
    // fulfilled whatever they had to be.
    QSet<QString> failedConditions;
    // The parameters of the running check, by the page's name for them.
    QMap<QObject *, QString> checkedParameters;
};

#endif // LOCKWIZARD_PAGELASERSETUP_H

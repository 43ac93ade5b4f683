/*
 * Lets the user bring the laser into the state the lock needs and lets the wizard go on only when
 * a fresh read of the parameters confirms it. The constructor finds out which optional features
 * the laser has, and the text, the rows and the check all follow those flags. finishPage() queries
 * the parameters asynchronously, and answers as well as failed reads meet in conditionAnswered(),
 * which counts them. Once the expected number is reached, judgeSetup() compares the collected
 * values with the wanted ones and emits pageFinished().
 */
#include "LockWizard/pagelasersetup.h"

#include "lockpagewidgets.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/virtualboolfromintnumericalrelation.h>
#include <MelixWidgets/melixbistateled.h>
#include <MelixWidgets/melixled.h>
#include <MelixWidgets/melixledtogglebutton.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSizePolicy>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Used by startPage() for the busy flag and by judgeSetup() for the WYN state, so the wording has
// to suit both.
const char *const busyText =
    "The laser is currently performing calibration routines. Please wait until the procedure is finished.";

// The object of the class at the path under the session's system, or null;
// shows and throws nothing (a missing object means a missing feature).
template <typename T>
T *probeObject(LockWizardSessionData *session, const QString &path)
{
    // The lookup is given the class's meta object, so an object of another class at the path
    // counts as missing too; the static_cast relies on this.
    auto *root = session ? qobject_cast<melix::NexalObject *>(session->system()) : nullptr;
    return root ? static_cast<T *>(root->findNexalObject(path, &T::staticMetaObject)) : nullptr;
}

// A switch for a boolean parameter with its own lamp bound to the same name.
MelixLedToggleButton *createLedSwitch(const QString &name)
{
    // Made without a parent, as the layout it is put into supplies one. The switch and its lamp
    // carry the same name, so the lamp shows the parameter's value rather than just the button's
    // position.
    auto *button = new MelixLedToggleButton(nullptr);
    button->setText(QStringLiteral("Enable"));
    button->setNexalObjectName(name);
    button->setAutoCreateLed(true);
    button->setAutoLedParameterName(name);
    button->setAutoTrueStyle(MelixLED::GreenOn);
    button->setAutoFalseStyle(MelixLED::GreenOff);
    button->setMinimumHeight(24);
    button->setUseLedSizeFromStyleSheet(false);
    button->setCustomLedSize(16);
    return button;
}

// Passing the styles the other way round inverts the lamp: the ready lamp gives GreenOff for true
// and GreenOn for false, so busy = false lights it.
MelixBistateLED *createLamp(const QString &name, MelixLED::LedStyles trueStyle, MelixLED::LedStyles falseStyle)
{
    auto *lamp = new MelixBistateLED(nullptr);
    lamp->setNexalObjectName(name);
    lamp->setTrueStyle(trueStyle);
    lamp->setFalseStyle(falseStyle);
    return lamp;
}

LabeledRowOptions rowOptions(int labelMinimum, int widgetMinimum, int widgetMaximum)
{
    LabeledRowOptions options;
    options.labelMinimumWidth = labelMinimum;
    options.widgetMinimumWidth = widgetMinimum;
    options.widgetMaximumWidth = widgetMaximum;
    options.applyLabelMinimumWidth = true;
    options.applyWidgetMinimumWidth = true;
    options.applyWidgetMaximumWidth = true;
    options.addStretch = true;
    return options;
}

} // namespace

PageLaserSetup::PageLaserSetup(LockWizardSessionData *session, QWidget *parent)
    : LockWizardPage(QStringLiteral("Laser Setup"), session, parent)
{
    // Without a session the number is -1, the probes return null and no optional feature is set.
    const int laser = session ? session->laser() : -1;

    // The feature counts as present only if the object exists and a blocking read of it ends with
    // code 0. The flag is settled once, here, because the text, the rows, the expected count and
    // the judgement have to agree on it.
    if (auto *powerStabilization = probeObject<melix::NexalBoolParameter>(
            session, QStringLiteral("laser%1:power-stabilization:enabled").arg(laser))) {
        melix::NexalRequestError error;
        powerStabilization->synchronousGetBoolParam(&error);
        hasPowerStabilization = error.code() == 0;
    }

    melix::NexalIntParameter *wynState =
        probeObject<melix::NexalIntParameter>(session, QStringLiteral("laser%1:wyn:state").arg(laser));
    if (wynState) {
        melix::NexalRequestError error;
        wynState->synchronousGetIntParam(&error);
        hasWynState = error.code() == 0;
    }

    if (hasWynState) {
        // The laser number is part of the name, so that lasers do not share a helper under the
        // common system: laser 1 gives "VirtualBool.Laser1WynStateIdleOrStopped". The same string
        // later serves as the key of the result in the check.
        wynStateParameterName = QStringLiteral("VirtualBool.Laser%1WynStateIdleOrStopped").arg(laser);
        // Made once under the system, so the next wizard finds it again.
        if (!probeObject<melix::NexalParameter>(session, wynStateParameterName))
            new melix::VirtualBoolFromIntNumericalRelation(session->system(), wynState, wynStateParameterName, -1,
                                                           melix::VirtualBoolFromIntNumericalRelation::Greater);
    }
}

PageLaserSetup::~PageLaserSetup() = default;

// Five conditions apply to any head: current control, temperature control, emission, busy and
// lock. A laser that is not DFB and has both optional features gives 5 + 1 + 1 + 1 = 8, a DFB
// laser with neither gives 5. The number must match the names queried in finishPage(): if it is
// too high the page waits forever, if too low it judges before all the answers are in.
int PageLaserSetup::expectedConditionCount() const
{
    const bool dfb = session()->laserModel().hasFeature(LaserModel::OptionDfb);
    return 5 + (dfb ? 0 : 1) + (hasPowerStabilization ? 1 : 0) + (hasWynState ? 1 : 0);
}

void PageLaserSetup::setupContent(QVBoxLayout *layout)
{
    QStringList text = {
        QStringLiteral("<html><head><style>li {margin-top: 0.5em;}</style></head><body>"),
        QStringLiteral("Please make sure that"),
        QStringLiteral("<ul type=\"circle\">"),
        QStringLiteral("  <li>all KYR pro modules listed below are enabled</li>"),
        QStringLiteral("  <li>the laser emission is on</li>"),
        QStringLiteral("  <li>the laser is ready (no optimization in progress)"),
        QStringLiteral("  <li>the lock is not enabled</li>"),
    };
    if (hasPowerStabilization)
        text << QStringLiteral("  <li>the power stabilization is off</li>");
    text << QStringLiteral("</ul>") << QStringLiteral("<br>") << QStringLiteral("Status of the modules:")
         << QStringLiteral("</body></html>");

    auto *label = new QLabel(text.join(QString()), this);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    layout->addWidget(label);

    const LabeledRowOptions switchRow = rowOptions(180, 90, 150);
    const LabeledRowOptions lampRow = rowOptions(246, 150, 150);
    const bool dfb = session()->laserModel().hasFeature(LaserModel::OptionDfb);

    layout->addLayout(createLabeledRow(QStringLiteral("        CC - Current Control"),
                                       createLedSwitch(QStringLiteral(":dl:cc:enabled")), switchRow));
    layout->addLayout(createLabeledRow(QStringLiteral("        TC - Temperature Control"),
                                       createLedSwitch(QStringLiteral(":dl:tc:enabled")), switchRow));
    // A DFB head gets no piezo row, just as finishPage() leaves that condition out for it.
    if (!dfb)
        layout->addLayout(createLabeledRow(QStringLiteral("        PC - Piezo Control"),
                                           createLedSwitch(QStringLiteral(":dl:pc:enabled")), switchRow));
    layout->addSpacing(20);
    layout->addLayout(createLabeledRow(QStringLiteral("Laser Emission"),
                                       createLamp(QStringLiteral(":emission"), MelixLED::WhiteOn, MelixLED::WhiteOff),
                                       lampRow));
    layout->addSpacing(4);
    // Lit while the laser is not busy.
    layout->addLayout(createLabeledRow(QStringLiteral("Laser Ready"),
                                       createLamp(QStringLiteral(":busy"), MelixLED::GreenOff, MelixLED::GreenOn),
                                       lampRow));
    layout->addLayout(createLabeledRow(QStringLiteral("Lock"),
                                       createLedSwitch(QStringLiteral(":dl:lock:lock-enabled")), switchRow));
    if (hasPowerStabilization)
        layout->addLayout(createLabeledRow(QStringLiteral("Power Stabilization"),
                                           createLedSwitch(QStringLiteral(":power-stabilization:enabled")),
                                           switchRow));

    integrateLaserWidgets();
}

void PageLaserSetup::startPage()
{
    // The box blocks until it is closed, and the page starts all the same: a laser that is still
    // busy is refused only by the check in finishPage().
    if (session()->isLaserBusy())
        QMessageBox::critical(this, QStringLiteral("Laser calibration in progress"), QString::fromLatin1(busyText));
    emit pageStarted(true);
}

void PageLaserSetup::finishPage()
{
    // A repeated finish starts afresh. The connections of an unfinished check go first and then
    // its results, since leftovers would count towards the expected number.
    disconnectCheck();
    conditions.clear();
    failedConditions.clear();

    const bool dfb = session()->laserModel().hasFeature(LaserModel::OptionDfb);
    QStringList names = {QStringLiteral("dl:cc:enabled"), QStringLiteral("dl:tc:enabled")};
    if (!dfb)
        names << QStringLiteral("dl:pc:enabled");
    names << QStringLiteral("emission") << QStringLiteral("busy") << QStringLiteral("dl:lock:lock-enabled");
    if (hasPowerStabilization)
        names << QStringLiteral("power-stabilization:enabled");

    // Kept beside checkedParameters, which shrinks as answers arrive and so cannot be iterated
    // while the queries are being sent.
    QList<melix::NexalParameter *> parameters;
    try {
        for (const QString &name : names) {
            auto *parameter = findLaserObject<melix::NexalBoolParameter>(session(), name);
            parameters.append(parameter);
            checkedParameters.insert(parameter, name);
        }
        if (hasWynState) {
            auto *wynState = melix::findNexalObjectOrFail<melix::VirtualBoolFromIntNumericalRelation>(
                session()->system(), wynStateParameterName);
            // This lookup reports a missing object with null; throwing here sends that case
            // through the same exit as the other lookups.
            if (!wynState)
                throw std::runtime_error("Object not found");
            parameters.append(wynState);
            checkedParameters.insert(wynState, wynStateParameterName);
        }
    } catch (const std::runtime_error &) {
        // The signals are connected only after this block, so there is nothing to disconnect and
        // clearing the map is enough.
        checkedParameters.clear();
        emit pageFinished(false);
        return;
    }

    // All the connections are made before the first query goes out, so that no answer can arrive
    // unheard.
    for (melix::NexalParameter *parameter : parameters)
        connect(parameter,
                qOverload<QVariant, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType>(
                    &melix::NexalParameter::valueChanged),
                this, &PageLaserSetup::_finishPageConditionChanged, Qt::UniqueConnection);
    for (melix::NexalParameter *parameter : parameters) {
        // A read that cannot be sent counts as a failed read now: no answer
        // would ever come for it.
        if (!checkedParameters.contains(parameter))
            continue; // the check has been judged already
        // The failure takes the same path as an answer and may be the last one awaited, in which
        // case it schedules the judgement. value() returns a copy of the name, which stays valid
        // when conditionAnswered() removes the map entry.
        if (!parameter->query())
            conditionAnswered(parameter, checkedParameters.value(parameter), false, false);
    }
}

void PageLaserSetup::_finishPageConditionChanged(QVariant value, QDateTime timestamp,
                                                 melix::NexalRequestError error,
                                                 melix::NexalParameterRequestType request_type)
{
    Q_UNUSED(timestamp)
    Q_UNUSED(request_type)
    QObject *from = sender();
    auto *object = qobject_cast<melix::NexalObject *>(from);
    if (!object)
        return;
    // Turns the full name into the key that judgeSetup() looks up: for laser 1 the prefix "laser1"
    // has 6 characters and the colon is the seventh, so "laser1:dl:cc:enabled" becomes
    // "dl:cc:enabled". The WYN helper's name does not start with that prefix and is kept whole.
    QString name = object->fullName();
    const QString prefix = QStringLiteral("laser%1").arg(session()->laser());
    if (name.startsWith(prefix, Qt::CaseInsensitive))
        name = name.mid(prefix.size() + 1);
    // A negative code or an invalid value makes this a failed read; the false passed along with it
    // is then ignored.
    const bool readable = error.code() >= 0 && value.isValid();
    conditionAnswered(from, name, readable, readable && value.toBool());
}

void PageLaserSetup::conditionAnswered(QObject *from, const QString &name, bool readable, bool value)
{
    // One answer per parameter.
    disconnect(from, nullptr, this, nullptr);
    checkedParameters.remove(from);
    // A failed read is recorded by name instead of being dropped. It still counts towards the
    // expected number, so the check comes to an end even when a parameter cannot be read.
    if (readable)
        conditions.insert(name, value);
    else
        failedConditions.insert(name);

    if (conditions.size() + failedConditions.size() < expectedConditionCount())
        return;
    disconnectCheck();
    // The judgement's box waits for the user in an event loop of its own: it
    // is made once this delivery of the last answer is over.
    QTimer::singleShot(0, this, &PageLaserSetup::judgeSetup);
}

void PageLaserSetup::judgeSetup()
{
    // An absent entry (never answered, or a failed read) is not fulfilled.
    auto is = [this](const QString &name, bool wanted) {
        return conditions.contains(name) && conditions.value(name) == wanted;
    };
    const bool dfb = session()->laserModel().hasFeature(LaserModel::OptionDfb);
    // Each condition needs its own wanted value: modules and emission must be on, lock and busy
    // off. A condition added here also needs its name in finishPage() and its share in
    // expectedConditionCount().
    bool valid = is(QStringLiteral("dl:cc:enabled"), true) && is(QStringLiteral("dl:tc:enabled"), true)
                 && (dfb || is(QStringLiteral("dl:pc:enabled"), true)) && is(QStringLiteral("emission"), true)
                 && is(QStringLiteral("dl:lock:lock-enabled"), false) && is(QStringLiteral("busy"), false);
    if (hasPowerStabilization)
        valid = valid && is(QStringLiteral("power-stabilization:enabled"), false);
    if (hasWynState)
        valid = valid && is(wynStateParameterName, true);

    if (valid) {
        emit pageFinished(true);
        return;
    }

    QString title;
    QString text;
    // Only a WYN state that was read and is false gets the calibration text. If its read failed,
    // is() returns false for either wanted value, and the general text is shown instead.
    if (hasWynState && is(wynStateParameterName, false)) {
        title = QStringLiteral("WYN calibration in progress");
        text = QString::fromLatin1(busyText);
    } else {
        title = QStringLiteral("Invalid setup");
        text = hasPowerStabilization
                   ? QStringLiteral("Please make sure that all modules are enabled, the laser emission is on, laser "
                                    "is ready, the lock is not enabled and the power stabilization is off.")
                   : QStringLiteral("Please make sure that all modules are enabled, the laser emission is on, laser "
                                    "is ready and the lock is not enabled.");
    }
    // The page may be destroyed while the box is open, so it answers only if it still exists
    // afterwards.
    const QPointer<PageLaserSetup> self(this);
    lockpagewidgets::execPageBox(this, QMessageBox::Critical, title, text);
    if (self)
        emit pageFinished(false);
}

// Ends the check for the parameters still outstanding; those that have answered were disconnected
// and removed by conditionAnswered(). The null signal and slot cut any connection from such a
// parameter to this page, not just the one made by finishPage().
void PageLaserSetup::disconnectCheck()
{
    for (auto it = checkedParameters.cbegin(); it != checkedParameters.cend(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
    checkedParameters.clear();
}

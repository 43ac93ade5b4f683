/*
 * Guides the user to a first lock with PID 2 and lets the wizard go on only when the laser reports
 * that it is locked. The page shows the PID 2 gains for adjustment and the output channel for
 * information, all bound to the laser's parameters. Entering the page writes the initial lock
 * settings. Leaving it queries the lock-enabled parameter and answers later, from the
 * notification, so pageFinished usually comes after finishPage has returned. Several guards see to
 * it that this answer is given at most once and not on a page that is gone.
 */
#include "LockWizard/pageinitiallockconfiguration.h"

#include "LockWizard/initiallocksettings.h"
#include "lockpagewidgets.h"

#include <DeviceControlBuilder/channellists.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalrequesttype.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

QLabel *gridLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

PageInitialLockConfiguration::PageInitialLockConfiguration(LockWizardSessionData *session, QWidget *parent)
    : LockWizardPage(QStringLiteral("Initial Lock Configuration"), session, parent)
{
}

PageInitialLockConfiguration::~PageInitialLockConfiguration() = default;

void PageInitialLockConfiguration::setupContent(QVBoxLayout *layout)
{
    auto *text = new QLabel(
        QStringLiteral(
            "<html><head/><body><p align=\"left\">As a prerequisite for automatic parameter optimization of the "
            "PID controllers, an initial lock needs to be set up. This is done by using PID 2 in a slow feedback "
            "path.<br><br>Make sure that the desired lockpoint is centered in the Signal Display and the "
            "corresponding spectroscopic feature is resolved properly. If necessary, use the drag and zoom tools "
            "to manipulate the displayed traces accordingly.<br><br>Double-click the selected lock point or use "
            "the Enable button to enable the lock. If the system needs further adjustment for a stable initial "
            "lock use the gain settings below.</p></body></html>"),
        this);
    text->setWordWrap(true);
    auto *textLayout = new QVBoxLayout();
    textLayout->addWidget(text);

    auto *group = new QGroupBox(QStringLiteral("PID 2"), this);
    group->setObjectName(QStringLiteral("pid2GroupBox"));
    // The leading colon leaves room for the laser's prefix, which integrateLaserWidgets supplies
    // below. These boxes stay editable, since the user may have to adjust the gains for a stable
    // lock.
    auto *gain = lockpagewidgets::spinBox(group, QStringLiteral("pid2GainSpinBox"),
                                          QStringLiteral(":dl:lock:pid2:gain:all"), 2);
    auto *p = lockpagewidgets::spinBox(group, QStringLiteral("pid2PSpinBox"), QStringLiteral(":dl:lock:pid2:gain:p"),
                                       4, QStringLiteral(" mA/V"));
    auto *i = lockpagewidgets::spinBox(group, QStringLiteral("pid2ISpinBox"), QStringLiteral(":dl:lock:pid2:gain:i"),
                                       4, QStringLiteral(" mA/V/ms"));
    auto *d = lockpagewidgets::spinBox(group, QStringLiteral("pid2DSpinBox"), QStringLiteral(":dl:lock:pid2:gain:d"),
                                       4, QStringLiteral(" mA/V*µs"));
    auto *grid = new QGridLayout(group);
    grid->addWidget(gridLabel(QStringLiteral("Gain"), group), 0, 0);
    grid->addWidget(gain, 0, 1);
    grid->addWidget(gridLabel(QStringLiteral("P"), group), 0, 2);
    grid->addWidget(p, 0, 3);
    grid->addWidget(gridLabel(QStringLiteral("I"), group), 1, 0);
    grid->addWidget(i, 1, 1);
    grid->addWidget(gridLabel(QStringLiteral("D"), group), 1, 2);
    grid->addWidget(d, 1, 3);

    // The output channel is shown, not chosen, on this page: the item data
    // (the channel number) is what the box matches.
    auto *outputChannel = new MelixComboBox(this);
    outputChannel->setObjectName(QStringLiteral("pid2OutputChannelComboBox"));
    outputChannel->setProperty("ParameterName", QStringLiteral(":dl:lock:pid2:output-channel"));
    // With both index properties off, the box works with the item data in both directions, so the
    // order of the entries does not matter.
    outputChannel->setProperty("SendIndexNotUserData", false);
    outputChannel->setProperty("ReceiveIndexNotUserData", false);
    outputChannel->setEnabled(false);
    // The name is what the user reads, and the value is the item data that the parameter is
    // matched against.
    for (const ChannelEntry &channel : lockOutputChannels(session()->laserModel()))
        outputChannel->addItem(channel.name, channel.value);

    LabeledRowOptions rowOptions;
    rowOptions.labelMinimumWidth = 100;
    // Equal minimum and maximum widths fix the box at 150 pixels; the stretch takes the rest of
    // the row.
    rowOptions.widgetMinimumWidth = 150;
    rowOptions.widgetMaximumWidth = 150;
    rowOptions.applyLabelMinimumWidth = true;
    rowOptions.applyWidgetMinimumWidth = true;
    rowOptions.applyWidgetMaximumWidth = true;
    rowOptions.addStretch = true;

    layout->addLayout(textLayout);
    layout->addSpacing(10);
    layout->addWidget(group);
    layout->addSpacing(10);
    layout->addLayout(createLabeledRow(QStringLiteral("Output Channel"), outputChannel, rowOptions));

    integrateLaserWidgets();
    // The binding enables the box by the parameter's access; keep it shown only.
    outputChannel->setEnabled(false);

    // The tails are appended to the unit of the selected channel, so with mA the P box reads mA/V.
    // The overall gain has no unit and is left out.
    lockpagewidgets::createUnitSwitcher(this, p, QStringLiteral(":dl:lock:pid2:output-channel"),
                                        {{p, QStringLiteral("/V")},
                                         {i, QStringLiteral("/V/ms")},
                                         {d, QStringLiteral("/V*µs")}});
}

void PageInitialLockConfiguration::startPage()
{
    // The start is handed over to the settings writer; unlike the base class, this method does not
    // itself emit pageStarted.
    writeInitialLockSettings(this);
}

void PageInitialLockConfiguration::finishPage()
{
    melix::NexalBoolParameter *lockEnabled = nullptr;
    try {
        // A failed lookup has already told the user in its own box, so the page only has to
        // refuse.
        lockEnabled = findLaserObject<melix::NexalBoolParameter>(session(), QStringLiteral("dl:lock:lock-enabled"));
    } catch (const std::runtime_error &) {
        emit pageFinished(false);
        return;
    }

    // One-shot: the context goes with the first notification, and with the
    // page. The four-argument notification also brings a failed read, which
    // refuses like an open lock instead of leaving the wizard waiting.
    QPointer<QObject> context = new QObject(this);
    QPointer<PageInitialLockConfiguration> self(this);
    // Shared because the lambda is copied into the connection and also called directly below; a
    // flag held by value would differ between the copies.
    auto answered = std::make_shared<bool>(false);
    auto answer = [self, lockEnabled, context, answered](bool locked, const melix::NexalRequestError &error) {
        if (*answered || !context)
            return;
        *answered = true;
        // Disconnected at once, because deleteLater leaves the context alive until the event loop
        // runs and another notification could arrive before that.
        QObject::disconnect(lockEnabled, nullptr, context.data(), nullptr);
        context->deleteLater();
        // The page may have gone by now, and the timer below needs a living object as its context.
        if (!self)
            return;
        // The boxes wait for the user in event loops of their own: the answer
        // is judged once this delivery of the value is over.
        QTimer::singleShot(0, self.data(), [self, locked, error] {
            bool accepted = true;
            // The error is judged before the value, because a failed read says nothing about the
            // lock. Negative codes count as failures, including the -10000 used below when the
            // query cannot be sent.
            if (error.code() < 0) {
                lockpagewidgets::showReadErrorBox(self, QStringLiteral("lock state"), error);
                accepted = false;
            } else if (!locked) {
                lockpagewidgets::execPageBox(self, QMessageBox::Critical, QStringLiteral("Laser not locked"),
                                             QStringLiteral("Please lock the laser to continue."));
                accepted = false;
            }
            // The box ran its own event loop, in which the page may have been destroyed, so the
            // pointer is tested again before the signal is emitted.
            if (self)
                emit self->pageFinished(accepted);
        });
    };
    // The context object is the receiver, so deleting it, or the page that owns it, ends the
    // connection.
    connect(lockEnabled,
            qOverload<bool, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType>(
                &melix::NexalBoolParameter::valueChanged),
            context,
            [answer](bool value, const QDateTime &, const melix::NexalRequestError &error,
                     melix::NexalParameterRequestType) { answer(value, error); });
    // A query that returns false may bring no notification, so the refusal is given here. If a
    // notification did arrive during the call, answered is already set and this second answer is
    // dropped.
    if (!lockEnabled->query() && context)
        answer(false, melix::NexalRequestError(-10000, QStringLiteral("Cannot query parameter")));
}

/*
 * Builds the page with the noise tolerance and the candidate filters, and lets the user continue
 * only if the laser reports a selected lockpoint. That check is asynchronous: finishing looks up
 * the lockpoint type, queries it and emits the result after the first notification. A shared flag
 * and a context object make sure that only one answer counts, while guarded pointers cover a page
 * destroyed in the meantime.
 */
#include "LockWizard/pagelockpointselection.h"

#include "lockpagewidgets.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalrequesttype.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>

#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

// The stretch takes the spare width and pushes the widget to the right edge of the form's field
// column. The row has no parent yet; the layout it is added to takes it over.
QHBoxLayout *rowAfterStretch(QWidget *widget)
{
    auto *row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(widget);
    return row;
}

} // namespace

PageLockPointSelection::PageLockPointSelection(LockWizardSessionData *session, QWidget *parent)
    : LockWizardPage(QStringLiteral("Lockpoint Selection"), session, parent)
{
}

PageLockPointSelection::~PageLockPointSelection() = default;

void PageLockPointSelection::setupContent(QVBoxLayout *layout)
{
    auto *text = new QLabel(
        QStringLiteral(
            "<html><head/><body><p align=\"justify\">The Signal Display on the right side of this window suggests "
            "lockpoint candidates for locking on a peak or a trough. Select a lockpoint by clicking on one of the "
            "light gray circles in the graph. <br><br>Use Peak/Noise Tolerance to adapt the peak detection "
            "algorithm if necessary. This specifies the maximum expected signal modulation caused by noise in the "
            "lock signal (0 - automatic noise detection).<br></p></body></html>"),
        this);
    text->setWordWrap(true);

    auto *tolerance = lockpagewidgets::spinBox(this, QStringLiteral("peakNoiseToleranceSpinBox"),
                                               QStringLiteral(":dl:lock:candidate-filter:peak-noise-tolerance"),
                                               5, QStringLiteral(" V"));
    auto *peaks = lockpagewidgets::checkBox(this, QStringLiteral("showPeakCandidatesCheckBox"),
                                            QStringLiteral(":dl:lock:candidate-filter:top"));
    auto *troughs = lockpagewidgets::checkBox(this, QStringLiteral("showTroughCandidatesCheckBox"),
                                              QStringLiteral(":dl:lock:candidate-filter:bottom"));

    auto *form = new QFormLayout();
    form->addRow(QStringLiteral("Peak/Noise Tolerance"), tolerance);
    form->addRow(QStringLiteral("Show Peak Lock Candidates"), rowAfterStretch(peaks));
    form->addRow(QStringLiteral("Show Trough Lock Candidates"), rowAfterStretch(troughs));

    // The trailing stretch keeps the form at its natural width instead of spreading it across the
    // page.
    auto *formRow = new QHBoxLayout();
    formRow->addLayout(form);
    formRow->addStretch(1);

    auto *content = new QVBoxLayout();
    content->addWidget(text);
    content->addLayout(formRow);
    layout->addLayout(content);

    // Comes after the three bound widgets have been created, so that they take part in the
    // integration.
    integrateLaserWidgets();
}

// The outcome arrives through pageFinished(), usually after this method has returned. Only a
// failed lookup is reported before it returns.
void PageLockPointSelection::finishPage()
{
    melix::NexalStringParameter *type = nullptr;
    try {
        // Needs a session. The full name is the laser's prefix plus the path, so the prefix
        // "laser1" gives "laser1:dl:lock:lockpoint:type".
        type = findObject<melix::NexalStringParameter>(
            session(), session()->laserModel().prefix() + QStringLiteral(":dl:lock:lockpoint:type"));
    } catch (const std::runtime_error &) {
        emit pageFinished(false);
        return;
    }

    // The context makes the check one-shot: it goes with the first
    // notification, and with the page.
    QPointer<QObject> context = new QObject(this);
    // The page may be deleted while a message box runs its event loop, so the callbacks test this
    // pointer instead of using a captured this.
    QPointer<PageLockPointSelection> self(this);
    // Shared because the lambda below is copied: the signal connection and the failed-send path
    // each hold a copy, and both must see the same flag.
    auto answered = std::make_shared<bool>(false);
    auto answer = [self, type, context, answered](const QString &value, const melix::NexalRequestError &error) {
        if (*answered || !context)
            return;
        *answered = true;
        // Deletion waits for the event loop, so the connection is cut right away and further
        // values no longer reach the context.
        QObject::disconnect(type, nullptr, context.data(), nullptr);
        context->deleteLater();
        if (!self)
            return;
        // The boxes wait for the user in event loops of their own: the answer
        // is judged once this delivery of the value is over.
        QTimer::singleShot(0, self.data(), [self, value, error] {
            bool accepted = true;
            // The error is tested before the value, since a failed read says nothing about the
            // lockpoint. The failed-send path passes the code -10000 and therefore ends up in this
            // branch as well.
            if (error.code() < 0) {
                lockpagewidgets::showReadErrorBox(self, QStringLiteral("lock-type"), error);
                accepted = false;
            } else if (value == QLatin1String("none")) {
                lockpagewidgets::execPageBox(self, QMessageBox::Critical, QStringLiteral("No Lockpoint selected"),
                                             QStringLiteral("Please select a lockpoint before continuing."));
                accepted = false;
            }
            // Tested again because the page may have gone while one of the boxes above was open.
            if (self)
                emit self->pageFinished(accepted);
        });
    };
    // The overload with four arguments is chosen because it carries the error. Connecting before
    // the query keeps an answer that arrives immediately from being missed.
    connect(type,
            qOverload<QString, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType>(
                &melix::NexalStringParameter::valueChanged),
            context,
            [answer](const QString &value, const QDateTime &, const melix::NexalRequestError &error,
                     melix::NexalParameterRequestType) { answer(value, error); });
    // A read that cannot even be sent brings no notification: it counts as a
    // failed read rather than leaving the wizard waiting.
    if (!type->query() && context)
        answer(QString(), melix::NexalRequestError(-10000, QStringLiteral("Cannot query parameter")));
}

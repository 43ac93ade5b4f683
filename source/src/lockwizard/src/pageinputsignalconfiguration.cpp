/*
 * Binds the lock's input channel to a combo box and, when the page is finished, starts a scan and
 * sets its offset to the laser's present set value. The combo box is tied to its parameter by
 * name, so finishPage() writes no selection of its own. It queues the scan settings and then a
 * read of the set temperature or piezo voltage, whose callback appends the offset write to the
 * same running sequence. The result goes out through pageFinished(), either at once when an object
 * is missing or when the sequencer has finished.
 */
#include "LockWizard/pageinputsignalconfiguration.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <Interactions/asyncsequencer.h>
#include <Interactions/parametergetinteraction.h>
#include <Interactions/parametersetinteraction.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/melixcombobox.h>

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

PageInputSignalConfiguration::PageInputSignalConfiguration(LockWizardSessionData *session, QWidget *parent)
    : LockWizardPage(QStringLiteral("Input-Signal Configuration"), session, parent)
{
}

PageInputSignalConfiguration::~PageInputSignalConfiguration() = default;

void PageInputSignalConfiguration::setupContent(QVBoxLayout *layout)
{
    auto *text = new QLabel(QStringLiteral("<html><head/><body><p align=\"justify\">")
                            + QStringLiteral("Select the analog input at the KYR pro that you want to use for your "
                                             "photodiode signal. ")
                            + QStringLiteral("To achieve the best signal-to-noise ratio, 'Fine In 1' or 'Fine In 2' "
                                             "is recommended")
                            + QStringLiteral(".") + QStringLiteral("</p></body></html>"));
    text->setWordWrap(true);
    layout->addWidget(text);

    m_inputComboBox = new MelixComboBox(this);
    m_inputComboBox->setNexalObjectName(QStringLiteral(":dl:lock:spectrum-input-channel"));
    // The parameter carries the item data, not the index: "Fast In 4" is 4.
    m_inputComboBox->setSendIndexNotUserData(false);
    // Receiving follows the same rule: a 4 selects the item at index 3, while taken as an index it
    // would lie past the last item.
    m_inputComboBox->setReceiveIndexNotUserData(false);
    // The data 0, 1, 2 and 4 belong to the indices 0 to 3, so no item carries 3. The items can be
    // reordered as long as each keeps its number.
    m_inputComboBox->addItem(QStringLiteral("Fine In 1"), 0);
    m_inputComboBox->addItem(QStringLiteral("Fine In 2"), 1);
    m_inputComboBox->addItem(QStringLiteral("Fast In 3"), 2);
    m_inputComboBox->addItem(QStringLiteral("Fast In 4"), 4);

    LabeledRowOptions options;
    options.labelMinimumWidth = 130;
    options.widgetMinimumWidth = 150;
    options.widgetMaximumWidth = 150;
    options.applyWidgetMaximumWidth = true;
    options.addStretch = true;
    layout->addLayout(createLabeledRow(QStringLiteral("Lock-Input Signal:"), m_inputComboBox, options));

    layout->addStretch();
    integrateLaserWidgets();
}

void PageInputSignalConfiguration::finishPage()
{
    // Made first, so that the read can append the offset write while it runs.
    auto *sequencer = new AsyncSequencer({}, this);
    QPointer<AsyncSequencer> running(sequencer);

    LockWizardSessionData *data = session();
    // Chooses one consistent set: a DFB head gets frequency 0.2, amplitude 0.1 and output 56, any
    // other head 10.0, 5.0 and 50. The set value read further down must follow the same choice,
    // since it becomes the offset for that output.
    const bool dfb = data && data->laserModel().hasFeature(LaserModel::OptionDfb);

    QList<NexalObjectInteraction *> interactions;
    try {
        appendParameterSet(interactions, data, QStringLiteral("scan:enabled"), true);
        appendParameterSet(interactions, data, QStringLiteral("scan:hold"), false);
        appendParameterSet(interactions, data, QStringLiteral("scan:signal-type"), 1);
        appendParameterSet(interactions, data, QStringLiteral("scan:frequency"), dfb ? 0.2 : 10.0);
        appendParameterSet(interactions, data, QStringLiteral("scan:output-channel"), dfb ? 56 : 50);
        appendParameterSet(interactions, data, QStringLiteral("scan:amplitude"), dfb ? 0.1 : 5.0);

        // Looked up now, so that a missing offset stops the page here rather
        // than inside the read's answer.
        auto *offset = findLaserObject<melix::NexalRealParameter>(data, QStringLiteral("scan:offset"));
        auto *setValue = findLaserObject<melix::NexalRealParameter>(
            data, dfb ? QStringLiteral("dl:tc:temp-set") : QStringLiteral("dl:pc:voltage-set"));
        // The step hands every later value of the parameter to the callback
        // too; only the first one, which the sequence goes on with, counts.
        auto answered = std::make_shared<bool>(false);
        // Goes last in the list, so that the write its callback appends comes after all the scan
        // settings.
        interactions.append(new ParameterGetInteraction(
            setValue, [running, offset, answered](const QVariant &value, const QDateTime &,
                                                  const melix::NexalRequestError &error,
                                                  const melix::NexalParameterRequestType &) {
                if (*answered)
                    return true;
                *answered = true;
                // A failed read delivers no set value: the scan keeps the
                // offset it has rather than jump to an empty one.
                bool isNumber = false;
                // An empty QVariant converts to 0.0 and leaves isNumber false; without that test
                // the offset would be written as 0.
                const double read = value.toDouble(&isNumber);
                if (running && !error.isError() && isNumber)
                    running->appendInteraction(new ParameterSetInteraction(offset, read));
                return true;
            }));
    } catch (const std::runtime_error &) {
        // The sequencer has not been given the interactions yet, so they are freed here, and as it
        // was never started it can be deleted directly.
        qDeleteAll(interactions);
        delete sequencer;
        emit pageFinished(false);
        return;
    }

    sequencer->setInteractions(interactions);
    // The sequencer is still emitting its own signal when this runs, hence deleteLater(): a plain
    // delete would destroy it in the middle of the emission.
    connect(sequencer, &AsyncSequencer::finished, this, [this, sequencer](bool successful) {
        emit pageFinished(successful);
        sequencer->deleteLater();
    });
    sequencer->start();
}

/*
 * Runs the panel of one PFD board: its slots take the values shown in the form, show or hide the
 * rows that go with them and refill the lists of reference paths and modes. m_rfPath, m_mode and
 * m_referencePath keep the latest state, from which the lists are computed, so a slot stores its
 * value before it refills. Refilling blocks the signals of the list box, which keeps the slots
 * from calling one another. The lock lamp is driven by virtual parameters of the device system and
 * not by a slot.
 */
#include "Pfd/pfdgroupbox.h"

#include "pfdgroupboxform.h"

#include <MelixMain/logmessage.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/nexalparameter.h>
#include <MelixNexal/virtualboolfromcombinedboolsproxy.h>
#include <MelixNexal/virtualbooltogglingfromboolproxy.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixbistateled.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>

#include <QGroupBox>

namespace {

const int lampOnMs = 500;
const int lampOffMs = 500;

// These numbers follow the order in which the form adds LF, LF-TF and HF, so the two must change
// together.
enum RfPath { RfPathLf = 0, RfPathLfTf = 1, RfPathHf = 2 };
// Modes are stored as item data, because a list shows only some of them and the position does not
// give the value: Adjustable is 1 but stands at index 0.
enum Mode { ModeTunableFilter = 0, ModeAdjustable = 1, ModeScan = 2, ModeScanExternal = 3, ModeHoppingExternal = 4 };
// Here value and list position agree, and updateReferencePathItems uses the value as an index.
enum ReferencePath { ReferenceInternal = 0, ReferenceExternal = 1 };

// Clearing and adding both move the current index, so callers block the box's signals around this
// call.
void fill(QComboBox *box, const QList<PfdItem> &items)
{
    box->clear();
    for (const PfdItem &item : items)
        box->addItem(item.text, item.value);
}

// The parameter of that name directly below the system (a virtual one made
// before), or null.
melix::NexalParameter *existing(QObject *system, const QString &name)
{
    // The cast yields null for a null system as well as for one that is no NexalObject.
    auto *root = qobject_cast<melix::NexalObject *>(system);
    return root ? static_cast<melix::NexalParameter *>(
                      root->findNexalObject(name, &melix::NexalParameter::staticMetaObject))
                : nullptr;
}

} // namespace

PfdGroupBox::PfdGroupBox(int unit, QWidget *parent)
    : MelixGroupBox(parent)
    , m_form(std::make_unique<Ui::PfdGroupBox>())
    , m_unit(unit)
{
    Ui::PfdGroupBox &ui = *m_form;
    ui.setupUi(this);

    setTitelBeforeValue(QStringLiteral("PFD %1 (S/N: ").arg(unit));
    setTitleAfterValue(QStringLiteral(")"));

    prefixConnectionSpecificationNames(this, QStringLiteral("pfd%1").arg(unit));

    connect(ui.pfd_rf_path, &MelixComboBox::valueShownChanged, this, &PfdGroupBox::rf_path_changed);
    connect(ui.pfd_reference_path, &MelixComboBox::valueShownChanged, this, &PfdGroupBox::reference_path_changed);
    connect(ui.pfd_mode, &MelixComboBox::valueShownChanged, this, &PfdGroupBox::mode_changed);
    connect(ui.pfd_automatic_gain, &MelixLedToggleButton::valueShownChanged, this,
            &PfdGroupBox::automatic_gain_changed);

    createLockLampParameters();

    // Set after the prefixing above, because this is a full name directly below the system, such
    // as pfd1-locked-led, and not one below pfd1.
    ui.melix_bistate_led->setNexalObjectName(QStringLiteral("pfd%1-locked-led").arg(unit));
}

PfdGroupBox::~PfdGroupBox() = default;

void PfdGroupBox::createLockLampParameters()
{
    melix::ResourcePool *resources = melix::ResourcePool::instance();
    if (!resources) {
        melix::publishAssertCondition(QStringLiteral("resources"), 45, QStringLiteral("PfdGroupBox::PfdGroupBox"),
                                      QStringLiteral("source/src/pfd/pfdgroupbox"));
        return;
    }
    QObject *system = resources->systemOrFail<QObject>(0);
    const QString board = QStringLiteral("pfd%1").arg(m_unit);
    auto *detected =
        melix::findNexalObjectOrFail<melix::NexalParameter>(system, board + QStringLiteral(":external-clock-detected"));
    auto *locked =
        melix::findNexalObjectOrFail<melix::NexalParameter>(system, board + QStringLiteral(":external-clock-locked"));
    // Without both clock parameters no lamp parameters are made; the rest of the panel does not
    // depend on them.
    if (!detected || !locked)
        return;

    // Made once per unit: a panel built for a later system model finds them.
    const QString togglingName = board + QStringLiteral("-locked-toggling");
    const QString blinkOrLockedName = board + QStringLiteral("-blink-or-locked");
    const QString ledName = board + QStringLiteral("-locked-led");
    // The lamp shows (toggling or locked) and detected. With detected true and locked false it
    // follows the toggling; once locked is true the toggling no longer matters; with detected
    // false it is off.
    melix::NexalParameter *toggling = existing(system, togglingName);
    if (!toggling)
        toggling = new melix::VirtualBoolTogglingFromBoolProxy(system, detected, togglingName, lampOnMs, lampOffMs,
                                                               false);
    melix::NexalParameter *blinkOrLocked = existing(system, blinkOrLockedName);
    if (!blinkOrLocked)
        blinkOrLocked = new melix::VirtualBoolFromCombinedBoolsProxy(system, {toggling, locked}, blinkOrLockedName,
                                                                     false, false, false);
    if (!existing(system, ledName))
        new melix::VirtualBoolFromCombinedBoolsProxy(system, {blinkOrLocked, detected}, ledName, true, false, false);
}

void PfdGroupBox::rf_path_changed(QVariant value)
{
    Ui::PfdGroupBox &ui = *m_form;
    m_rfPath = value.toInt();
    // Both groups are hidden first, so a value outside the three paths leaves neither showing. LF
    // and LF-TF share one group and differ in its title.
    ui._LFGroupBox->hide();
    ui._HFGroupBox->hide();
    if (m_rfPath == RfPathLf) {
        ui._LFGroupBox->setTitle(QStringLiteral("LF Path"));
        ui._LFGroupBox->show();
    } else if (m_rfPath == RfPathLfTf) {
        ui._LFGroupBox->setTitle(QStringLiteral("LF-TF Path"));
        ui._LFGroupBox->show();
    } else if (m_rfPath == RfPathHf) {
        ui._HFGroupBox->show();
    }
    // Neither call changes m_mode, since the mode list is refilled with its signals blocked. The
    // reference paths are therefore computed from the mode last reported, and again when
    // mode_changed brings a new one.
    updateReferencePathItems();
    updateModeItems();
}

void PfdGroupBox::mode_changed(QVariant value)
{
    Ui::PfdGroupBox &ui = *m_form;
    m_mode = value.toInt();
    const bool hopping = m_mode == ModeHoppingExternal;
    // Scan shows center frequency, scan frequency and amplitude; Scan External has the slope in
    // place of the scan frequency; Hopping External swaps them all for the hopping rows.
    ui.pfd_center_frequency_entry1->setVisible(m_mode >= ModeTunableFilter && m_mode <= ModeScanExternal);
    ui.pfd_scan_frequency_entry->setVisible(m_mode == ModeScan);
    ui.pfd_frequency_slope_entry->setVisible(m_mode == ModeScanExternal);
    ui.pfd_frequency_amplitude_entry->setVisible(m_mode == ModeScan || m_mode == ModeScanExternal);
    for (QWidget *row : {static_cast<QWidget *>(ui.pfd_frequency1_entry), static_cast<QWidget *>(ui.pfd_frequency2_entry),
                         static_cast<QWidget *>(ui.pfd_frequency3_entry), static_cast<QWidget *>(ui.pfd_frequency4_entry),
                         static_cast<QWidget *>(ui.pfd_feed_forward_factor_entry),
                         static_cast<QWidget *>(ui.pfd_feed_forward_offset_entry)})
        row->setVisible(hopping);
    // External is newly offered in the Adjustable mode only, so a mode change can lengthen or
    // shorten the list.
    updateReferencePathItems();
}

void PfdGroupBox::reference_path_changed(QVariant value)
{
    Ui::PfdGroupBox &ui = *m_form;
    const int current = ui.pfd_reference_path->currentIndex();
    // No current item means that the value has no entry in the list. It counts as External, so
    // that the next refill offers that entry.
    m_referencePath = current < 0 ? ReferenceExternal : ui.pfd_reference_path->itemData(current).toInt();
    // An invalid value would convert to 0, which is Internal, so validity is tested first.
    ui._FPGroupBox->setVisible(value.isValid() && value.toInt() == ReferenceInternal);
}

void PfdGroupBox::automatic_gain_changed(bool on)
{
    m_form->pfd_manual_gain_entry->setVisible(!on);
}

QList<PfdItem> PfdGroupBox::modeItems() const
{
    if (m_rfPath == RfPathLfTf)
        return {{QStringLiteral("Tunable Filter"), ModeTunableFilter}};
    return {{QStringLiteral("Adjustable"), ModeAdjustable},
            {QStringLiteral("Scan"), ModeScan},
            {QStringLiteral("Scan External"), ModeScanExternal},
            {QStringLiteral("Hopping External"), ModeHoppingExternal}};
}

QList<PfdItem> PfdGroupBox::referencePathItems() const
{
    // External stays listed while it is selected, even if path and mode no longer call for it.
    // After a change from Adjustable to Scan it remains; once Internal is chosen, the next refill
    // drops it.
    const bool externalOffered =
        ((m_rfPath == RfPathLf || m_rfPath == RfPathHf) && m_mode == ModeAdjustable)
        || m_referencePath == ReferenceExternal;
    if (externalOffered)
        return {{QStringLiteral("Internal"), ReferenceInternal}, {QStringLiteral("External"), ReferenceExternal}};
    return {{QStringLiteral("Internal"), ReferenceInternal}};
}

void PfdGroupBox::updateModeItems()
{
    MelixComboBox *mode = m_form->pfd_mode;
    const QList<PfdItem> items = modeItems();
    // The two possible lists differ in their first value, 0 or 1, so comparing it is enough. Going
    // from LF to HF leaves list and selection alone. The form's first entries carry no data, so
    // they are replaced at the first call.
    const QVariant first = mode->itemData(0);
    if (first.isValid() && first.toInt() == items.first().value)
        return;
    const bool blocked = mode->blockSignals(true);
    fill(mode, items);
    mode->blockSignals(blocked);
}

void PfdGroupBox::updateReferencePathItems()
{
    MelixComboBox *reference = m_form->pfd_reference_path;
    const QList<PfdItem> items = referencePathItems();
    // Without the block, reference_path_changed could run on a half-filled list and overwrite
    // m_referencePath before it is used as the index below.
    const bool blocked = reference->blockSignals(true);
    fill(reference, items);
    // With Internal as the only entry there is nothing to choose.
    reference->setEnabled(items.size() == 2);
    // Filling leaves the first entry current, so the selection is restored afterwards; -1 shows
    // none if the stored path lies beyond the list.
    reference->setCurrentIndex(m_referencePath < items.size() ? m_referencePath : -1);
    reference->blockSignals(blocked);
}

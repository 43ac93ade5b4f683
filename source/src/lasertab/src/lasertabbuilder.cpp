/*
 * Fills the laser tab with two columns of group boxes chosen from the laser's features and
 * capabilities and from the controller. The constructor builds all boxes first and then evens out
 * the column widths. The create methods share one path: run a form's setupUi, adapt texts and
 * visibility to the laser, fix the width and, for most forms, put a device path in front of the
 * relative names. After that, parameter signals drive the live rules: the two feed forward
 * switches steer the selector in the master current box, and status, error and emission values
 * enable the buttons of the operation box.
 */
#include "LaserTab/lasertabbuilder.h"

#include "ampcc.h"
#include "amppowerlimits.h"
#include "arcenabledtc.h"
#include "fiberampcc.h"
#include "generictc.h"
#include "kestroveoperationcontrol.h"
#include "mastercc.h"
#include "mastereom.h"
#include "masterpc.h"
#include "orvalininfo.h"
#include "uv266info.h"
#include "uv266pumplaser.h"

#include <DeviceControlBuilder/controllermodel.h>
#include <DlMotorScanGroupBox/dlmotorscangroupbox.h>
#include <MelixMain/layoututils.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>
#include <MelixWidgets/widgetbasicactions.h>
#include <ScanControlGroupBox/scancontrolgroupbox.h>
#include <Smc/smcgroupbox.h>
#include <WideScanGroupBox/widescangroupbox.h>
#include <WynMotorControl/wynmotorcontrolgroupbox.h>

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Starting widths in pixels. They are minimums in practice, because widenColumnToContent may
// enlarge the boxes after the tab is built.
const int boxWidth = 320;
const int operationBoxWidth = 360;
const unsigned subscriptionIntervalMs = 100;

// The "ARC Signal Input" item for no input.
const int noArcInput = -3;

// Statuses and errors of the automatic operation that decide the buttons.
const int operationStatusFailed = -1;
// Statuses in which an optimisation may be started. Status 35 is missing here although it allows
// the idle mode, so at 35 the idle button is enabled and the optimise button is not.
bool optimizationStatus(int status)
{
    return status == 50 || status == 40;
}
// Errors after which an optimisation may still be started. They count only while the status is -1;
// at other statuses the error is ignored.
bool optimizableError(int error)
{
    return error == -8008 || error == -8108 || error == -8009 || error == -8109;
}
bool idleModeStatus(int status)
{
    return status == 35 || status == 40 || status == 50;
}

// Keys of dynamic properties on the laser-on container. They hold the last status and emission
// flag, so that a change of either one can be judged together with the other.
const char laserOnStatusProperty[] = "kestrove-status";
const char emissionButtonProperty[] = "emission_button_enabled";

QGroupBox *newBox(QWidget *parent)
{
    return new QGroupBox(parent);
}

// The boxes of a column keep their fixed widths while their content fits;
// where a box's content (a row's label, or the title beside its top row)
// needs more at the program's font, every fixed-width box of the column
// takes the widest width needed, so the column stays even.
void widenColumnToContent(QLayout *column)
{
    // The caller passes the result of QLayoutItem::layout(), which is null for an item that is not
    // a layout.
    if (!column)
        return;
    QList<QGroupBox *> boxes;
    int widest = 0;
    bool tooNarrow = false;
    for (int index = 0; index < column->count(); ++index) {
        // Stretch items have no widget and other widgets fail the cast, so both give null and are
        // skipped. Equal minimum and maximum widths are how a box with setFixedWidth is
        // recognised; boxes that can resize are left alone.
        auto *box = qobject_cast<QGroupBox *>(column->itemAt(index)->widget());
        if (!box || box->minimumWidth() != box->maximumWidth())
            continue;
        boxes << box;
        const int needed = melix::groupBoxWidthHoldingContent(box, box->minimumWidth());
        // One box that needs more than its own width is enough to resize the column. For three
        // boxes of 320 that need 310, 350 and 320, the flag is set by the second and all three end
        // up 350 wide.
        tooNarrow = tooNarrow || needed > box->minimumWidth();
        widest = std::max(widest, needed);
    }
    if (!tooNarrow)
        return;
    // The maximum keeps a box from shrinking: in a column with fixed widths 360 and 320 where the
    // widest need is 350, the first stays at 360 and the second grows to 350. qAsConst avoids
    // detaching the list in the loop.
    for (QGroupBox *box : qAsConst(boxes))
        box->setFixedWidth(std::max(widest, box->minimumWidth()));
}

} // namespace

// The master current form is created in the initialiser list because createMasterCcBox
// dereferences it during buildGroupBoxes. It is a member, unlike the other forms, since the feed
// forward slots use its widgets long after construction.
LaserTabBuilder::LaserTabBuilder(const LaserModel &laser, const ControllerModel &controller,
                                 const QList<ChannelEntry> &lockOutputsA,
                                 const QList<ChannelEntry> &wynList,
                                 const QList<ChannelEntry> &lockInputs,
                                 const QList<ScanShapeEntry> &scanShapes, QWidget *parent)
    : TabBuilderBase(parent)
    , m_laserModel(laser)
    , m_masterCcForm(std::make_unique<Ui::MasterCc>())
{
    // Has to run before the widths are evened out, as it installs the tab's layout and fills both
    // columns.
    buildGroupBoxes(laser, controller, lockOutputsA, wynList, lockInputs, scanShapes);
    // The two columns of the tab's horizontal layout.
    for (int index = 0; index < 2 && layout() && index < layout()->count(); ++index)
        widenColumnToContent(layout()->itemAt(index)->layout());
}

// Defined here because deleting the form through its unique_ptr needs the complete type
// Ui::MasterCc, which mastercc.h provides.
LaserTabBuilder::~LaserTabBuilder() = default;

// Chooses the boxes in two passes, left column and then right column. The left pass takes the
// first match of internal view, reduced view, Orvalin fitting and the normal feature-driven set,
// so the order of the tests decides when several apply. Adding a box to a column also makes it a
// child of this tab, because the layouts belong to it.
void LaserTabBuilder::buildGroupBoxes(const LaserModel &laser, const ControllerModel &controller,
                                      const QList<ChannelEntry> &lockOutputsA,
                                      const QList<ChannelEntry> &wynList,
                                      const QList<ChannelEntry> &lockInputs,
                                      const QList<ScanShapeEntry> &scanShapes)
{
    auto *columns = new QHBoxLayout(this);
    auto *left = new QVBoxLayout();
    auto *right = new QVBoxLayout();
    // The constructor addresses the columns by position, so left must stay item 0 and right item
    // 1. The stretch added last takes the spare width and keeps the columns at the left edge.
    columns->addLayout(left);
    columns->addLayout(right);
    columns->addStretch(1);

    const bool dl = laser.hasFeature(LaserModel::OptionDl);
    const bool dfb = laser.hasFeature(LaserModel::OptionDfb);
    const bool wyn = laser.hasFeature(LaserModel::OptionWyn);
    const bool ta = laser.hasFeature(LaserModel::OptionTa);
    const bool fa = laser.hasFeature(LaserModel::OptionFa);
    const bool vantrope = laser.hasFeature(LaserModel::OptionVantrope);
    const bool internalView = laser.hasCapability(LaserModel::CapabilityDpssInternalView);
    const bool reducedView = laser.hasCapability(LaserModel::CapabilityDpssReducedView);
    const bool orvalin = controller.isOrvalinFittingActive();
    const QString prefix = laser.prefix();

    // Left column.
    if (internalView) {
        left->addWidget(createUvPumpLaserBox(laser));
        left->addWidget(createGenericTcBox(prefix + QStringLiteral(":uv:eom:tc"),
                                           tr("TC - EOM")));
        left->addWidget(createGenericTcBox(prefix + QStringLiteral(":uv:cavity:tc"),
                                           tr("TC - Cavity")));
        left->addStretch(1);
    } else if (reducedView) {
        left->addWidget(createOperationControlBox(QStringLiteral("uv")));
        left->addWidget(createUvInfoBox());
        left->addStretch(1);
        // The reduced view leaves here with an empty right column, so none of the scan or
        // amplifier boxes below are created for it.
        return;
    } else if (orvalin) {
        left->addWidget(createOperationControlBox(QStringLiteral("orvalin")));
        left->addWidget(createOrvalinInfoBox(laser));
        left->addStretch(1);
    } else {
        // The master boxes depend on the kind of laser: DL alone gets current, temperature and
        // piezo control, DFB alone gets no piezo box, and WYN alone gets no temperature box. The
        // EOM box comes on top only when one of these three is present.
        if (dl || dfb || wyn) {
            left->addWidget(createMasterCcBox(laser, lockInputs));
            if (!wyn)
                left->addWidget(createArcEnabledTcBox(prefix + QStringLiteral(":dl:tc"),
                                                      ta ? tr("TC - Master")
                                                         : tr("TC - Temperature Control"),
                                                      lockInputs));
            if (!dfb)
                left->addWidget(createMasterPcBox(laser, lockInputs));
            if (laser.hasFeature(LaserModel::OptionEom))
                left->addWidget(createMasterEomBox(laser, lockInputs));
        }
        if (vantrope) {
            left->addWidget(createGenericTcBox(prefix + QStringLiteral(":nlo:opo:crystal:tc"),
                                               tr("TC - Crystal")));
            left->addWidget(createGenericTcBox(prefix + QStringLiteral(":nlo:opo:cavity:tc"),
                                               tr("TC - Cavity")));
        }
        // Created without a parent; addWidget hands it to the tab, which then owns it.
        if (wyn)
            left->addWidget(new WynMotorControlGroupBox(QList<ChannelEntry>(lockInputs), nullptr));
        // With TA the scan control box goes into the left column, because the right one then takes
        // the amplifier boxes. Without TA it is placed in the right column further down, so it
        // does not appear twice.
        if (ta) {
            auto *scan = new ScanControlGroupBox(laser, lockOutputsA, scanShapes, this);
            scan->setFixedWidth(boxWidth);
            left->addWidget(scan);
        }
        if (laser.hasFeature(LaserModel::OptionMotor))
            left->addWidget(new DlMotorScanGroupBox(laser, this));
        left->addStretch(1);
    }

    // Right column.
    if (orvalin)
        return;
    // TA is tested before FA, so a laser with both gets the amplifier boxes followed by the fibre
    // amplifier box. With FA alone there is only the fibre amplifier box and no scan control box.
    if (ta) {
        right->addWidget(createAmpCcBox(laser, lockInputs));
        right->addWidget(createGenericTcBox(prefix + QStringLiteral(":amp:tc"),
                                            tr("TC - Amplifier")));
        right->addWidget(createAmpPowerLimitsBox(laser));
        if (fa)
            right->addWidget(createFiberAmpBox(laser));
    } else if (fa) {
        right->addWidget(createFiberAmpBox(laser));
    } else if (internalView) {
        // Only the panels below.
    } else {
        // Reached only without TA, FA and the internal view. The title is replaced here, while the
        // left column's variant keeps the one the box sets itself.
        auto *scan = new ScanControlGroupBox(laser, lockOutputsA, scanShapes, this);
        scan->setTitle(tr("SC - Scan Control"));
        scan->setFixedWidth(boxWidth);
        right->addWidget(scan);
    }
    if (laser.hasSmc()) {
        auto *smc = new SmcGroupBox(laser, this);
        smc->setFixedWidth(boxWidth);
        right->addWidget(smc);
    }
    // Added for every layout that gets this far, which excludes the reduced view and the Orvalin
    // fitting.
    right->addWidget(new WideScanGroupBox(laser, wynList, this));
    right->addStretch(1);
}

// Stores each channel's value as item data, so code must read the data and not the index: the
// first lock input sits at index 1 because "None" occupies index 0.
void LaserTabBuilder::fillArcSignalInputComboBox(QComboBox *comboBox,
                                                 const QList<ChannelEntry> &lockInputs)
{
    comboBox->addItem(tr("None"), QVariant(noArcInput));
    for (const ChannelEntry &entry : lockInputs)
        comboBox->addItem(entry.name, entry.value);
}

// Prepares the master current box and wires its clip and feed forward logic. Changes to texts have
// to follow setupUi, which sets the defaults, and the feed forward setup has to follow the
// prefixing, because it looks up parameters by the finished names.
QGroupBox *LaserTabBuilder::createMasterCcBox(const LaserModel &laser,
                                              const QList<ChannelEntry> &lockInputs)
{
    Ui::MasterCc &form = *m_masterCcForm;
    QGroupBox *box = newBox(this);
    form.setupUi(box);
    melix::setStyleSheetRole(box, melix::StyleSheetRole::GroupBoxNoTopPadding);
    bindToggledToVisible(form._ExtenderPushLabel, form._ExtenderWidget);
    fillArcSignalInputComboBox(form._ArcSignalInputComboBox, lockInputs);
    // Hides the whole section. The selector setup below still runs for such a laser, but works on
    // widgets inside a hidden parent.
    if (laser.hasFeature(LaserModel::OptionWyn))
        form._FeedForwardControlsWidget->hide();
    if (laser.hasFeature(LaserModel::OptionDfb))
        form._CcFeedForwardFactorDoubleSpinBox->setSuffix(tr(" mA/K"));
    if (laser.hasFeature(LaserModel::OptionTa))
        box->setTitle(tr("CC - Master"));
    // Besides setting the size, this makes minimum and maximum width equal, the mark by which the
    // column widening finds the box.
    box->setFixedWidth(boxWidth);
    // The form's names start with a colon, so ":dl:cc:current-clip" becomes the laser's prefix
    // followed by that text.
    prefixConnectionSpecificationNames(box, laser.prefix());

    m_currentClipHandler.setup(form.current_clip_label, form.master_current_clip,
                               form.master_current_clip_tuning, form.use_current_tuning_master);
    setupFeedForwardSelector(laser);
    return box;
}

// Offers a choice of feed forward direction only when the laser has an SMC. Otherwise the selector
// and the piezo widgets are hidden and the current controls remain, with no parameter subscribed.
void LaserTabBuilder::setupFeedForwardSelector(const LaserModel &laser)
{
    Ui::MasterCc &form = *m_masterCcForm;
    if (!laser.hasSmc()) {
        form._FeedForwardSelectorLabel->hide();
        form._FeedForwardSelectorLayout->hide();
        form._PcFeedForwardFactorDoubleSpinBox->hide();
        form._PcFeedForwardEnabledButton->hide();
        return;
    }

    // The names are taken from the buttons, so they already carry the laser's prefix. Called
    // before the prefixing, these lookups would use the bare ":dl:..." names.
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    m_ccFeedForwardParameter = pool->nexalObjectOrFail<melix::NexalBoolParameter>(
        form._CcFeedForwardEnabledButton->nexalObjectName());
    m_pcFeedForwardParameter = pool->nexalObjectOrFail<melix::NexalBoolParameter>(
        form._PcFeedForwardEnabledButton->nexalObjectName());

    for (melix::NexalBoolParameter *parameter : {m_ccFeedForwardParameter, m_pcFeedForwardParameter}) {
        if (!parameter)
            continue;
        // The new value is not used, because the check needs both switches; it reads each from the
        // cache. The connection is made before subscribing, so that the first reported value also
        // reaches it.
        connect(parameter, qOverload<bool>(&melix::NexalBoolParameter::valueChanged), this,
                [this](bool) { applyFeedForwardConsistency(); });
        parameter->subscribe(this, nullptr, subscriptionIntervalMs, 0.0);
    }

    // The direct connection switches the visible widgets before setCurrentIndex returns, so
    // selector and controls never disagree in between.
    connect(form._FeedForwardSelector, qOverload<int>(&QComboBox::currentIndexChanged),
            form._FeedForwardSelector, [this](int index) { applyFeedForwardDirection(index); },
            Qt::DirectConnection);
    // setCurrentIndex emits only on a real change. If a value reported earlier has already moved
    // the selector to 1, no signal comes, so the explicit call makes the visibility match in
    // either case.
    form._FeedForwardSelector->setCurrentIndex(1);
    applyFeedForwardDirection(1);
}

// Keeps the selector in line with the device. If both switches are equal, the direction is free to
// choose. If only one is on, the selector is locked to its direction: current on and piezo off
// gives index 0, the reverse gives index 1. The user must switch that one off before choosing the
// other direction.
void LaserTabBuilder::applyFeedForwardConsistency()
{
    if (!m_ccFeedForwardParameter || !m_pcFeedForwardParameter)
        return;
    const bool cc = m_ccFeedForwardParameter->synchronousGetCachedBoolParam();
    const bool pc = m_pcFeedForwardParameter->synchronousGetCachedBoolParam();
    QComboBox *selector = m_masterCcForm->_FeedForwardSelector;
    if (cc == pc) {
        selector->setEnabled(true);
        return;
    }
    selector->setEnabled(false);
    // Works on the disabled combo box too, as disabling only blocks user input. The index change
    // then runs applyFeedForwardDirection and shows the active switch.
    selector->setCurrentIndex(cc ? 0 : 1);
}

// Shows one of two pairs of button and factor that share the same rows. Index 0 shows the current
// pair and index 1 the piezo pair. Only visibility changes here; the switches themselves are not
// written.
void LaserTabBuilder::applyFeedForwardDirection(int index)
{
    Ui::MasterCc &form = *m_masterCcForm;
    const bool currentFollows = index == 0;
    form._CcFeedForwardEnabledButton->setVisible(currentFollows);
    form._CcFeedForwardFactorDoubleSpinBox->setVisible(currentFollows);
    form._PcFeedForwardEnabledButton->setVisible(!currentFollows);
    form._PcFeedForwardFactorDoubleSpinBox->setVisible(!currentFollows);
}

// The device path is passed in by the caller instead of being the plain laser prefix, so the form
// can serve any temperature controller. The title must be set after setupUi to replace the form's
// own.
QGroupBox *LaserTabBuilder::createArcEnabledTcBox(const QString &devicePath, const QString &title,
                                                  const QList<ChannelEntry> &lockInputs)
{
    Ui::ArcEnabledTc form;
    QGroupBox *box = newBox(this);
    form.setupUi(box);
    box->setTitle(title);
    melix::setStyleSheetRole(box, melix::StyleSheetRole::GroupBoxNoTopPadding);
    bindToggledToVisible(form._ExtenderPushLabel, form._ExtenderWidget);
    fillArcSignalInputComboBox(form._ArcSignalInputComboBox, lockInputs);
    box->setFixedWidth(boxWidth);
    prefixConnectionSpecificationNames(box, devicePath);
    return box;
}

// Variant without extender and ARC input. The same form serves the EOM, cavity, crystal and
// amplifier controllers, told apart by path and title alone.
QGroupBox *LaserTabBuilder::createGenericTcBox(const QString &devicePath, const QString &title)
{
    Ui::GenericTc form;
    QGroupBox *box = newBox(this);
    form.setupUi(box);
    box->setTitle(title);
    melix::setStyleSheetRole(box, melix::StyleSheetRole::GroupBoxNoTopPadding);
    box->setFixedWidth(boxWidth);
    prefixConnectionSpecificationNames(box, devicePath);
    return box;
}

QGroupBox *LaserTabBuilder::createMasterPcBox(const LaserModel &laser,
                                              const QList<ChannelEntry> &lockInputs)
{
    Ui::MasterPc form;
    QGroupBox *box = newBox(this);
    form.setupUi(box);
    melix::setStyleSheetRole(box, melix::StyleSheetRole::GroupBoxNoTopPadding);
    bindToggledToVisible(form._PiezoControlExtenderPushLabel, form._PiezoControlExtenderWidget);
    fillArcSignalInputComboBox(form._ArcSignalInputComboBox, lockInputs);
    if (laser.hasFeature(LaserModel::OptionTa))
        box->setTitle(tr("PC - Master"));
    box->setFixedWidth(boxWidth);
    prefixConnectionSpecificationNames(box, laser.prefix());
    return box;
}

QGroupBox *LaserTabBuilder::createMasterEomBox(const LaserModel &laser,
                                               const QList<ChannelEntry> &lockInputs)
{
    Ui::MasterEom form;
    QGroupBox *box = newBox(this);
    form.setupUi(box);
    melix::setStyleSheetRole(box, melix::StyleSheetRole::GroupBoxNoTopPadding);
    bindToggledToVisible(form._EomControlExtenderPushLabel, form._EomControlExtenderWidget);
    fillArcSignalInputComboBox(form._ArcSignalInputComboBox, lockInputs);
    if (laser.hasFeature(LaserModel::OptionTa))
        box->setTitle(tr("EOM - Master"));
    box->setFixedWidth(boxWidth);
    prefixConnectionSpecificationNames(box, laser.prefix());
    return box;
}

QGroupBox *LaserTabBuilder::createAmpCcBox(const LaserModel &laser,
                                           const QList<ChannelEntry> &lockInputs)
{
    Ui::AmpCc form;
    QGroupBox *box = newBox(this);
    form.setupUi(box);
    melix::setStyleSheetRole(box, melix::StyleSheetRole::GroupBoxNoTopPadding);
    fillArcSignalInputComboBox(form._ArcSignalInputComboBox, lockInputs);
    if (laser.hasFeature(LaserModel::OptionDfb))
        form._FeedForwardFactorDoubleSpinBox->setSuffix(tr(" mA/K"));
    // Hidden only for a laser that has an amplifier but no master laser; the other three
    // combinations show it.
    form.transparent_widget_2->setVisible(laser.hasMasterLaser() || !laser.hasAmplifier());
    bindToggledToVisible(form._ExtenderPushLabel, form._ExtenderWidget);
    box->setFixedWidth(boxWidth);
    prefixConnectionSpecificationNames(box, laser.prefix());

    // This parameter has no widget to take a name from, so the full name is built from the laser
    // number: number 1 gives "laser1:amp:cc:using-current-clip-free-run".
    m_amplifierFreeRunParameter = melix::ResourcePool::instance()
        ->nexalObjectOrFail<melix::NexalBoolParameter>(
            QStringLiteral("laser%1:amp:cc:using-current-clip-free-run").arg(laser.number()));
    // Unlike the master's handler, this one also gets the free-run label and its parameter, so the
    // lookup above has to come first.
    m_amplifierClipHandler.setup(form.current_clip_label, form.ta_current_clip,
                                 form.ta_current_clip_tuning, form.ta_use_current_clip_tuning,
                                 form.ta_current_clip_free_run, m_amplifierFreeRunParameter);
    return box;
}

QGroupBox *LaserTabBuilder::createAmpPowerLimitsBox(const LaserModel &laser)
{
    Ui::AmpPowerLimits form;
    QGroupBox *box = newBox(this);
    form.setupUi(box);
    bindToggledToVisible(form._ExtenderPushLabel, form._ExtenderWidget);
    if (laser.hasFeature(LaserModel::OptionShg | LaserModel::OptionVantrope)) {
        form._AmpActualOutputPowerLabel->setText(tr("Actual Amplifier Power"));
        form._AmpMinOutputPowerLabel->setText(tr("Min. Amplifier Power"));
        form._AmpMaxOutputPowerLabel->setText(tr("Max. Amplifier Power"));
    }
    box->setFixedWidth(boxWidth);
    prefixConnectionSpecificationNames(box, laser.prefix());
    return box;
}

QGroupBox *LaserTabBuilder::createFiberAmpBox(const LaserModel &laser)
{
    Ui::FiberAmpCC form;
    QGroupBox *box = newBox(this);
    form.setupUi(box);
    melix::setStyleSheetRole(box, melix::StyleSheetRole::GroupBoxNoTopPadding);
    const bool dl = laser.hasFeature(LaserModel::OptionDl);
    form._ExtenderPushLabel->setVisible(dl);
    form._ExtenderWidget->setVisible(dl);
    bindToggledToVisible(form._ExtenderPushLabel, form._ExtenderWidget);
    box->setFixedWidth(boxWidth);
    prefixConnectionSpecificationNames(box, laser.prefix());
    return box;
}

QGroupBox *LaserTabBuilder::createUvPumpLaserBox(const LaserModel &laser)
{
    Ui::Uv266PumpLaser form;
    QGroupBox *box = newBox(this);
    form.setupUi(box);
    box->setFixedWidth(boxWidth);
    prefixConnectionSpecificationNames(box, laser.prefix());
    return box;
}

// No prefix is applied, so the names in this form are used exactly as written there.
QGroupBox *LaserTabBuilder::createUvInfoBox()
{
    Ui::Uv266Info form;
    QGroupBox *box = newBox(this);
    form.setupUi(box);
    box->setFixedWidth(boxWidth);
    return box;
}

QGroupBox *LaserTabBuilder::createOrvalinInfoBox(const LaserModel &laser)
{
    Ui::OrvalinInfo form;
    QGroupBox *box = newBox(this);
    form.setupUi(box);
    // With FHG there are two cavities to tell apart, so the first label names the SHG cavity and
    // the second row is shown. Without it the row is hidden and the label just says cavity.
    const bool fhg = laser.hasFeature(LaserModel::OptionFhg);
    form.ShgOperationHoursLabel->setText(fhg ? tr("Operation Hours SHG Cavity")
                                             : tr("Operation Hours Cavity"));
    form.FhgOperationHoursLabel->setVisible(fhg);
    form.FhgOperationHoursWidget->setVisible(fhg);
    box->setFixedWidth(operationBoxWidth);
    return box;
}

// Builds the operation box for one controller module and connects its enable rules. The subtree
// serves twice: it forms the parameter names looked up here, such as "uv:status", and later
// prefixes the names inside the form.
QGroupBox *LaserTabBuilder::createOperationControlBox(const QString &subtree)
{
    Ui::KestroveOperationControl form;
    QGroupBox *box = newBox(this);
    form.setupUi(box);

    melix::ResourcePool *pool = melix::ResourcePool::instance();
    auto *status = pool->nexalObjectOrFail<melix::NexalIntParameter>(subtree + QStringLiteral(":status"));
    auto *error = pool->nexalObjectOrFail<melix::NexalIntParameter>(subtree + QStringLiteral(":error"));
    auto *emissionButton = pool->nexalObjectOrFail<melix::NexalBoolParameter>(
        QStringLiteral("emission-button-enabled"));

    // The rules below, not the device's access, enable these two buttons.
    form._PerformOptimizationCommandButton->setExecutableActionsProperty(
        WidgetBasicActions::Actions(WidgetBasicActions::NO_ACTION));
    form._IdleModeToggleButton->setReadWriteActionsProperty(
        WidgetBasicActions::Actions(WidgetBasicActions::NO_ACTION));

    // The lambdas capture these widget pointers and not the form, which is a local object and gone
    // when the method returns. The widgets live on as children of the box.
    QWidget *optimizeButton = form._PerformOptimizationCommandButton;
    QWidget *idleButton = form._IdleModeToggleButton;
    QWidget *laserOnWidget = form._LaserOnButtonWidget;
    // Status and error are kept in members because the optimise rule needs both, and each signal
    // brings only one. A null parameter is skipped, so its rule simply gets no updates.
    if (status) {
        connect(status, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                [this, optimizeButton](int value) {
                    m_lastOperationStatus = value;
                    updatePerformOptimizationEnabled(optimizeButton);
                });
    }
    if (error) {
        connect(error, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                [this, optimizeButton](int value) {
                    m_lastOperationError = value;
                    updatePerformOptimizationEnabled(optimizeButton);
                });
    }
    // The widget is the context object here, so Qt drops these connections when it is destroyed
    // and the captured pointer is not used afterwards.
    if (status) {
        connect(status, qOverload<int>(&melix::NexalIntParameter::valueChanged), idleButton,
                [idleButton](int value) { idleButton->setEnabled(idleModeStatus(value)); });
        connect(status, qOverload<int>(&melix::NexalIntParameter::valueChanged), laserOnWidget,
                [laserOnWidget](int value) {
                    laserOnWidget->setProperty(laserOnStatusProperty, value);
                    updateLaserOnEnabled(laserOnWidget);
                });
    }
    // Looked up without the subtree, as the emission button state belongs to the controller as a
    // whole. A change re-evaluates the laser-on rule with the stored status.
    if (emissionButton) {
        connect(emissionButton, qOverload<bool>(&melix::NexalBoolParameter::valueChanged),
                laserOnWidget, [laserOnWidget](bool value) {
                    laserOnWidget->setProperty(emissionButtonProperty, value);
                    updateLaserOnEnabled(laserOnWidget);
                });
    }
    // The casts bring the three parameter types to their common base, which the initialiser list
    // needs. Subscribing comes after all connections, so that the first values already pass
    // through the rules.
    for (melix::NexalParameter *parameter : {static_cast<melix::NexalParameter *>(status),
                                             static_cast<melix::NexalParameter *>(error),
                                             static_cast<melix::NexalParameter *>(emissionButton)}) {
        if (parameter)
            parameter->subscribe(box, nullptr, subscriptionIntervalMs, 0.0);
    }

    box->setFixedWidth(operationBoxWidth);
    prefixConnectionSpecificationNames(box, subtree);
    return box;
}

// Applies the optimise rule to the last values seen. Status 40 enables the button whatever the
// error is; status -1 enables it with error -8008 but not with error 0.
void LaserTabBuilder::updatePerformOptimizationEnabled(QWidget *widget)
{
    const bool enabled = optimizationStatus(m_lastOperationStatus)
                         || (m_lastOperationStatus == operationStatusFailed
                             && optimizableError(m_lastOperationError));
    widget->setEnabled(enabled);
}

// Static, so it takes both inputs from the container's properties. A property not yet set reads as
// false or 0, and status 0 blocks nothing, so the container stays enabled until a blocking status
// arrives.
void LaserTabBuilder::updateLaserOnEnabled(QWidget *widget)
{
    const bool emissionButtonEnabled = widget->property(emissionButtonProperty).toBool();
    const int status = widget->property(laserOnStatusProperty).toInt();
    // Statuses -1 and 60 block in any case, while 10 and 20 block only as long as the emission
    // button is not enabled. At status 10 the container is therefore disabled with the flag false
    // and becomes enabled once it turns true.
    const bool blocked = status == operationStatusFailed || status == 60
                         || (!emissionButtonEnabled && (status == 10 || status == 20));
    widget->setEnabled(!blocked);
}

/*
 * Builds and runs the group box of one digital output. The mode parameter decides which extension
 * rows are visible, and the linked laser parameter decides which laser's parameters the two spin
 * boxes are bound to. That laser's output channel in turn sets the unit shown behind the
 * threshold. createGroupBox has to run before the slots, since it fills the ui pointers they use.
 * Rows are taken out of the grid and put back, so the ownership of their layouts changes while the
 * box is in use.
 */
#include "DeviceControlBuilder/digitalout.h"

#include "DeviceControlBuilder/signalcatalogue.h"
#include "DeviceControlBuilder/systemmodel.h"
#include "DeviceControlBuilder/tabbuilderbase.h"
#include "ioparameterlookup.h"
#include "ui_digitalout.h"

#include <MelixMain/layoututils.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>

#include <QGridLayout>
#include <QGroupBox>

namespace {

// Cells of the extension's grid.
const int linkedLaserRow = 0;
const int configurationRow = 1;

} // namespace

DigitalOut::DigitalOut(const SystemModel *model)
    : m_systemModel(model)
    , m_ui(new Ui::DigitalOut)
{
}

DigitalOut::~DigitalOut()
{
    // A row's field layout that is out of the grid has no owner but us.
    if (m_groupBox) {
        // The ui pointers are filled by setupUi, hence the check for a group box before they are
        // read. A layout that still has a parent is deleted by that parent and must not be deleted
        // here.
        for (QLayout *field : {static_cast<QLayout *>(m_ui->_linkedLaserLayout),
                               static_cast<QLayout *>(m_ui->_configValueLayout)}) {
            if (field && !field->parent())
                delete field;
        }
    }
    delete m_ui;
}

melix::NexalIntParameter *DigitalOut::outputChannelParameter() const
{
    return m_outputChannel;
}

int DigitalOut::laserCount() const
{
    return m_systemModel ? m_systemModel->lasers().size() : 0;
}

QGroupBox *DigitalOut::createGroupBox(QWidget *parent, int index)
{
    auto *box = new QGroupBox(parent);
    m_groupBox = box;
    const int lasers = laserCount();
    m_ui->setupUi(box);
    box->setTitle(QStringLiteral("Digital Output %1").arg(index));
    // The output's LED sits at the right end of the title's row, clear of
    // the title.
    m_ui->formLayout->setAlignment(m_ui->_statusLed, Qt::AlignRight | Qt::AlignVCenter);
    bindToggledToVisible(m_ui->_digitalOutExtenderPushLabel, m_ui->_digitalOutExtenderWidget);

    QComboBox *mode = m_ui->_outputModeCombobox;
    mode->addItem(QStringLiteral("Scan Sync Trigger"), int(ScanSyncTrigger));
    mode->addItem(QStringLiteral("Lock OK"), int(LockOk));
    mode->addItem(QStringLiteral("WideScan Output Trigger"), int(WideScanOutputTrigger));
    mode->addItem(QStringLiteral("Manual Control"), int(ManualControl));

    // With fewer than two lasers there is nothing to choose, so the row is taken out at once and
    // the combo box stays empty.
    if (lasers >= 2) {
        // The items are the heads' own numbers, which the controller expects.
        const QList<uint> numbers = m_systemModel->lasers().keys();
        for (uint number : numbers)
            m_ui->_LinkedLaserComboBox->addItem(QStringLiteral("Laser %1").arg(number),
                                                static_cast<int>(number));
    } else {
        removeRow(m_ui->_LinkedLaserLabel, m_ui->_linkedLaserLayout);
    }

    // Has to follow setupUi, which creates the widgets whose names get the prefix. Output 2 gets
    // "io:digital-out2".
    prefixConnectionSpecificationNames(box, QStringLiteral("io:digital-out%1").arg(index));
    melix::setStyleSheetRole(box, QStringLiteral("GroupBoxNoTopPadding"));
    box->setFixedWidth(melix::groupBoxWidthHoldingContent(box, 320));

    m_linkedLaserParameter = iotab::requiredParameter<melix::NexalIntParameter>(
        QStringLiteral("io:digital-out%1:linked-laser").arg(index));
    // Asks for the linked laser afresh each time the extension is unfolded; folding it sends
    // nothing.
    connect(m_ui->_digitalOutExtenderPushLabel, &PushLabel::toggled, this, [this](bool expanded) {
        if (expanded && m_linkedLaserParameter)
            m_linkedLaserParameter->query();
    });
    if (m_linkedLaserParameter) {
        // Connected before subscribing, so that a value delivered by the subscription itself
        // already reaches the slot.
        connect(m_linkedLaserParameter.data(),
                qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &DigitalOut::_adaptSpinboxLinkings);
        m_linkedLaserParameter->subscribe(this, nullptr, 100, 0.0);
    }

    m_modeParameter = iotab::requiredParameter<melix::NexalIntParameter>(
        QStringLiteral("io:digital-out%1:mode").arg(index));
    // Sets a defined starting layout before a mode has arrived: no configuration row, and the
    // linked laser row only with two or more lasers. If the mode parameter is missing, this layout
    // remains.
    _hideUnusedWidgets(-1);
    if (m_modeParameter) {
        connect(m_modeParameter.data(), qOverload<int>(&melix::NexalIntParameter::valueChanged),
                this, &DigitalOut::_hideUnusedWidgets);
        m_modeParameter->subscribe(this, nullptr, 100, 0.0);
    }
    return box;
}

// Puts a row back into the grid. Both cells are checked first, so calling it for a row already in
// place adds nothing twice. Only the label is made visible here; the caller shows the widgets in
// the field layout, because it knows which of them apply.
void DigitalOut::showRow(int row, QWidget *label, QLayout *field)
{
    QGridLayout *grid = m_ui->extensionGridLayout;
    if (!grid->itemAtPosition(row, 0))
        grid->addWidget(label, row, 0);
    if (!grid->itemAtPosition(row, 1) && !field->parent())
        grid->addLayout(field, row, 1);
    label->show();
}

// Counterpart of showRow, and harmless for a row that is already out. The label and the field's
// widgets stay children of the box and would remain on screen outside the grid, so they are hidden
// as well.
void DigitalOut::removeRow(QWidget *label, QLayout *field)
{
    QGridLayout *grid = m_ui->extensionGridLayout;
    grid->removeWidget(label);
    label->hide();
    if (grid->indexOf(field) >= 0)
        grid->removeItem(field);
    // Out of the grid the layout belongs to nobody until it is put back.
    if (field->parent())
        field->setParent(nullptr);
    // A layout has no visibility of its own, so its widgets are hidden one by one.
    for (int i = 0; i < field->count(); ++i) {
        if (QWidget *widget = field->itemAt(i)->widget())
            widget->hide();
    }
}

// Slot for the mode value. Three modes use one configuration row with a different label and editor
// each; Lock OK and unknown values have nothing to configure and lose the row.
void DigitalOut::_hideUnusedWidgets(int mode)
{
    QWidget *configurationWidget = nullptr;
    QString configurationText;
    switch (mode) {
    case ScanSyncTrigger:
        configurationText = QStringLiteral("Phase Shift");
        configurationWidget = m_ui->_scanPhaseShiftSpinbox;
        break;
    case WideScanOutputTrigger:
        configurationText = QStringLiteral("Output Threshold");
        configurationWidget = m_ui->_wideScanThresholdSpinbox;
        break;
    case ManualControl:
        configurationText = QStringLiteral("Set Value");
        configurationWidget = m_ui->_manualSetCheckBox;
        break;
    default:
        break;
    }

    if (configurationWidget) {
        m_ui->_configLabel->setText(configurationText);
        showRow(configurationRow, m_ui->_configLabel, m_ui->_configValueLayout);
        // The three editors share one layout, so showing one means hiding the other two. In manual
        // control, for example, only the check box stays visible.
        for (QWidget *widget : {static_cast<QWidget *>(m_ui->_scanPhaseShiftSpinbox),
                                static_cast<QWidget *>(m_ui->_wideScanThresholdSpinbox),
                                static_cast<QWidget *>(m_ui->_manualSetCheckBox)})
            widget->setVisible(widget == configurationWidget);
    } else {
        removeRow(m_ui->_configLabel, m_ui->_configValueLayout);
    }

    // Manual control does not depend on a laser, so its linked laser row goes even when several
    // lasers exist.
    if (laserCount() >= 2 && mode != ManualControl) {
        showRow(linkedLaserRow, m_ui->_LinkedLaserLabel, m_ui->_linkedLaserLayout);
        // removeRow hid the combo box with the row, and showRow does not bring it back.
        m_ui->_LinkedLaserComboBox->show();
    } else {
        removeRow(m_ui->_LinkedLaserLabel, m_ui->_linkedLaserLayout);
    }
}

// Moves a spin box to another parameter. The old binding is released while the property still
// holds the old name; only then is the new name set and bound.
void DigitalOut::rebind(QWidget *spinBox, const QString &parameterName)
{
    melix::ResourcePool *pool = iotab::pool();
    // A box without a name has never been bound.
    if (!spinBox->property("ParameterName").toString().isEmpty())
        melix::detachMelixObjects(spinBox, pool);
    spinBox->setProperty("ParameterName", parameterName);
    melix::integrateMelixObjects(spinBox, pool);
}

void DigitalOut::_adaptSpinboxLinkings(int linkedLaser)
{
    // The sign is tested before the cast, as -1 would otherwise become a huge unsigned number. A
    // laser that is not in the model or is already applied changes nothing, which spares a
    // needless rebinding.
    if (!m_systemModel || linkedLaser < 0
        || !m_systemModel->lasers().contains(static_cast<uint>(linkedLaser))
        || linkedLaser == m_appliedLinkedLaser)
        return;
    m_appliedLinkedLaser = linkedLaser;

    rebind(m_ui->_scanPhaseShiftSpinbox,
           QStringLiteral("laser%1:scan:phase-shift").arg(linkedLaser));
    rebind(m_ui->_wideScanThresholdSpinbox,
           QStringLiteral("laser%1:wide-scan:trigger:output-threshold").arg(linkedLaser));

    // The former laser's channel is let go first; otherwise its changes would keep altering the
    // unit after the switch.
    if (m_outputChannel) {
        m_outputChannel->unsubscribe(this);
        disconnect(m_outputChannel.data(), nullptr, this, nullptr);
    }
    // For laser 2 this is "laser2:wide-scan:output-channel". If the lookup fails, the pointer is
    // null and the suffix stays as it was.
    m_outputChannel = iotab::requiredParameter<melix::NexalIntParameter>(
        QStringLiteral("laser%1:wide-scan:output-channel").arg(linkedLaser));
    if (m_outputChannel) {
        connect(m_outputChannel.data(), qOverload<int>(&melix::NexalIntParameter::valueChanged),
                this, &DigitalOut::_adaptSpinboxesPhysicalUnit);
        m_outputChannel->subscribe(this, nullptr, 100, 0.0);
    }
}

void DigitalOut::_adaptSpinboxesPhysicalUnit(int outputChannel)
{
    // The catalogue may return null for a channel, which becomes an empty unit and leaves a single
    // space as suffix. "V" gives " V".
    const char *catalogueUnit = signalUnit(outputChannel);
    const QString unit = catalogueUnit ? QString::fromUtf8(catalogueUnit) : QString();
    m_ui->_wideScanThresholdSpinbox->setSuffix(unit == QLatin1String("K")
                                                   ? QStringLiteral(" \u00B0C")
                                                   : QLatin1Char(' ') + unit);
}

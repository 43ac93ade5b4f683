/*
 * Builds the group box for one analog output of the controller and keeps it in step with two
 * device parameters. The number of the linked laser head decides which signals the source box
 * offers, and the routed signal's id decides the unit suffixes of the factor and operating point.
 * createGroupBox sets up the form and subscribes to both parameters; from then on their
 * valueChanged signals drive the two _adapt methods. A refilled source list queries the signal
 * parameter again, which ties the two paths together.
 */
#include "DeviceControlBuilder/analogout.h"

#include "DeviceControlBuilder/signalcatalogue.h"
#include "DeviceControlBuilder/systemmodel.h"
#include "DeviceControlBuilder/tabbuilderbase.h"
#include "ioparameterlookup.h"
#include "ui_analogout.h"

#include <MelixMain/stylesheet.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/connectionspecificationfunctions.h>

#include <QFormLayout>
#include <QGroupBox>

namespace {

void deleteTakenRow(const QFormLayout::TakeRowResult &row)
{
    // The row's widgets stay children of the extension (hidden); only the
    // layout items go.
    delete row.labelItem;
    delete row.fieldItem;
}

} // namespace

// The model is kept by pointer and read again when the linked head changes, so it must outlive
// this object. Null counts as a model without heads.
AnalogOut::AnalogOut(const SystemModel *model, int outputSignal)
    : m_systemModel(model)
    , m_outputSignal(outputSignal)
    , m_ui(new Ui::AnalogOut)
{
}

AnalogOut::~AnalogOut()
{
    // Only the form's record of pointers goes here; the widgets belong to the group box and are
    // deleted with it.
    delete m_ui;
}

// Meant for one call per object, since m_ui can point at the widgets of one form only. The suffix
// completes the device paths: "a" gives "io:out-a:linked-laser".
QGroupBox *AnalogOut::createGroupBox(QWidget *parent, const QString &title, const QString &suffix)
{
    auto *box = new QGroupBox(parent);
    m_groupBox = box;
    const QMap<uint, LaserModel> lasers =
        m_systemModel ? m_systemModel->lasers() : QMap<uint, LaserModel>();
    m_ui->setupUi(box);
    box->setTitle(title);
    box->setFixedWidth(320);

    bindToggledToVisible(m_ui->_AnalogOutExtenderPushLabel, m_ui->_AnalogOutExtenderWidget);

    if (lasers.size() >= 2) {
        // The items are the heads' own numbers, which the controller expects.
        for (auto it = lasers.cbegin(); it != lasers.cend(); ++it)
            m_ui->_LinkedLaserComboBox->addItem(QStringLiteral("Laser %1").arg(it.key()),
                                                static_cast<int>(it.key()));
    } else {
        // Taking a row out of the layout neither hides nor deletes its widgets, so without these
        // calls they would stay visible, unmanaged by the layout.
        m_ui->_LinkedLaserComboBox->hide();
        m_ui->_LinkedLaserLabel->hide();
        // The linked-laser row, then the spacer row that has moved up.
        deleteTakenRow(m_ui->extensionFormLayout->takeRow(0));
        deleteTakenRow(m_ui->extensionFormLayout->takeRow(0));
        m_ui->_linkedLaserLayout = nullptr;
    }

    prefixConnectionSpecificationNames(box, QStringLiteral("io:out-%1").arg(suffix));
    melix::setStyleSheetRole(box, QStringLiteral("GroupBoxNoTopPadding"));

    m_linkedLaserParameter = iotab::requiredParameter<melix::NexalIntParameter>(
        QStringLiteral("io:out-%1:linked-laser").arg(suffix));
    if (m_linkedLaserParameter) {
        // Connected before subscribing, so that a value reported during the subscription is not
        // missed.
        connect(m_linkedLaserParameter.data(),
                qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &AnalogOut::_adaptComboboxItemLists);
        m_linkedLaserParameter->subscribe(this, nullptr, 100, 0.0);
    }

    connect(m_ui->_AnalogOutExtenderPushLabel, &PushLabel::toggled, this, [this](bool expanded) {
        if (expanded && m_linkedLaserParameter)
            m_linkedLaserParameter->query();
    });

    m_signalParameter = iotab::requiredParameter<melix::NexalIntParameter>(
        QStringLiteral("io:out-%1:signal-monitor:signal").arg(suffix));
    if (m_signalParameter) {
        connect(m_signalParameter.data(), qOverload<int>(&melix::NexalIntParameter::valueChanged),
                this, &AnalogOut::_adaptSpinboxesPhysicalUnit);
        m_signalParameter->subscribe(this, nullptr, 100, 0.0);
    }
    return box;
}

void AnalogOut::_adaptComboboxItemLists(int linkedLaser)
{
    // A negative number would wrap in the cast to uint below: -1 would become 4294967295.
    if (!m_systemModel || linkedLaser < 0)
        return;
    const QMap<uint, LaserModel> lasers = m_systemModel->lasers();
    const auto laser = lasers.constFind(static_cast<uint>(linkedLaser));
    // A number without a head in the model, such as 0, leaves the present list standing, and a
    // repeated report of the same head does not rebuild it.
    if (laser == lasers.cend() || linkedLaser == m_appliedLinkedLaser)
        return;
    m_appliedLinkedLaser = linkedLaser;

    const QList<int> available = availableSignals(*laser, m_systemModel->controller());
    QComboBox *sources = m_ui->_ArcSignalComboBox;
    // Clearing and filling change the box's current index; unblocked, listeners would take that
    // for a new selection.
    const bool wasBlocked = sources->blockSignals(true);
    sources->clear();
    for (int signal : available) {
        // The output's own signal is not offered as its source.
        if (signal == m_outputSignal)
            continue;
        const char *name = signalName(signal);
        sources->addItem(name ? QString::fromUtf8(name) : QString(), signal);
    }
    // The bound box selects the present signal among the new items.
    if (m_signalParameter)
        m_signalParameter->query();
    sources->blockSignals(wasBlocked);
}

void AnalogOut::_adaptSpinboxesPhysicalUnit(int signal)
{
    const char *catalogueUnit = signalUnit(signal);
    const QString unit = catalogueUnit ? QString::fromUtf8(catalogueUnit) : QString();
    if (unit == QLatin1String("non-linear")) {
        m_ui->_ArcFactorSpinBox->setSuffix(QStringLiteral(" V/V"));
        m_ui->_OperatingPointSpinBox->setSuffix(QStringLiteral(" V/V"));
    } else if (unit == QLatin1String("K")) {
        // The factor is a slope per kelvin, while the operating point is an absolute temperature
        // and is shown in degrees Celsius.
        m_ui->_ArcFactorSpinBox->setSuffix(QStringLiteral(" V/K"));
        m_ui->_OperatingPointSpinBox->setSuffix(QStringLiteral(" \u00B0C"));
    } else {
        // A unit of "mA", for example, gives " V/mA" for the factor and " mA" for the operating
        // point.
        m_ui->_ArcFactorSpinBox->setSuffix(QStringLiteral(" V/") + unit);
        m_ui->_OperatingPointSpinBox->setSuffix(QLatin1Char(' ') + unit);
    }
}

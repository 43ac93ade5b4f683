/*
 * Ties an SMC panel to one laser: it names the objects the widgets show, keeps the enable button
 * in step with the laser's value and reports a failed plateau search. A click on the button runs
 * _enableClicked(), which starts to watch the state and then writes the value. _stateChanged()
 * receives the states that follow and ends the watch at the first one other than searching. Clicks
 * are ignored when the enabled parameter was not found.
 */
#include "Smc/smcgroupbox.h"

#include "ui_smcgroupbox.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/melixquadstateled.h>

#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {
const int stateSearching = 1;
const int stateNoPlateau = 9;
} // namespace

SmcGroupBox::SmcGroupBox(const LaserModel &laser, QWidget *parent)
    : QGroupBox(parent)
    , m_form(std::make_unique<Ui::SmcGroupBox>())
{
    m_form->setupUi(this);
    melix::setStyleSheetRole(this, melix::StyleSheetRole::GroupBoxNoTopPadding);

    const QString prefix = QStringLiteral("laser%1").arg(laser.number());
    // The LED takes dotted names, while the other widgets and the lookups below use colons.
    const QString dotted = QStringLiteral("laser%1.dl.smc.").arg(laser.number());

    MelixLedToggleButton *enable = m_form->smc_enabled_button;
    // The button is driven by the connections made further down, so its own reactions to
    // connection and access states are all set to do nothing.
    enable->setIntegrationFailedActions(WidgetBasicActions::NO_ACTION);
    enable->setDisconnectedActions(WidgetBasicActions::NO_ACTION);
    enable->setNoAccessActions(WidgetBasicActions::NO_ACTION);
    enable->setReadOnlyActions(WidgetBasicActions::NO_ACTION);
    enable->setReadWriteActions(WidgetBasicActions::NO_ACTION);
    enable->setAutoCreateLed(false);

    auto *led = new MelixQuadStateLED(this);
    // Names and styles belong together by number: "fail" is red, "unstable" yellow and "active"
    // green.
    led->setNexalObjectName(dotted + QStringLiteral("fail"));
    led->setNexalObjectName2(dotted + QStringLiteral("unstable"));
    led->setNexalObjectName3(dotted + QStringLiteral("active"));
    led->setStyle1(MelixLED::RedOn);
    led->setStyle2(MelixLED::YellowOn);
    led->setStyle3(MelixLED::GreenOn);
    led->setStyleElse(MelixLED::GreenOff);
    enable->setLed(led);

    m_form->smc_status_box->setNexalObjectName(prefix + QStringLiteral(":dl:smc:state-txt"));
    m_form->smc_bandwidth->setNexalObjectName(prefix + QStringLiteral(":dl:smc:bandwidth-selection"));
    m_form->smc_discover_checkbox->setNexalObjectName(prefix + QStringLiteral(":dl:smc:discover"));
    m_form->smc_reset_button->setNexalObjectName(prefix + QStringLiteral(":dl:smc:rescan"));
    const char *const bandwidths[] = {"0.01 Hz", "0.1 Hz", "1 Hz", "10 Hz"};
    // The index goes along as item data, so a choice can be identified whatever the language: 2
    // belongs to "1 Hz".
    for (int i = 0; i < 4; ++i)
        m_form->smc_bandwidth->addItem(tr(bandwidths[i]), QVariant(i));

    melix::ResourcePool *pool = melix::ResourcePool::instance();
    // Either way of looking up may end without a parameter, so both pointers are tested before
    // each use.
    if (pool) {
        m_enabledParameter = pool->nexalObjectOrFail<melix::NexalBoolParameter>(
            prefix + QStringLiteral(":dl:smc:enabled"), 0);
        m_stateParameter =
            pool->nexalObjectOrFail<melix::NexalIntParameter>(prefix + QStringLiteral(":dl:smc:state"), 0);
    } else {
        m_enabledParameter =
            melix::findNexalObjectOrFail<melix::NexalBoolParameter>(nullptr, prefix + QStringLiteral(":dl:smc:enabled"));
        m_stateParameter =
            melix::findNexalObjectOrFail<melix::NexalIntParameter>(nullptr, prefix + QStringLiteral(":dl:smc:state"));
    }

    // clicked() is not emitted by setChecked(). A value that comes in from the laser therefore
    // moves the button without being written back.
    connect(enable, &QAbstractButton::clicked, this, &SmcGroupBox::_enableClicked);
    if (m_enabledParameter) {
        connect(m_enabledParameter, qOverload<bool>(&melix::NexalBoolParameter::valueChanged), enable,
                &QAbstractButton::setChecked);
        m_enabledParameter->subscribe(this, nullptr, 100, 0.0);
    }
    if (m_stateParameter)
        m_stateParameter->subscribe(this, nullptr, 100, 0.0);
}

SmcGroupBox::~SmcGroupBox()
{
    disconnect(m_stateWatch);
}

void SmcGroupBox::_enableClicked(bool checked)
{
    if (!m_enabledParameter)
        return;
    if (checked && m_stateParameter) {
        // A repeated click would otherwise add a second connection, and one failure would be
        // reported twice.
        if (m_stateWatch)
            disconnect(m_stateWatch);
        m_stateWatch = connect(m_stateParameter, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                               &SmcGroupBox::_stateChanged);
    }
    // Written only after the watch is in place, so that a state change it sets off right away is
    // not missed.
    m_enabledParameter->setValue(checked);
    m_enabledParameter->query();
}

void SmcGroupBox::_stateChanged(int state)
{
    // The search is still running, so the watch stays for the state that ends it.
    if (state == stateSearching)
        return;
    if (state == stateNoPlateau) {
        // No second box while this one is open: the watch ends first. The box
        // waits for the user in an event loop of its own: it opens once this
        // delivery of the state is over, and goes with the group box.
        disconnect(m_stateWatch);
        m_stateWatch = QMetaObject::Connection();
        QTimer::singleShot(0, this, [this] {
            // The message box is a child of the group box, which may be destroyed while exec()
            // waits. The QPointer is then null and the delete does nothing.
            QPointer<QMessageBox> box =
                new QMessageBox(QMessageBox::Information, tr("SMC Failed"),
                                tr("SMC failed to find a single-mode plateau."), QMessageBox::Ok, this);
            box->exec();
            delete box.data();
        });
        return;
    }
    // Any other state ends the search without a message. Later changes are not followed until the
    // next click that enables.
    disconnect(m_stateWatch);
    m_stateWatch = QMetaObject::Connection();
}

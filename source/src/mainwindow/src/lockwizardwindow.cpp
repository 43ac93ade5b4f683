/*
 * Runs the lock wizard for one laser head, after making sure that a scope engine is assigned where
 * one is needed. The scope decision reads the current system model at the moment of opening, while
 * the wizard itself receives the copy stored by the last updateSystemModel(). The wizard is modal
 * and built anew for each open(), so createWidget() has nothing to return.
 */
#include "MainWindow/lockwizardwindow.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <DeviceControlBuilder/systemmodelsource.h>
#include <LockWizard/lockwizard.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalsystem.h>
#include <SignalDisplay/scopeenginescontrol.h>
#include <WindowComponents/builderlaserheadidentifier.h>

#include <QMessageBox>

#include <memory>

// The laser number goes to the base, which is where open() gets it back through laserIndex(), and
// also into the settings key, for example "LockWizardShown2" for laser 2.
LockWizardWindow::LockWizardWindow(melix::ResourcePool *pool, int laser, int componentType)
    : LaserHeadSpecificWidget(pool, laser, componentType, QStringLiteral("Lock Wizard"),
                              QStringLiteral("LockWizardShown%1").arg(laser), QString(), nullptr)
{
    if (pool)
        setParent(pool->mainWindowOrFail());
}

LockWizardWindow::~LockWizardWindow() = default;

QWidget *LockWizardWindow::createWidget()
{
    return nullptr;
}

void LockWizardWindow::updateSystemModel(const SystemModel &model, const QString &text)
{
    Q_UNUSED(text)
    m_model = model;
}

void LockWizardWindow::open()
{
    const int laser = laserIndex();
    // May be null without a pool; the message box and the wizard then simply have no parent.
    QWidget *mainWindow = pool ? pool->mainWindow() : nullptr;
    // The wizard of every laser head looks at laser head 1 of the current model.
    const LaserModel first =
        SystemModelSource::currentSystemModel(pool.data()).lasers().value(1, LaserModel());
    // If the model has no laser head 1, the test runs on a default LaserModel.
    const bool needsScope = !first.hasFeature(LaserModel::OptionShg | LaserModel::OptionOpo
                                              | LaserModel::OptionVantrope);
    if (needsScope) {
        ScopeEnginesControl *scopes = ScopeEnginesControl::instance(pool.data());
        // Tries a silent assignment first. If that fails the scope dialog opens, and a non-zero
        // result leads to one more attempt; a cancelled dialog or a second failure leaves assigned
        // false. A missing scope control counts as not assigned.
        const bool assigned = scopes
                              && (scopes->tryAssignScopeEngine(laser)
                                  || (scopes->exec() != 0 && scopes->tryAssignScopeEngine(laser)));
        if (!assigned) {
            QMessageBox::information(mainWindow, QStringLiteral("Lock Wizard"),
                                     QStringLiteral("Lock Wizard requires a scope. Assign one to this laser head."),
                                     QMessageBox::Ok);
            // Without a scope the wizard is not created at all.
            return;
        }
    }
    // Null when there is no pool or when system 0 is of another type; the wizard is given that
    // null as it is.
    melix::NexalSystem *system = pool ? qobject_cast<melix::NexalSystem *>(pool->system(0)) : nullptr;
    auto wizard = std::make_unique<LockWizard>(m_model, system, laser, mainWindow);
    wizard->setWindowTitle(windowTitle(laser, builderLaserHeadIdentifier(pool.data(), laser), title()));
    // Blocks until the wizard is closed, after which the unique_ptr deletes it.
    wizard->exec();
}

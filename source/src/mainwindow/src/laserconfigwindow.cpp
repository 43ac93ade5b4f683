/*
 * Shows the configuration dialog of one laser head. No lasting widget is kept: updateSystemModel()
 * stores the latest model, and each open() builds a new dialog from that copy, runs it modally and
 * destroys it on return. A model change therefore shows up at the next open(), not in a dialog
 * that is already up.
 */
#include "MainWindow/laserconfigwindow.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <LaserConfiguration/laserconfigurationdialog.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <WindowComponents/builderlaserheadidentifier.h>
#include <WindowComponents/coloredribbondialog.h>
#include <WindowComponents/lasercolorgovernor.h>

#include <memory>

// The base gets 1 as its second argument for each laser, while the real number is kept in m_laser
// and in the "LaserConfigShown%1" key. Code in this class has to use m_laser to tell the heads
// apart.
LaserConfigWindow::LaserConfigWindow(melix::ResourcePool *pool, int laser)
    : LaserHeadSpecificWidget(pool, 1, 28, QStringLiteral("Laser Config"),
                              QStringLiteral("LaserConfigShown%1").arg(laser), QString(), nullptr)
    , m_laser(laser)
{
    if (pool)
        setParent(pool->mainWindowOrFail());
}

LaserConfigWindow::~LaserConfigWindow() = default;

QWidget *LaserConfigWindow::createWidget()
{
    // There is nothing to embed, because the dialog lives only inside open().
    return nullptr;
}

void LaserConfigWindow::updateSystemModel(const SystemModel &model, const QString &text)
{
    Q_UNUSED(text)
    m_model = model;
}

void LaserConfigWindow::open()
{
    // The governor may be null; the colour is then left unset further down.
    LaserColorGovernor *governor = laserColorGovernor(pool.data());
    // Without a parent the unique_ptr is the sole owner, so the dialog is gone when open()
    // returns.
    std::unique_ptr<ColoredRibbonDialog> dialog = std::make_unique<ColoredRibbonDialog>(m_laser, nullptr);
    connectColoredRibbonDialog(governor, dialog.get());
    // A head the kept model lacks still gets its own number, so the dialog
    // binds to this window's laser and never to a "laser0" that no
    // controller has.
    const LaserModel laserModel = m_model.lasers().value(m_laser, LaserModel(m_laser));
    auto *content = new LaserConfigurationDialog(laserModel, pool.data(), nullptr);
    if (governor)
        dialog->setLaserColor(m_laser, governor->laserColor(m_laser));
    dialog->setWidget(content);
    dialog->setWindowModality(Qt::ApplicationModal);
    melix::setStyleSheetRole(dialog.get(), QStringLiteral("WidgetTextAlignTop"));
    dialog->setWindowTitle(
        windowTitle(m_laser, builderLaserHeadIdentifier(pool.data(), m_laser), title()));
    // Changing a window flag hides a widget that is already showing, so this has to come before
    // exec().
    dialog->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // The content asks to be closed through its own signal; closing the dialog is what lets exec()
    // return.
    connect(content, &LaserConfigurationDialog::closed, dialog.get(), &QDialog::close);
    dialog->exec();
}

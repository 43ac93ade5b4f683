/*
 * Runs motor calibration for one laser head in an application-modal dialog that each open() builds
 * afresh and destroys on return. updateSystemModel() only stores the model, and open() hands it to
 * the calibration content, so the model has to arrive before open() for the content to use it.
 * Nothing is built unless the wavemeter software reports the required state.
 */
#include "MainWindow/motorcalibrationwindow.h"

#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MotorCalibration/motorcalibrationdialog.h>
#include <Wavemeter/wavemeterdevice.h>
#include <WindowComponents/builderlaserheadidentifier.h>
#include <WindowComponents/coloredribbondialog.h>
#include <WindowComponents/lasercolorgovernor.h>

#include <QMessageBox>

#include <memory>

MotorCalibrationWindow::MotorCalibrationWindow(melix::ResourcePool *pool, int laser,
                                               int componentType)
    : LaserHeadSpecificWidget(pool, laser, componentType, QStringLiteral("Motor Calibration"),
                              QStringLiteral("MotorCalibrationShown%1").arg(laser), QString(),
                              nullptr)
{
    if (pool)
        setParent(pool->mainWindowOrFail());
}

MotorCalibrationWindow::~MotorCalibrationWindow() = default;

QWidget *MotorCalibrationWindow::createWidget()
{
    // There is no lasting widget to hand out, because open() builds its own dialog each time.
    return nullptr;
}

void MotorCalibrationWindow::updateSystemModel(const SystemModel &model, const QString &text)
{
    Q_UNUSED(text)
    m_model = model;
}

void MotorCalibrationWindow::open()
{
    // Only state 2 lets calibration go on; any other value ends in the message and an early
    // return.
    if (WavemeterDevice::softwareState() != 2) {
        QMessageBox::information(pool ? pool->mainWindow() : nullptr,
                                 QStringLiteral("Motor Calibration"),
                                 QStringLiteral("Please start the Wavemeter Software first."),
                                 QMessageBox::Ok);
        return;
    }
    const int laser = laserIndex();
    LaserColorGovernor *governor = laserColorGovernor(pool.data());
    // The unique_ptr frees the dialog on leaving open(), which is after exec() has returned.
    auto dialog = std::make_unique<ColoredRibbonDialog>(laser, nullptr);
    connectColoredRibbonDialog(governor, dialog.get());
    auto *content = new MotorCalibrationDialog(m_model, laser, pool ? pool->mainWindow() : nullptr, 0);
    if (governor)
        dialog->setLaserColor(laser, governor->laserColor(laser));
    dialog->setWidget(content);
    dialog->setWindowModality(Qt::ApplicationModal);
    melix::setStyleSheetRole(dialog.get(), QStringLiteral("WidgetTextAlignTop"));
    dialog->setWindowTitle(
        windowTitle(laser, builderLaserHeadIdentifier(pool.data(), laser), title()));
    dialog->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // The content's closed signal closes the dialog, which ends the exec() loop below.
    connect(content, &MotorCalibrationDialog::closed, dialog.get(), &QDialog::close);
    dialog->exec();
}

/*
 * Manages the diagnosis window of one laser head, a coloured ribbon around the report widget. Each
 * system model closes the previous window and starts a new set-up if it defines the head.
 * createWidget reads the model through m_model, which is set only while updateSystemModel runs;
 * open shows an existing widget and builds none.
 */
#include "MainWindow/diagnosisreportwindow.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <Diagnosis/diagnosisreportwidget.h>
#include <MelixMain/resourcepool.h>
#include <WindowComponents/builderlaserheadidentifier.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>

DiagnosisReportWindow::DiagnosisReportWindow(melix::ResourcePool *pool, int laser, int componentType)
    : LaserHeadSpecificWidget(pool, laser, componentType, QStringLiteral("Laser Diagnosis"),
                              QStringLiteral("LaserDiagnosisShown%1").arg(laser), QString(), nullptr)
{
    if (pool)
        setParent(pool->mainWindowOrFail());
}

QWidget *DiagnosisReportWindow::createWidget()
{
    if (widget())
        return widget();
    const int laser = laserIndex();
    // With no update running, or with a head the model lacks, the report gets a default
    // LaserModel.
    const LaserModel laserModel = m_model ? m_model->lasers().value(laser, LaserModel()) : LaserModel();
    LaserColorGovernor *governor = laserColorGovernor(pool.data());
    auto *ribbon = new ColoredRibbonWidget(laser, true, nullptr);
    connectColoredRibbonWidget(governor, ribbon);
    auto *content = new DiagnosisReportWidget(pool.data(), laserModel, nullptr);
    if (governor)
        ribbon->setLaserColor(laser, governor->laserColor(laser));
    ribbon->setWidget(content);
    m_content = content;
    ribbon->setWindowTitle(windowTitle(laser, builderLaserHeadIdentifier(pool.data(), laser), title()));
    ribbon->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // Closing the report only hides the ribbon, so open can show the same widget again.
    connect(content, &DiagnosisReportWidget::closed, ribbon, &QWidget::hide);
    setWidget(ribbon);
    return ribbon;
}

void DiagnosisReportWindow::updateSystemModel(const SystemModel &model, const QString &productName)
{
    Q_UNUSED(productName)
    m_model = &model;
    BaseWidgetGuiComponent::_close();
    if (model.lasers().value(laserIndex(), LaserModel()).isDefined())
        _setup();
    // The model belongs to the caller, so the pointer must not be kept beyond this call.
    m_model = nullptr;
}

void DiagnosisReportWindow::open()
{
    QWidget *window = widget();
    if (!window)
        return;
    // Done before the resize, so the size hint is taken with the content no longer hidden or
    // minimized.
    if (m_content)
        m_content->showNormal();
    window->resize(window->minimumSizeHint());
    window->showNormal();
    window->activateWindow();
}

void DiagnosisReportWindow::adaptToUserLevel(int userlevel)
{
    if (userlevel >= 2 && widget())
        widget()->close();
}

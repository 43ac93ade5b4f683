/*
 * Shows the Bode plots of one laser head in a ribbon window, with a page for each loop the head
 * offers. A new system model closes the old window and builds another through _setup, and
 * createWidget can build only while that model is held in m_systemModel. The pages are kept in
 * m_pages so that the slots can switch between them and copy splitter positions; m_closing
 * silences those slots while a window is torn down.
 */
#include "BodePlot/bodeplotlaserheadspecificwidget.h"

#include "BodePlot/bodeplotcurvesetups.h"
#include "BodePlot/bodeplotwidgets.h"
#include "BodePlot/masterplotwidget.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/resourcepool.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>
#include <WindowComponents/sanitizedsettingsgroup.h>

#include <QStackedWidget>

BodePlotLaserHeadSpecificWidget::BodePlotLaserHeadSpecificWidget(melix::ResourcePool *pool,
                                                                 int laser)
    : LaserHeadSpecificWidget(pool, laser, componentTypeId, QStringLiteral("Bode Plots"),
                              QStringLiteral("BodePlotsShown"), QString(), nullptr)
{
    // The base gets no parent, so ownership is settled here: Qt deletes this object together with
    // the main window.
    setParent(pool->mainWindowOrFail());
}

// Signals of pages that die with the widget are ignored from here on.
BodePlotLaserHeadSpecificWidget::~BodePlotLaserHeadSpecificWidget()
{
    m_closing = true;
    m_pages.clear();
}

void BodePlotLaserHeadSpecificWidget::_close()
{
    // Set before the base closes the window, because pages being torn down can still emit signals
    // into the slots below. It is reset at the end since the same object goes on to build the next
    // window.
    m_closing = true;
    LaserHeadSpecificWidget::_close();
    m_pages.clear();
    m_stackedWidget = nullptr;
    m_closing = false;
}

QWidget *BodePlotLaserHeadSpecificWidget::createWidget()
{
    if (widget())
        return widget();
    // Outside updateSystemModel there is no model to build from.
    if (!m_systemModel)
        return nullptr;
    const int number = laserIndex();
    // A laser number absent from the model falls back to a default LaserModel instead of failing.
    const LaserModel laser = m_systemModel->lasers().value(number, LaserModel(number));
    const ControllerModel controller = m_systemModel->controller();

    auto *ribbonWidget = new ColoredRibbonWidget(number, false);
    connectColoredRibbonWidget(laserColorGovernor(pool), ribbonWidget);
    ribbonWidget->setWidget(buildLaserPages(laser, controller));
    ribbonWidget->setWindowTitle(QStringLiteral("Laser %1").arg(number) + QStringLiteral(" - ") +
                                 title());
    ribbonWidget->installEventFilter(this);
    // Qt::Window keeps the ribbon a top-level window even if it is given a parent.
    ribbonWidget->setWindowFlags(ribbonWidget->windowFlags() | Qt::Window);
    setWidget(ribbonWidget);
    return ribbonWidget;
}

QWidget *BodePlotLaserHeadSpecificWidget::buildLaserPages(const LaserModel &laser,
                                                          const ControllerModel &controller)
{
    bool lockPages = false;
    bool shgPage = false;
    bool fhgPage = false;
    // The reduced view of a head run by the automatic-mode fitting has none.
    if (!(laser.hasCapability(LaserModel::CapabilityDpssReducedView) &&
          controller.isOrvalinFittingActive())) {
        lockPages = laser.hasCapability(LaserModel::CapabilityLockableMaster);
        shgPage = laser.hasFeature(LaserModel::OptionShg);
        fhgPage = laser.hasFeature(LaserModel::OptionFhg);
    }

    m_pages.clear();
    m_stackedWidget = nullptr;
    if (lockPages) {
        // The lock page is called "Master" only when a nonlinear page stands beside it.
        const QString title = (shgPage || fhgPage) ? QStringLiteral("Master")
                                                   : QStringLiteral("Laser");
        m_pages.append({title, createLaserPidBodePlot(pool, laserIndex())});
    }
    if (shgPage)
        m_pages.append({QStringLiteral("SHG"), createNloPidBodePlot(pool, QStringLiteral("shg"))});
    if (fhgPage)
        m_pages.append({QStringLiteral("FHG"), createNloPidBodePlot(pool, QStringLiteral("fhg"))});

    if (m_pages.isEmpty())
        return nullptr;
    // A lone page needs no buttons. m_stackedWidget stays null, which showPageOfButton accepts.
    if (m_pages.size() == 1)
        return m_pages.first().widget;
    m_stackedWidget = buildStackedPages(m_pages, this);
    // The stack's parent is the container that also holds the buttons; returning the stack itself
    // would leave them out.
    return m_stackedWidget->parentWidget();
}

void BodePlotLaserHeadSpecificWidget::updateSystemModel(const SystemModel &model,
                                                        const QString &productName)
{
    // The pointer refers to the caller's object and is valid just for this call, hence the reset
    // at the end.
    m_systemModel = &model;
    _close();
    setSettingsGroup(sanitizedSettingsGroup(productName));
    const int number = laserIndex();
    if (model.lasers().value(number, LaserModel(number)).isDefined()) {
        _setup();
        if (widget())
            melix::integrateMelixObjects(widget(), pool);
    }
    m_systemModel = nullptr;
}

void BodePlotLaserHeadSpecificWidget::buttonToggled(bool on)
{
    if (m_closing)
        return;
    // sender() is the toggled button, and is meaningful only inside a slot run by a signal.
    showPageOfButton(m_stackedWidget, sender(), on);
}

void BodePlotLaserHeadSpecificWidget::plotWidgetsSizesChanged(QList<int> sizes)
{
    if (m_closing)
        return;
    applySplitterSizesToOtherPages(m_pages, sender(), sizes);
}

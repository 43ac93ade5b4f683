/*
 * Gives one laser head its control window and fills it with tabs late and piecemeal. The window
 * starts as an empty ribbon; its first show event makes the tab widget and queues one step per
 * page, and a zero-delay timer then runs one step per pass of the event loop. A new system model
 * drops the queued steps, closes the window and sets it up again if the head is still defined. The
 * model must be stored before that, because the tabs are built from it.
 */
#include "DeviceControl/laserwindowcustodian.h"
#include "DeviceControl/kyrprodevicecontrolbuildercomponent.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <MelixMain/resourcepool.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>
#include <WindowComponents/onscreenkeeper.h>
#include <WindowComponents/sanitizedsettingsgroup.h>

#include <QEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

LaserWindowCustodian::LaserWindowCustodian(melix::ResourcePool *pool, int laser, int componentType)
    : LaserHeadSpecificWidget(pool, laser, componentType, QStringLiteral("Laser Control"),
                              QStringLiteral("LaserControlShown"), QString(), nullptr)
{
    if (pool)
        setParent(pool->mainWindowOrFail());
}

LaserWindowCustodian::~LaserWindowCustodian() = default;

QWidget *LaserWindowCustodian::createWidget()
{
    // A repeated call hands back the same ribbon, so it is connected and filtered only once.
    if (widget())
        return widget();
    const int laser = laserIndex();
    auto *ribbon = new ColoredRibbonWidget(laser, true, nullptr);
    connectColoredRibbonWidget(laserColorGovernor(pool.data()), ribbon);
    ribbon->setWindowTitle(windowTitle(laser, QString(), title()));
    // The tabs come when the window is first shown.
    ribbon->installEventFilter(this);
    setWidget(ribbon);
    return ribbon;
}

bool LaserWindowCustodian::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == widget()) {
        auto *ribbon = static_cast<ColoredRibbonWidget *>(watched);
        // Hiding and showing again keeps the existing tabs, since content is present from the
        // first show on.
        if (!ribbon->contentWidget())
            buildTabs();
    }
    return LaserHeadSpecificWidget::eventFilter(watched, event);
}

void LaserWindowCustodian::updateSystemModel(const SystemModel &model, const QString &productName)
{
    m_model = model;
    m_tabSteps.clear();
    // Read before closing, because the old window's visibility decides whether the new one is
    // shown.
    const bool shown = widget() && widget()->isVisible();
    BaseWidgetGuiComponent::_close();
    if (!model.lasers().value(laserIndex(), LaserModel()).isDefined())
        return;
    setSettingsGroup(sanitizedSettingsGroup(productName));
    _setup();
    // A shown window stays shown and gets the new model's tabs.
    if (shown && widget())
        widget()->show();
}

void LaserWindowCustodian::buildTabs()
{
    auto *ribbon = qobject_cast<ColoredRibbonWidget *>(widget());
    auto *builder = KYRProDeviceControlBuilderComponent::instance(pool.data());
    m_tabSteps.clear();
    if (!ribbon || !builder)
        return;

    auto *tabs = new QTabWidget(ribbon);
    ribbon->setWidget(tabs);
    // The pages are made right inside the tab widget's page stack: moving a
    // finished page into it would restyle every widget on the page again.
    QWidget *pageParent = tabs->findChild<QStackedWidget *>(QStringLiteral("qt_tabwidget_stackedwidget"),
                                                            Qt::FindDirectChildrenOnly);
    if (!pageParent)
        pageParent = tabs;

    // The steps run in later passes, when the tab widget may already be gone; the guarded pointers
    // then turn a leftover step into a no-op.
    const QPointer<QTabWidget> guard = tabs;
    const QPointer<QWidget> pages = pageParent;
    const LaserModel laser = m_model.lasers().value(laserIndex(), LaserModel());
    for (const KYRProDeviceControlBuilderComponent::LaserTabPage &page : builder->laserTabPages(laser, m_model)) {
        m_tabSteps.append([this, guard, pages, page] {
            if (!guard || !pages)
                return;
            QWidget *content = page.create(pages);
            guard->addTab(content, page.text);
            melix::integrateMelixObjects(content, pool.data());
        });
    }
    // At most one timer is pending: if the model changes while one waits, that same timer runs the
    // first step of the new list.
    if (!m_tabStepQueued) {
        m_tabStepQueued = true;
        QTimer::singleShot(0, this, &LaserWindowCustodian::runTabStep);
    }
}

void LaserWindowCustodian::runTabStep()
{
    m_tabStepQueued = false;
    // Reached when the list was cleared after the timer was queued, or when there are no pages;
    // tabsBuilt is not emitted then.
    if (m_tabSteps.isEmpty())
        return;
    // Taken off the list before it runs, so clearing the list cannot destroy the running step.
    // With three pages, the third pass empties the list and emits tabsBuilt itself.
    const std::function<void()> step = m_tabSteps.takeFirst();
    step();
    if (m_tabSteps.isEmpty()) {
        // The window has grown with its tabs: it is kept on the screen as
        // when it was shown.
        QWidget *window = widget();
        QWidget *mainWindow = pool ? pool->mainWindow() : nullptr;
        OnScreenKeeper *keeper = mainWindow ? mainWindow->findChild<OnScreenKeeper *>(QString(), Qt::FindDirectChildrenOnly)
                                            : nullptr;
        if (window && keeper && window->isVisible())
            keeper->keepOnScreen(window);
        emit tabsBuilt();
        return;
    }
    // The next tab in the next pass, so that input, device traffic and
    // painting go on between the tabs.
    m_tabStepQueued = true;
    QTimer::singleShot(0, this, &LaserWindowCustodian::runTabStep);
}

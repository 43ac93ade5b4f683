/*
 * Shows the Bode plots of the controller's ZORF units, one page for each unit. A system model
 * update closes the previous window and rebuilds it through _setup if the controller has a ZORF.
 * The model is held just during that update, and createWidget returns nothing without it. Page
 * switching and splitter matching run through the slots at the end, which are mute while m_closing
 * is set.
 */
#include "BodePlot/bodeplotzorfspecificwidget.h"

#include "BodePlot/bodeplotcurvesetups.h"
#include "BodePlot/zorfplotwidget.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/resourcepool.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>

#include <QStackedWidget>

BodePlotZorfSpecificWidget::BodePlotZorfSpecificWidget(melix::ResourcePool *pool)
    : LaserControllerSpecificWidget(pool, 1, componentTypeId, QStringLiteral("ZORF Bode Plots"),
                                    QStringLiteral("ZORFBodePlotsShown"), QString(), nullptr)
{
    setParent(pool->mainWindowOrFail());
}

// Signals of pages that die with the widget are ignored from here on.
BodePlotZorfSpecificWidget::~BodePlotZorfSpecificWidget()
{
    m_closing = true;
    m_pages.clear();
}

void BodePlotZorfSpecificWidget::_close()
{
    // Raised before the base tears the window down and lowered afterwards, so the slots work again
    // for the next window.
    m_closing = true;
    LaserControllerSpecificWidget::_close();
    m_pages.clear();
    m_stackedWidget = nullptr;
    m_closing = false;
}

QWidget *BodePlotZorfSpecificWidget::createWidget()
{
    if (widget())
        return widget();
    if (!m_systemModel)
        return nullptr;
    const ControllerModel controller = m_systemModel->controller();
    if (!controller.hasZorf())
        return nullptr;

    m_pages.clear();
    m_stackedWidget = nullptr;
    for (int unit : controller.zorfUnits())
        m_pages.append({QStringLiteral("ZORF %1").arg(unit), createZorfBodePlot(pool, unit)});

    QWidget *content = nullptr;
    // One unit is shown directly, without buttons and with m_stackedWidget left null. Otherwise
    // the stack's container becomes the content, since it holds the button row too.
    if (m_pages.size() == 1) {
        content = m_pages.first().widget;
    } else {
        m_stackedWidget = buildStackedPages(m_pages, this);
        content = m_stackedWidget->parentWidget();
    }
    setWidget(content);
    content->installEventFilter(this);
    content->setWindowFlags(content->windowFlags() | Qt::Window);
    return content;
}

void BodePlotZorfSpecificWidget::updateSystemModel(const SystemModel &model,
                                                   const QString &identifier)
{
    m_systemModel = &model;
    // The old window is closed before the settings group changes, so it is still closed under its
    // own group.
    _close();
    // The group is made safe by the base.
    setSettingsGroup(identifier);
    if (model.controller().hasZorf()) {
        _setup();
        // createWidget can return null, hence the check before the new widget's objects are
        // integrated.
        if (widget())
            melix::integrateMelixObjects(widget(), pool);
    }
    m_systemModel = nullptr;
}

void BodePlotZorfSpecificWidget::buttonToggled(bool on)
{
    if (m_closing)
        return;
    showPageOfButton(m_stackedWidget, sender(), on);
}

void BodePlotZorfSpecificWidget::plotWidgetsSizesChanged(QList<int> sizes)
{
    if (m_closing)
        return;
    // The other units' pages take over the sizes, so the split stays put when the user switches
    // units.
    applySplitterSizesToOtherPages(m_pages, sender(), sizes);
}

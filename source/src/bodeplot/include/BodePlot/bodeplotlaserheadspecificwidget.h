#ifndef BODEPLOT_BODEPLOTLASERHEADSPECIFICWIDGET_H
#define BODEPLOT_BODEPLOTLASERHEADSPECIFICWIDGET_H

#include "BodePlot/bodeplotpage.h"

#include <WindowComponents/laserheadspecificwidget.h>

#include <QList>

class ControllerModel;
class LaserModel;
class QStackedWidget;
class SystemModel;

// The Bode window of one laser head (component type 26): its lock PIDs
// ("Laser", or "Master" beside the conversion stages) and the PIDs of laser
// 1's SHG and FHG stages, inside a ribbon in the laser's colour. Rebuilt for
// every system model that defines the laser head.
class BodePlotLaserHeadSpecificWidget : public LaserHeadSpecificWidget
{
    Q_OBJECT
public:
    static constexpr int componentTypeId = 26;
    static constexpr int resourceId = 23;

    BodePlotLaserHeadSpecificWidget(melix::ResourcePool *pool, int laser);
    ~BodePlotLaserHeadSpecificWidget() override;

    QWidget *createWidget() override;
    // Saves and deletes the widget with its pages; signals of the pages
    // while they go are ignored.
    void _close() override;

    const QList<BodePlotPage> &pages() const { return m_pages; }
    // The pages' stack when there are two or more, else null.
    QStackedWidget *stackedWidget() const { return m_stackedWidget; }

public slots:
    void updateSystemModel(const SystemModel &model, const QString &productName) override;
    void buttonToggled(bool on);
    void plotWidgetsSizesChanged(QList<int> sizes);

private:
    // The pages the laser calls for; null when there are none, the single
    // page's widget, or the container of the stacked pages.
    QWidget *buildLaserPages(const LaserModel &laser, const ControllerModel &controller);

    const SystemModel *m_systemModel = nullptr;
    bool m_closing = false;
    QStackedWidget *m_stackedWidget = nullptr;
    QList<BodePlotPage> m_pages;
};

#endif // BODEPLOT_BODEPLOTLASERHEADSPECIFICWIDGET_H

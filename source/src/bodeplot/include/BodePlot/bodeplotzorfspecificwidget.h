#ifndef BODEPLOT_BODEPLOTZORFSPECIFICWIDGET_H
#define BODEPLOT_BODEPLOTZORFSPECIFICWIDGET_H

#include "BodePlot/bodeplotpage.h"

#include <WindowComponents/lasercontrollerspecificwidget.h>

#include <QList>

class QStackedWidget;
class SystemModel;

// The window of the controller's Zorf units (component type 37): one Bode
// plot per unit, stacked under a row of buttons when there are several.
// Rebuilt for every system model; without a Zorf board it has no widget.
class BodePlotZorfSpecificWidget : public LaserControllerSpecificWidget
{
    Q_OBJECT
public:
    static constexpr int componentTypeId = 37;
    static constexpr int resourceId = 24;

    explicit BodePlotZorfSpecificWidget(melix::ResourcePool *pool);
    ~BodePlotZorfSpecificWidget() override;

    QWidget *createWidget() override;
    // Saves and deletes the widget with its pages; signals of the pages
    // while they go are ignored.
    void _close() override;

    const QList<BodePlotPage> &pages() const { return m_pages; }
    // The pages' stack when there are two or more, else null.
    QStackedWidget *stackedWidget() const { return m_stackedWidget; }

public slots:
    void updateSystemModel(const SystemModel &model, const QString &identifier) override;
    void buttonToggled(bool on);
    void plotWidgetsSizesChanged(QList<int> sizes);

private:
    const SystemModel *m_systemModel = nullptr;
    bool m_closing = false;
    QStackedWidget *m_stackedWidget = nullptr;
    QList<BodePlotPage> m_pages;
};

#endif // BODEPLOT_BODEPLOTZORFSPECIFICWIDGET_H

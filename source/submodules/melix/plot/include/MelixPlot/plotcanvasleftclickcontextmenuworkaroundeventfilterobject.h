#ifndef MELIXPLOT_PLOTCANVASLEFTCLICKCONTEXTMENUWORKAROUNDEVENTFILTEROBJECT_H
#define MELIXPLOT_PLOTCANVASLEFTCLICKCONTEXTMENUWORKAROUNDEVENTFILTEROBJECT_H

#include <QObject>
#include <QPoint>

// Watches the mouse on a plot canvas without consuming anything: asks for the
// context menu on a right click without movement (a right-button drag pans
// the plot and opens no menu) and reports every button press.
class PlotCanvasLeftClickContextMenuWorkaroundEventFilterObject : public QObject
{
    Q_OBJECT
public:
    explicit PlotCanvasLeftClickContextMenuWorkaroundEventFilterObject(QObject *parent = nullptr);
    ~PlotCanvasLeftClickContextMenuWorkaroundEventFilterObject() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void openContextMenu(const QPoint &pos);
    void mouseButtonClicked();

private:
    bool m_moved = false;
    bool m_rightPressed = false;
};

#endif // MELIXPLOT_PLOTCANVASLEFTCLICKCONTEXTMENUWORKAROUNDEVENTFILTEROBJECT_H

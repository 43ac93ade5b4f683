#ifndef SIGNALDISPLAY_QUORIXCANDIDATESLOCKHANDLERPLOTITEM_H
#define SIGNALDISPLAY_QUORIXCANDIDATESLOCKHANDLERPLOTITEM_H

#include "SignalDisplay/lockpoint.h"

#include <QObject>
#include <QPen>
#include <QPointF>
#include <QVariantList>
#include <QVector>

#include <qwt_plot_item.h>

#include <array>
#include <memory>

class QRectF;
class QwtPlot;
class QwtSymbol;

// The plot item of the signal monitor that draws the lock candidates, the lock
// point, the lock tracking point and the horizontal edge-level line, and lets
// the user pick a lock point and drag the edge level on the plot's canvas.
// It knows nothing of the controller: it reports the user's choices through
// its signals. Positions are plot coordinates (x on the item's x axis, y on
// its y axis).
//
// The item is attached to the plot given to the constructor, which owns it
// from then on; it filters the mouse events of the plot's canvas and ignores
// those with a keyboard modifier held.
class QuorixCandidatesLockHandlerPlotItem : public QObject, public QwtPlotItem
{
    Q_OBJECT
public:
    static constexpr int RttiValue = QwtPlotItem::Rtti_PlotUserItem + 42;
    // A candidate counts as hit, and the lock point as hovered, within this
    // canvas distance of the mouse.
    static constexpr double HitDistance = 15.0;
    // The mouse is near the edge-level line when vertically closer than this.
    static constexpr double NearLineDistance = 20.0;

    struct Candidate
    {
        QPointF position;
        int type = 0;
        bool hovered = false;
    };

    explicit QuorixCandidatesLockHandlerPlotItem(QwtPlot *plot);
    ~QuorixCandidatesLockHandlerPlotItem() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    int rtti() const override;
    void draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
              const QRectF &canvasRect) const override;

    // Appends a candidate (a type above 4 is stored as 0) and marks the item
    // changed; the caller repaints once after the whole list.
    void addCandidate(const LockPoint &candidate);
    void clearCandidates();
    void clearTrackingPoint();
    // Turns the mouse handling on or off; ends any drag of the edge level.
    void setPickingEnabled(bool enabled);
    // Recomputes which candidate (or the lock point) is under the mouse and
    // repaints when that changed.
    void updateHover();

    // How a change is made visible when the plot does not replot by itself:
    // true calls the plot's replot, false emits itemNeedsReplotting.
    void setReplotImmediately(bool immediately) { m_replotImmediately = immediately; }
    bool replotImmediately() const { return m_replotImmediately; }

    QVector<Candidate> candidates() const { return m_candidates; }
    LockPoint lockPoint() const { return m_lockPoint; }
    LockPoint trackingPoint() const { return m_trackingPoint; }
    double edgeLevel() const { return m_edgeLevel; }
    bool showEdgeLevelLine() const { return m_showEdgeLevelLine; }
    bool pickingEnabled() const { return m_pickingEnabled; }
    bool isDraggingEdgeLevel() const { return m_dragState == 1; }
    bool lockPointHovered() const { return m_lockPointHovered; }
    bool edgeLevelHovered() const { return m_edgeLevelHovered; }

    // The point where the line from the rectangle's centre to a point outside
    // it crosses the rectangle's border. Throws std::out_of_range ("Cannot
    // find intersecting point") when no border side holds it.
    static QPointF lineRectIntersection(const QRectF &rect, const QPointF &point);

signals:
    void lockpointChanged(QVariantList x_y_type);
    void itemNeedsReplotting();
    void edgeLevelChanged(double level);
    void lockpointActivated(bool activated);

public slots:
    void setEdgeLevel(double value);
    void setLockpoint(LockPoint lockpoint);
    void setLockTrackingPoint(LockPoint tracking_point);
    void setShowEdgeLevelLine(bool show);
    // False removes all candidates; nothing else changes.
    void setEnabled(bool enabled);

private:
    QPointF toCanvas(const QPointF &position) const;
    QPointF toPlot(const QPointF &canvasPosition) const;
    // Index of the candidate hit at the canvas position, or -1.
    int hitCandidate(const QPointF &canvasPosition) const;
    bool nearEdgeLevelLine(const QPointF &canvasPosition) const;
    void repaint();
    void drawTrackingArrow(QPainter *painter, const QRectF &canvasRect, const QPointF &target) const;

    QVector<Candidate> m_candidates;
    LockPoint m_lockPoint;
    bool m_lockPointHovered = false;
    LockPoint m_trackingPoint;
    QwtPlot *m_plot;
    std::array<std::unique_ptr<QwtSymbol>, 5> m_candidateSymbols;
    std::array<std::unique_ptr<QwtSymbol>, 5> m_hoveredCandidateSymbols;
    std::unique_ptr<QwtSymbol> m_lockPointSymbol;
    QPen m_edgeLevelPen;
    QPen m_edgeLevelHoverPen;
    QPen m_lockPointLinePen;
    bool m_replotImmediately = true;
    QPointF m_lastMousePosition;
    bool m_mouseInside = false;
    double m_edgeLevel = 0.0;
    bool m_pickingEnabled = true;
    bool m_edgeLevelHovered = false;
    bool m_showEdgeLevelLine = true;
    int m_dragState = 0;
};

#endif // SIGNALDISPLAY_QUORIXCANDIDATESLOCKHANDLERPLOTITEM_H

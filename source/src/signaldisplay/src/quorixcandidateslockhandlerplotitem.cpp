/*
 * Draws lock candidates, the lock point, a tracking point and an edge level line on a Qwt plot,
 * and turns mouse actions on the plot's canvas into signals. The setters store the new state and
 * ask for a redraw, and draw() only reads that state. The item filters the canvas's events and
 * converts between pixels and axis values with the plot's canvas maps. Type 0 means "no marker"
 * throughout. A pick is only reported by signal; the lock point shown here changes when
 * setLockpoint() is called.
 */
#include "SignalDisplay/quorixcandidateslockhandlerplotitem.h"

#include <QEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QtMath>

#include <qwt_graphic.h>
#include <qwt_painter.h>
#include <qwt_plot.h>
#include <qwt_scale_map.h>
#include <qwt_symbol.h>

#include <cmath>
#include <stdexcept>

namespace {

const QColor markerColor(180, 0, 60);

// A disc of 30 x 30 pixels: a quarter centred on the direction (degrees,
// counter-clockwise from the positive x axis) in the first colour, the other
// three quarters in the second.
std::unique_ptr<QwtSymbol> pieSymbol(int direction, const QColor &sector, const QColor &rest)
{
    const QSizeF size(30, 30);
    QwtGraphic graphic;
    // Fixes the nominal size, so that the graphic is scaled from 30 x 30 pixels and not from the
    // bounds of what was painted.
    graphic.setDefaultSize(size);
    {
        // The inner block ends the painter before the graphic is handed to the symbol.
        QPainter painter(&graphic);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QRectF disc(QPointF(0, 0), size);
        painter.setPen(QPen(rest));
        painter.setBrush(rest);
        // Qt counts pie angles in sixteenths of a degree. For direction 90 the rest runs from 135
        // degrees over 270 degrees to 45, and the sector fills the gap from 45 to 135.
        painter.drawPie(disc, (direction + 45) * 16, 270 * 16);
        painter.setPen(QPen(sector));
        painter.setBrush(sector);
        painter.drawPie(disc, (direction - 45) * 16, 90 * 16);
    }
    auto symbol = std::make_unique<QwtSymbol>(QwtSymbol::Graphic);
    symbol->setGraphic(graphic);
    symbol->setSize(size.toSize());
    return symbol;
}

// The lock point's ring: a circle outline filling 33 x 33 pixels.
std::unique_ptr<QwtSymbol> ringSymbol()
{
    const QSizeF size(33, 33);
    QwtGraphic graphic;
    graphic.setDefaultSize(size);
    {
        QPainter painter(&graphic);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(markerColor, 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(QPointF(0, 0), size));
    }
    auto symbol = std::make_unique<QwtSymbol>(QwtSymbol::Graphic);
    symbol->setGraphic(graphic);
    symbol->setSize(size.toSize());
    return symbol;
}

// The candidate types' directions: up, down, left, right.
const int typeDirections[5] = {0, 90, 270, 180, 0};

// Turns a vector by the usual rotation matrix. Canvas y grows downwards, so a positive angle turns
// clockwise on the screen: (1, 0) by 90 degrees becomes (0, 1), which points down.
QPointF rotated(const QPointF &vector, double degrees)
{
    const double radians = qDegreesToRadians(degrees);
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return QPointF(vector.x() * c - vector.y() * s, vector.x() * s + vector.y() * c);
}

double length(const QPointF &vector)
{
    return std::hypot(vector.x(), vector.y());
}

} // namespace

// The QObject part gets no parent because the item is attached to the plot, and a Qwt plot deletes
// its attached items by default; a QObject parent would be a second owner.
QuorixCandidatesLockHandlerPlotItem::QuorixCandidatesLockHandlerPlotItem(QwtPlot *plot)
    : QObject(nullptr)
    , QwtPlotItem(QwtText(QStringLiteral("Lock Candidates")))
    , m_plot(plot)
    , m_edgeLevelPen(QColor(200, 200, 200))
    , m_edgeLevelHoverPen(QColor(200, 200, 200), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin)
    , m_lockPointLinePen(QColor(200, 200, 200))
{
    m_edgeLevelPen.setCosmetic(true);
    m_lockPointLinePen.setCosmetic(true);

    // An empty symbol at index 0 lets draw() use the type as an index without testing for null.
    m_candidateSymbols[0] = std::make_unique<QwtSymbol>(QwtSymbol::NoSymbol);
    m_hoveredCandidateSymbols[0] = std::make_unique<QwtSymbol>(QwtSymbol::NoSymbol);
    // MaxType must not exceed 4, the last index of typeDirections. A larger value needs a new
    // direction there first.
    for (int type = 1; type <= LockPoint::MaxType; ++type) {
        m_candidateSymbols[type] = pieSymbol(typeDirections[type], QColor(128, 128, 128), QColor(80, 80, 80));
        m_hoveredCandidateSymbols[type] =
            pieSymbol(typeDirections[type], QColor(200, 200, 200), QColor(128, 128, 128));
    }
    m_lockPointSymbol = ringSymbol();

    attach(plot);
    if (plot && plot->canvas()) {
        plot->canvas()->installEventFilter(this);
        // Without mouse tracking Qt sends move events only while a button is held, and hovering
        // would go unnoticed.
        plot->canvas()->setMouseTracking(true);
    }
}

QuorixCandidatesLockHandlerPlotItem::~QuorixCandidatesLockHandlerPlotItem() = default;

int QuorixCandidatesLockHandlerPlotItem::rtti() const
{
    return RttiValue;
}

void QuorixCandidatesLockHandlerPlotItem::addCandidate(const LockPoint &candidate)
{
    Candidate entry;
    entry.position = candidate.position;
    // The type is later an index into the symbol arrays. LockPoint's constructor limits it as
    // well, but its field can be written afterwards, so it is checked again here.
    entry.type = (candidate.type >= 0 && candidate.type <= LockPoint::MaxType) ? candidate.type : 0;
    entry.hovered = false;
    m_candidates.append(entry);
    itemChanged();
}

void QuorixCandidatesLockHandlerPlotItem::clearCandidates()
{
    // Asks for no redraw: the old candidates stay on the screen until the next replot, which lets
    // a caller clear and refill the list without an empty picture in between.
    m_candidates.clear();
}

void QuorixCandidatesLockHandlerPlotItem::clearTrackingPoint()
{
    // Type 0 is what hides the tracking point in draw(); its position is left as it was.
    m_trackingPoint.type = 0;
    itemChanged();
}

void QuorixCandidatesLockHandlerPlotItem::setPickingEnabled(bool enabled)
{
    m_pickingEnabled = enabled;
    // Ends a drag that is under way, so that it does not go on when picking is enabled again.
    m_dragState = 0;
}

void QuorixCandidatesLockHandlerPlotItem::setEdgeLevel(double value)
{
    // Called both for values from outside and during a drag. It emits no edgeLevelChanged, so a
    // value that comes from the device is not sent back to it; the event filter emits that signal
    // itself.
    m_edgeLevel = value;
    itemChanged();
    repaint();
}

void QuorixCandidatesLockHandlerPlotItem::setLockpoint(LockPoint lockpoint)
{
    // Going through the constructor turns an out-of-range type into 0, which hides the lock point.
    m_lockPoint = LockPoint(lockpoint.position, lockpoint.type);
    itemChanged();
    repaint();
}

void QuorixCandidatesLockHandlerPlotItem::setLockTrackingPoint(LockPoint tracking_point)
{
    m_trackingPoint = tracking_point;
    itemChanged();
    repaint();
}

void QuorixCandidatesLockHandlerPlotItem::setShowEdgeLevelLine(bool show)
{
    // An unchanged value causes no replot.
    if (show == m_showEdgeLevelLine)
        return;
    m_showEdgeLevelLine = show;
    itemChanged();
    repaint();
}

void QuorixCandidatesLockHandlerPlotItem::setEnabled(bool enabled)
{
    // Disabling drops the candidates; they have to be added again after enabling.
    if (!enabled)
        m_candidates.clear();
}

void QuorixCandidatesLockHandlerPlotItem::repaint()
{
    // With auto replot on, itemChanged() has already led to a redraw. Otherwise the plot is either
    // replotted at once or the owner is told by signal, so that it can choose the moment.
    if (!m_plot || m_plot->autoReplot())
        return;
    if (m_replotImmediately)
        m_plot->replot();
    else
        emit itemNeedsReplotting();
}

QPointF QuorixCandidatesLockHandlerPlotItem::toCanvas(const QPointF &position) const
{
    // Without a plot there are no axis maps, and the position is returned unchanged.
    if (!m_plot)
        return position;
    return QPointF(m_plot->canvasMap(xAxis()).transform(position.x()),
                   m_plot->canvasMap(yAxis()).transform(position.y()));
}

QPointF QuorixCandidatesLockHandlerPlotItem::toPlot(const QPointF &canvasPosition) const
{
    if (!m_plot)
        return canvasPosition;
    return QPointF(m_plot->canvasMap(xAxis()).invTransform(canvasPosition.x()),
                   m_plot->canvasMap(yAxis()).invTransform(canvasPosition.y()));
}

int QuorixCandidatesLockHandlerPlotItem::hitCandidate(const QPointF &canvasPosition) const
{
    if (m_candidates.isEmpty())
        return -1;
    const QPointF position = toPlot(canvasPosition);
    int nearest = -1;
    double nearestDistance = 0.0;
    for (int i = 0; i < m_candidates.size(); ++i) {
        const double distance = length(m_candidates.at(i).position - position);
        // The strict comparison lets the earlier of two equally distant candidates win.
        if (nearest < 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    // The hit is decided in canvas pixels, so the catch radius stays the same at every zoom level.
    if (length(toCanvas(m_candidates.at(nearest).position) - canvasPosition) <= HitDistance)
        return nearest;
    return -1;
}

bool QuorixCandidatesLockHandlerPlotItem::nearEdgeLevelLine(const QPointF &canvasPosition) const
{
    if (!m_plot)
        return false;
    const double lineY = m_plot->canvasMap(yAxis()).transform(m_edgeLevel);
    // Only the vertical distance counts, as the line runs across the whole canvas.
    return std::abs(canvasPosition.y() - lineY) < NearLineDistance;
}

void QuorixCandidatesLockHandlerPlotItem::updateHover()
{
    // The old hover index is kept while the flags are cleared, so that a replot is requested only
    // if the hovered candidate has changed.
    int previouslyHovered = -1;
    for (int i = 0; i < m_candidates.size(); ++i) {
        if (m_candidates[i].hovered)
            previouslyHovered = i;
        m_candidates[i].hovered = false;
    }
    if (!m_mouseInside)
        return;

    // The lock point goes before the candidates: while the mouse is on it, no candidate is marked
    // as hovered, not even one at the same place.
    if (m_lockPoint.type != 0) {
        const bool onLockPoint = length(toCanvas(m_lockPoint.position) - m_lastMousePosition) <= HitDistance;
        if (onLockPoint) {
            // Only the first move onto the lock point causes a redraw, not each further move
            // within its radius.
            if (!m_lockPointHovered) {
                m_lockPointHovered = true;
                itemChanged();
                repaint();
            }
            return;
        }
        if (m_lockPointHovered) {
            m_lockPointHovered = false;
            itemChanged();
            repaint();
        }
    }

    const int hovered = hitCandidate(m_lastMousePosition);
    if (hovered >= 0)
        m_candidates[hovered].hovered = true;
    if (hovered != previouslyHovered) {
        itemChanged();
        repaint();
    }
}

bool QuorixCandidatesLockHandlerPlotItem::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched)
    const QEvent::Type type = event->type();
    const bool isMouse = type == QEvent::MouseMove || type == QEvent::MouseButtonPress
                         || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
    // Returning false passes an event on to the canvas, returning true consumes it. With picking
    // off all events pass through.
    if (!m_pickingEnabled)
        return false;
    auto *mouse = isMouse ? static_cast<QMouseEvent *>(event) : nullptr;
    // Mouse events with a modifier key held are left to others, even in the middle of a drag.
    if (mouse && mouse->modifiers() != Qt::NoModifier)
        return false;

    switch (type) {
    case QEvent::MouseMove: {
        // State 1 means that the level line follows the mouse. The line moves first and the signal
        // comes after, so the display does not wait for the receiver.
        if (m_dragState == 1) {
            const double level = m_plot->canvasMap(yAxis()).invTransform(mouse->localPos().y());
            setEdgeLevel(level);
            emit edgeLevelChanged(level);
            return true;
        }
        // A move with a button held, but without a drag of this item, belongs to some other tool
        // and does not change the hover state.
        if (mouse->buttons() != Qt::NoButton)
            return false;
        m_mouseInside = true;
        m_lastMousePosition = mouse->localPos();
        updateHover();
        const bool hovered = nearEdgeLevelLine(m_lastMousePosition);
        if (hovered != m_edgeLevelHovered) {
            m_edgeLevelHovered = hovered;
            itemChanged();
            repaint();
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QPointF at = mouse->localPos();
        const int hit = hitCandidate(at);
        // A pressed candidate is reported as x, y and type. If the visible level line is close as
        // well, the same press also starts dragging the line.
        if (hit >= 0) {
            const Candidate &candidate = m_candidates.at(hit);
            emit lockpointChanged(QVariantList{candidate.position.x(), candidate.position.y(), candidate.type});
        }
        if (m_showEdgeLevelLine && nearEdgeLevelLine(at)) {
            m_dragState = 1;
            return true;
        }
        if (hit >= 0)
            return true;
        // A press on a free spot reports a point of type 0 there, moves the edge level to its
        // height and starts a drag. A press at (3, 40) reports 3, 40, 0 and sets the level to 40.
        // The event still goes on to the canvas.
        const QPointF position = toPlot(at);
        emit lockpointChanged(QVariantList{position.x(), position.y(), 0});
        setEdgeLevel(position.y());
        emit edgeLevelChanged(position.y());
        m_dragState = 1;
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        // On a candidate the point is reported before the activation, so that a receiver has the
        // new lock point when the lock is switched on. A double click on a free spot reports
        // false.
        const int hit = hitCandidate(mouse->localPos());
        if (hit >= 0) {
            const Candidate &candidate = m_candidates.at(hit);
            emit lockpointChanged(QVariantList{candidate.position.x(), candidate.position.y(), candidate.type});
            emit lockpointActivated(true);
        } else {
            emit lockpointActivated(false);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_dragState = 0;
        return false;
    case QEvent::Leave:
        m_mouseInside = false;
        m_dragState = 0;
        return false;
    default:
        return false;
    }
}

// Paints in layers: candidates first, then the lock point, the tracking point and the level line
// on top. The painter is saved and restored because pens, brushes and hints are changed on the
// way.
void QuorixCandidatesLockHandlerPlotItem::draw(QPainter *painter, const QwtScaleMap &xMap,
                                               const QwtScaleMap &yMap, const QRectF &canvasRect) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const auto map = [&](const QPointF &position) {
        return QPointF(xMap.transform(position.x()), yMap.transform(position.y()));
    };

    for (const Candidate &candidate : m_candidates) {
        // The type is used as an index unchecked; addCandidate() keeps it within 0 to MaxType.
        const auto &symbols = candidate.hovered ? m_hoveredCandidateSymbols : m_candidateSymbols;
        symbols[static_cast<std::size_t>(candidate.type)]->drawSymbol(painter, map(candidate.position));
    }

    if (m_lockPoint.type != 0) {
        const QPointF at = map(m_lockPoint.position);
        m_lockPointSymbol->drawSymbol(painter, at);
        painter->setPen(m_lockPointLinePen);
        painter->drawLine(QLineF(at.x(), canvasRect.top(), at.x(), canvasRect.bottom()));
    }

    if (m_trackingPoint.type != 0) {
        const QPointF at = map(m_trackingPoint.position);
        if (canvasRect.contains(at)) {
            painter->setPen(QPen(markerColor, 3));
            painter->setBrush(Qt::NoBrush);
            // The two arcs of 135 degrees run from -67.5 to 67.5 and from 112.5 to 247.5, which
            // leaves gaps of 45 degrees at the top and the bottom of the 39 pixel circle.
            const QRectF circle(at.x() - 19.5, at.y() - 19.5, 39.0, 39.0);
            painter->drawArc(circle, qRound(-67.5 * 16), 135 * 16);
            painter->drawArc(circle, qRound(112.5 * 16), 135 * 16);
        } else {
            // A target outside the canvas is shown by an arrow at the edge that points towards it.
            drawTrackingArrow(painter, canvasRect, at);
        }
    }

    if (m_showEdgeLevelLine) {
        const double y = yMap.transform(m_edgeLevel);
        painter->setPen(m_edgeLevelHovered ? m_edgeLevelHoverPen : m_edgeLevelPen);
        painter->drawLine(QLineF(canvasRect.left(), y, canvasRect.right(), y));
    }
    painter->restore();
}

void QuorixCandidatesLockHandlerPlotItem::drawTrackingArrow(QPainter *painter, const QRectF &canvasRect,
                                                            const QPointF &target) const
{
    // The arrow's tip lies where the line from the centre to the target leaves this rectangle, 10
    // pixels inside the canvas.
    const QRectF inner = canvasRect.adjusted(10, 10, -10, -10);
    QPointF tip;
    try {
        tip = lineRectIntersection(inner, target);
    } catch (const std::out_of_range &) {
        return;
    }
    const QPointF towardsCentre = canvasRect.center() - tip;
    const double distance = length(towardsCentre);
    // The division below needs a distance above zero.
    if (distance <= 0.0)
        return;
    // The two edges of the head are 11 pixels long and turned by 35 degrees to either side of the
    // way back to the centre.
    const QPointF head = towardsCentre * (11.0 / distance);
    const QPointF a = tip + rotated(head, -35.0);
    const QPointF b = tip + rotated(head, 35.0);
    // The shaft takes the middle 40 percent of the head's base: c lies 30 percent in from a, f 30
    // percent in from b.
    const QPointF c = b + 0.7 * (a - b);
    const QPointF f = a + 0.7 * (b - a);
    const QPointF base = a - b;
    QPointF normal(-base.y(), base.x());
    // The shaft is 13 pixels long, at right angles to the head's base.
    normal *= 13.0 / length(normal);
    const QPointF middle = (a + b) / 2.0;
    // A line has two normals; the sign is flipped if this one points to the tip, so that the shaft
    // leads away from it.
    if (QPointF::dotProduct(normal, middle - tip) < 0)
        normal = -normal;
    const QPointF d = c + normal;
    const QPointF e = f + normal;

    painter->setPen(QPen(markerColor));
    painter->setBrush(markerColor);
    // The outline starts at the tip, runs along one side of the head, around the shaft and back
    // along the other side.
    painter->drawPolygon(QPolygonF({tip, a, c, d, e, f, b}), Qt::OddEvenFill);
}

// Finds where the line from the rectangle's centre to the point crosses the border, by trying the
// sides that face the point. For a rectangle from (10, 10) to (110, 60) and the point (160, 55)
// the centre is (60, 35), the slope 0.2 and the result (110, 45).
QPointF QuorixCandidatesLockHandlerPlotItem::lineRectIntersection(const QRectF &rect, const QPointF &point)
{
    const QPointF c = rect.center();
    const QPointF &p = point;
    // A point straight above or below the centre gives an infinite slope. The tests for the left
    // and right side then fail, and the division by it further down yields the point's own x.
    const double m = (c.y() - p.y()) / (c.x() - p.x());
    const double left = rect.left();
    const double right = rect.right();
    const double top = rect.top();
    const double bottom = rect.bottom();

    if (c.x() >= p.x()) {
        const double y = (left - p.x()) * m + p.y();
        // A crossing beyond the corners fails this range test, and the search goes on with the
        // next side.
        if (top <= y && y <= bottom)
            return QPointF(left, y);
    }
    if (c.x() <= p.x()) {
        const double y = (right - p.x()) * m + p.y();
        if (top <= y && y <= bottom)
            return QPointF(right, y);
    }
    if (c.y() >= p.y()) {
        const double x = (top - p.y()) / m + p.x();
        if (left <= x && x <= right)
            return QPointF(x, top);
    }
    if (p.y() >= c.y()) {
        const double x = (bottom - p.y()) / m + p.x();
        if (left <= x && x <= right)
            return QPointF(x, bottom);
    }
    // Reached for instance when the point is the centre itself: the slope is then not a number and
    // every range test fails. drawTrackingArrow() catches this and draws nothing.
    throw std::out_of_range("Cannot find intersecting point");
}

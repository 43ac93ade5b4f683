#ifndef SIGNALDISPLAY_TESTS_PLOTITEMFIXTURE_H
#define SIGNALDISPLAY_TESTS_PLOTITEMFIXTURE_H

// An offscreen plot whose fixed axes map plot units one to one onto canvas
// pixels (x to the right, y upwards from the canvas bottom), so that pixel
// distances computed in a test are exact; and mouse events built at canvas
// positions.

#include <MelixPlot/melixplot.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <qwt_plot_canvas.h>
#include <qwt_scale_map.h>

#include <gtest/gtest.h>

#include <memory>

namespace plotitemtest {

class PlotItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plot = std::make_unique<MelixPlot>();
        plot->setAutoReplot(false);
        plot->resize(640, 480);
        plot->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(plot.get()));
        // The axis labels' width depends on the scale: map until the canvas
        // stays where it is.
        for (int round = 0; round < 5; ++round) {
            const QwtScaleMap x = plot->canvasMap(QwtPlot::xBottom);
            const QwtScaleMap y = plot->canvasMap(QwtPlot::yLeft);
            plot->setAxisScale(QwtPlot::xBottom, x.p1(), x.p2());
            plot->setAxisScale(QwtPlot::yLeft, 0.0, y.p1() - y.p2());
            plot->setAxisScale(QwtPlot::yRight, 0.0, 2.0 * (y.p1() - y.p2()));
            plot->updateAxes();
            plot->updateLayout();
            plot->replot();
        }
        const QwtScaleMap x = plot->canvasMap(QwtPlot::xBottom);
        const QwtScaleMap y = plot->canvasMap(QwtPlot::yLeft);
        ASSERT_DOUBLE_EQ(x.transform(x.s1() + 10.0) - x.transform(x.s1()), 10.0);
        ASSERT_DOUBLE_EQ(y.transform(y.s1() + 10.0) - y.transform(y.s1()), -10.0);
    }

    void TearDown() override { plot.reset(); }

    QWidget *canvas() const { return plot->canvas(); }

    // Plot units (bottom x, left y) of a canvas position, and back.
    QPointF toPlot(const QPointF &canvasPosition, int yAxis = QwtPlot::yLeft) const
    {
        return QPointF(plot->canvasMap(QwtPlot::xBottom).invTransform(canvasPosition.x()),
                       plot->canvasMap(yAxis).invTransform(canvasPosition.y()));
    }
    QPointF toCanvas(const QPointF &position, int yAxis = QwtPlot::yLeft) const
    {
        return QPointF(plot->canvasMap(QwtPlot::xBottom).transform(position.x()),
                       plot->canvasMap(yAxis).transform(position.y()));
    }

    // Hands a mouse event at the canvas position to the filter and returns
    // whether the filter consumed it.
    static bool mouse(QObject *filter, QWidget *target, QEvent::Type type, const QPointF &at,
                      Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Qt::MouseButtons buttons = button;
        if (type == QEvent::MouseButtonRelease)
            buttons = Qt::NoButton;
        if (type == QEvent::MouseMove)
            button = Qt::NoButton;
        QMouseEvent event(type, at, target->mapToGlobal(at.toPoint()), button, buttons, modifiers);
        return filter->eventFilter(target, &event);
    }
    static bool move(QObject *filter, QWidget *target, const QPointF &at, Qt::MouseButtons held = Qt::NoButton)
    {
        QMouseEvent event(QEvent::MouseMove, at, target->mapToGlobal(at.toPoint()), Qt::NoButton, held,
                          Qt::NoModifier);
        return filter->eventFilter(target, &event);
    }
    static bool leave(QObject *filter, QWidget *target)
    {
        QEvent event(QEvent::Leave);
        return filter->eventFilter(target, &event);
    }

    std::unique_ptr<MelixPlot> plot;
};

} // namespace plotitemtest

#endif // SIGNALDISPLAY_TESTS_PLOTITEMFIXTURE_H

/*
 * Puts plot pages into a stack under a row of buttons and supplies the helpers with which a
 * window's slots switch pages and share splitter sizes. Each button carries its page's stack index
 * as a dynamic property.
 */
#include "BodePlot/bodeplotpage.h"

#include "BodePlot/splittedplotwidget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVariant>
#include <QVBoxLayout>

namespace {

const char kRelatedIndexProperty[] = "RelatedStackedWidgetIndex";

} // namespace

// The window must declare the slots buttonToggled(bool) and plotWidgetsSizesChanged(QList<int>),
// as they are connected by name. The container has no parent yet; callers reach it through the
// stack's parentWidget().
QStackedWidget *buildStackedPages(QList<BodePlotPage> pages, QObject *window)
{
    auto *container = new QWidget;
    auto *stackedWidget = new QStackedWidget(container);
    auto *layout = new QVBoxLayout(container);
    auto *buttonRow = new QHBoxLayout;
    layout->addLayout(buttonRow);
    layout->addWidget(stackedWidget);
    buttonRow->addStretch();

    for (const BodePlotPage &page : pages) {
        auto *button = new QPushButton(page.title, container);
        button->setMinimumHeight(20);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        buttonRow->addWidget(button);
        const int index = stackedWidget->addWidget(page.widget);
        button->setProperty(kRelatedIndexProperty, index);
        // Checked before the connection is made, so the window gets no toggled signal for it.
        if (index == 0)
            button->setChecked(true);
        QObject::connect(button, SIGNAL(toggled(bool)), window, SLOT(buttonToggled(bool)));
        QObject::connect(page.widget, SIGNAL(splitterSizesChanged(QList<int>)), window,
                         SLOT(plotWidgetsSizesChanged(QList<int>)));
    }
    buttonRow->addStretch();
    return stackedWidget;
}

void showPageOfButton(QStackedWidget *stackedWidget, QObject *button, bool on)
{
    // An exclusive switch toggles two buttons; the one going off is ignored.
    if (!on || !button || !stackedWidget)
        return;
    stackedWidget->setCurrentIndex(button->property(kRelatedIndexProperty).toInt());
}

void applySplitterSizesToOtherPages(const QList<BodePlotPage> &pages, QObject *sender,
                                    const QList<int> &sizes)
{
    for (const BodePlotPage &page : pages) {
        if (page.widget && page.widget != sender)
            page.widget->setSplitterSizes(sizes);
    }
}

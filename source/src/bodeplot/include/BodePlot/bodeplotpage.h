#ifndef BODEPLOT_BODEPLOTPAGE_H
#define BODEPLOT_BODEPLOTPAGE_H

#include <QList>
#include <QString>

class QObject;
class QStackedWidget;
class SplittedPlotWidget;

// One page of a Bode window: the text of its button and its plot widget.
struct BodePlotPage
{
    QString title;
    SplittedPlotWidget *widget = nullptr;
};

// The pages of a window stacked under a centred row of exclusive, checkable
// buttons (height 20), the first one checked. Each button carries its page's
// index as the property "RelatedStackedWidgetIndex"; its toggled(bool) goes to
// the window's slot buttonToggled(bool), and each page's
// splitterSizesChanged to the window's slot plotWidgetsSizesChanged(QList<int>).
// The stacked widget's parent is the container to show (it has no parent).
QStackedWidget *buildStackedPages(QList<BodePlotPage> pages, QObject *window);

// What the windows' page slots do. The page of the sender's
// "RelatedStackedWidgetIndex" becomes current (only for a button that
// toggled on).
void showPageOfButton(QStackedWidget *stackedWidget, QObject *button, bool on);
// The sizes are applied to every page other than the sender, without echo.
void applySplitterSizesToOtherPages(const QList<BodePlotPage> &pages, QObject *sender,
                                    const QList<int> &sizes);

#endif // BODEPLOT_BODEPLOTPAGE_H

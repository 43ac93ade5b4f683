#ifndef BODEPLOT_SPLITTEDPLOTWIDGET_H
#define BODEPLOT_SPLITTEDPLOTWIDGET_H

#include <QList>
#include <QWidget>

class QSplitter;

// A widget whose content lies in a splitter, made by the subclass. Moving the
// splitter by hand announces the new sizes; sizes applied from outside are
// not announced again, so windows can keep several such widgets in step.
class SplittedPlotWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SplittedPlotWidget(QWidget *parent = nullptr);
    ~SplittedPlotWidget() override;

    // Null until the subclass has made it.
    QSplitter *splitter() const { return m_splitter; }

public slots:
    // Applies the sizes without emitting splitterSizesChanged.
    void setSplitterSizes(QList<int> sizes);
    // Connected to the splitter's splitterMoved: announces its current sizes.
    void splitterMoved(int pos, int index);

signals:
    void splitterSizesChanged(QList<int> sizes);

protected:
    QSplitter *m_splitter = nullptr;
};

#endif // BODEPLOT_SPLITTEDPLOTWIDGET_H

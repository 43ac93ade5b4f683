#ifndef MELIXPLOT_MELIXPLOT_H
#define MELIXPLOT_MELIXPLOT_H

#include <QPointer>

#include <qwt_plot.h>

class MelixQwtPlotAdapter;

// The plot widget of the system: a QwtPlot with linear engines of the
// toolkit on both y axes, its plot adapter with axis menus and canvas menu,
// and a cross-hair cursor on the canvas.
class MelixPlot : public QwtPlot
{
    Q_OBJECT
public:
    explicit MelixPlot(QWidget *parent = nullptr);
    ~MelixPlot() override;

    MelixQwtPlotAdapter *plotAdapter() const;
    // An owner may point the plot at another adapter it made for this plot.
    void setPlotAdapter(MelixQwtPlotAdapter *adapter);

private:
    QPointer<MelixQwtPlotAdapter> m_plotAdapter;
};

#endif // MELIXPLOT_MELIXPLOT_H

#ifndef MELIXPLOT_MELIXPLOTAXISSCALEDIALOG_H
#define MELIXPLOT_MELIXPLOTAXISSCALEDIALOG_H

#include <QDialog>
#include <QString>

#include <memory>

class Ui_MelixPlotAxisScaleDialog;

// Asks for a fixed lower and upper bound of one plot axis. Numbers are shown
// and read with a point as decimal separator whatever the system locale; a
// lower bound above the upper bound is refused with a warning and the dialog
// stays open. The caller reads the bounds after acceptance.
class MelixPlotAxisScaleDialog : public QDialog
{
    Q_OBJECT
public:
    MelixPlotAxisScaleDialog(double lower, double upper, const QString &axisName,
                             QWidget *parent = nullptr);
    ~MelixPlotAxisScaleDialog() override;

    double lowerBound() const;
    double upperBound() const;

public slots:
    void accept() override;

private:
    std::unique_ptr<Ui_MelixPlotAxisScaleDialog> m_ui;
};

#endif // MELIXPLOT_MELIXPLOTAXISSCALEDIALOG_H

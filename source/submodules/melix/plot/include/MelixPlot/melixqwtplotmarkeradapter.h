#ifndef MELIXPLOT_MELIXQWTPLOTMARKERADAPTER_H
#define MELIXPLOT_MELIXQWTPLOTMARKERADAPTER_H

#include "MelixPlot/melixqwtadapter.h"

class MelixQwtPlotMarker;

// Adapter of the draggable marker: a name of its own (not the item title)
// and the marker's visibility, under "Name" and "Visible". Made by its marker
// without a parent and without a store.
class MelixQwtPlotMarkerAdapter : public MelixQwtAdapter
{
    Q_OBJECT
public:
    explicit MelixQwtPlotMarkerAdapter(MelixQwtPlotMarker *marker, QObject *parent = nullptr);
    ~MelixQwtPlotMarkerAdapter() override;

    QwtPlotItem *plotItem() const override;
    void loadSettings() override;
    void saveSettings() override;
    QString name() const override;
    bool isVisible() const override;

public slots:
    void setName(const QString &value, bool config_save = true) override;
    void setVisible(bool visible, bool config_save = true) override;
    void emitAllSignals() override;

private:
    MelixQwtPlotMarker *m_marker;
    QString m_name;
};

#endif // MELIXPLOT_MELIXQWTPLOTMARKERADAPTER_H

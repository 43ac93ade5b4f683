#ifndef MELIXPLOT_MELIXQWTADAPTER_H
#define MELIXPLOT_MELIXQWTADAPTER_H

#include "MelixPlot/settingsinterface.h"

#include <QObject>
#include <QString>

class QwtPlotItem;

// Common base of the plot adapter and the plot item adapters: applies,
// persists and exposes the look of one plot or plot item. Setters take the
// value and a flag config_save: they apply the value, replot, and write the
// setting only when the flag is set; loading applies with the flag cleared.
class MelixQwtAdapter : public QObject, public SettingsInterface
{
    Q_OBJECT
public:
    explicit MelixQwtAdapter(QObject *parent = nullptr);
    ~MelixQwtAdapter() override;

    virtual QwtPlotItem *plotItem() const = 0;
    virtual void loadSettings() = 0;
    virtual void saveSettings() = 0;
    virtual QString name() const = 0;
    virtual bool isVisible() const = 0;
    // The name and the visibility under "Name" and "Visible". Loading applies
    // the stored value without writing it again; false when none is stored.
    virtual bool loadName();
    virtual void saveName();
    virtual bool loadVisible();
    virtual void saveVisible();
    virtual bool visibilityConfigurable() const;
    virtual bool nameEditable() const;

    // Makes an item adapter a child of the plot adapter of its item's plot,
    // with the same store and the group "<plot group>/<item title>" (or the
    // item title alone when the plot group is empty). The group is taken
    // once, here. False when the item is not attached to a plot or the plot
    // has no plot adapter.
    bool attachToPlotAdapter();

    void setVisibilityConfigurable(bool configurable);
    void setNameEditable(bool editable);

    bool autoReplot() const;
    void setAutoReplot(bool autoReplot);

public slots:
    virtual void setName(const QString &value, bool config_save = true) = 0;
    virtual void setVisible(bool visible, bool config_save = true) = 0;
    // Emits each signal whose name begins with "sig" with the current value.
    virtual void emitAllSignals() = 0;

public:
    // Redraws the item's plot when autoReplot is set and the item is attached.
    virtual void replot();

signals:
    void sigVisable(bool visible);
    void sigName(const QString &name);

private:
    bool m_autoReplot = true;
    bool m_visibilityConfigurable = true;
    bool m_nameEditable = false;
};

// A new adapter for a plot item by its run-time type: a grid adapter for a
// grid, a curve adapter for a curve, null for any other item.
MelixQwtAdapter *createAdapterForItem(QwtPlotItem *item, QObject *parent);

#endif // MELIXPLOT_MELIXQWTADAPTER_H

#ifndef MELIXPLOT_MELIXPLOTITEMSDIALOG_H
#define MELIXPLOT_MELIXPLOTITEMSDIALOG_H

#include "MelixPlot/signalmultiplexer.h"

#include <QDialog>
#include <QHash>
#include <QList>

class MelixQwtAdapter;
class QDialogButtonBox;
class QListWidget;
class QListWidgetItem;
class QSplitter;
class QStackedWidget;

// "Configure Plot": lists the adapters of one plot and shows, for the chosen
// one, a page of controls of its kind (plot, curve, interval curve, grid).
// Every edit goes at once to the adapter's setter, which applies and writes
// it; the controls are filled from the adapter before they are connected to
// it, so filling writes nothing.
class MelixPlotItemsDialog : public QDialog
{
    Q_OBJECT
public:
    MelixPlotItemsDialog(const QList<MelixQwtAdapter *> &adapters, QWidget *parent = nullptr);
    ~MelixPlotItemsDialog() override;

    // Forgets every adapter; the list is emptied and its signals stay blocked.
    void clearAdapters();
    void setXAxisSelectionDisabled(bool disabled);
    void setYAxisSelectionDisabled(bool disabled);

private slots:
    void _slotItemListCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void _slotItemListItemChanged(QListWidgetItem *item);
    void _adapterDestroyed(QObject *object);

private:
    void buildForm();
    QWidget *buildPlotPage();
    QWidget *buildCurvePage(bool interval);
    QWidget *buildGridPage();
    void registerPairs();
    void addAdapterItems(const QList<MelixQwtAdapter *> &adapters);
    void showPage(const QString &name);
    template <typename T>
    T *control(const char *name) const;

    QSplitter *m_splitter = nullptr;
    QListWidget *m_list = nullptr;
    QStackedWidget *m_pages = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;

    QHash<QListWidgetItem *, MelixQwtAdapter *> m_adapters;
    SignalMultiplexer m_plotMultiplexer;
    SignalMultiplexer m_curveMultiplexer;
    SignalMultiplexer m_intervalMultiplexer;
    SignalMultiplexer m_gridMultiplexer;
};

#endif // MELIXPLOT_MELIXPLOTITEMSDIALOG_H

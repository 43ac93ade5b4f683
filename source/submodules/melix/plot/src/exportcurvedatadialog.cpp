/*
 * Shows the given curves as a checkable list and exports the ticked ones to a file the user picks.
 * The list holds copies of the caller's items, and m_curveByItem leads from each copy to its
 * curve. An export runs from the check states through _data_config() into m_curves, then through
 * the file chooser to writeFile(). When built from handlers, the dialog also changes the view of
 * their curves for as long as it exists and puts it back in the destructor.
 */
#include "MelixPlot/exportcurvedatadialog.h"

#include "MelixPlot/formatbytesize.h"
#include "MelixPlot/parameterovertimehandler.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <qwt_plot_curve.h>

namespace melix {

// Passing true to the base writes date and relative time columns, so the x values of these curves
// are taken as milliseconds since the epoch. Entries without a handler or curve get no row.
ExportCurveDataDialog::ExportCurveDataDialog(
    const QMap<QListWidgetItem *, ParameterOverTimeHandler *> &handlers, QWidget *parent)
    : QDialog(parent)
    , ExportCurveDataBase(true)
{
    setupForm();
    for (auto it = handlers.cbegin(); it != handlers.cend(); ++it) {
        ParameterOverTimeHandler *handler = it.value();
        MelixQwtDynamicPlotCurve *curve = handler ? handler->curve() : nullptr;
        if (!curve)
            continue;
        addItem(it.key(), curve);
        // Two handlers may give the same curve. Recording it again would store the width of 0.0
        // set below, and the view from before the dialog would be lost.
        if (!m_recordedViews.contains(curve)) {
            const DynamicCurveViewRange range = curve->viewRange();
            m_recordedViews.insert(curve, RecordedView{handler, range});
            curve->setAxisScaleLatest(range.axis, 0.0);
        }
    }
}

// These curves are exported over plain x values, and their views are left alone.
ExportCurveDataDialog::ExportCurveDataDialog(const QMap<QListWidgetItem *, QwtPlotCurve *> &curves,
                                             QWidget *parent)
    : QDialog(parent)
    , ExportCurveDataBase(false)
{
    setupForm();
    for (auto it = curves.cbegin(); it != curves.cend(); ++it) {
        if (it.value())
            addItem(it.key(), it.value());
    }
}

ExportCurveDataDialog::~ExportCurveDataDialog()
{
    for (auto it = m_recordedViews.cbegin(); it != m_recordedViews.cend(); ++it) {
        // A curve whose handler is gone is gone with it.
        if (!it.value().handler)
            continue;
        MelixQwtDynamicPlotCurve *curve = it.key();
        const DynamicCurveViewRange &range = it.value().range;
        // Mode 1 goes back to the latest stretch of the recorded width, mode 2 to the fixed range
        // from min to max.
        if (range.mode == 1)
            curve->setAxisScaleLatest(range.axis, range.width);
        else if (range.mode == 2)
            curve->setAxisScale(range.axis, range.min, range.max);
    }
}

void ExportCurveDataDialog::setupForm()
{
    setWindowTitle(tr("Export Curve Data"));
    resize(391, 228);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("_ListWidget"));
    // Sorting moves rows as items are added, so a row number says nothing about the order of
    // insertion; curves are looked up by item instead.
    m_list->setSortingEnabled(true);
    grid->addWidget(m_list, 0, 0, 5, 1);
    m_setAllButton = new QPushButton(tr("Select all"), this);
    m_setAllButton->setObjectName(QStringLiteral("_SetAllButton"));
    grid->addWidget(m_setAllButton, 0, 1);
    m_unsetAllButton = new QPushButton(tr("Deselect all"), this);
    m_unsetAllButton->setObjectName(QStringLiteral("_UnsetAllButton"));
    grid->addWidget(m_unsetAllButton, 1, 1);
    m_toggleButton = new QPushButton(tr("Toggle Selection"), this);
    m_toggleButton->setObjectName(QStringLiteral("_ToggleSelectionButton"));
    grid->addWidget(m_toggleButton, 2, 1);
    m_exportButton = new QPushButton(tr("Export to file..."), this);
    m_exportButton->setObjectName(QStringLiteral("_ExportButton"));
    grid->addWidget(m_exportButton, 4, 1);
    // The stretch in the empty row 3 takes the spare height and sets the export button apart from
    // the selection buttons.
    grid->setRowStretch(3, 1);
    layout->addLayout(grid);
    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);

    // A Close button has the reject role, so pressing it arrives here as rejected.
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_setAllButton, &QPushButton::clicked, this, &ExportCurveDataDialog::_setAll);
    connect(m_unsetAllButton, &QPushButton::clicked, this, &ExportCurveDataDialog::_unsetAll);
    connect(m_toggleButton, &QPushButton::clicked, this, &ExportCurveDataDialog::_toggleSelection);
    connect(m_exportButton, &QPushButton::clicked, this, &ExportCurveDataDialog::_export_file);
}

// Text and check state are copied into a new item, so ticking rows here does not change the
// caller's list. Without a given item the row is unnamed and unticked.
void ExportCurveDataDialog::addItem(const QListWidgetItem *given, QwtPlotCurve *curve)
{
    auto *item = new QListWidgetItem(given ? given->text() : QString());
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(given && given->checkState() == Qt::Checked ? Qt::Checked : Qt::Unchecked);
    m_list->addItem(item);
    m_curveByItem.insert(item, curve);
}

bool ExportCurveDataDialog::nothingSelected() const
{
    return m_nothingSelected;
}

void ExportCurveDataDialog::_setAll()
{
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setCheckState(Qt::Checked);
}

void ExportCurveDataDialog::_unsetAll()
{
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setCheckState(Qt::Unchecked);
}

void ExportCurveDataDialog::_toggleSelection()
{
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        item->setCheckState(item->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
    }
}

// Rebuilds m_curves from the ticked rows in their sorted order, so the topmost ticked curve with
// samples supplies the time column and the number of rows in writeFile(). Curves without samples
// are passed over, and the warning also appears when only such curves are ticked.
void ExportCurveDataDialog::_data_config()
{
    m_curves.clear();
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        QwtPlotCurve *curve = m_curveByItem.value(item);
        if (item->checkState() == Qt::Checked && curve && curve->dataSize() > 0)
            m_curves.append(NamedCurve(item->text(), curve));
    }
    m_nothingSelected = m_curves.isEmpty();
    if (m_nothingSelected) {
        QMessageBox::warning(this, tr("No curve selected"),
                             tr("Please select at least one curve to export"));
    }
}

void ExportCurveDataDialog::_export_file()
{
    _data_config();
    if (m_nothingSelected)
        return;
    // Comes before writeFile() because it also sets the separator the table is written with.
    const QString fileName = chooseExportFile();
    // A cancelled chooser writes nothing and leaves the dialog usable.
    if (fileName.isEmpty())
        return;
    const qint64 size = writeFile(fileName);
    // Failures to open or commit were already shown by writeFile(), so a result of -1 needs no
    // message here.
    if (size > 0) {
        QMessageBox::information(this, tr("Data exported"),
                                 tr("Curve data successfully exported to file '%1' (%2)")
                                     .arg(fileName, formatByteSize(size)));
    }
}

} // namespace melix

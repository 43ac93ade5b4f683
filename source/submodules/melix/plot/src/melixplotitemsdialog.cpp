/*
 * Shows a list of plot adapters beside a stack of settings pages and ties the selected adapter to
 * its page in both directions. The constructor builds the widgets, registers signal and slot pairs
 * that find those widgets by object name, and then fills the list. Selecting an item chooses a
 * page and a multiplexer by the adapter's class and hands the adapter to that multiplexer.
 * m_adapters maps items to adapters; an entry leaves it before its item is deleted, so the slots
 * never look up a deleted item.
 */
#include "MelixPlot/melixplotitemsdialog.h"

#include "MelixPlot/melixbrushstylecombobox.h"
#include "MelixPlot/melixcolorbutton.h"
#include "MelixPlot/melixcurvestylecombobox.h"
#include "MelixPlot/melixcurvesymbolstylecombobox.h"
#include "MelixPlot/melixintervalcurvesymbolstylecombobox.h"
#include "MelixPlot/melixpenstylecombobox.h"
#include "MelixPlot/melixqwtplotadapter.h"
#include "MelixPlot/melixqwtplotcurveadapter.h"
#include "MelixPlot/melixqwtplotgridadapter.h"
#include "MelixPlot/melixqwtplotintervalcurveadapter.h"
#include "MelixPlot/melixxaxiscombobox.h"
#include "MelixPlot/melixyaxiscombobox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The name is the key by which showPage finds the page. The page has no parent here; adding it to
// the stacked widget gives it an owner.
QWidget *blankPage(const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    return page;
}

// The object name must equal the one in the pair tables of registerPairs. A control made without a
// parent gets one when its form layout, already installed on a group box, takes it in.
template <typename T>
T *namedControl(const char *name, QWidget *parent = nullptr)
{
    auto *widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Serves the plot and grid pages, whose names are fixed; the curve pages compose their names from
// a prefix and set up their colour buttons themselves.
MelixColorButton *colorButton(const char *name)
{
    auto *button = namedControl<MelixColorButton>(name);
    button->setText(QStringLiteral("Choose..."));
    return button;
}

} // namespace

// buildForm has to run first, since control and registerPairs search the widget tree it creates.
// The list's signals are connected last, so filling the list cannot reach the slots.
MelixPlotItemsDialog::MelixPlotItemsDialog(const QList<MelixQwtAdapter *> &adapters, QWidget *parent)
    : QDialog(parent)
{
    buildForm();

    control<QDoubleSpinBox>("plotcurve_line_width")->setMinimum(0.0);
    auto *baseline = control<QDoubleSpinBox>("plotcurve_baseline");
    baseline->setDecimals(3);
    // A QDoubleSpinBox starts with the range 0 to 99.99 and clamps what it is given. Without these
    // bounds a baseline of -5 would be shown as 0.
    baseline->setMinimum(-1e21);
    baseline->setMaximum(1e21);

    registerPairs();
    addAdapterItems(adapters);

    connect(m_list, &QListWidget::currentItemChanged, this,
            &MelixPlotItemsDialog::_slotItemListCurrentItemChanged);
    connect(m_list, &QListWidget::itemChanged, this, &MelixPlotItemsDialog::_slotItemListItemChanged);
}

MelixPlotItemsDialog::~MelixPlotItemsDialog() = default;

// Searches all descendants by name and type, and gives null if either differs, so callers must use
// a name and a type that the page builders create. Asking for QWidget matches a control of
// whatever class by its name alone.
template <typename T>
T *MelixPlotItemsDialog::control(const char *name) const
{
    return findChild<T *>(QString::fromLatin1(name));
}

void MelixPlotItemsDialog::buildForm()
{
    setObjectName(QStringLiteral("MelixPlotItemsDialog"));
    setWindowTitle(QStringLiteral("Configure Plot"));
    resize(752, 480);

    auto *layout = new QVBoxLayout(this);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_list = new QListWidget(m_splitter);
    m_list->setObjectName(QStringLiteral("listWidget_items"));
    m_pages = new QStackedWidget(m_splitter);
    m_pages->setObjectName(QStringLiteral("stackedWidget_configs"));
    // The order of these two calls puts the list on the left and the pages on the right.
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_pages);
    layout->addWidget(m_splitter);

    // Only OK is offered. Edits go to the adapter while they are made, so closing the dialog
    // applies nothing further and takes nothing back.
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Pages are picked by name, so their order in the stack carries no meaning. Two of them are
    // blank: "plot_marker" is shown at the start and "empty" whenever the selection has no
    // adapter.
    m_pages->addWidget(blankPage(QStringLiteral("empty")));
    m_pages->addWidget(buildPlotPage());
    m_pages->addWidget(buildCurvePage(false));
    m_pages->addWidget(buildCurvePage(true));
    m_pages->addWidget(buildGridPage());
    m_pages->addWidget(blankPage(QStringLiteral("plot_marker")));
    showPage(QStringLiteral("plot_marker"));
}

// Each control named here has a row in the first table of registerPairs. Renaming or removing one
// means changing that row too.
QWidget *MelixPlotItemsDialog::buildPlotPage()
{
    QWidget *page = blankPage(QStringLiteral("plot_plot"));
    auto *layout = new QVBoxLayout(page);

    auto *title = new QGroupBox(QStringLiteral("Title"), page);
    auto *titleForm = new QFormLayout(title);
    titleForm->addRow(QStringLiteral("Text"), namedControl<QLineEdit>("plot_title"));
    titleForm->addRow(QStringLiteral("Visible"), namedControl<QCheckBox>("plot_title_enabled"));
    layout->addWidget(title);

    // The doubled ampersand shows as a single one; a lone ampersand in a group box title would
    // mark a keyboard shortcut.
    auto *background = new QGroupBox(QStringLiteral("Background && Axes"), page);
    auto *form = new QFormLayout(background);
    MelixColorButton *color = colorButton("plot_background_color");
    color->setMinimumWidth(90);
    form->addRow(QStringLiteral("Background Color"), color);
    auto *width = namedControl<QSpinBox>("plot_border_line_width");
    width->setMinimumWidth(90);
    form->addRow(QStringLiteral("Border Line Width"), width);
    auto *radius = namedControl<QDoubleSpinBox>("plot_border_line_radius");
    radius->setMinimumWidth(90);
    form->addRow(QStringLiteral("Border Line Radius"), radius);
    form->addRow(QStringLiteral("Axis X Top"), namedControl<QCheckBox>("_AxisXTopCheckbox"));
    form->addRow(QStringLiteral("Axis X Bottom"), namedControl<QCheckBox>("_AxisXBottomCheckbox"));
    form->addRow(QStringLiteral("Axis Y Left"), namedControl<QCheckBox>("_AxisYLeftCheckbox"));
    form->addRow(QStringLiteral("Axis Y Right"), namedControl<QCheckBox>("_AxisYRightCheckbox"));
    layout->addWidget(background);
    layout->addStretch();
    return page;
}

// Builds both curve pages, which differ in the name prefix, some labels and a few controls. The
// prefix keeps the names unique within the dialog: the suffix "line_width" becomes
// "plotcurve_line_width" on one page and "intervalplotcurve_line_width" on the other. Without it,
// a search by name would find the same page's control for both.
QWidget *MelixPlotItemsDialog::buildCurvePage(bool interval)
{
    const QString prefix = interval ? QStringLiteral("intervalplotcurve_") : QStringLiteral("plotcurve_");
    // Returns the widget so that naming can happen inside the addRow call. The prefix is captured
    // by reference, so the lambda must not outlive this function.
    auto named = [&prefix](QWidget *widget, const char *suffix) {
        widget->setObjectName(prefix + QLatin1String(suffix));
        return widget;
    };
    QWidget *page = blankPage(interval ? QStringLiteral("plot_interval_curve") : QStringLiteral("plot_curve"));
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;

    auto *line = new QGroupBox(QStringLiteral("Line"), page);
    auto *lineForm = new QFormLayout(line);
    lineForm->addRow(interval ? QStringLiteral("Line Style") : QStringLiteral("Style"),
                     named(new MelixPenStyleComboBox, "line_style"));
    lineForm->addRow(QStringLiteral("Width"), named(new QDoubleSpinBox, "line_width"));
    auto *lineColor = new MelixColorButton;
    lineColor->setText(QStringLiteral("Choose..."));
    lineForm->addRow(interval ? QStringLiteral("Line Color") : QStringLiteral("Color"),
                     named(lineColor, "line_color"));
    // Curve mode and baseline exist for plain curves only, and the interval table in registerPairs
    // has no rows for them. A row without its control would trip the assertion there.
    if (!interval) {
        lineForm->addRow(QStringLiteral("Mode"), named(new MelixCurveStyleComboBox, "curve_style"));
        lineForm->addRow(QStringLiteral("Baseline"), named(new QDoubleSpinBox, "baseline"));
    }
    auto *fillColor = new MelixColorButton;
    fillColor->setText(QStringLiteral("Choose..."));
    lineForm->addRow(QStringLiteral("FillColor"), named(fillColor, "fill_color"));
    lineForm->addRow(QStringLiteral("FillPattern"), named(new MelixBrushStyleComboBox, "fill_pattern"));
    row->addWidget(line);

    auto *symbols = new QGroupBox(QStringLiteral("Symbols"), page);
    auto *symbolForm = new QFormLayout(symbols);
    // The two kinds of curve use different Qwt style enums. Each needs the combo box whose signal
    // carries its own enum, because the pair tables name that type in the signature.
    if (interval)
        symbolForm->addRow(QStringLiteral("Style"), named(new MelixIntervalCurveSymbolStyleComboBox, "symbol_style"));
    else
        symbolForm->addRow(QStringLiteral("Style"), named(new MelixCurveSymbolStyleComboBox, "symbol_style"));
    auto *border = new MelixColorButton;
    border->setText(QStringLiteral("Choose..."));
    symbolForm->addRow(QStringLiteral("Border"), named(border, "symbol_border_color"));
    auto *background = new MelixColorButton;
    background->setText(QStringLiteral("Choose..."));
    symbolForm->addRow(QStringLiteral("Background"), named(background, "symbol_fill_color"));
    symbolForm->addRow(QStringLiteral("Width"), named(new QSpinBox, "symbol_size"));
    row->addWidget(symbols);
    layout->addLayout(row);

    auto *axis = new QGroupBox(QStringLiteral("Axis"), page);
    auto *axisForm = new QFormLayout(axis);
    // These two names are also used by setXAxisSelectionDisabled and setYAxisSelectionDisabled,
    // not just by the pair tables.
    axisForm->addRow(QStringLiteral("X Axis:"), named(new MelixXAxisComboBox, "xaxis"));
    axisForm->addRow(QStringLiteral("Y Axis:"), named(new MelixYAxisComboBox, "yaxis"));
    layout->addWidget(axis);
    layout->addStretch();
    return page;
}

// The major and minor groups have the same three controls, so a table supplies their titles and
// object names and one loop builds both.
QWidget *MelixPlotItemsDialog::buildGridPage()
{
    QWidget *page = blankPage(QStringLiteral("plot_grid"));
    auto *layout = new QHBoxLayout(page);
    const struct
    {
        const char *title;
        const char *style;
        const char *width;
        const char *color;
    } groups[] = {{"Major Line", "plotgrid_major_line_style", "plotgrid_major_line_width",
                   "plotgrid_major_line_color"},
                  {"Minor Line", "plotgrid_minor_line_style", "plotgrid_minor_line_width",
                   "plotgrid_minor_line_color"}};
    for (const auto &group : groups) {
        auto *box = new QGroupBox(QString::fromLatin1(group.title), page);
        auto *form = new QFormLayout(box);
        form->addRow(QStringLiteral("Style"), namedControl<MelixPenStyleComboBox>(group.style));
        form->addRow(QStringLiteral("Width"), namedControl<QDoubleSpinBox>(group.width));
        form->addRow(QStringLiteral("Color"), colorButton(group.color));
        // The stretch below each box keeps it at the top of its column at its natural height,
        // instead of letting it grow with the page.
        auto *column = new QVBoxLayout;
        column->addWidget(box);
        column->addStretch();
        layout->addLayout(column);
    }
    layout->addStretch();
    return page;
}

// Each kind of adapter has its own multiplexer, filled once here, before an adapter is selected.
// The adapter's side is therefore given only as signature text. Qt checks such text at run time,
// so a misspelt signal or slot still compiles and simply fails to connect.
void MelixPlotItemsDialog::registerPairs()
{
    // Per control: first the control's signal to the adapter's slot, then the
    // adapter's signal to the control's slot, in the order of the page.
    struct Pair
    {
        const char *control;
        const char *controlSignal;
        const char *adapterSlot;
        const char *adapterSignal;
        const char *controlSlot;
    };
    // Looks up each control by name and registers both directions for it. The assertion catches a
    // name that no page builder has set, but only in builds with assertions enabled.
    auto registerAll = [this](SignalMultiplexer &multiplexer, const QVector<Pair> &pairs) {
        for (const Pair &pair : pairs) {
            QWidget *widget = findChild<QWidget *>(QString::fromLatin1(pair.control));
            Q_ASSERT(widget);
            multiplexer.connect(widget, pair.controlSignal, pair.adapterSlot);
            multiplexer.connect(pair.adapterSignal, widget, pair.controlSlot);
        }
    };

    // The title uses textEdited, which a line edit emits for typing but not for setText. A title
    // arriving from the adapter is thus not sent back to it. The other controls here also signal
    // when their value is changed by code, which makes the connection order in
    // _slotItemListCurrentItemChanged matter.
    registerAll(m_plotMultiplexer,
                {{"plot_title", SIGNAL(textEdited(QString)), SLOT(setTitle(QString)), SIGNAL(sigTitle(QString)),
                  SLOT(setText(QString))},
                 {"plot_title_enabled", SIGNAL(toggled(bool)), SLOT(setTitleEnabled(bool)),
                  SIGNAL(sigTitleEnabled(bool)), SLOT(setChecked(bool))},
                 {"plot_background_color", SIGNAL(colorChanged(QColor)), SLOT(setBackgroundColor(QColor)),
                  SIGNAL(sigBackgroundColor(QColor)), SLOT(setColor(QColor))},
                 {"plot_border_line_width", SIGNAL(valueChanged(int)), SLOT(setBorderLineWidth(int)),
                  SIGNAL(sigBorderLineWidth(int)), SLOT(setValue(int))},
                 {"plot_border_line_radius", SIGNAL(valueChanged(double)), SLOT(setBorderLineRadius(double)),
                  SIGNAL(sigBorderLineRadius(double)), SLOT(setValue(double))},
                 {"_AxisXTopCheckbox", SIGNAL(toggled(bool)), SLOT(setAxisXTopEnabled(bool)),
                  SIGNAL(sigAxisXTopEnabled(bool)), SLOT(setChecked(bool))},
                 {"_AxisXBottomCheckbox", SIGNAL(toggled(bool)), SLOT(setAxisXBottomEnabled(bool)),
                  SIGNAL(sigAxisXBottomEnabled(bool)), SLOT(setChecked(bool))},
                 {"_AxisYLeftCheckbox", SIGNAL(toggled(bool)), SLOT(setAxisYLeftEnabled(bool)),
                  SIGNAL(sigAxisYLeftEnabled(bool)), SLOT(setChecked(bool))},
                 {"_AxisYRightCheckbox", SIGNAL(toggled(bool)), SLOT(setAxisYRightEnabled(bool)),
                  SIGNAL(sigAxisYRightEnabled(bool)), SLOT(setChecked(bool))}});

    // For the style boxes the enum in the signature selects the typed signal, not QComboBox's own
    // signal with the plain index. The type must be written with its scope, such as
    // QwtPlotCurve::CurveStyle, to match the declaration.
    registerAll(m_curveMultiplexer,
                {{"plotcurve_line_style", SIGNAL(currentIndexChanged(Qt::PenStyle)),
                  SLOT(setLineStyle(Qt::PenStyle)), SIGNAL(sigLineStyle(Qt::PenStyle)),
                  SLOT(setStyle(Qt::PenStyle))},
                 {"plotcurve_line_width", SIGNAL(valueChanged(double)), SLOT(setLineWidth(double)),
                  SIGNAL(sigLineWidth(double)), SLOT(setValue(double))},
                 {"plotcurve_line_color", SIGNAL(colorChanged(QColor)), SLOT(setLineColor(QColor)),
                  SIGNAL(sigLineColor(QColor)), SLOT(setColor(QColor))},
                 {"plotcurve_curve_style", SIGNAL(currentIndexChanged(QwtPlotCurve::CurveStyle)),
                  SLOT(setCurveStyle(QwtPlotCurve::CurveStyle)), SIGNAL(sigCurveStyle(QwtPlotCurve::CurveStyle)),
                  SLOT(setStyle(QwtPlotCurve::CurveStyle))},
                 {"plotcurve_baseline", SIGNAL(valueChanged(double)), SLOT(setBaseline(double)),
                  SIGNAL(sigBaseline(double)), SLOT(setValue(double))},
                 {"plotcurve_fill_color", SIGNAL(colorChanged(QColor)), SLOT(setFillColor(QColor)),
                  SIGNAL(sigFillColor(QColor)), SLOT(setColor(QColor))},
                 {"plotcurve_fill_pattern", SIGNAL(currentIndexChanged(Qt::BrushStyle)),
                  SLOT(setFillPattern(Qt::BrushStyle)), SIGNAL(sigFillPattern(Qt::BrushStyle)),
                  SLOT(setStyle(Qt::BrushStyle))},
                 {"plotcurve_symbol_style", SIGNAL(currentIndexChanged(QwtSymbol::Style)),
                  SLOT(setSymbolStyle(QwtSymbol::Style)), SIGNAL(sigSymbolStyle(QwtSymbol::Style)),
                  SLOT(setStyle(QwtSymbol::Style))},
                 {"plotcurve_symbol_border_color", SIGNAL(colorChanged(QColor)), SLOT(setSymbolBorderColor(QColor)),
                  SIGNAL(sigSymbolBorderColor(QColor)), SLOT(setColor(QColor))},
                 {"plotcurve_symbol_fill_color", SIGNAL(colorChanged(QColor)), SLOT(setSymbolFillColor(QColor)),
                  SIGNAL(sigSymbolFillColor(QColor)), SLOT(setColor(QColor))},
                 {"plotcurve_symbol_size", SIGNAL(valueChanged(int)), SLOT(setSymbolSize(int)),
                  SIGNAL(sigSymbolSize(int)), SLOT(setValue(int))},
                 {"plotcurve_xaxis", SIGNAL(currentAxisChanged(int)), SLOT(setXAxis(int)), SIGNAL(sigXAxis(int)),
                  SLOT(setAxis(int))},
                 {"plotcurve_yaxis", SIGNAL(currentAxisChanged(int)), SLOT(setYAxis(int)), SIGNAL(sigYAxis(int)),
                  SLOT(setAxis(int))}});

    // Follows the plain curve table under the other prefix, without the curve mode and baseline,
    // and with QwtIntervalSymbol::Style as the symbol type.
    registerAll(m_intervalMultiplexer,
                {{"intervalplotcurve_line_style", SIGNAL(currentIndexChanged(Qt::PenStyle)),
                  SLOT(setLineStyle(Qt::PenStyle)), SIGNAL(sigLineStyle(Qt::PenStyle)),
                  SLOT(setStyle(Qt::PenStyle))},
                 {"intervalplotcurve_line_width", SIGNAL(valueChanged(double)), SLOT(setLineWidth(double)),
                  SIGNAL(sigLineWidth(double)), SLOT(setValue(double))},
                 {"intervalplotcurve_line_color", SIGNAL(colorChanged(QColor)), SLOT(setLineColor(QColor)),
                  SIGNAL(sigLineColor(QColor)), SLOT(setColor(QColor))},
                 {"intervalplotcurve_fill_color", SIGNAL(colorChanged(QColor)), SLOT(setFillColor(QColor)),
                  SIGNAL(sigFillColor(QColor)), SLOT(setColor(QColor))},
                 {"intervalplotcurve_fill_pattern", SIGNAL(currentIndexChanged(Qt::BrushStyle)),
                  SLOT(setFillPattern(Qt::BrushStyle)), SIGNAL(sigFillPattern(Qt::BrushStyle)),
                  SLOT(setStyle(Qt::BrushStyle))},
                 {"intervalplotcurve_symbol_style", SIGNAL(currentIndexChanged(QwtIntervalSymbol::Style)),
                  SLOT(setSymbolStyle(QwtIntervalSymbol::Style)), SIGNAL(sigSymbolStyle(QwtIntervalSymbol::Style)),
                  SLOT(setStyle(QwtIntervalSymbol::Style))},
                 {"intervalplotcurve_symbol_border_color", SIGNAL(colorChanged(QColor)),
                  SLOT(setSymbolBorderColor(QColor)), SIGNAL(sigSymbolBorderColor(QColor)), SLOT(setColor(QColor))},
                 {"intervalplotcurve_symbol_fill_color", SIGNAL(colorChanged(QColor)),
                  SLOT(setSymbolFillColor(QColor)), SIGNAL(sigSymbolFillColor(QColor)), SLOT(setColor(QColor))},
                 {"intervalplotcurve_symbol_size", SIGNAL(valueChanged(int)), SLOT(setSymbolSize(int)),
                  SIGNAL(sigSymbolSize(int)), SLOT(setValue(int))},
                 {"intervalplotcurve_xaxis", SIGNAL(currentAxisChanged(int)), SLOT(setXAxis(int)),
                  SIGNAL(sigXAxis(int)), SLOT(setAxis(int))},
                 {"intervalplotcurve_yaxis", SIGNAL(currentAxisChanged(int)), SLOT(setYAxis(int)),
                  SIGNAL(sigYAxis(int)), SLOT(setAxis(int))}});

    // Major and minor rows have the same argument types, so a row that mixed them up would still
    // connect. The control name and the adapter's signal and slot must all name the same pen.
    registerAll(m_gridMultiplexer,
                {{"plotgrid_major_line_style", SIGNAL(currentIndexChanged(Qt::PenStyle)),
                  SLOT(setMajorPenStyle(Qt::PenStyle)), SIGNAL(sigMajorPenStyle(Qt::PenStyle)),
                  SLOT(setStyle(Qt::PenStyle))},
                 {"plotgrid_major_line_width", SIGNAL(valueChanged(double)), SLOT(setMajorPenWidth(double)),
                  SIGNAL(sigMajorPenWidth(double)), SLOT(setValue(double))},
                 {"plotgrid_major_line_color", SIGNAL(colorChanged(QColor)), SLOT(setMajorPenColor(QColor)),
                  SIGNAL(sigMajorPenColor(QColor)), SLOT(setColor(QColor))},
                 {"plotgrid_minor_line_style", SIGNAL(currentIndexChanged(Qt::PenStyle)),
                  SLOT(setMinorPenStyle(Qt::PenStyle)), SIGNAL(sigMinorPenStyle(Qt::PenStyle)),
                  SLOT(setStyle(Qt::PenStyle))},
                 {"plotgrid_minor_line_width", SIGNAL(valueChanged(double)), SLOT(setMinorPenWidth(double)),
                  SIGNAL(sigMinorPenWidth(double)), SLOT(setValue(double))},
                 {"plotgrid_minor_line_color", SIGNAL(colorChanged(QColor)), SLOT(setMinorPenColor(QColor)),
                  SIGNAL(sigMinorPenColor(QColor)), SLOT(setColor(QColor))}});
}

// Creates one list item per adapter and records the pair in m_adapters. Null entries are skipped
// and get no item.
void MelixPlotItemsDialog::addAdapterItems(const QList<MelixQwtAdapter *> &adapters)
{
    for (MelixQwtAdapter *adapter : adapters) {
        if (!adapter)
            continue;
        auto *item = new QListWidgetItem(adapter->name());
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        // A check box needs both parts: the check state makes the view draw it, and the flag lets
        // the user change it. Adapters whose visibility is fixed get neither, so no box appears
        // for them.
        if (adapter->visibilityConfigurable()) {
            flags |= Qt::ItemIsUserCheckable;
            item->setCheckState(adapter->isVisible() ? Qt::Checked : Qt::Unchecked);
        }
        if (adapter->nameEditable())
            flags |= Qt::ItemIsEditable;
        // setFlags replaces the defaults of a new item, which would include checking by the user
        // and dragging. That is why the flags are put together from nothing above.
        item->setFlags(flags);
        m_list->addItem(item);
        m_adapters.insert(item, adapter);
        // An adapter may be deleted while the dialog is open; its item then has to go as well.
        connect(adapter, &QObject::destroyed, this, &MelixPlotItemsDialog::_adapterDestroyed);
    }
}

// A name that matches no page leaves the current page in place.
void MelixPlotItemsDialog::showPage(const QString &name)
{
    if (QWidget *page = m_pages->findChild<QWidget *>(name))
        m_pages->setCurrentWidget(page);
}

void MelixPlotItemsDialog::_slotItemListCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    Q_UNUSED(previous)
    MelixQwtAdapter *adapter = current ? m_adapters.value(current, nullptr) : nullptr;
    // This covers both an empty selection and an item whose adapter has already been taken out of
    // the map.
    if (!adapter) {
        showPage(QStringLiteral("empty"));
        m_plotMultiplexer.disconnectCurrentObject();
        return;
    }

    QString page;
    SignalMultiplexer *multiplexer = nullptr;
    // The casts also accept derived classes. A LinkedAxisAdapter, for example, is a
    // MelixQwtPlotCurveAdapter and gets the plain curve page.
    if (qobject_cast<MelixQwtPlotAdapter *>(adapter)) {
        page = QStringLiteral("plot_plot");
        multiplexer = &m_plotMultiplexer;
    } else if (qobject_cast<MelixQwtPlotCurveAdapter *>(adapter)) {
        page = QStringLiteral("plot_curve");
        multiplexer = &m_curveMultiplexer;
    } else if (qobject_cast<MelixQwtPlotIntervalCurveAdapter *>(adapter)) {
        page = QStringLiteral("plot_interval_curve");
        multiplexer = &m_intervalMultiplexer;
    } else if (qobject_cast<MelixQwtPlotGridAdapter *>(adapter)) {
        page = QStringLiteral("plot_grid");
        multiplexer = &m_gridMultiplexer;
    } else {
        return;
    }

    showPage(page);
    // The order matters. The multiplexer first lets go of its former adapter, then the new one is
    // connected as sender only, so emitAllSignals fills the controls while their own signals do
    // not yet reach it. It becomes the receiver last. If it were one from the start, a control
    // that rounds would write back: a baseline of 0.12345 is shown as 0.123, and that value would
    // replace the exact one merely because the item was selected.
    multiplexer->disconnectCurrentObject();
    multiplexer->setCurrentSenderObject(adapter);
    adapter->emitAllSignals();
    multiplexer->setCurrentReceiverObject(adapter);
}

void MelixPlotItemsDialog::_slotItemListItemChanged(QListWidgetItem *item)
{
    MelixQwtAdapter *adapter = m_adapters.value(item, nullptr);
    // Items without an entry in the map have no adapter to update.
    if (!adapter)
        return;
    adapter->setName(item->text(), true);
    adapter->setVisible(item->checkState() != Qt::Unchecked, true);
}

// QObject emits destroyed from its own destructor, when the derived parts of the adapter are
// already gone. The pointer may therefore only be compared here; calling an adapter method through
// it would be invalid.
void MelixPlotItemsDialog::_adapterDestroyed(QObject *object)
{
    for (auto it = m_adapters.begin(); it != m_adapters.end(); ++it) {
        if (static_cast<QObject *>(it.value()) == object) {
            // The key is saved first because erase invalidates the iterator. Erasing comes before
            // takeItem, which can change the current item and so run the selection slot; by then
            // the map no longer leads to the dying adapter.
            QListWidgetItem *item = it.key();
            m_adapters.erase(it);
            // takeItem only removes the item from the list and passes ownership to the caller,
            // hence the delete.
            delete m_list->takeItem(m_list->row(item));
            return;
        }
    }
}

// Forgets all adapters and empties the list without deleting the adapters, which belong to others.
void MelixPlotItemsDialog::clearAdapters()
{
    // The adapters may live on after this, so their later destruction must no longer call into
    // this dialog.
    for (auto it = m_adapters.cbegin(); it != m_adapters.cend(); ++it)
        disconnect(it.value(), &QObject::destroyed, this, &MelixPlotItemsDialog::_adapterDestroyed);
    // The keys are pointers to list items, so the map is emptied before clear deletes those items.
    // The direct call that follows passes no item and thereby brings up the blank page.
    m_adapters.clear();
    _slotItemListCurrentItemChanged(nullptr, nullptr);
    m_list->blockSignals(true);
    m_list->clear();
}

// Both curve pages have an X axis box, and either can be shown next, so both are switched
// together. Disabling blocks only input by the user; the box still follows the axis that the
// selected adapter reports.
void MelixPlotItemsDialog::setXAxisSelectionDisabled(bool disabled)
{
    control<QWidget>("plotcurve_xaxis")->setDisabled(disabled);
    control<QWidget>("intervalplotcurve_xaxis")->setDisabled(disabled);
}

// Does the same for the Y axis boxes, independently of the X axis setting.
void MelixPlotItemsDialog::setYAxisSelectionDisabled(bool disabled)
{
    control<QWidget>("plotcurve_yaxis")->setDisabled(disabled);
    control<QWidget>("intervalplotcurve_yaxis")->setDisabled(disabled);
}

/*
 * Connects one QwtPlot to stored settings, a canvas menu with image export, a configuration dialog
 * and scale menus for its four axes. loadSettings passes stored values to the setters with
 * config_save false, and the same setters write a value back when config_save is true. The axis
 * menu slots work on m_currentAxis, which _axisContextMenuRequested sets before it opens a menu;
 * the checkable actions are shared by the axes, so their marks are refreshed at that moment too.
 * Scale changes that are kept end in replot followed by saveAxisScale, which announces the bounds
 * and stores them. An axis has no menu until a mode is set for it, and the zoom and pan tools
 * exist only after createInteractionTools.
 */
#include "MelixPlot/melixqwtplotadapter.h"

#include "MelixPlot/melixplotaxisscaledialog.h"
#include "MelixPlot/melixplotitemsdialog.h"
#include "MelixPlot/melixqwtlinearscaleengine.h"
#include "MelixPlot/melixqwtplotmagnifier.h"
#include "MelixPlot/melixqwtplotmarker.h"
#include "MelixPlot/melixqwtplotpanner.h"
#include "MelixPlot/melixqwtplotzoomer.h"
#include "MelixPlot/melixqwttimetracescaledraw.h"
#include "MelixPlot/melixqwttimetracescaleengine.h"
#include "MelixPlot/plotcanvasleftclickcontextmenuworkaroundeventfilterobject.h"

#include <MelixMain/wholefilewriter.h>

#include <QAction>
#include <QActionGroup>
#include <QBrush>
#include <QBuffer>
#include <QColor>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageWriter>
#include <QInputDialog>
#include <QPalette>
#include <QSizeF>
#include <QStringList>
#include <QTemporaryDir>

#include <qwt_date.h>
#include <qwt_date_scale_draw.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_renderer.h>
#include <qwt_scale_div.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>

#include <cmath>
#include <limits>

namespace {

// These strings are the names under which values are stored, so changing one makes settings saved
// earlier unreadable.
const char *const kKeyVisible = "Visible";
const char *const kKeyBackgroundColor = "Appearance/BackgroundColor";
const char *const kKeyBorderLineWidth = "Appearance/BorderLineWidth";
const char *const kKeyBorderRadius = "Appearance/BorderRadius";
// Holds the title text from setTitle, not the result of name(), which is fixed.
const char *const kKeyName = "Name";
const char *const kKeyTitleEnabled = "Title/Enabled";
const char *const kKeyAxisXBottom = "Axis/XBottom";
const char *const kKeyAxisXTop = "Axis/XTop";
const char *const kKeyAxisYLeft = "Axis/YLeft";
const char *const kKeyAxisYRight = "Axis/YRight";

// A non-empty title that takes no room keeps the height of the title area.
const char *const kEmptyTitle = "   ";

// The axis loops run from 0 to 3 and rely on Qwt numbering its axes yLeft, yRight, xBottom, xTop
// without gaps.
const int kAxisCount = 4;
// Modes are indexes into m_axisMenus, so this count, the menus filled in buildAxisMenus and
// kTimeAxisMode have to change together.
const int kModeCount = 7;
const int kTimeAxisMode = 6;
// Axis without a mode: shows no menu.
const int kNoMode = 7;

// The order in which the scale keys are loaded.
const int kScaleKeyAxes[] = {QwtPlot::xBottom, QwtPlot::xTop, QwtPlot::yLeft, QwtPlot::yRight};

// Gives the axis part of a stored key: yLeft with the suffix ScaleMin becomes
// "Axis/YLeftScaleMin". The texts belong to the settings format and must stay as they are. A
// number that is no axis gives a null string.
QString axisKeyName(int axis)
{
    switch (axis) {
    case QwtPlot::yLeft:
        return QStringLiteral("YLeft");
    case QwtPlot::yRight:
        return QStringLiteral("YRight");
    case QwtPlot::xBottom:
        return QStringLiteral("XBottom");
    case QwtPlot::xTop:
        return QStringLiteral("XTop");
    default:
        return QString();
    }
}

// Text for the scale dialog only; unlike axisKeyName it is not stored, so the wording can change
// freely.
QString axisDisplayName(int axis)
{
    switch (axis) {
    case QwtPlot::yLeft:
        return QStringLiteral("Y Left");
    case QwtPlot::yRight:
        return QStringLiteral("Y Right");
    case QwtPlot::xBottom:
        return QStringLiteral("X Bottom");
    case QwtPlot::xTop:
        return QStringLiteral("X Top");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

// Stored values come back as text from an INI file and typed from a store that
// has not been written to disk yet; a value that is neither of the expected
// kind is rejected.
bool variantToBool(const QVariant &value, bool *out)
{
    if (value.userType() == QMetaType::Bool) {
        *out = value.toBool();
        return true;
    }
    // Text is trimmed and compared without regard to case, so " True " counts as true. Other text
    // goes on to the number test below: "2" becomes true, while "yes" is rejected and leaves *out
    // untouched.
    if (value.userType() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true")) {
            *out = true;
            return true;
        }
        if (text == QLatin1String("false")) {
            *out = false;
            return true;
        }
    }
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok)
        return false;
    *out = number != 0;
    return true;
}

bool variantToInt(const QVariant &value, int *out)
{
    // QVariant would turn a bool into 0 or 1 and report success, so a stored flag would pass as a
    // width of 1. Refusing it here keeps the caller's present value.
    if (value.userType() == QMetaType::Bool)
        return false;
    bool ok = false;
    const int number = value.toInt(&ok);
    if (ok)
        *out = number;
    return ok;
}

bool variantToDouble(const QVariant &value, double *out)
{
    // Refuses a bool for the same reason as variantToInt; on failure *out keeps its old value.
    if (value.userType() == QMetaType::Bool)
        return false;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok)
        *out = number;
    return ok;
}

// The ScaleAuto key: an auto-scale state 0...3, or a boolean from older files.
bool variantToAutoScaleState(const QVariant &value, int *out)
{
    // Booleans have to be recognised before the number test, because variantToInt refuses a bool
    // and cannot parse "true". True becomes AutoScaleOn, false AutoScaleOff.
    const bool isBoolean = value.userType() == QMetaType::Bool
        || (value.userType() == QMetaType::QString
            && (value.toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                || value.toString().trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive)
                    == 0));
    if (isBoolean) {
        bool flag = false;
        variantToBool(value, &flag);
        *out = flag ? MelixQwtPlotAdapter::AutoScaleOn : MelixQwtPlotAdapter::AutoScaleOff;
        return true;
    }
    int state = 0;
    if (!variantToInt(value, &state))
        return false;
    // The range check keeps unknown states away from applyAutoScaleState: "2" is accepted, "4" and
    // "-1" are rejected, and loadAxisScale then leaves the whole axis alone.
    if (state < MelixQwtPlotAdapter::AutoScaleOff || state > MelixQwtPlotAdapter::AutoScaleBottom)
        return false;
    *out = state;
    return true;
}

} // namespace

// The plot must not be null, as it is used at once. The settings group is taken from the plot's
// title as it stands at this moment, so the title has to be set on the plot before the adapter is
// made.
MelixQwtPlotAdapter::MelixQwtPlotAdapter(QwtPlot *plot)
    : MelixQwtAdapter(plot)
    , m_plot(plot)
{
    setSettingsGroup(plot->title().text());
    setNameEditable(false);
    buildAxisMenus();

    for (int axis = 0; axis < kAxisCount; ++axis) {
        QwtScaleWidget *widget = m_plot->axisWidget(axis);
        if (!widget)
            continue;
        // With this policy Qt emits customContextMenuRequested instead of handling the right click
        // itself. All axes share one slot, which finds its axis through sender().
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this,
                &MelixQwtPlotAdapter::_axisContextMenuRequested);
    }
}

MelixQwtPlotAdapter::~MelixQwtPlotAdapter()
{
    // The dialog was handed this adapter and its children, so it is cleared and destroyed before
    // any of them goes away. The temporary adapters follow, and an empty list there is harmless.
    if (m_itemsDialog) {
        m_itemsDialog->clearAdapters();
        delete m_itemsDialog.data();
    }
    deleteTemporaryAdapters();
}

MelixPlotItemsDialog *MelixQwtPlotAdapter::itemsDialog() const
{
    return m_itemsDialog.data();
}

// Searches the child adapters recursively and compares their plotItem(). This adapter is not among
// its own children, so the plot itself is never returned; null means that no adapter exists yet
// for the item.
MelixQwtAdapter *MelixQwtPlotAdapter::findAdapterForItem(const QwtPlotItem *item) const
{
    const QList<MelixQwtAdapter *> adapters = findChildren<MelixQwtAdapter *>();
    for (MelixQwtAdapter *adapter : adapters) {
        if (adapter->plotItem() == item)
            return adapter;
    }
    return nullptr;
}

// Fills the gaps for the configuration dialog: items that already have an adapter are skipped, so
// calling this twice adds no duplicates. Only the adapters made here enter m_temporaryAdapters,
// which is what later separates them from the lasting ones.
void MelixQwtPlotAdapter::createTemporaryAdapters()
{
    const QwtPlotItemList items = m_plot->itemList();
    for (QwtPlotItem *item : items) {
        if (findAdapterForItem(item))
            continue;
        // An item for which no adapter can be made yields null and is simply left out.
        if (MelixQwtAdapter *adapter = createAdapterForItem(item, this))
            m_temporaryAdapters.append(adapter);
    }
}

void MelixQwtPlotAdapter::deleteTemporaryAdapters()
{
    // The list is copied and the member emptied before deletion, so m_temporaryAdapters holds no
    // dangling pointers while the destructors run.
    const QList<MelixQwtAdapter *> adapters = m_temporaryAdapters;
    m_temporaryAdapters.clear();
    qDeleteAll(adapters);
}

// Creates whichever of the four tools is still missing, so repeated calls keep the existing ones.
// The marker is owned by its unique_ptr; the other three are kept as plain members and get this
// adapter in their constructor.
void MelixQwtPlotAdapter::createInteractionTools()
{
    if (!m_panner)
        m_panner = new MelixQwtPlotPanner(this);
    if (!m_magnifier)
        m_magnifier = new MelixQwtPlotMagnifier(this);
    if (!m_zoomer)
        m_zoomer = new MelixQwtPlotZoomer(this);
    if (!m_marker)
        m_marker = std::make_unique<MelixQwtPlotMarker>(this);
}

MelixQwtPlotPanner *MelixQwtPlotAdapter::panner() const
{
    return m_panner;
}

MelixQwtPlotMagnifier *MelixQwtPlotAdapter::magnifier() const
{
    return m_magnifier;
}

MelixQwtPlotZoomer *MelixQwtPlotAdapter::zoomer() const
{
    return m_zoomer;
}

MelixQwtPlotMarker *MelixQwtPlotAdapter::marker() const
{
    return m_marker.get();
}

// The pen is not remembered: before createInteractionTools has made the zoomer the call has no
// effect.
void MelixQwtPlotAdapter::setRubberBandPen(const QPen &pen)
{
    if (m_zoomer)
        m_zoomer->setRubberBandPen(pen);
}

QwtPlot *MelixQwtPlotAdapter::plot() const
{
    return m_plot;
}

// ---------------------------------------------------------------------------
// The adapter's item interface: a plot is no item, always visible, named
// "Plot" and neither hidden nor renamed through the configuration dialog.

QwtPlotItem *MelixQwtPlotAdapter::plotItem() const
{
    return nullptr;
}

QString MelixQwtPlotAdapter::name() const
{
    return QStringLiteral("Plot");
}

bool MelixQwtPlotAdapter::loadName()
{
    return true;
}

void MelixQwtPlotAdapter::saveName()
{
}

bool MelixQwtPlotAdapter::isVisible() const
{
    return true;
}

bool MelixQwtPlotAdapter::loadVisible()
{
    return true;
}

void MelixQwtPlotAdapter::saveVisible()
{
    // Written although loadVisible never reads it back; the stored value is true whatever happens.
    writeValue(QLatin1String(kKeyVisible), true);
}

bool MelixQwtPlotAdapter::visibilityConfigurable() const
{
    return false;
}

bool MelixQwtPlotAdapter::nameEditable() const
{
    return false;
}

void MelixQwtPlotAdapter::setName(const QString &value, bool config_save)
{
    Q_UNUSED(value)
    Q_UNUSED(config_save)
}

void MelixQwtPlotAdapter::setVisible(bool visible, bool config_save)
{
    Q_UNUSED(visible)
    Q_UNUSED(config_save)
}

// The setters redraw through this function, so with autoReplot() off they still change the plot
// but the picture waits for a replot from elsewhere. Code that reads the scale division afterwards
// depends on this, since Qwt recomputes it while replotting.
void MelixQwtPlotAdapter::replot()
{
    if (autoReplot())
        m_plot->replot();
}

// ---------------------------------------------------------------------------
// Settings

void MelixQwtPlotAdapter::loadSettings()
{
    loadName();
    loadVisible();

    QVariant value;
    // A missing key leaves the plot as it is; no default is applied here. The setters get
    // config_save false so that loading does not write the same values straight back.
    if (readValue(QLatin1String(kKeyBackgroundColor), value)) {
        // A value that is no brush gives the default brush's black.
        const QBrush brush = value.value<QBrush>();
        setBackgroundColor(brush.color(), false);
    }
    int width = 0;
    if (readValue(QLatin1String(kKeyBorderLineWidth), value) && variantToInt(value, &width))
        setBorderLineWidth(width, false);
    double radius = 0.0;
    if (readValue(QLatin1String(kKeyBorderRadius), value) && variantToDouble(value, &radius))
        setBorderLineRadius(radius, false);
    if (readValue(QLatin1String(kKeyName), value) && value.canConvert<QString>())
        setTitle(value.toString(), false);
    // The flag is shared by the checks below, but each setter runs only after its own key was read
    // and converted, so a value left over from an earlier key is never applied.
    bool flag = false;
    if (readValue(QLatin1String(kKeyTitleEnabled), value) && variantToBool(value, &flag))
        setTitleEnabled(flag, false);
    if (readValue(QLatin1String(kKeyAxisXBottom), value) && variantToBool(value, &flag))
        setAxisXBottomEnabled(flag, false);
    if (readValue(QLatin1String(kKeyAxisXTop), value) && variantToBool(value, &flag))
        setAxisXTopEnabled(flag, false);
    if (readValue(QLatin1String(kKeyAxisYLeft), value) && variantToBool(value, &flag))
        setAxisYLeftEnabled(flag, false);
    if (readValue(QLatin1String(kKeyAxisYRight), value) && variantToBool(value, &flag))
        setAxisYRightEnabled(flag, false);

    // When the scales are ignored, the axes keep whatever range the program gave them, while the
    // enabled flags above are still loaded.
    if (!m_axisScaleSettingsIgnored) {
        for (int axis : kScaleKeyAxes)
            loadAxisScale(axis);
    }
}

// Restores one axis, all or nothing: unless minimum, maximum and auto state are all present and
// readable, the axis is not touched. Half a range, such as a minimum above the present maximum, is
// thus never applied.
void MelixQwtPlotAdapter::loadAxisScale(int axis)
{
    const QString prefix = QStringLiteral("Axis/") + axisKeyName(axis);
    QVariant minValue;
    QVariant maxValue;
    QVariant autoValue;
    if (!readValue(prefix + QStringLiteral("ScaleMin"), minValue)
        || !readValue(prefix + QStringLiteral("ScaleMax"), maxValue)
        || !readValue(prefix + QStringLiteral("ScaleAuto"), autoValue))
        return;

    double lower = 0.0;
    double upper = 0.0;
    int state = 0;
    if (!variantToDouble(minValue, &lower) || !variantToDouble(maxValue, &upper)
        || !variantToAutoScaleState(autoValue, &state))
        return;

    // setAxisScale switches auto scaling off, so the stored state has to be applied after it; the
    // other way round every axis would end up fixed. A step of 0.0 lets Qwt choose the tick
    // distance.
    m_plot->setAxisScale(axis, lower, upper, 0.0);
    applyAutoScaleState(axis, state);
}

// Writes the look, the title and the axis flags as they are now. Axis ranges are not included:
// saveAxisScale stores those at the time of each change.
void MelixQwtPlotAdapter::saveSettings()
{
    saveName();
    saveVisible();

    // Line width and radius exist only on a QwtPlotCanvas. For another canvas type the cast gives
    // null, and 0 is stored for both.
    const QwtPlotCanvas *canvas = qobject_cast<QwtPlotCanvas *>(m_plot->canvas());
    writeValue(QLatin1String(kKeyBackgroundColor), m_plot->canvasBackground().color());
    writeValue(QLatin1String(kKeyBorderLineWidth), canvas ? canvas->lineWidth() : 0);
    writeValue(QLatin1String(kKeyBorderRadius), canvas ? canvas->borderRadius() : 0.0);
    writeValue(QLatin1String(kKeyName), m_title);
    writeValue(QLatin1String(kKeyTitleEnabled), m_titleEnabled);
    writeValue(QLatin1String(kKeyAxisXBottom), m_plot->axisEnabled(QwtPlot::xBottom));
    writeValue(QLatin1String(kKeyAxisXTop), m_plot->axisEnabled(QwtPlot::xTop));
    writeValue(QLatin1String(kKeyAxisYLeft), m_plot->axisEnabled(QwtPlot::yLeft));
    writeValue(QLatin1String(kKeyAxisYRight), m_plot->axisEnabled(QwtPlot::yRight));
}

// ---------------------------------------------------------------------------
// Look

void MelixQwtPlotAdapter::setBackgroundColor(const QColor &color, bool config_save)
{
    m_plot->setCanvasBackground(QBrush(color));
    replot();
    if (config_save)
        writeValue(QLatin1String(kKeyBackgroundColor), color);
}

// On a canvas that is no QwtPlotCanvas the width is not applied, yet it is still stored when
// config_save is true. The radius setter works the same way.
void MelixQwtPlotAdapter::setBorderLineWidth(int width, bool config_save)
{
    if (auto *canvas = qobject_cast<QwtPlotCanvas *>(m_plot->canvas()))
        canvas->setLineWidth(width);
    replot();
    if (config_save)
        writeValue(QLatin1String(kKeyBorderLineWidth), width);
}

void MelixQwtPlotAdapter::setBorderLineRadius(double radius, bool config_save)
{
    if (auto *canvas = qobject_cast<QwtPlotCanvas *>(m_plot->canvas()))
        canvas->setBorderRadius(radius);
    replot();
    if (config_save)
        writeValue(QLatin1String(kKeyBorderRadius), radius);
}

void MelixQwtPlotAdapter::setTitle(const QString &title, bool config_save)
{
    // m_title keeps the real text even while the title is hidden, so setTitleEnabled can bring it
    // back. The blank placeholder goes only to the plot and never reaches the settings.
    m_title = title;
    if (m_titleEnabled)
        m_plot->setTitle(m_title.isEmpty() ? QString::fromLatin1(kEmptyTitle) : m_title);
    replot();
    if (config_save)
        writeValue(QLatin1String(kKeyName), title);
}

// Hiding sets an empty title, for which Qwt reserves no room, so the canvas grows. Showing an
// empty title uses the blank placeholder, so the area stays.
void MelixQwtPlotAdapter::setTitleEnabled(bool enabled, bool config_save)
{
    m_titleEnabled = enabled;
    if (enabled)
        m_plot->setTitle(m_title.isEmpty() ? QString::fromLatin1(kEmptyTitle) : m_title);
    else
        m_plot->setTitle(QString());
    replot();
    if (config_save)
        writeValue(QLatin1String(kKeyTitleEnabled), enabled);
}

// Shared by the four axis setters, which differ only in axis number and key; the two must match,
// or the flag would be restored to a different axis.
void MelixQwtPlotAdapter::setAxisEnabled(int axis, bool enabled, const QString &key,
                                         bool config_save)
{
    m_plot->enableAxis(axis, enabled);
    replot();
    if (config_save)
        writeValue(key, enabled);
}

void MelixQwtPlotAdapter::setAxisXBottomEnabled(bool enabled, bool config_save)
{
    setAxisEnabled(QwtPlot::xBottom, enabled, QLatin1String(kKeyAxisXBottom), config_save);
}

void MelixQwtPlotAdapter::setAxisXTopEnabled(bool enabled, bool config_save)
{
    setAxisEnabled(QwtPlot::xTop, enabled, QLatin1String(kKeyAxisXTop), config_save);
}

void MelixQwtPlotAdapter::setAxisYLeftEnabled(bool enabled, bool config_save)
{
    setAxisEnabled(QwtPlot::yLeft, enabled, QLatin1String(kKeyAxisYLeft), config_save);
}

void MelixQwtPlotAdapter::setAxisYRightEnabled(bool enabled, bool config_save)
{
    setAxisEnabled(QwtPlot::yRight, enabled, QLatin1String(kKeyAxisYRight), config_save);
}

QString MelixQwtPlotAdapter::title() const
{
    return m_title;
}

bool MelixQwtPlotAdapter::titleEnabled() const
{
    return m_titleEnabled;
}

// Sends the present state to listeners without changing or storing anything. Canvas values fall
// back to 0 as in saveSettings; sigName carries the fixed name, sigTitle the editable title.
void MelixQwtPlotAdapter::emitAllSignals()
{
    const QwtPlotCanvas *canvas = qobject_cast<QwtPlotCanvas *>(m_plot->canvas());
    emit sigName(name());
    emit sigVisable(isVisible());
    emit sigBackgroundColor(m_plot->canvasBackground().color());
    emit sigBorderLineWidth(canvas ? canvas->lineWidth() : 0);
    emit sigBorderLineRadius(canvas ? canvas->borderRadius() : 0.0);
    emit sigTitle(m_title);
    emit sigTitleEnabled(m_titleEnabled);
    emit sigAxisXBottomEnabled(m_plot->axisEnabled(QwtPlot::xBottom));
    emit sigAxisXTopEnabled(m_plot->axisEnabled(QwtPlot::xTop));
    emit sigAxisYLeftEnabled(m_plot->axisEnabled(QwtPlot::yLeft));
    emit sigAxisYRightEnabled(m_plot->axisEnabled(QwtPlot::yRight));
}

// Only remembered here and passed on when the configuration dialog is created, so a dialog that is
// already open does not change. The same holds for the Y axis setting.
void MelixQwtPlotAdapter::setCurveXAxisSelectionDisabled(bool disabled)
{
    m_curveXAxisSelectionDisabled = disabled;
}

void MelixQwtPlotAdapter::setCurveYAxisSelectionDisabled(bool disabled)
{
    m_curveYAxisSelectionDisabled = disabled;
}

// Affects both directions: loadSettings skips the stored scales and saveAxisScale stops writing
// them. To have an effect on loading it must be set before loadSettings; axisScaleChanged is
// emitted either way.
void MelixQwtPlotAdapter::setAxisScaleSettingsIgnored(bool ignored)
{
    m_axisScaleSettingsIgnored = ignored;
}

bool MelixQwtPlotAdapter::axisScaleSettingsIgnored() const
{
    return m_axisScaleSettingsIgnored;
}

// ---------------------------------------------------------------------------
// Canvas context menu and image export

void MelixQwtPlotAdapter::setupContextMenu(int flags)
{
    // The flags name what to leave out, so 0 gives both entries.
    if (!(flags & NoPlotConfiguration)) {
        QAction *action = m_canvasMenu.addAction(QStringLiteral("Plot configuration"));
        connect(action, &QAction::triggered, this, &MelixQwtPlotAdapter::_openConfigurationDialog);
    }
    if (!(flags & NoExportAsImage)) {
        QAction *action = m_canvasMenu.addAction(QStringLiteral("Export as Image"));
        connect(action, &QAction::triggered, this, &MelixQwtPlotAdapter::_exportImageToFileDialog);
    }

    QWidget *canvas = m_plot->canvas();
    // With this policy Qt does not turn the right click into a context menu event but delivers it
    // as an ordinary mouse press, which the event filter below gets to see.
    canvas->setContextMenuPolicy(Qt::PreventContextMenu);

    // A second call replaces the filter; deleting the old one also ends its connections, so one
    // click does not open the menu twice.
    if (m_canvasFilter) {
        canvas->removeEventFilter(m_canvasFilter);
        delete m_canvasFilter;
    }
    m_canvasFilter = new PlotCanvasLeftClickContextMenuWorkaroundEventFilterObject(canvas);
    connect(m_canvasFilter, &PlotCanvasLeftClickContextMenuWorkaroundEventFilterObject::openContextMenu,
            this, &MelixQwtPlotAdapter::_showCustomCanvasContextMenu);
    connect(m_canvasFilter,
            &PlotCanvasLeftClickContextMenuWorkaroundEventFilterObject::mouseButtonClicked, this,
            &MelixQwtPlotAdapter::zoomPanStarted);
    // One connection however often the menu is set up, so that each toggle
    // is announced once.
    disconnect(m_autoscaleToggledConnection);
    // Qt calls slots in the order they were connected, and _axisAutoScalingToggled was connected
    // in buildAxisMenus, so the axis has already been switched when autoscaleToggled goes out. The
    // lambda reads m_currentAxis at the time of the toggle.
    m_autoscaleToggledConnection =
        connect(m_autoscaleAction, &QAction::toggled, this,
                [this](bool checked) { emit autoscaleToggled(m_currentAxis, checked); });
    canvas->installEventFilter(m_canvasFilter);
}

// With takeOwnership the menu becomes the action's parent and deletes it; otherwise the caller
// must keep the action alive and delete it. The result is always true.
bool MelixQwtPlotAdapter::addContextMenuAction(QAction *action, bool takeOwnership)
{
    m_canvasMenu.addAction(action);
    if (takeOwnership)
        action->setParent(&m_canvasMenu);
    return true;
}

void MelixQwtPlotAdapter::_showCustomCanvasContextMenu(const QPoint &click_pos)
{
    m_canvasMenu.exec(m_plot->canvas()->mapToGlobal(click_pos));
}

void MelixQwtPlotAdapter::_openConfigurationDialog()
{
    // Only one dialog at a time: a second request brings the open one to the front, and no new
    // temporary adapters are made.
    if (m_itemsDialog) {
        m_itemsDialog->activateWindow();
        return;
    }
    // Has to run before the child adapters are collected below, so that items without an adapter
    // of their own appear in the dialog as well.
    createTemporaryAdapters();

    QList<MelixQwtAdapter *> adapters;
    adapters.append(this);
    adapters.append(findChildren<MelixQwtAdapter *>());

    m_itemsDialog = new MelixPlotItemsDialog(adapters, m_plot);
    // The dialog is shown without blocking and frees itself when closed; the temporary adapters
    // are removed when it reports finished.
    m_itemsDialog->setAttribute(Qt::WA_DeleteOnClose);
    if (m_curveXAxisSelectionDisabled)
        m_itemsDialog->setXAxisSelectionDisabled(true);
    if (m_curveYAxisSelectionDisabled)
        m_itemsDialog->setYAxisSelectionDisabled(true);
    connect(m_itemsDialog.data(), &QDialog::finished, this, &MelixQwtPlotAdapter::_configDialogFinished);
    m_itemsDialog->show();
}

void MelixQwtPlotAdapter::_configDialogFinished(int result)
{
    Q_UNUSED(result)
    deleteTemporaryAdapters();
}

// Asks for a file, renders the plot and writes the result. exportTriggered and exportDone frame
// the whole run, and exportDone follows even when the user cancels or writing fails, so a listener
// can pause work between the two.
void MelixQwtPlotAdapter::_exportImageToFileDialog()
{
    emit exportTriggered();

    QString format;
    const QString fileName = askForImageFile(
        objectName(), {QStringLiteral("pdf"), QStringLiteral("ps"), QStringLiteral("svg")},
        QStringLiteral("svg"), &format);
    if (!fileName.isEmpty()) {
        QwtPlotRenderer renderer;
        // Clearing this flag keeps the plot's background in the image, which is why the palette
        // set below shows in the export.
        renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground, false);
        renderer.setLayoutFlag(QwtPlotRenderer::DefaultLayout, true);

        // The image is made first, the chosen file takes it only once it was
        // produced and written whole. A raster image is encoded in memory, so
        // every byte of it is checked on its way to the file; the document
        // formats are rendered into a scratch file by the plot library.
        const QSizeF sizeMm(150, 100);
        const int resolution = 150;
        // The live plot is recoloured for the export, so its palette is saved here and put back
        // after both branches, before any error message appears.
        const QPalette savedPalette = m_plot->palette();
        QPalette exportPalette;
        exportPalette.setBrush(QPalette::Window, QBrush(Qt::darkGray));
        m_plot->setPalette(exportPalette);
        QByteArray encoded;
        QString failure;
        const QString documentFormat = format.toLower();
        // The document formats are excluded by name, since an image plugin may list svg or pdf as
        // well and they would then be handled as raster images.
        if (documentFormat != QLatin1String("pdf") && documentFormat != QLatin1String("ps")
            && documentFormat != QLatin1String("svg")
            && QImageWriter::supportedImageFormats().contains(format.toLatin1())) {
            // The raster image the plot library's document rendering makes.
            const double mmToInch = 1.0 / 25.4;
            // Millimetres to inches to pixels: 150 mm / 25.4 * 150 is 885.8 and 100 mm gives
            // 590.6, so the image has 886 x 591 pixels.
            const QSize size = QRectF(QPointF(0, 0), sizeMm * mmToInch * resolution).toRect().size();
            // QImage stores its resolution per metre: 150 / 25.4 * 1000 rounds to 5906, so the
            // file keeps its size of 150 x 100 mm when printed.
            const int dotsPerMeter = qRound(resolution * mmToInch * 1000.0);
            QImage image(size, QImage::Format_ARGB32);
            image.setDotsPerMeterX(dotsPerMeter);
            image.setDotsPerMeterY(dotsPerMeter);
            // A new QImage has undefined contents, so it is filled with opaque white before the
            // plot is drawn over it.
            image.fill(QColor(Qt::white).rgb());
            renderer.renderTo(m_plot, image);
            QBuffer buffer(&encoded);
            buffer.open(QIODevice::WriteOnly);
            // A failed save may have left some bytes in the buffer. Clearing them makes the empty
            // check below report the failure instead of writing a broken file.
            if (!image.save(&buffer, format.toLatin1().constData()))
                encoded.clear();
        } else {
            // The directory and its contents vanish at the end of this block, so the rendered file
            // is read into memory here. Its name needs no extension because the format is passed
            // separately.
            QTemporaryDir scratch;
            const QString rendered = scratch.filePath(QStringLiteral("image"));
            if (scratch.isValid()) {
                renderer.renderDocument(m_plot, rendered, format, sizeMm, resolution);
                QFile image(rendered);
                if (image.open(QIODevice::ReadOnly))
                    encoded = image.readAll();
            } else {
                failure = scratch.errorString();
            }
        }
        m_plot->setPalette(savedPalette);

        QString error;
        // Three outcomes are reported apart: no scratch directory, nothing produced, and an error
        // while writing. The target file is touched only in the last branch, once there are bytes
        // to write.
        if (!failure.isEmpty()) {
            melix::showCannotWriteFile(nullptr, fileName, failure);
        } else if (encoded.isEmpty()) {
            // The plot library writes nothing for some formats it offers.
            melix::showCannotWriteFile(
                nullptr, fileName, QStringLiteral("the format \"%1\" could not be written").arg(format));
        } else if (!melix::WholeFileWriter::writeFile(fileName, encoded, &error)) {
            melix::showCannotWriteFile(nullptr, fileName, error);
        }
    }

    emit exportDone();
}

// Returns the chosen file name, or an empty one on cancel, in which case *format is left alone.
// The format comes from the selected filter and not from the extension typed by the user.
QString MelixQwtPlotAdapter::askForImageFile(const QString &proposedName,
                                             const QStringList &additionalFormats,
                                             const QString &defaultFormat, QString *format) const
{
    QStringList formats;
    const QList<QByteArray> imageFormats = QImageWriter::supportedImageFormats();
    for (const QByteArray &imageFormat : imageFormats)
        formats.append(QString::fromLatin1(imageFormat));
    formats.append(additionalFormats);
    // Sorting comes before the filters are built, because both lists must keep the same order: the
    // index of a filter is used to look up its format.
    formats.sort(Qt::CaseSensitive);

    const QString filterTemplate = QStringLiteral("%1(*.%2)");
    QStringList filters;
    for (const QString &f : qAsConst(formats))
        filters.append(filterTemplate.arg(f, f.toLower()));
    // Must be built from the same template as the list, for example "svg(*.svg)", so that the
    // dialog can preselect it and indexOf can find it again.
    QString selectedFilter = filterTemplate.arg(defaultFormat, defaultFormat.toLower());

    const QString fileName = QFileDialog::getSaveFileName(
        nullptr, QStringLiteral("File name and image format"), proposedName,
        filters.join(QStringLiteral(";;")), &selectedFilter);
    if (!fileName.isEmpty()) {
        // If a format occurs twice, the first match is taken, which names the same format. A
        // filter that is not in the list gives a null format.
        const int index = filters.indexOf(selectedFilter);
        *format = index >= 0 ? formats.at(index) : QString();
    }
    return fileName;
}

// ---------------------------------------------------------------------------
// Axis scale menus

void MelixQwtPlotAdapter::buildAxisMenus()
{
    // One set of actions serves all menus and axes, so a check mark says nothing about a
    // particular axis until _axisContextMenuRequested has refreshed it.
    m_autoscaleAction = new QAction(QStringLiteral("Autoscale"), this);
    m_autoscaleAction->setCheckable(true);
    connect(m_autoscaleAction, &QAction::toggled, this,
            &MelixQwtPlotAdapter::_axisAutoScalingToggled);

    m_topAction = new QAction(QStringLiteral("Top"), this);
    m_topAction->setCheckable(true);
    connect(m_topAction, &QAction::toggled, this, &MelixQwtPlotAdapter::_axisTopScalingToggled);

    m_bottomAction = new QAction(QStringLiteral("Bottom"), this);
    m_bottomAction->setCheckable(true);
    connect(m_bottomAction, &QAction::toggled, this,
            &MelixQwtPlotAdapter::_axisBottomScalingToggled);

    m_linearAction = new QAction(QStringLiteral("Linear"), this);
    m_linearAction->setCheckable(true);
    // Checked before the signal is connected; otherwise the slot would run during construction and
    // put a new scale engine on the plot.
    m_linearAction->setChecked(true);
    connect(m_linearAction, &QAction::toggled, this, &MelixQwtPlotAdapter::_axisLinearScaleToggled);

    m_logarithmicAction = new QAction(QStringLiteral("Logarithmic"), this);
    m_logarithmicAction->setCheckable(true);
    connect(m_logarithmicAction, &QAction::toggled, this,
            &MelixQwtPlotAdapter::_axisLogarithmicScaleToggled);

    m_scaleTypeGroup = new QActionGroup(this);
    // Exclusive, so choosing one scale type unchecks the other. Both actions then emit toggled,
    // and the slots ignore the unchecked one.
    m_scaleTypeGroup->setExclusive(true);
    m_scaleTypeGroup->addAction(m_linearAction);
    m_scaleTypeGroup->addAction(m_logarithmicAction);

    // Each menu gets a "Fixed" action of its own. It has no check state to keep in step, so
    // nothing has to be shared.
    const auto addFixed = [this](QMenu &menu) {
        QAction *fixed = menu.addAction(QStringLiteral("Fixed"));
        connect(fixed, &QAction::triggered, this, &MelixQwtPlotAdapter::_openAxisScalingDialog);
    };

    // 0: "Autoscale", "Fixed"
    m_axisMenus[0].addAction(m_autoscaleAction);
    addFixed(m_axisMenus[0]);
    // 1: "Autoscale", "Top", "Fixed"
    m_axisMenus[1].addAction(m_autoscaleAction);
    m_axisMenus[1].addAction(m_topAction);
    addFixed(m_axisMenus[1]);
    // 2: "Autoscale", "Bottom", "Fixed"
    m_axisMenus[2].addAction(m_autoscaleAction);
    m_axisMenus[2].addAction(m_bottomAction);
    addFixed(m_axisMenus[2]);
    // 3: "Autoscale", "Top", "Bottom", "Fixed"
    m_axisMenus[3].addAction(m_autoscaleAction);
    m_axisMenus[3].addAction(m_topAction);
    m_axisMenus[3].addAction(m_bottomAction);
    addFixed(m_axisMenus[3]);
    // 4: "Fixed"
    addFixed(m_axisMenus[4]);
    // 5: "Autoscale", "Fixed", separator, "Linear", "Logarithmic"
    m_axisMenus[5].addAction(m_autoscaleAction);
    addFixed(m_axisMenus[5]);
    m_axisMenus[5].addSeparator();
    m_axisMenus[5].addAction(m_linearAction);
    m_axisMenus[5].addAction(m_logarithmicAction);
    // 6: time axis
    m_showLatestMenu.setTitle(QStringLiteral("Show latest..."));
    fillTimeMenu(&m_showLatestMenu, SLOT(_timeTraceSetScaleToLast()));
    m_showRangeMenu.setTitle(QStringLiteral("Show Range..."));
    fillTimeMenu(&m_showRangeMenu, SLOT(_timeTraceSetRange()));
    m_axisMenus[6].addMenu(&m_showLatestMenu);
    m_axisMenus[6].addMenu(&m_showRangeMenu);
}

// Adds the same entries for either slot, which reads the seconds back from the action's data. The
// empty QVariant of "custom" fails the conversion to int and so leads to a question to the user;
// -1 stands for "all".
void MelixQwtPlotAdapter::fillTimeMenu(QMenu *menu, const char *slot)
{
    struct Entry
    {
        const char *text;
        QVariant seconds;
    };
    const Entry entries[] = {
        {"30 sec", 30},   {"1 min", 60},    {"5 min", 300},   {"10 min", 600},
        {"30 min", 1800}, {"1 hour", 3600}, {"custom", QVariant()}, {"all", -1},
    };
    for (const Entry &entry : entries) {
        QAction *action = menu->addAction(QString::fromLatin1(entry.text));
        action->setData(entry.seconds);
        // The slot arrives as text from SLOT(), so the connection is resolved at run time: a
        // renamed slot still compiles but its menu entries do nothing.
        connect(action, SIGNAL(triggered()), this, slot);
    }
}

// Gives all axes mode 0, the menu with "Autoscale" and "Fixed". This differs from the state before
// any mode is set, in which an axis shows no menu.
void MelixQwtPlotAdapter::resetAxisScaleModes()
{
    for (int axis = 0; axis < kAxisCount; ++axis)
        m_axisScaleModes[axis] = 0;
}

// The mode is stored unchecked: 0 to 6 select a menu, and with any other number
// _axisContextMenuRequested opens none.
void MelixQwtPlotAdapter::setAxisScaleMode(int axis, int mode)
{
    m_axisScaleModes[axis] = mode;
}

// Turns an axis into a clock axis in local time. Draw and engine have to fit together, as QwtDate
// axes count in milliseconds, and the mode gives the axis the time menu in place of the linear
// one.
void MelixQwtPlotAdapter::setTimeAxis(int axis)
{
    auto *draw = new MelixQwtTimeTraceScaleDraw(Qt::LocalTime);
    draw->setDateFormat(QwtDate::Millisecond, QStringLiteral("hh:mm:ss:zzz"));
    draw->setDateFormat(QwtDate::Second, QStringLiteral("hh:mm:ss"));
    draw->setDateFormat(QwtDate::Minute, QStringLiteral("hh:mm"));
    draw->setDateFormat(QwtDate::Hour, QStringLiteral("hh:mm"));
    // The plot takes ownership of the scale draw and the engine and deletes the ones they replace,
    // so pointers to the earlier objects must not be kept.
    m_plot->setAxisScaleDraw(axis, draw);
    m_plot->setAxisScaleEngine(axis, new MelixQwtTimeTraceScaleEngine(0, 0, 0.05));
    setAxisScaleMode(axis, kTimeAxisMode);
}

void MelixQwtPlotAdapter::_axisContextMenuRequested(const QPoint &pos)
{
    auto *widget = qobject_cast<QwtScaleWidget *>(sender());
    if (!widget)
        return;

    for (int axis = 0; axis < kAxisCount; ++axis) {
        if (m_plot->axisWidget(axis) != widget)
            continue;
        // An axis without an entry gets kNoMode, which is 7 and thus outside the range tested
        // before the menu opens.
        const int mode = m_axisScaleModes.value(axis, kNoMode);
        if (mode == -1)
            continue;

        // Set before exec, which returns only after the menu has closed: the slots of the chosen
        // action run in between and work on this axis.
        m_currentAxis = axis;

        const int state = autoScaleState(axis);
        {
            // Setting the marks only shows the axis state. Unblocked, each change would call its
            // toggled slot and alter the scaling just by opening the menu.
            const QSignalBlocker blockAuto(m_autoscaleAction);
            const QSignalBlocker blockTop(m_topAction);
            const QSignalBlocker blockBottom(m_bottomAction);
            m_autoscaleAction->setChecked(state == AutoScaleOn);
            m_topAction->setChecked(state == AutoScaleTop);
            m_bottomAction->setChecked(state == AutoScaleBottom);
        }
        {
            // Blocked as well, since the slots of these two would replace the axis's scale engine.
            const QSignalBlocker blockLinear(m_linearAction);
            const QSignalBlocker blockLog(m_logarithmicAction);
            // The cast also accepts engines derived from QwtLinearScaleEngine; every other engine
            // takes the logarithmic branch.
            if (dynamic_cast<const QwtLinearScaleEngine *>(m_plot->axisScaleEngine(axis)))
                m_linearAction->setChecked(true);
            else
                m_logarithmicAction->setChecked(true);
        }

        if (mode >= 0 && mode < kModeCount)
            m_axisMenus[mode].exec(widget->mapToGlobal(pos));
    }
}

// Combines Qwt's auto flag with the engine's mode. The mode counts only while auto scaling is on,
// and an engine of another class knows just on and off.
int MelixQwtPlotAdapter::autoScaleState(int axis) const
{
    const bool autoScaling = m_plot->axisAutoScale(axis);
    const auto *engine =
        dynamic_cast<const MelixQwtLinearScaleEngine *>(m_plot->axisScaleEngine(axis));
    if (!engine)
        return autoScaling ? AutoScaleOn : AutoScaleOff;
    if (!autoScaling)
        return AutoScaleOff;
    switch (engine->mode()) {
    case MelixQwtLinearScaleEngine::Plain:
        return AutoScaleOn;
    case MelixQwtLinearScaleEngine::Top:
        return AutoScaleTop;
    case MelixQwtLinearScaleEngine::Bottom:
        return AutoScaleBottom;
    default:
        return AutoScaleOff;
    }
}

// The counterpart of autoScaleState. An engine of another class reduces Top and Bottom to plain
// auto scaling, and that path returns without replotting or saving.
void MelixQwtPlotAdapter::applyAutoScaleState(int axis, int state)
{
    auto *engine = dynamic_cast<MelixQwtLinearScaleEngine *>(m_plot->axisScaleEngine(axis));
    if (!engine) {
        m_plot->setAxisAutoScale(axis, state != AutoScaleOff);
        return;
    }
    switch (state) {
    case AutoScaleOff:
        m_plot->setAxisAutoScale(axis, false);
        break;
    case AutoScaleOn:
    case AutoScaleTop:
    case AutoScaleBottom:
        m_plot->setAxisAutoScale(axis, true);
        // Maps AutoScaleOn to 0 and the two states after it to 1 and 2, so the states and the
        // engine's modes must stay in the same order.
        engine->setMode(state - AutoScaleOn);
        break;
    default:
        // No such state: nothing changes.
        return;
    }
    // The replot comes first because it makes Qwt compute the new scale division, from which
    // saveAxisScale takes the bounds.
    replot();
    saveAxisScale(axis);
}

void MelixQwtPlotAdapter::saveAxisScale(int axis)
{
    // Qwt does not check the axis number here; another number has no scale.
    const bool validAxis = axis >= 0 && axis < kAxisCount;
    const QwtScaleDiv div = validAxis ? m_plot->axisScaleDiv(axis) : QwtScaleDiv();
    // Emitted before the checks, so listeners hear of a change even when nothing is stored. An
    // axis number such as 7 is reported with the bounds 0 and 0 of an empty division.
    emit axisScaleChanged(axis, div.lowerBound(), div.upperBound());

    if (m_axisScaleSettingsIgnored || !validAxis)
        return;
    const QString prefix = QStringLiteral("Axis/") + axisKeyName(axis);
    writeValue(prefix + QStringLiteral("ScaleMin"), div.lowerBound());
    writeValue(prefix + QStringLiteral("ScaleMax"), div.upperBound());
    writeValue(prefix + QStringLiteral("ScaleAuto"), autoScaleState(axis));
}

// For ranges set by the program: makes the axis fixed, as setAxisScale ends auto scaling, and
// stores and announces it like a choice from the menu.
void MelixQwtPlotAdapter::setAxisScaleAndSave(int axis, double lower, double upper)
{
    m_plot->setAxisScale(axis, lower, upper, 0.0);
    replot();
    saveAxisScale(axis);
}

// Common handler for Autoscale, Top and Bottom, which exclude each other but can also all be off.
// Checking one turns auto scaling on with its mode; unchecking it fixes the axis at the range
// shown. Replotting and saving happen only with a MelixQwtLinearScaleEngine.
void MelixQwtPlotAdapter::autoScaleActionToggled(QAction *action, int engineMode, bool checked)
{
    auto *engine =
        dynamic_cast<MelixQwtLinearScaleEngine *>(m_plot->axisScaleEngine(m_currentAxis));
    if (checked) {
        m_plot->setAxisAutoScale(m_currentAxis, true);
        if (engine) {
            engine->setMode(engineMode);
            replot();
            saveAxisScale(m_currentAxis);
        }
        // Without the blockers, unchecking the previously active action would call this function
        // again with checked false and switch off the auto scaling that was just turned on.
        const QSignalBlocker blockAuto(m_autoscaleAction);
        const QSignalBlocker blockTop(m_topAction);
        const QSignalBlocker blockBottom(m_bottomAction);
        m_autoscaleAction->setChecked(action == m_autoscaleAction);
        m_topAction->setChecked(action == m_topAction);
        m_bottomAction->setChecked(action == m_bottomAction);
    } else {
        m_plot->setAxisAutoScale(m_currentAxis, false);
        if (engine) {
            replot();
            saveAxisScale(m_currentAxis);
        }
    }
}

void MelixQwtPlotAdapter::_axisAutoScalingToggled(bool checked)
{
    autoScaleActionToggled(m_autoscaleAction, MelixQwtLinearScaleEngine::Plain, checked);
}

void MelixQwtPlotAdapter::_axisTopScalingToggled(bool checked)
{
    autoScaleActionToggled(m_topAction, MelixQwtLinearScaleEngine::Top, checked);
}

void MelixQwtPlotAdapter::_axisBottomScalingToggled(bool checked)
{
    autoScaleActionToggled(m_bottomAction, MelixQwtLinearScaleEngine::Bottom, checked);
}

void MelixQwtPlotAdapter::_axisLinearScaleToggled(bool checked)
{
    // A change of type toggles both actions of the group; only the newly checked one may install
    // an engine.
    if (!checked)
        return;
    // The plot deletes the old engine. The new one is Qwt's own class, so autoScaleState
    // afterwards reports only on or off for this axis.
    m_plot->setAxisScaleEngine(m_currentAxis, new QwtLinearScaleEngine(10));
    replot();
    saveAxisScale(m_currentAxis);
}

void MelixQwtPlotAdapter::_axisLogarithmicScaleToggled(bool checked)
{
    if (!checked)
        return;
    // Replaces the engine in the same way as the linear choice, here with base 10.
    m_plot->setAxisScaleEngine(m_currentAxis, new QwtLogScaleEngine(10));
    replot();
    saveAxisScale(m_currentAxis);
}

void MelixQwtPlotAdapter::_openAxisScalingDialog()
{
    const QwtScaleDiv &div = m_plot->axisScaleDiv(m_currentAxis);
    MelixPlotAxisScaleDialog dialog(div.lowerBound(), div.upperBound(),
                                    axisDisplayName(m_currentAxis), m_plot);
    if (dialog.exec() != QDialog::Accepted)
        return;

    // If Autoscale was checked, this runs its toggled slots, which end auto scaling and save the
    // old range. It therefore comes before the new bounds, whose save below is then the last one.
    // Top and Bottom are refreshed when the menu next opens.
    m_autoscaleAction->setChecked(false);
    m_plot->setAxisScale(m_currentAxis, dialog.lowerBound(), dialog.upperBound(), 0.0);
    replot();
    saveAxisScale(m_currentAxis);
}

void MelixQwtPlotAdapter::_timeTraceSetScaleToLast()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;

    bool isNumber = false;
    // A preset such as "5 min" delivers 300 at once; only "custom" has no number and asks. The
    // input starts at 1, so the user cannot enter the special value -1.
    int seconds = action->data().toInt(&isNumber);
    if (!isNumber) {
        bool ok = false;
        seconds = QInputDialog::getInt(m_plot, QStringLiteral("Show latest"),
                                       QStringLiteral("Seconds:"), m_showLatestSeconds, 1,
                                       std::numeric_limits<int>::max(), 1, &ok);
        if (!ok)
            return;
    }

    double window = 0.0;
    if (seconds == -1) {
        // "all" resets the remembered seconds; the next custom question then proposes its minimum
        // of 1.
        m_showLatestSeconds = 0;
    } else {
        m_showLatestSeconds = seconds;
        // The axis counts in milliseconds, so 30 seconds give a window of 30000. The conversion to
        // double comes first, as large inputs times 1000 would overflow an int.
        window = static_cast<double>(seconds) * 1000.0;
    }
    m_plot->setAxisScaleEngine(m_currentAxis, new MelixQwtTimeTraceScaleEngine(window, 0, 0.05));
    emit axisScaleLatest(m_currentAxis, window);
    // Auto scaling stays on, so the engine with its window determines the range at each replot and
    // the axis can follow new data.
    m_plot->setAxisAutoScale(m_currentAxis, true);
}

void MelixQwtPlotAdapter::_timeTraceSetRange()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;

    bool isNumber = false;
    int seconds = action->data().toInt(&isNumber);
    if (!isNumber) {
        bool ok = false;
        // The shown width in whole seconds, kept within the input's range.
        const QwtScaleDiv &shown = m_plot->axisScaleDiv(m_currentAxis);
        const double shownSeconds = std::trunc((shown.upperBound() - shown.lowerBound()) / 1000.0);
        // Clamped before the cast, since a double outside the int range must not be converted. A
        // shown width of 90500 ms proposes 90 seconds, and a width of 0 proposes 1.
        const int proposal = static_cast<int>(
            qBound(1.0, shownSeconds, static_cast<double>(std::numeric_limits<int>::max())));
        seconds = QInputDialog::getInt(m_plot, QStringLiteral("Show Range"),
                                       QStringLiteral("Seconds:"), proposal, 1,
                                       std::numeric_limits<int>::max(), 1, &ok);
        if (!ok)
            return;
    }

    if (seconds == -1) {
        m_plot->setAxisScaleEngine(m_currentAxis, new MelixQwtTimeTraceScaleEngine(0, 0, 0.05));
        emit axisScaleLatest(m_currentAxis, 0.0);
        m_plot->setAxisAutoScale(m_currentAxis, true);
        // The axis ends with auto scaling off, unlike "all" in the other time menu, where it stays
        // on.
        m_plot->setAxisAutoScale(m_currentAxis, false);
        return;
    }

    // Fixes the axis before its bounds are read, so that auto scaling does not replace the range
    // computed from them.
    m_plot->setAxisAutoScale(m_currentAxis, false);
    // The scale shown now: a live plot may have moved on while the user typed.
    const QwtScaleDiv &div = m_plot->axisScaleDiv(m_currentAxis);
    const double lower = div.lowerBound();
    const double upper = div.upperBound();
    // The new range keeps the middle of the shown one. Half of the width in milliseconds is
    // seconds * 500: with 0 to 60000 shown and 30 seconds chosen, the centre is 30000, the half
    // width 15000 and the result 15000 to 45000.
    const double centre = lower + (upper - lower) * 0.5;
    const double halfWidth = static_cast<double>(seconds) * 500.0;
    m_plot->setAxisScale(m_currentAxis, centre - halfWidth, centre + halfWidth, 0.0);
    replot();
    saveAxisScale(m_currentAxis);
}

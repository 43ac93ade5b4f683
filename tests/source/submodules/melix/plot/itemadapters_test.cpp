// The curve, interval-curve and grid adapters and the linked-axis adapter:
// keys written as the user changes the look, the look restored from them.

#include "plottestsupport.h"

#include <MelixPlot/linkedaxisadapter.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixPlot/melixqwtplotcurveadapter.h>
#include <MelixPlot/melixqwtplotgridadapter.h>
#include <MelixPlot/melixqwtplotintervalcurveadapter.h>

#include <QSignalSpy>

#include <functional>
#include <ostream>

#include <qwt_interval_symbol.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_intervalcurve.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

// Records the names of the signals it receives, in order.
class SignalRecorder : public QObject
{
    Q_OBJECT
public:
    // Filled by record() in the order of emission, so comparing it with an expected list also
    // catches a missing, extra or repeated signal.
    QStringList names;

    // Finds the signals at run time through the meta object, so one recorder serves adapters of
    // different classes. It takes the signals whose names begin with "sig", inherited ones
    // included, as methodCount() and method() cover the base classes too. Change signals such as
    // nameChanged or visibleChanged fall outside the filter.
    void listen(QObject *source)
    {
        const QMetaObject *meta = source->metaObject();
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal && method.name().startsWith("sig"))
                connect(source, method, this, metaObject()->method(metaObject()->indexOfSlot("record()")));
        }
    }

public slots:
    // sender() and senderSignalIndex() have meaning only while a slot runs from a direct
    // connection, so source and recorder must live in the same thread and record() must not be
    // called by hand. The index is looked up in the sender's meta object, not the recorder's.
    void record() { names << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name()); }
};

namespace {

using plottest::IniStore;

// A plot with its adapter on a fresh store; items attach below group "g".
struct ItemFixture : public ::testing::Test
{
    // Declared before the plot, so it is destroyed after it: the plot's adapter is handed
    // store.settings() in SetUp.
    IniStore store{QStringLiteral("itemadapters")};
    std::unique_ptr<MelixPlot> plot = std::make_unique<MelixPlot>(nullptr);

    // Runs before each test body, so item adapters made there find a plot adapter that already has
    // its settings and group.
    void SetUp() override
    {
        plot->plotAdapter()->setSettings(store.settings());
        plot->plotAdapter()->setSettingsGroup(QStringLiteral("g"));
    }

    // The curve is attached before it is returned, since the tests build an adapter from the curve
    // alone and expect the plot's adapter as its parent. The attached curve belongs to the plot,
    // which deletes its items by default.
    QwtPlotCurve *newCurve(const QString &title)
    {
        auto *curve = new QwtPlotCurve(title);
        curve->attach(plot.get());
        return curve;
    }
};

// A round trip: each setter writes its key at once, with no saveSettings() call, then a second
// plot and curve load the file and must look like the first.
TEST_F(ItemFixture, CurveSettersWriteTheirKeysAndAFreshCurveLoadsTheSameLook)
{
    // The title becomes the item's group below "g", so its keys read "Signal\..." in section [g].
    QwtPlotCurve *curve = newCurve(QStringLiteral("Signal"));
    auto *adapter = new MelixQwtPlotCurveAdapter(curve);
    ASSERT_EQ(adapter->parent(), plot->plotAdapter());
    ASSERT_NE(curve->symbol(), nullptr) << "a no-symbol symbol is given at construction";
    EXPECT_EQ(curve->symbol()->style(), QwtSymbol::NoSymbol);

    // Values here differ from Qwt's defaults, so a key that was not written or not loaded shows up
    // as a difference in the fresh curve.
    adapter->setVisible(false);
    adapter->setLineColor(QColor(10, 20, 30));
    adapter->setLineStyle(Qt::DashLine);
    adapter->setLineWidth(2.5);
    adapter->setFillColor(QColor(200, 100, 50));
    adapter->setFillPattern(Qt::Dense4Pattern);
    adapter->setCurveStyle(QwtPlotCurve::Steps);
    adapter->setBaseline(1.5);
    adapter->setSymbolFillColor(QColor(1, 2, 3));
    adapter->setSymbolBorderColor(QColor(4, 5, 6));
    adapter->setSymbolSize(6);
    adapter->setSymbolStyle(QwtSymbol::Diamond);
    adapter->setXAxis(QwtPlot::xTop);
    adapter->setYAxis(QwtPlot::yRight);
    // The new name is stored under the old group, as "Signal\Name=Renamed". That is what lets a
    // later curve, created again with the title "Signal", find its keys and take over the new
    // name.
    adapter->setName(QStringLiteral("Renamed"));

    EXPECT_EQ(curve->symbol()->size(), QSize(6, 6));
    const QString text = store.text();
    EXPECT_TRUE(text.contains(QStringLiteral("[g]"))) << text.toStdString();
    // QSettings writes the first group as the section and later levels joined by a backslash, so
    // g/Signal/Visible is "Signal\Visible" below [g]. Enums are stored as numbers: Steps is 2,
    // Diamond is 2, xTop is 3 and yRight is 1. Pens, brushes and colours are checked by key alone,
    // as their values are serialised by Qt.
    for (const char *key : {"Signal\\Name=Renamed", "Signal\\Visible=false", "Signal\\CurvePen=",
                            "Signal\\FillBrush=", "Signal\\CurveStyle=2", "Signal\\BaseLine=1.5",
                            "Signal\\SymbolFillColor=", "Signal\\SymbolBorderColor=",
                            "Signal\\SymbolSize=6", "Signal\\SymbolStyle=2", "Signal\\xAxis=3",
                            "Signal\\yAxis=1"}) {
        EXPECT_TRUE(text.contains(QLatin1String(key))) << key << "\n" << text.toStdString();
    }

    // A later run: a fresh plot with a fresh curve of the same title.
    std::unique_ptr<QSettings> reopened = store.reopen();
    // Created after the reopened settings, so it is destroyed before them.
    MelixPlot other(nullptr);
    other.plotAdapter()->setSettings(reopened.get());
    other.plotAdapter()->setSettingsGroup(QStringLiteral("g"));
    // The title must be the one the first curve had when its keys were written. With "Renamed"
    // here the load would look in another group.
    auto *fresh = new QwtPlotCurve(QStringLiteral("Signal"));
    fresh->attach(&other);
    auto *freshAdapter = new MelixQwtPlotCurveAdapter(fresh);
    freshAdapter->loadSettings();

    EXPECT_EQ(fresh->title().text(), QStringLiteral("Renamed"));
    EXPECT_FALSE(fresh->isVisible());
    // Compared with the first curve as a whole, then colour and width against fixed numbers, so
    // the test can't pass with both curves equally wrong.
    EXPECT_EQ(fresh->pen(), curve->pen());
    EXPECT_EQ(fresh->pen().color(), QColor(10, 20, 30));
    EXPECT_DOUBLE_EQ(fresh->pen().widthF(), 2.5);
    EXPECT_EQ(fresh->brush(), curve->brush());
    EXPECT_EQ(fresh->style(), QwtPlotCurve::Steps);
    EXPECT_DOUBLE_EQ(fresh->baseline(), 1.5);
    EXPECT_EQ(fresh->symbol()->style(), QwtSymbol::Diamond);
    EXPECT_EQ(fresh->symbol()->brush().color(), QColor(1, 2, 3));
    EXPECT_EQ(fresh->symbol()->pen().color(), QColor(4, 5, 6));
    EXPECT_EQ(fresh->symbol()->size(), QSize(6, 6));
    EXPECT_EQ(fresh->xAxis(), int(QwtPlot::xTop));
    EXPECT_EQ(fresh->yAxis(), int(QwtPlot::yRight));
}

// Colour, style and width share the single key CurvePen, so changing the width has to write the
// other two along with it.
TEST_F(ItemFixture, LineWidthWritesTheWholePenAndNoColourSignal)
{
    QwtPlotCurve *curve = newCurve(QStringLiteral("Signal"));
    curve->setPen(QPen(QColor(Qt::blue), 1.0, Qt::DashDotLine));
    // Uses the constructor with an explicit parent, and a group set by hand. The keys then lie
    // directly below "c", as in c/CurvePen, without the curve's title. Being local, the adapter
    // goes before the fixture's plot and leaves its parent's child list by itself.
    MelixQwtPlotCurveAdapter adapter(curve, plot->plotAdapter());
    adapter.setSettings(store.settings());
    adapter.setSettingsGroup(QStringLiteral("c"));
    QSignalSpy colour(&adapter, &MelixQwtPlotCurveAdapter::curveLineColorChanged);
    // Kept for its address only. Setting another symbol on a Qwt curve deletes the old one, so
    // this pointer must not be dereferenced after the size edit below.
    const QwtSymbol *before = curve->symbol();

    // The pen starts blue, 1.0 wide and dash-dotted. Only the width may move, to 2.5, and the
    // colour signal has to stay silent because the colour is the same.
    adapter.setLineWidth(2.5);
    EXPECT_EQ(colour.count(), 0);
    const QPen stored = store.settings()->value(QStringLiteral("c/CurvePen")).value<QPen>();
    EXPECT_EQ(stored.color(), QColor(Qt::blue));
    EXPECT_EQ(stored.style(), Qt::DashDotLine);
    EXPECT_DOUBLE_EQ(stored.widthF(), 2.5);

    // With false as the second argument the curve and its signal still change but the store does
    // not, so CurvePen keeps blue while the signal carries red.
    adapter.setLineColor(Qt::red, false);
    ASSERT_EQ(colour.count(), 1);
    EXPECT_EQ(colour.at(0).at(0).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(store.settings()->value(QStringLiteral("c/CurvePen")).value<QPen>().color(),
              QColor(Qt::blue)) << "config_save false writes nothing";

    adapter.setSymbolSize(4);
    EXPECT_NE(curve->symbol(), before) << "symbols are replaced, never edited";
}

// Loading must treat an absent key as "leave as it is", not as a default to apply. Otherwise a
// sparse settings file would wipe the look the program gave the item.
TEST_F(ItemFixture, AGroupWithOnlyVisibleFalseHidesAndChangesNothingElse)
{
    // The doubled backslash is C++ escaping. The file holds Signal\Visible, which QSettings reads
    // as Visible in the group g/Signal.
    store.writeText(QStringLiteral("[g]\nSignal\\Visible=false\nBars\\Visible=false\n"));
    QwtPlotCurve *curve = newCurve(QStringLiteral("Signal"));
    // A green pen 3.0 wide and the Sticks style are not Qwt's defaults, so a load that fell back
    // to defaults would be seen.
    curve->setPen(QPen(QColor(Qt::green), 3.0));
    curve->setStyle(QwtPlotCurve::Sticks);
    auto *adapter = new MelixQwtPlotCurveAdapter(curve);
    // Both spies are set up before loadSettings(): one signal is expected for the key that is
    // present, none for the pen key that is absent.
    QSignalSpy visible(adapter, &MelixQwtPlotCurveAdapter::visibleChanged);
    QSignalSpy colour(adapter, &MelixQwtPlotCurveAdapter::curveLineColorChanged);
    adapter->loadSettings();
    EXPECT_FALSE(curve->isVisible());
    ASSERT_EQ(visible.count(), 1);
    EXPECT_FALSE(visible.at(0).at(0).toBool());
    EXPECT_EQ(colour.count(), 0);
    EXPECT_EQ(curve->pen(), QPen(QColor(Qt::green), 3.0));
    EXPECT_EQ(curve->style(), QwtPlotCurve::Sticks);

    // The same rule for the interval curve, whose group "Bars" was written to the same file above.
    auto *bars = new QwtPlotIntervalCurve(QStringLiteral("Bars"));
    bars->attach(plot.get());
    bars->setBrush(QBrush(Qt::yellow));
    auto *barsAdapter = new MelixQwtPlotIntervalCurveAdapter(bars);
    barsAdapter->loadSettings();
    EXPECT_FALSE(bars->isVisible());
    EXPECT_EQ(bars->brush(), QBrush(Qt::yellow));
}

// The same round trip for interval curves, which share the pen, fill, symbol and axis keys with
// plain curves but have their own symbol class.
TEST_F(ItemFixture, IntervalCurveSettersWriteAndAFreshCurveLoadsTheSameLook)
{
    auto *bars = new QwtPlotIntervalCurve(QStringLiteral("Bars"));
    bars->attach(plot.get());
    auto *adapter = new MelixQwtPlotIntervalCurveAdapter(bars);
    ASSERT_NE(bars->symbol(), nullptr);
    EXPECT_EQ(bars->symbol()->style(), QwtIntervalSymbol::NoSymbol);
    adapter->setLineColor(Qt::magenta);
    adapter->setLineWidth(1.5);
    adapter->setFillPattern(Qt::CrossPattern);
    adapter->setSymbolStyle(QwtIntervalSymbol::Bar);
    adapter->setSymbolSize(7);
    adapter->setSymbolBorderColor(Qt::cyan);
    // Axis 1 is QwtPlot::yRight, not the default left axis, so the loaded value can be told from
    // an untouched one.
    adapter->setYAxis(1);
    const QString text = store.text();
    EXPECT_TRUE(text.contains(QLatin1String("Bars\\SymbolSize=7")));
    // QwtIntervalSymbol numbers Bar as 0 and NoSymbol as -1, so a stored 0 means a visible bar and
    // not an absent symbol.
    EXPECT_TRUE(text.contains(QLatin1String("Bars\\SymbolStyle=0")));
    // An interval curve has neither a curve style nor a baseline. The whole file can be searched
    // because this item is the sole writer in the test.
    EXPECT_FALSE(text.contains(QLatin1String("CurveStyle")));
    EXPECT_FALSE(text.contains(QLatin1String("BaseLine")));

    std::unique_ptr<QSettings> reopened = store.reopen();
    MelixPlot other(nullptr);
    other.plotAdapter()->setSettings(reopened.get());
    other.plotAdapter()->setSettingsGroup(QStringLiteral("g"));
    auto *fresh = new QwtPlotIntervalCurve(QStringLiteral("Bars"));
    fresh->attach(&other);
    auto *freshAdapter = new MelixQwtPlotIntervalCurveAdapter(fresh);
    freshAdapter->loadSettings();
    EXPECT_EQ(fresh->pen(), bars->pen());
    EXPECT_EQ(fresh->brush().style(), Qt::CrossPattern);
    EXPECT_EQ(fresh->symbol()->style(), QwtIntervalSymbol::Bar);
    // An interval symbol has a single width where a curve symbol has a QSize, so setSymbolSize(7)
    // ends up in width().
    EXPECT_EQ(fresh->symbol()->width(), 7);
    EXPECT_EQ(fresh->symbol()->pen().color(), QColor(Qt::cyan));
    EXPECT_EQ(fresh->yAxis(), 1);
}

TEST_F(ItemFixture, GridPensPersistAndItsSignalsComeInOrder)
{
    auto *grid = new QwtPlotGrid;
    // The title has to be set before the adapter is used, since it names the group that the second
    // grid, with the same title, loads from.
    grid->setTitle(QStringLiteral("Grid"));
    grid->attach(plot.get());
    auto *adapter = new MelixQwtPlotGridAdapter(grid);
    QSignalSpy nameSpy(adapter, &MelixQwtAdapter::sigName);
    // Setters of the grid adapter change the grid and store the value without emitting, so the spy
    // on sigName must still be empty after the rename. The grid's signals are sent by
    // emitAllSignals() instead.
    adapter->setName(QStringLiteral("Raster"));
    adapter->setVisible(false);
    EXPECT_EQ(nameSpy.count(), 0) << "the grid has no change signals";
    // Each pen gets some of its parts changed. The later comparison of whole pens also covers the
    // parts left alone, such as the major pen's width.
    adapter->setMajorPenColor(Qt::red);
    adapter->setMajorPenStyle(Qt::DashLine);
    adapter->setMinorPenWidth(0.5);
    adapter->setMinorPenColor(Qt::blue);

    std::unique_ptr<QSettings> reopened = store.reopen();
    MelixPlot other(nullptr);
    other.plotAdapter()->setSettings(reopened.get());
    other.plotAdapter()->setSettingsGroup(QStringLiteral("g"));
    auto *fresh = new QwtPlotGrid;
    fresh->setTitle(QStringLiteral("Grid"));
    fresh->attach(&other);
    auto *freshAdapter = new MelixQwtPlotGridAdapter(fresh);
    freshAdapter->loadSettings();
    EXPECT_EQ(fresh->majorPen(), grid->majorPen());
    EXPECT_EQ(fresh->minorPen(), grid->minorPen());
    EXPECT_FALSE(fresh->isVisible());
    EXPECT_EQ(fresh->title().text(), QStringLiteral("Raster"));

    // Made just before emitAllSignals(), so each counts that one call alone.
    QSignalSpy first(adapter, SIGNAL(sigName(QString)));
    QSignalSpy last(adapter, SIGNAL(sigMinorPenColor(QColor)));
    adapter->emitAllSignals();
    EXPECT_EQ(first.count(), 1);
    ASSERT_EQ(last.count(), 1);
    EXPECT_EQ(last.at(0).at(0).value<QColor>(), QColor(Qt::blue));
}

// Compares the full signal sequence for each adapter class. The curve sends 15 signals and the
// interval curve the same without sigCurveStyle and sigBaseline, 13 in all; the grid sends 8. A
// signal added to or moved within emitAllSignals() needs the same change here.
TEST_F(ItemFixture, EmitAllSignalsComesInItsOrder)
{
    QwtPlotCurve *curve = newCurve(QStringLiteral("Signal"));
    auto *bars = new QwtPlotIntervalCurve(QStringLiteral("Bars"));
    bars->attach(plot.get());
    auto *grid = new QwtPlotGrid;
    grid->attach(plot.get());
    const struct
    {
        MelixQwtAdapter *adapter;
        QStringList order;
    } cases[] = {
        {new MelixQwtPlotCurveAdapter(curve),
         {"sigName", "sigVisable", "sigLineStyle", "sigLineWidth", "sigLineColor", "sigCurveStyle",
          "sigBaseline", "sigFillColor", "sigFillPattern", "sigSymbolStyle", "sigSymbolBorderColor",
          "sigSymbolFillColor", "sigSymbolSize", "sigXAxis", "sigYAxis"}},
        {new MelixQwtPlotIntervalCurveAdapter(bars),
         {"sigName", "sigVisable", "sigLineStyle", "sigLineWidth", "sigLineColor", "sigFillColor",
          "sigFillPattern", "sigSymbolStyle", "sigSymbolBorderColor", "sigSymbolFillColor", "sigSymbolSize",
          "sigXAxis", "sigYAxis"}},
        {new MelixQwtPlotGridAdapter(grid),
         {"sigName", "sigVisable", "sigMajorPenStyle", "sigMajorPenWidth", "sigMajorPenColor",
          "sigMinorPenStyle", "sigMinorPenWidth", "sigMinorPenColor"}},
    };
    for (const auto &c : cases) {
        // A new recorder for each case, so names from one adapter don't run into the next list.
        SignalRecorder recorder;
        recorder.listen(c.adapter);
        c.adapter->emitAllSignals();
        EXPECT_EQ(recorder.names, c.order) << c.adapter->metaObject()->className();
    }
}

// The parts of a symbol the adapters edit, read the same way from both kinds.
struct SymbolParts
{
    // Held as a number because the two kinds use different enums. In both, -1 is NoSymbol and 1 is
    // the shape the fixtures start with.
    int style;
    QColor fill;
    QColor border;
    double borderWidth;
    // For an interval symbol both sides hold its width, so setSymbolSize(5) is expected to read as
    // 5x5 for either kind.
    QSize size;

    bool operator==(const SymbolParts &other) const
    {
        return style == other.style && fill == other.fill && border == other.border
               && borderWidth == other.borderWidth && size == other.size;
    }
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of SymbolParts.
// Without it a failed comparison would print raw bytes.
void PrintTo(const SymbolParts &parts, std::ostream *out)
{
    *out << "style " << parts.style << " fill " << parts.fill.name().toStdString() << " border "
         << parts.border.name().toStdString() << "/" << parts.borderWidth << " size " << parts.size.width() << "x"
         << parts.size.height();
}

// One kind of curve with its adapter, seen through the symbol parts.
struct SymbolKind
{
    const char *name;
    // Attaches a new item with a visible symbol to the plot and returns its adapter.
    std::function<MelixQwtCurveAdapterBase *(MelixPlot *)> make;
    // An untyped address, as the symbol classes are unrelated. It serves to test for null and to
    // tell one symbol from another.
    std::function<const void *(MelixQwtCurveAdapterBase *)> symbol;
    // Reads through the symbol pointer, so the item must have a symbol when this is called.
    std::function<SymbolParts(MelixQwtCurveAdapterBase *)> parts;
    std::function<void(MelixQwtCurveAdapterBase *, int)> setStyle;
    // Removes the symbol behind the adapter's back, by calling the item directly.
    std::function<void(MelixQwtCurveAdapterBase *)> dropSymbol;
    // The kind's own symbol style signal, and its argument as a number.
    const char *styleSignal;
    // A QVariant holding one enum type needs the matching value<>() call, so each kind brings its
    // own conversion to int.
    std::function<int(const QVariant &)> styleOf;
};

QList<SymbolKind> symbolKinds()
{
    // These helpers capture nothing and are copied into the callbacks below, so the callbacks stay
    // valid after this function returns.
    const auto curveOf = [](MelixQwtCurveAdapterBase *a) {
        return static_cast<MelixQwtPlotCurveAdapter *>(a)->curve();
    };
    const auto barsOf = [](MelixQwtCurveAdapterBase *a) {
        return static_cast<MelixQwtPlotIntervalCurveAdapter *>(a)->curve();
    };
    return {
        {"curve",
         [](MelixPlot *plot) -> MelixQwtCurveAdapterBase * {
             // The symbol is set before the adapter is built. The adapter supplies a no-symbol
             // symbol to a bare curve but has to keep one that is already there, which the style
             // check in the edit test relies on.
             auto *curve = new QwtPlotCurve(QStringLiteral("Signal"));
             curve->attach(plot);
             // Not square, so that an edit that loses the height shows.
             curve->setSymbol(new QwtSymbol(QwtSymbol::Rect, QBrush(QColor(10, 20, 30)),
                                            QPen(QColor(40, 50, 60), 2.0), QSize(7, 9)));
             return new MelixQwtPlotCurveAdapter(curve);
         },
         [curveOf](MelixQwtCurveAdapterBase *a) -> const void * { return curveOf(a)->symbol(); },
         [curveOf](MelixQwtCurveAdapterBase *a) {
             const QwtSymbol *s = curveOf(a)->symbol();
             return SymbolParts{s->style(), s->brush().color(), s->pen().color(), s->pen().widthF(), s->size()};
         },
         [](MelixQwtCurveAdapterBase *a, int style) {
             static_cast<MelixQwtPlotCurveAdapter *>(a)->setSymbolStyle(static_cast<QwtSymbol::Style>(style));
         },
         [curveOf](MelixQwtCurveAdapterBase *a) { curveOf(a)->setSymbol(nullptr); },
         SIGNAL(sigSymbolStyle(QwtSymbol::Style)),
         [](const QVariant &v) { return static_cast<int>(v.value<QwtSymbol::Style>()); }},
        {"interval curve",
         [](MelixPlot *plot) -> MelixQwtCurveAdapterBase * {
             auto *bars = new QwtPlotIntervalCurve(QStringLiteral("Bars"));
             bars->attach(plot);
             // The same colours and pen width as the curve's symbol, so the two kinds differ only
             // in size: 7x9 there, a width of 7 here.
             auto *symbol = new QwtIntervalSymbol(QwtIntervalSymbol::Box);
             symbol->setBrush(QBrush(QColor(10, 20, 30)));
             symbol->setPen(QPen(QColor(40, 50, 60), 2.0));
             symbol->setWidth(7);
             bars->setSymbol(symbol);
             return new MelixQwtPlotIntervalCurveAdapter(bars);
         },
         [barsOf](MelixQwtCurveAdapterBase *a) -> const void * { return barsOf(a)->symbol(); },
         [barsOf](MelixQwtCurveAdapterBase *a) {
             const QwtIntervalSymbol *s = barsOf(a)->symbol();
             return SymbolParts{s->style(), s->brush().color(), s->pen().color(), s->pen().widthF(),
                                QSize(s->width(), s->width())};
         },
         [](MelixQwtCurveAdapterBase *a, int style) {
             static_cast<MelixQwtPlotIntervalCurveAdapter *>(a)->setSymbolStyle(
                 static_cast<QwtIntervalSymbol::Style>(style));
         },
         [barsOf](MelixQwtCurveAdapterBase *a) { barsOf(a)->setSymbol(nullptr); },
         SIGNAL(sigSymbolStyle(QwtIntervalSymbol::Style)),
         [](const QVariant &v) { return static_cast<int>(v.value<QwtIntervalSymbol::Style>()); }},
    };
}

// A Qwt symbol is held by the item as const, so an edit means building a new one. Each part not
// being edited must be carried over, or changing a colour would reset the size or style.
TEST_F(ItemFixture, EachSymbolEditReplacesTheSymbolAndKeepsTheOtherParts)
{
    for (const SymbolKind &kind : symbolKinds()) {
        SCOPED_TRACE(kind.name);
        MelixQwtCurveAdapterBase *adapter = kind.make(plot.get());
        // Updated along with each edit and not reset in between, so later steps also check that
        // earlier edits survive.
        SymbolParts expected = kind.parts(adapter);
        ASSERT_EQ(expected.style, 1) << "the fixture's symbol is a rectangle or a box";

        // Pairs the adapter call with the same change on the expected parts. For the curve the
        // steps go from style 1, pen width 2 and 7x9 to the new fill, then the new border colour
        // with width 2 kept, then style 0 still at 7x9, and last 5x5. The lambdas capture locals
        // by reference and are called within the same loop pass.
        const struct
        {
            const char *edit;
            std::function<void()> apply;
            std::function<void(SymbolParts &)> change;
        } edits[] = {
            {"fill", [&] { adapter->setSymbolFillColor(QColor(70, 80, 90)); },
             [](SymbolParts &p) { p.fill = QColor(70, 80, 90); }},
            {"border", [&] { adapter->setSymbolBorderColor(QColor(100, 110, 120)); },
             [](SymbolParts &p) { p.border = QColor(100, 110, 120); }},
            {"style", [&] { kind.setStyle(adapter, 0); }, [](SymbolParts &p) { p.style = 0; }},
            {"size", [&] { adapter->setSymbolSize(5); }, [](SymbolParts &p) { p.size = QSize(5, 5); }},
        };
        for (const auto &edit : edits) {
            SCOPED_TRACE(edit.edit);
            // An address test works here because the new symbol exists before the item deletes the
            // old one, so the two can't share an address. The old pointer is compared but never
            // read.
            const void *before = kind.symbol(adapter);
            edit.apply();
            edit.change(expected);
            EXPECT_NE(kind.symbol(adapter), before) << "symbols are replaced, never edited";
            EXPECT_EQ(kind.parts(adapter), expected);
        }
    }
}

// The program may take the symbol away after the adapter was built, so the adapter can't assume
// one exists. It reports and stores an invalid colour, size 0 and style -1 instead.
TEST_F(ItemFixture, ACurveWhoseSymbolWasTakenShowsAndStoresNoSymbolAndAnEditGivesItOne)
{
    for (const SymbolKind &kind : symbolKinds()) {
        SCOPED_TRACE(kind.name);
        MelixQwtCurveAdapterBase *adapter = kind.make(plot.get());
        kind.dropSymbol(adapter);

        QSignalSpy border(adapter, &MelixQwtCurveAdapterBase::sigSymbolBorderColor);
        QSignalSpy size(adapter, &MelixQwtCurveAdapterBase::sigSymbolSize);
        // The style signal's argument type differs by kind, so it is connected by its signature
        // string. A wrong string fails only at run time, hence the isValid() check.
        QSignalSpy style(adapter, kind.styleSignal);
        ASSERT_TRUE(style.isValid());
        adapter->emitAllSignals();
        ASSERT_EQ(border.count(), 1);
        EXPECT_FALSE(border.at(0).at(0).value<QColor>().isValid());
        ASSERT_EQ(size.count(), 1);
        EXPECT_EQ(size.at(0).at(0).toInt(), 0);
        ASSERT_EQ(style.count(), 1);
        EXPECT_EQ(kind.styleOf(style.at(0).at(0)), -1);

        // Stores the whole look at once, unlike the setters, which write their own key. It must
        // cope with the missing symbol just as emitAllSignals() does.
        adapter->saveSettings();
        const QString group = adapter->settingsGroup() + QLatin1Char('/');
        QSettings *stored = store.settings();
        EXPECT_EQ(stored->value(group + QStringLiteral("SymbolSize")).toInt(), 0);
        // The -1 proves that the key was written, since a missing key would read as 0.
        EXPECT_EQ(stored->value(group + QStringLiteral("SymbolStyle")).toInt(), -1);
        EXPECT_FALSE(stored->value(group + QStringLiteral("SymbolFillColor")).value<QColor>().isValid());

        // The edit creates a symbol of size 4 but leaves the style at NoSymbol, so setting a size
        // alone makes nothing appear on the plot.
        adapter->setSymbolSize(4);
        ASSERT_NE(kind.symbol(adapter), nullptr);
        EXPECT_EQ(kind.parts(adapter).style, -1);
        EXPECT_EQ(kind.parts(adapter).size.width(), 4);
    }
}

// The group is named after the side of the y axis: 1 gives "right" and 0 gives "left". The line
// colour and the axis title's colour must move together, both when set and when loaded.
TEST(LinkedAxis, WritesUnderItsSideAndColoursTheAxisTitle)
{
    const struct
    {
        int yAxis;
        const char *group;
    } cases[] = {{1, "right"}, {0, "left"}};
    for (const auto &c : cases) {
        IniStore store(QStringLiteral("linkedaxis"));
        auto plot = std::make_unique<MelixPlot>(nullptr);
        // Set before attaching, to show that recolouring the title keeps its text.
        plot->setAxisTitle(c.yAxis, QStringLiteral("Volts"));
        auto *adapter = new LinkedAxisAdapter(plot->plotAdapter());
        // The settings are passed in directly, as this test gives the plot's adapter none. With no
        // parent group set either, the side name is the top-level section in the file.
        adapter->attachToPlot(plot.get(), QwtPlot::xBottom, c.yAxis, Qt::darkGreen, store.settings());
        EXPECT_FALSE(adapter->visibilityConfigurable());
        EXPECT_EQ(adapter->settingsGroup(), QLatin1String(c.group));
        EXPECT_TRUE(plot->axisEnabled(c.yAxis));
        EXPECT_EQ(plot->axisTitle(c.yAxis).color(), QColor(Qt::darkGreen));

        adapter->setLineColor(Qt::red);
        EXPECT_EQ(plot->axisTitle(c.yAxis).color(), QColor(Qt::red));
        EXPECT_EQ(plot->axisTitle(c.yAxis).text(), QStringLiteral("Volts"));
        EXPECT_TRUE(store.text().contains(QStringLiteral("[%1]").arg(QLatin1String(c.group))))
            << store.text().toStdString();

        // A saved pen wins over the colour given at the next start.
        std::unique_ptr<QSettings> reopened = store.reopen();
        // Declared after the reopened settings and before the adapter, so the adapter goes first,
        // then the plot, then the settings.
        MelixPlot other(nullptr);
        LinkedAxisAdapter again(other.plotAdapter());
        // Dark green is given again, yet red is in the saved pen. The load therefore has to come
        // after the given colour is applied, and it must colour the title too.
        again.attachToPlot(&other, QwtPlot::xBottom, c.yAxis, Qt::darkGreen, reopened.get());
        EXPECT_EQ(again.lineColor(), QColor(Qt::red));
        EXPECT_EQ(other.axisTitle(c.yAxis).color(), QColor(Qt::red));
    }
}

// The grid belongs to the plot, not to one side, so its keys go below the plot's group "p" under
// the grid's own title and not below "left".
TEST(LinkedAxis, AddGridHasTheDefaultPensAndLoadsItsOwnGroup)
{
    IniStore store(QStringLiteral("linkedgrid"));
    MelixPlot plot(nullptr);
    plot.plotAdapter()->setSettings(store.settings());
    plot.plotAdapter()->setSettingsGroup(QStringLiteral("p"));
    LinkedAxisAdapter adapter(plot.plotAdapter());
    adapter.attachToPlot(&plot, QwtPlot::xBottom, QwtPlot::yLeft, Qt::blue, store.settings());
    adapter.addGrid(store.settings());
    // The grid is reached through its adapter, as addGrid() is used here without a result.
    // findChild() searches all levels below the plot's adapter, and this plot has just one grid.
    auto *gridAdapter = plot.plotAdapter()->findChild<MelixQwtPlotGridAdapter *>();
    ASSERT_NE(gridAdapter, nullptr);
    QwtPlotGrid *grid = gridAdapter->grid();
    // The store holds no grid keys yet, so these are the pens given by addGrid() itself.
    EXPECT_EQ(grid->majorPen(), QPen(QColor(0x86, 0x86, 0x86), 0.5, Qt::SolidLine));
    EXPECT_EQ(grid->minorPen(), QPen(QColor(0x55, 0x55, 0x55), 0.5, Qt::DotLine));
    EXPECT_EQ(grid->plot(), &plot);
    EXPECT_EQ(gridAdapter->settingsGroup(), QStringLiteral("p/") + grid->title().text());
}

// Checks the arguments as well as the counts: each signal must come once and carry the curve's
// present value.
TEST_F(ItemFixture, CurveSignalsCarryTheLookInTheirOrder)
{
    QwtPlotCurve *curve = newCurve(QStringLiteral("Signal"));
    curve->setPen(QPen(QColor(Qt::red), 2.0, Qt::DotLine));
    auto *adapter = new MelixQwtPlotCurveAdapter(curve);
    // Changes the symbol without storing it, so the 5 seen later comes from the curve and not from
    // the settings.
    adapter->setSymbolSize(5, false);
    // The position in this list is the index into the spies below: 2 is the line style, 3 the line
    // width and 12 the symbol size. Inserting an entry shifts those numbers.
    const char *signalNames[] = {SIGNAL(sigName(QString)), SIGNAL(sigVisable(bool)),
                             SIGNAL(sigLineStyle(Qt::PenStyle)), SIGNAL(sigLineWidth(double)),
                             SIGNAL(sigLineColor(QColor)), SIGNAL(sigCurveStyle(QwtPlotCurve::CurveStyle)),
                             SIGNAL(sigBaseline(double)), SIGNAL(sigFillColor(QColor)),
                             SIGNAL(sigFillPattern(Qt::BrushStyle)), SIGNAL(sigSymbolStyle(QwtSymbol::Style)),
                             SIGNAL(sigSymbolBorderColor(QColor)), SIGNAL(sigSymbolFillColor(QColor)),
                             SIGNAL(sigSymbolSize(int)), SIGNAL(sigXAxis(int)), SIGNAL(sigYAxis(int))};
    // Held by pointer because a QSignalSpy is a QObject and can't be copied or moved into the
    // vector.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const char *sig : signalNames) {
        spies.push_back(std::make_unique<QSignalSpy>(adapter, sig));
        ASSERT_TRUE(spies.back()->isValid()) << sig;
    }
    // emitAllSignals() repeats the present look for listeners of the sig... signals. Nothing has
    // changed, so nameChanged must stay silent.
    QSignalSpy noName(adapter, &MelixQwtPlotCurveAdapter::nameChanged);
    adapter->emitAllSignals();
    for (auto &spy : spies)
        EXPECT_EQ(spy->count(), 1) << spy->signal().constData();
    EXPECT_EQ(noName.count(), 0);
    EXPECT_EQ(spies[2]->at(0).at(0).value<Qt::PenStyle>(), Qt::DotLine);
    EXPECT_DOUBLE_EQ(spies[3]->at(0).at(0).toDouble(), 2.0);
    EXPECT_EQ(spies[12]->at(0).at(0).toInt(), 5);
}

} // namespace

#include "itemadapters_test.moc"

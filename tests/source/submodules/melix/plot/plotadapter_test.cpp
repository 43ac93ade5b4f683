/*
 * Drives a plot and its adapter from outside and checks the results on the Qwt canvas, in the ini
 * text and in the exported files. The persistence tests bind a settings store, and where needed a
 * group, apply or load a look, then read back the plot or the store. The menu and export tests
 * send mouse events to the canvas. The menu runs inside the release event, so whatever is to
 * answer a popup or dialog has to be armed before the click is sent. Tests that count redraws or
 * signals take a baseline first or attach a spy just before the action.
 */
#include "plottestsupport.h"

#include "MelixPlot/melixplot.h"
#include "MelixPlot/melixqwtlinearscaleengine.h"
#include "MelixPlot/melixqwtplotadapter.h"

#include "testpeer/unwritablefiles.h"

#include <QColor>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_text.h>

#include <gtest/gtest.h>

#include <cerrno>

using namespace plottest;

namespace {

// A plot that counts its redraws.
class CountingPlot : public MelixPlot
{
public:
    // Counts and then forwards, so the plot still draws as usual. The count rises for any caller
    // that goes through the virtual method, be it the adapter or Qwt itself.
    void replot() override
    {
        ++replots;
        MelixPlot::replot();
    }
    // Setup may already have caused redraws, so tests that need an exact number compare against a
    // value noted just before the action.
    int replots = 0;
};

// Gives null when the canvas is not a QwtPlotCanvas. The callers dereference the result unchecked,
// so use it on plots that have the standard canvas.
QwtPlotCanvas *canvasOf(QwtPlot &plot)
{
    return qobject_cast<QwtPlotCanvas *>(plot.canvas());
}

// Sets every part of the look through the adapter's setters.
void setLook(MelixQwtPlotAdapter *adapter)
{
    // The values here and in expectLook are a pair: a change to one has to be made in the other as
    // well. EmitAllSignalsReportsTheLookInItsOrder repeats them too.
    adapter->setBackgroundColor(QColor(10, 20, 30));
    adapter->setBorderLineWidth(3);
    adapter->setBorderLineRadius(4.5);
    adapter->setTitle(QStringLiteral("Signal"));
    adapter->setTitleEnabled(true);
    // Each axis is flipped from its starting state, which is bottom and left on, top and right
    // off. A setter without effect would therefore show in expectLook.
    adapter->setAxisXBottomEnabled(false);
    adapter->setAxisXTopEnabled(true);
    adapter->setAxisYLeftEnabled(false);
    adapter->setAxisYRightEnabled(true);
}

// Reads the plot and its canvas rather than the adapter's getters, so a value that the adapter
// merely remembers without applying it fails here.
void expectLook(MelixPlot &plot)
{
    EXPECT_EQ(plot.canvasBackground().color(), QColor(10, 20, 30));
    // A brush can hold the right colour and still paint nothing if its style is wrong, so the
    // style is checked separately.
    EXPECT_EQ(plot.canvasBackground().style(), Qt::SolidPattern);
    EXPECT_EQ(canvasOf(plot)->lineWidth(), 3);
    EXPECT_DOUBLE_EQ(canvasOf(plot)->borderRadius(), 4.5);
    EXPECT_EQ(plot.title().text(), QStringLiteral("Signal"));
    EXPECT_FALSE(plot.axisEnabled(QwtPlot::xBottom));
    EXPECT_TRUE(plot.axisEnabled(QwtPlot::xTop));
    EXPECT_FALSE(plot.axisEnabled(QwtPlot::yLeft));
    EXPECT_TRUE(plot.axisEnabled(QwtPlot::yRight));
}

TEST(PlotAdapter, StartsWithItsDocumentedState)
{
    MelixPlot plot;
    MelixQwtPlotAdapter *adapter = plot.plotAdapter();
    // Stops the test on null, because everything below goes through this pointer.
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->parent(), &plot);
    EXPECT_EQ(adapter->plot(), &plot);
    EXPECT_EQ(adapter->plotItem(), nullptr);
    EXPECT_EQ(adapter->name(), QStringLiteral("Plot"));
    EXPECT_TRUE(adapter->isVisible());
    EXPECT_FALSE(adapter->visibilityConfigurable());
    EXPECT_FALSE(adapter->nameEditable());
    // This default is what keeps the "Scale" keys out of the ini text in the persistence tests.
    EXPECT_TRUE(adapter->axisScaleSettingsIgnored());
    EXPECT_FALSE(adapter->titleEnabled());
    EXPECT_EQ(adapter->settings(), nullptr);
    EXPECT_TRUE(adapter->settingsGroup().isEmpty());

    // Both y axes carry the toolkit's linear engine in plain mode.
    for (int axis : {QwtPlot::yLeft, QwtPlot::yRight}) {
        auto *engine = dynamic_cast<MelixQwtLinearScaleEngine *>(plot.axisScaleEngine(axis));
        // The cast yields null for any other engine type, and the next line dereferences it, so a
        // wrong engine has to end the test here.
        ASSERT_NE(engine, nullptr) << axis;
        EXPECT_EQ(engine->mode(), 0);
    }
    // The bottom axis is the counterexample: its engine is of another type, so the cast must give
    // null.
    EXPECT_EQ(dynamic_cast<MelixQwtLinearScaleEngine *>(plot.axisScaleEngine(QwtPlot::xBottom)),
              nullptr);
}

TEST(PlotAdapter, TakesThePlotTitleAsItsGroup)
{
    // The title is set before the adapter is built, since the adapter picks its group up from it
    // with no further call. A plot without a title leaves the group empty, as the previous test
    // shows.
    QwtPlot plot(QwtText(QStringLiteral("Bode")));
    MelixQwtPlotAdapter adapter(&plot);
    EXPECT_EQ(adapter.settingsGroup(), QStringLiteral("Bode"));
    adapter.setParent(nullptr);
}

TEST(PlotCursor, IsTheWhiteCrossHairWithItsHotSpotInTheMiddle)
{
    MelixPlot plot;
    const QCursor cursor = plot.canvas()->cursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    // With 25 pixels numbered 0 to 24, index 12 is the exact middle in both directions.
    EXPECT_EQ(cursor.hotSpot(), QPoint(12, 12));
    // A fixed 32-bit format with plain alpha lets the pixels be compared exactly with the qRgba
    // values below.
    const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(25, 25));

    const QRgb white = qRgba(255, 255, 255, 255);
    const QRgb black = qRgba(0, 0, 0, 255);
    // QImage::pixel takes x before y, so the lambda swaps its arguments to let the checks read as
    // row, column.
    const auto at = [&](int row, int column) { return image.pixel(column, row); };
    const auto transparent = [&](int row, int column) { return qAlpha(at(row, column)) == 0; };

    // Each arm is seven pixels long. 24 - i mirrors the index about the centre: 4 becomes 20 and
    // 10 becomes 14, which leaves 11 to 13 free for the clear middle.
    for (int i = 4; i <= 10; ++i) {
        EXPECT_EQ(at(12, i), white) << "left arm " << i;
        EXPECT_EQ(at(12, 24 - i), white) << "right arm " << i;
        EXPECT_EQ(at(i, 12), white) << "upper arm " << i;
        EXPECT_EQ(at(24 - i, 12), white) << "lower arm " << i;
        // The outline along both sides of the arms.
        EXPECT_EQ(at(11, i), black);
        EXPECT_EQ(at(13, i), black);
        EXPECT_EQ(at(i, 11), black);
        EXPECT_EQ(at(i, 13), black);
    }
    // The outline closes the arm ends.
    EXPECT_EQ(at(12, 3), black);
    // The far ends mirror the near ones: 24 - 3 = 21.
    EXPECT_EQ(at(12, 21), black);
    EXPECT_EQ(at(3, 12), black);
    EXPECT_EQ(at(21, 12), black);
    // The 3 x 3 pixels around the centre stay clear.
    for (int row = 11; row <= 13; ++row) {
        for (int column = 11; column <= 13; ++column)
            EXPECT_TRUE(transparent(row, column)) << row << "," << column;
    }
    // So does everything away from the cross.
    EXPECT_TRUE(transparent(0, 0));
    // Lies on the row of the horizontal arm but outside its end at column 3, so the arm must not
    // run on to the edge. The next check does the same for the upper arm.
    EXPECT_TRUE(transparent(12, 1));
    EXPECT_TRUE(transparent(2, 12));
    EXPECT_TRUE(transparent(5, 5));
    EXPECT_TRUE(transparent(24, 24));
}

TEST(PlotPersistence, SettersWriteTheirKeysAndANewPlotLoadsTheSameLook)
{
    IniStore store(QStringLiteral("look"));
    {
        MelixPlot plot;
        MelixQwtPlotAdapter *adapter = plot.plotAdapter();
        // Store and group have to be in place before setLook, because the setters write their keys
        // at once, under the group set at that moment.
        adapter->setSettings(store.settings());
        adapter->setSettingsGroup(QStringLiteral("Monitor"));
        setLook(adapter);
        expectLook(plot);
    }

    // The plot is gone by now and saveSettings was not called, so every key found here was written
    // by a setter.
    const QString text = store.text();
    EXPECT_TRUE(text.contains(QStringLiteral("[Monitor]"))) << text.toStdString();
    // QSettings writes a slash inside a key as a backslash in ini text. Under the group "Monitor",
    // the key "Appearance/BorderLineWidth" becomes the line "Appearance\BorderLineWidth=3" in the
    // section [Monitor].
    for (const char *line : {"Appearance\\BorderLineWidth=3", "Appearance\\BorderRadius=4.5",
                             "Name=Signal", "Title\\Enabled=true", "Axis\\XBottom=false",
                             "Axis\\XTop=true", "Axis\\YLeft=false", "Axis\\YRight=true"}) {
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
    }
    // QSettings has no plain text form for a colour and stores it as a serialised variant, so the
    // test checks the start of the entry and leaves the bytes to the round trip below.
    EXPECT_TRUE(text.contains(QStringLiteral("Appearance\\BackgroundColor=@Variant(")))
        << text.toStdString();
    // No setter writes "Visible", and the scale keys are ignored by default.
    EXPECT_FALSE(text.contains(QStringLiteral("Visible")));
    EXPECT_FALSE(text.contains(QStringLiteral("Scale")));

    // A later run: a fresh store over the same file.
    std::unique_ptr<QSettings> reopened = store.reopen();
    MelixPlot loaded;
    loaded.plotAdapter()->setSettings(reopened.get());
    // The group must match the one used for writing, or the keys would be looked up in another
    // section and the new plot would keep its defaults.
    loaded.plotAdapter()->setSettingsGroup(QStringLiteral("Monitor"));
    loaded.plotAdapter()->loadSettings();
    expectLook(loaded);
    EXPECT_TRUE(loaded.plotAdapter()->titleEnabled());
    EXPECT_EQ(loaded.plotAdapter()->title(), QStringLiteral("Signal"));
}

TEST(PlotPersistence, LoadingWritesNothing)
{
    IniStore store(QStringLiteral("loadonly"));
    {
        MelixPlot plot;
        plot.plotAdapter()->setSettings(store.settings());
        setLook(plot.plotAdapter());
    }
    // QSettings may hold changes in memory for a while. Syncing puts them in the file before the
    // loader's store is opened over it.
    store.settings()->sync();

    std::unique_ptr<QSettings> loaderStore = store.reopen();
    CountingPlot loaded;
    loaded.plotAdapter()->setSettings(loaderStore.get());
    loaded.plotAdapter()->loadSettings();
    EXPECT_GT(loaded.replots, 0) << "each loaded key is followed by a replot";

    // The file changes behind the loader's back; had loading written any
    // key, syncing the loader's store would write it back over the change.
    {
        // The block ends this store before the loader syncs, and a QSettings object writes its
        // pending changes when it is destroyed.
        std::unique_ptr<QSettings> other = store.reopen();
        other->setValue(QStringLiteral("Name"), QStringLiteral("Changed"));
        other->setValue(QStringLiteral("Axis/XTop"), false);
        other->setValue(QStringLiteral("Appearance/BorderLineWidth"), 9);
    }
    // A sync merges the store's own pending changes into the file. With none pending, the three
    // changed values must come through as they are.
    loaderStore->sync();
    std::unique_ptr<QSettings> check = store.reopen();
    EXPECT_EQ(check->value(QStringLiteral("Name")).toString(), QStringLiteral("Changed"));
    EXPECT_EQ(check->value(QStringLiteral("Axis/XTop")).toString(), QStringLiteral("false"));
    EXPECT_EQ(check->value(QStringLiteral("Appearance/BorderLineWidth")).toInt(), 9);
}

TEST(PlotPersistence, SaveSettingsWritesEveryKeyButTheScaleKeys)
{
    IniStore store(QStringLiteral("save"));
    MelixPlot plot;
    plot.plotAdapter()->setSettings(store.settings());
    plot.plotAdapter()->setSettingsGroup(QStringLiteral("Trace"));
    // Shows that saveSettings itself leaves the scale keys out: they stay absent below even though
    // the adapter is no longer told to ignore them.
    plot.plotAdapter()->setAxisScaleSettingsIgnored(false);
    // Applied without being written ...
    plot.plotAdapter()->setTitle(QStringLiteral("Trace"), false);
    // The second argument decides about writing: false changes the plot and leaves the store
    // alone, which the empty text on the next line confirms.
    plot.plotAdapter()->setBorderLineWidth(2, false);
    EXPECT_TRUE(store.text().isEmpty());
    // ... until the whole look is saved.
    plot.plotAdapter()->saveSettings();
    const QString text = store.text();
    // Since the text starts with this section, no key can have landed in a section ahead of it.
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Trace]\n"))) << text.toStdString();
    for (const char *line : {"Visible=true", "Appearance\\BorderLineWidth=2", "Name=Trace",
                             "Title\\Enabled=false", "Axis\\XBottom=true", "Axis\\XTop=false",
                             "Axis\\YLeft=true", "Axis\\YRight=false"}) {
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
    }
    // The test sets neither radius nor colour, so it asks for the keys and leaves their default
    // values open.
    EXPECT_TRUE(text.contains(QStringLiteral("Appearance\\BorderRadius=")));
    EXPECT_TRUE(text.contains(QStringLiteral("Appearance\\BackgroundColor=")));
    EXPECT_FALSE(text.contains(QStringLiteral("Scale")));
}

TEST(PlotPersistence, SettersApplyAndReplotButEmitNoSignal)
{
    CountingPlot plot;
    MelixQwtPlotAdapter *adapter = plot.plotAdapter();
    QSignalSpy color(adapter, &MelixQwtPlotAdapter::sigBackgroundColor);
    QSignalSpy title(adapter, &MelixQwtPlotAdapter::sigTitle);
    const int before = plot.replots;
    adapter->setBackgroundColor(Qt::red);
    adapter->setTitle(QStringLiteral("x"));
    // One redraw for each of the two setters, so a setter that redraws twice would fail as well.
    EXPECT_EQ(plot.replots, before + 2);
    // The setters stay silent. The signals are sent by emitAllSignals, which
    // EmitAllSignalsReportsTheLookInItsOrder covers.
    EXPECT_EQ(color.count(), 0);
    EXPECT_EQ(title.count(), 0);

    // Without auto replot the setters only apply.
    adapter->setAutoReplot(false);
    adapter->setBackgroundColor(Qt::blue);
    EXPECT_EQ(plot.replots, before + 2);
    EXPECT_EQ(plot.canvasBackground().color(), QColor(Qt::blue));
}

// One ini text and the title the plot must show, first after loading and then after the title is
// switched on.
struct TitleCase
{
    // Becomes part of the store's name and of the test's name. GoogleTest accepts only letters,
    // digits and underscores there, and each name must be unique in the suite.
    const char *name;
    // Complete ini text with its section header. QSettings reads keys that have no group from
    // [General].
    const char *file;
    const char *shownAfterLoad;
    const char *shownAfterEnabling;
};

class TitleLoading : public ::testing::TestWithParam<TitleCase>
{
};

TEST_P(TitleLoading, ShowsTheNameOnlyWhenTheTitleIsEnabled)
{
    IniStore store(QStringLiteral("title-%1").arg(QLatin1String(GetParam().name)));
    store.writeText(QString::fromLatin1(GetParam().file));
    MelixPlot plot;
    plot.plotAdapter()->setSettings(store.settings());
    plot.plotAdapter()->loadSettings();
    EXPECT_EQ(plot.title().text(), QLatin1String(GetParam().shownAfterLoad));
    // Switches the title on without writing. For "Name=Hello" with the title disabled, the plot
    // goes from an empty title to "Hello", so loading must have kept the name while it was hidden.
    plot.plotAdapter()->setTitleEnabled(true, false);
    EXPECT_EQ(plot.title().text(), QLatin1String(GetParam().shownAfterEnabling));
}

INSTANTIATE_TEST_SUITE_P(
    Files, TitleLoading,
    ::testing::Values(TitleCase{"disabled", "[General]\nName=Hello\n", "", "Hello"},
                      TitleCase{"explicitlydisabled", "[General]\nName=Hello\nTitle\\Enabled=false\n",
                                "", "Hello"},
                      TitleCase{"enabled", "[General]\nName=Hello\nTitle\\Enabled=true\n", "Hello",
                                "Hello"},
                      TitleCase{"emptyenabled", "[General]\nName=\nTitle\\Enabled=true\n", "   ",
                                "   "}),
    [](const ::testing::TestParamInfo<TitleCase> &info) { return info.param.name; });

TEST(PlotTitle, EnabledEmptyTitleShowsThreeBlanksDisabledShowsNothing)
{
    MelixPlot plot;
    MelixQwtPlotAdapter *adapter = plot.plotAdapter();
    // No title text has been set yet, so enabling alone must bring up the placeholder blanks.
    adapter->setTitleEnabled(true);
    EXPECT_EQ(plot.title().text(), QStringLiteral("   "));
    adapter->setTitle(QStringLiteral("Lock"));
    EXPECT_EQ(plot.title().text(), QStringLiteral("Lock"));
    // Clearing an enabled title goes back to the three blanks rather than to an empty title.
    adapter->setTitle(QString());
    EXPECT_EQ(plot.title().text(), QStringLiteral("   "));
    adapter->setTitle(QStringLiteral("Lock"));
    adapter->setTitleEnabled(false);
    EXPECT_EQ(plot.title().text(), QString());
    // The adapter's title and the title shown on the plot are separate: hiding empties the plot's
    // and keeps the adapter's, ready for enabling it again.
    EXPECT_EQ(adapter->title(), QStringLiteral("Lock"));
}

TEST(PlotPersistence, BadValuesChangeNothingAndABadColourGivesBlack)
{
    IniStore store(QStringLiteral("bad"));
    // Without a settings group the first part of a key is itself the section, so
    // "Appearance/BorderLineWidth" stands under [Appearance] and needs no backslash.
    store.writeText(QStringLiteral("[Appearance]\nBackgroundColor=notacolour\n"
                                   "BorderLineWidth=wide\nBorderRadius=round\n"
                                   "[Axis]\nXBottom=maybe\n"));
    MelixPlot plot;
    // Width and radius get known values before loading, so that text which is no number can be
    // seen to leave them at 2 and 1.5.
    canvasOf(plot)->setLineWidth(2);
    canvasOf(plot)->setBorderRadius(1.5);
    plot.plotAdapter()->setSettings(store.settings());
    plot.plotAdapter()->loadSettings();
    EXPECT_EQ(plot.canvasBackground().color(), QColor(Qt::black));
    EXPECT_EQ(canvasOf(plot)->lineWidth(), 2);
    EXPECT_DOUBLE_EQ(canvasOf(plot)->borderRadius(), 1.5);
    EXPECT_TRUE(plot.axisEnabled(QwtPlot::xBottom));
}

TEST(PlotPersistence, WithoutAStoreNothingIsReadOrWritten)
{
    MelixPlot plot;
    MelixQwtPlotAdapter *adapter = plot.plotAdapter();
    QVariant value(42);
    // A false result tells the caller that there was nothing to read.
    EXPECT_FALSE(adapter->readValue(QStringLiteral("Name"), value));
    adapter->writeValue(QStringLiteral("Name"), QStringLiteral("x"));
    adapter->setTitle(QStringLiteral("kept"));
    // With nothing to read, loading must keep the title set before it and not fall back to a
    // default.
    adapter->loadSettings();
    EXPECT_EQ(adapter->title(), QStringLiteral("kept"));
}

TEST(PlotAdapterSignals, EmitAllSignalsReportsTheLookInItsOrder)
{
    MelixPlot plot;
    MelixQwtPlotAdapter *adapter = plot.plotAdapter();
    setLook(adapter);

    QStringList order;
    QVariantList values;
    // Builds one slot per signal. The generic parameter lets the same recorder take strings,
    // numbers, flags and colours. The name is captured by value because the parameter ends with
    // this call, while the two lists are shared by reference and must outlive the connections'
    // use.
    const auto record = [&](const char *name) {
        return [&order, &values, name](auto value) {
            order.append(QLatin1String(name));
            values.append(QVariant::fromValue(value));
        };
    };
    QObject::connect(adapter, &MelixQwtAdapter::sigName, record("sigName"));
    QObject::connect(adapter, &MelixQwtAdapter::sigVisable, record("sigVisable"));
    QObject::connect(adapter, &MelixQwtPlotAdapter::sigBackgroundColor, record("sigBackgroundColor"));
    QObject::connect(adapter, &MelixQwtPlotAdapter::sigBorderLineWidth, record("sigBorderLineWidth"));
    QObject::connect(adapter, &MelixQwtPlotAdapter::sigBorderLineRadius, record("sigBorderLineRadius"));
    QObject::connect(adapter, &MelixQwtPlotAdapter::sigTitle, record("sigTitle"));
    QObject::connect(adapter, &MelixQwtPlotAdapter::sigTitleEnabled, record("sigTitleEnabled"));
    QObject::connect(adapter, &MelixQwtPlotAdapter::sigAxisXBottomEnabled, record("sigAxisXBottomEnabled"));
    QObject::connect(adapter, &MelixQwtPlotAdapter::sigAxisXTopEnabled, record("sigAxisXTopEnabled"));
    QObject::connect(adapter, &MelixQwtPlotAdapter::sigAxisYLeftEnabled, record("sigAxisYLeftEnabled"));
    QObject::connect(adapter, &MelixQwtPlotAdapter::sigAxisYRightEnabled, record("sigAxisYRightEnabled"));

    adapter->emitAllSignals();

    EXPECT_EQ(order, (QStringList{"sigName", "sigVisable", "sigBackgroundColor",
                                  "sigBorderLineWidth", "sigBorderLineRadius", "sigTitle",
                                  "sigTitleEnabled", "sigAxisXBottomEnabled", "sigAxisXTopEnabled",
                                  "sigAxisYLeftEnabled", "sigAxisYRightEnabled"}));
    // Stops here on a wrong count, as the checks below index up to 10.
    ASSERT_EQ(values.size(), 11);
    // The adapter's name stays "Plot" even after setTitle("Signal"); the title arrives separately
    // in values[5].
    EXPECT_EQ(values[0].toString(), QStringLiteral("Plot"));
    EXPECT_EQ(values[1].toBool(), true);
    EXPECT_EQ(values[2].value<QColor>(), QColor(10, 20, 30));
    EXPECT_EQ(values[3].toInt(), 3);
    EXPECT_DOUBLE_EQ(values[4].toDouble(), 4.5);
    EXPECT_EQ(values[5].toString(), QStringLiteral("Signal"));
    EXPECT_EQ(values[6].toBool(), true);
    EXPECT_EQ(values[7].toBool(), false);
    EXPECT_EQ(values[8].toBool(), true);
    EXPECT_EQ(values[9].toBool(), false);
    EXPECT_EQ(values[10].toBool(), true);
}

// A minimal item adapter: what the adapters of curves and grids share.
class ItemAdapter : public MelixQwtAdapter
{
public:
    explicit ItemAdapter(QwtPlotItem *item)
        : m_item(item)
    {
    }
    QwtPlotItem *plotItem() const override { return m_item; }
    // The load, save and set overrides do nothing, so what the tests observe of attaching, writing
    // values and redrawing comes from the base class.
    void loadSettings() override {}
    void saveSettings() override {}
    // The item's title becomes the last part of the settings group when the adapter attaches.
    QString name() const override { return m_item->title().text(); }
    bool loadName() override { return true; }
    void saveName() override {}
    bool isVisible() const override { return m_item->isVisible(); }
    bool loadVisible() override { return true; }
    void saveVisible() override {}
    void setName(const QString &, bool) override {}
    void setVisible(bool, bool) override {}
    void emitAllSignals() override {}

private:
    // Not owned: the adapter does not delete the item, and name() and isVisible() need it to be
    // alive.
    QwtPlotItem *m_item;
};

// The expected group is the plot's group, a slash and the curve's title: "g" and "Signal" give
// "g/Signal". An empty plot group gives "Signal" alone, with no leading slash.
struct AttachCase
{
    const char *plotGroup;
    const char *expectedGroup;
};

class AttachToPlotAdapter : public ::testing::TestWithParam<AttachCase>
{
};

TEST_P(AttachToPlotAdapter, TakesTheStoreAndAGroupBelowThePlots)
{
    IniStore store(QStringLiteral("attach"));
    MelixPlot plot;
    plot.plotAdapter()->setSettings(store.settings());
    plot.plotAdapter()->setSettingsGroup(QLatin1String(GetParam().plotGroup));
    // On the heap because a QwtPlot by default deletes the items attached to it when it is
    // destroyed.
    auto *curve = new QwtPlotCurve(QStringLiteral("Signal"));
    curve->attach(&plot);

    // Also on the heap: once attached, it is a QObject child of the plot's adapter and is deleted
    // along with it.
    auto *adapter = new ItemAdapter(curve);
    ASSERT_TRUE(adapter->attachToPlotAdapter());
    EXPECT_EQ(adapter->parent(), plot.plotAdapter());
    EXPECT_EQ(adapter->settings(), store.settings());
    EXPECT_EQ(adapter->settingsGroup(), QLatin1String(GetParam().expectedGroup));

    // The group was taken once.
    plot.plotAdapter()->setSettingsGroup(QStringLiteral("other"));
    // The adapter holds its own copy of the group, so renaming the plot's group later does not
    // move the keys of items already attached.
    EXPECT_EQ(adapter->settingsGroup(), QLatin1String(GetParam().expectedGroup));

    // Its writes land in that group of the plot's store.
    adapter->writeValue(QStringLiteral("Visible"), false);
    EXPECT_TRUE(store.settings()->contains(QLatin1String(GetParam().expectedGroup)
                                           + QStringLiteral("/Visible")));
}

INSTANTIATE_TEST_SUITE_P(Groups, AttachToPlotAdapter,
                         ::testing::Values(AttachCase{"g", "g/Signal"}, AttachCase{"", "Signal"}));

TEST(AttachToPlotAdapterFailures, NeedsAnAttachedItemAndAPlotAdapter)
{
    // Belongs to no plot, so there is no adapter to be found through it.
    QwtPlotCurve loose(QStringLiteral("loose"));
    ItemAdapter looseAdapter(&loose);
    EXPECT_FALSE(looseAdapter.attachToPlotAdapter());

    // A plain QwtPlot brings no adapter of its own, unlike MelixPlot, so the curve is attached and
    // the call must still fail.
    QwtPlot plain;
    auto *curve = new QwtPlotCurve(QStringLiteral("c"));
    curve->attach(&plain);
    ItemAdapter plainAdapter(curve);
    EXPECT_FALSE(plainAdapter.attachToPlotAdapter());
    // A failed call leaves the adapter without a parent. It lives on the stack here, so nothing
    // else may come to own it.
    EXPECT_EQ(plainAdapter.parent(), nullptr);
}

TEST(ItemAdapterReplot, RedrawsTheItemsPlotOnlyWhenAttachedAndAutoReplotIsSet)
{
    CountingPlot plot;
    auto *curve = new QwtPlotCurve(QStringLiteral("c"));
    ItemAdapter adapter(curve);
    EXPECT_TRUE(adapter.visibilityConfigurable());
    EXPECT_FALSE(adapter.nameEditable());
    adapter.replot();  // not attached: nothing to redraw
    curve->attach(&plot);
    // Taken after attaching, so that a redraw caused by attach itself is not counted.
    const int before = plot.replots;
    adapter.replot();
    EXPECT_EQ(plot.replots, before + 1);
    adapter.setAutoReplot(false);
    adapter.replot();
    EXPECT_EQ(plot.replots, before + 1);
}

class CanvasMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The size keeps all click points inside the canvas. The position away from the screen's
        // origin is meant to keep global and local coordinates apart.
        plot.resize(400, 300);
        plot.move(50, 60);
        plot.show();
        // The tests send real mouse events and map positions to the screen, so the window must be
        // up first. A fatal failure in SetUp skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
        canvas = plot.canvas();
    }

    MelixPlot plot;
    QWidget *canvas = nullptr;
};

TEST_F(CanvasMenu, RightClickOpensTheMenuAtTheClickPosition)
{
    QStringList texts;
    QPoint shownAt;
    // Has to exist before the click. The release does not return while the menu is open, so the
    // callback reads what it needs and then closes the menu.
    PopupWatcher watcher([&](QMenu *menu) {
        texts = menuTexts(menu);
        shownAt = menu->pos();
        menu->close();
    });
    const QPoint click(30, 40);
    sendMouse(canvas, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, click);
    sendMouse(canvas, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, click);
    ASSERT_TRUE(watcher.done());
    EXPECT_EQ(texts, (QStringList{"Plot configuration", "Export as Image"}));
    // The menu's position is in screen coordinates, so the click is mapped from the canvas before
    // comparing.
    EXPECT_EQ(shownAt, canvas->mapToGlobal(click));
}

TEST_F(CanvasMenu, RightDragOpensNoMenu)
{
    PopupWatcher watcher([](QMenu *menu) { menu->close(); });
    sendMouse(canvas, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(30, 40));
    // Moves 30 pixels each way with the right button held, which makes the gesture a drag and not
    // a click.
    sendMouse(canvas, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, QPoint(60, 70));
    sendMouse(canvas, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(60, 70));
    // The menu would have run inside the release.
    EXPECT_FALSE(watcher.done());

    // The next right click without movement opens it again.
    sendMouse(canvas, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(10, 10));
    // The watcher is still armed from before the drag, so its changing to done is due to this
    // click. It also shows that the drag is forgotten at the next press.
    sendMouse(canvas, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(10, 10));
    EXPECT_TRUE(watcher.done());
}

TEST_F(CanvasMenu, EveryPressStartsAZoomOrPan)
{
    QSignalSpy started(plot.plotAdapter(), &MelixQwtPlotAdapter::zoomPanStarted);
    PopupWatcher watcher([](QMenu *menu) { menu->close(); });
    sendMouse(canvas, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
    sendMouse(canvas, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(5, 5));
    sendMouse(canvas, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, QPoint(5, 5));
    sendMouse(canvas, QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, QPoint(5, 5));
    EXPECT_FALSE(watcher.done()) << "only the right button opens the menu";
    sendMouse(canvas, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(5, 5));
    // One signal for each of the three presses. Counting before the last release shows that the
    // right button's signal belongs to the press and not to the menu.
    EXPECT_EQ(started.count(), 3);
    // This release opens the menu, and the watcher closes it, so the event returns.
    sendMouse(canvas, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(5, 5));
}

TEST(CanvasMenuSetup, FlagsLeaveOutEntriesAndOwnersMayAddTheirOwn)
{
    QwtPlot plot;
    auto *adapter = new MelixQwtPlotAdapter(&plot);
    // The flags name the entries to leave out: 3 drops both standard ones, while the 1 used
    // further down drops only "Plot configuration".
    adapter->setupContextMenu(3);
    auto *own = new QAction(QStringLiteral("Own entry"));
    EXPECT_TRUE(adapter->addContextMenuAction(own, true));
    // The action gets an owner as soon as it is added, before any menu exists, and that owner is
    // not the adapter. Once the menu is open, the action is a child of the menu.
    QObject *owner = own->parent();
    ASSERT_NE(owner, nullptr);
    EXPECT_NE(owner, adapter);

    plot.resize(300, 200);
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    QStringList texts;
    PopupWatcher watcher([&](QMenu *menu) {
        texts = menuTexts(menu);
        EXPECT_EQ(own->parent(), menu);
        menu->close();
    });
    sendMouse(plot.canvas(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(5, 5));
    sendMouse(plot.canvas(), QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(5, 5));
    ASSERT_TRUE(watcher.done());
    EXPECT_EQ(texts, QStringList{"Own entry"});

    // Flag 1 alone keeps "Export as Image"; calling again appends entries.
    adapter->setupContextMenu(1);
    PopupWatcher again([&](QMenu *menu) {
        texts = menuTexts(menu);
        menu->close();
    });
    sendMouse(plot.canvas(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(5, 5));
    sendMouse(plot.canvas(), QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(5, 5));
    ASSERT_TRUE(again.done());
    // The own entry comes first because it was added before the second setup, which appends to the
    // list and does not rebuild it.
    EXPECT_EQ(texts, (QStringList{"Own entry", "Export as Image"}));
}

TEST(CanvasMenuSetup, SettingUpTwiceKeepsOneFilterAndOneAnnouncementPerToggle)
{
    QwtPlot plot;
    auto *adapter = new MelixQwtPlotAdapter(&plot);
    adapter->resetAxisScaleModes();
    adapter->setupContextMenu(0);
    adapter->setupContextMenu(0);
    QSignalSpy started(adapter, &MelixQwtPlotAdapter::zoomPanStarted);
    sendMouse(plot.canvas(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
    // One press must give one signal even after two setups. A second filter on the canvas would
    // make it two.
    EXPECT_EQ(started.count(), 1);
    sendMouse(plot.canvas(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(5, 5));

    QSignalSpy toggled(adapter, &MelixQwtPlotAdapter::autoscaleToggled);
    // The menu entry toggles autoscaling, so it is switched off first. Choosing the entry then
    // turns it on, which gives the expected true below.
    plot.setAxisAutoScale(QwtPlot::yLeft, false);
    ASSERT_TRUE(chooseAxisMenuEntry(&plot, QwtPlot::yLeft, QStringLiteral("Autoscale")));
    // Stops on a wrong count, because the next lines read the first recorded signal: the axis,
    // then the new state.
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled.at(0).at(0).toInt(), int(QwtPlot::yLeft));
    EXPECT_EQ(toggled.at(0).at(1).toBool(), true);
}

// Image export through the canvas menu and the file chooser.
class ImageExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        plot.resize(400, 300);
        plot.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
        QPalette palette = plot.palette();
        // A colour unlike the dark grey of the exported image, so a palette that is not put back
        // after an export would be noticed.
        palette.setBrush(QPalette::Window, QBrush(QColor(200, 220, 240)));
        plot.setPalette(palette);
    }

    // Opens "Export as Image" from the canvas menu; the chooser handler
    // answers the file dialog.
    void exportThroughMenu(const std::function<void(QFileDialog *)> &chooser)
    {
        // Both helpers are armed before the click because everything nests: the release runs the
        // menu, the chosen entry opens the file dialog, and the dialog's answer lets the release
        // return.
        testpeer::ModalDialogHelper fileDialog(
            [&](QWidget *w) { chooser(static_cast<QFileDialog *>(w)); },
            testpeer::ModalDialogHelper::ofType<QFileDialog>());
        PopupWatcher menu(
            [](QMenu *m) { ASSERT_TRUE(clickEntry(m, QStringLiteral("Export as Image"))); });
        sendMouse(plot.canvas(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton,
                  QPoint(20, 20));
        sendMouse(plot.canvas(), QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton,
                  QPoint(20, 20));
        // By now the release has returned and the export is over. A fatal failure here leaves only
        // this helper, and the calling test carries on with its own checks.
        ASSERT_TRUE(menu.done());
        ASSERT_TRUE(fileDialog.done());
    }

    // Returns at most size bytes from the start of the file. A file that is missing or cannot be
    // opened gives an empty array, so the callers' content checks fail rather than crash.
    static QByteArray head(const QString &path, int size)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.read(size);
    }

    QTemporaryDir dir;
    MelixPlot plot;
};

TEST_F(ImageExport, OffersSortedFormatsWithSvgPreselected)
{
    QStringList filters;
    QString selected;
    QString caption;
    exportThroughMenu([&](QFileDialog *dialog) {
        filters = dialog->nameFilters();
        selected = dialog->selectedNameFilter();
        caption = dialog->windowTitle();
        dialog->reject();
    });
    EXPECT_EQ(caption, QStringLiteral("File name and image format"));
    EXPECT_EQ(selected, QStringLiteral("svg(*.svg)"));
    for (const char *filter : {"pdf(*.pdf)", "ps(*.ps)", "svg(*.svg)", "png(*.png)"})
        EXPECT_TRUE(filters.contains(QLatin1String(filter))) << filter;
    // Sorts a copy and compares it with the original, which tests the order without fixing the
    // full list of formats.
    QStringList sorted = filters;
    sorted.sort(Qt::CaseSensitive);
    EXPECT_EQ(filters, sorted);
}

TEST_F(ImageExport, TheChosenFilterDecidesTheFormatNotTheExtension)
{
    QSignalSpy triggered(plot.plotAdapter(), &MelixQwtPlotAdapter::exportTriggered);
    QSignalSpy done(plot.plotAdapter(), &MelixQwtPlotAdapter::exportDone);
    // The name says png while the filter below says svg, so the content of the file reveals which
    // of the two decides.
    const QString path = dir.filePath(QStringLiteral("plot.png"));
    exportThroughMenu([&](QFileDialog *dialog) {
        dialog->selectNameFilter(QStringLiteral("svg(*.svg)"));
        dialog->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog. The cast makes the call
        // possible, and as the method is virtual, QFileDialog's version still runs.
        static_cast<QDialog *>(dialog)->accept();
    });
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(done.count(), 1);
    const QByteArray start = head(path, 512);
    EXPECT_TRUE(start.contains("<svg") || start.startsWith("<?xml")) << start.constData();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".svg"))) << "no extension is added";
}

TEST_F(ImageExport, PngOnADarkGreyBackgroundAtTheDocumentSize)
{
    const QPalette before = plot.palette();
    const QString path = dir.filePath(QStringLiteral("plot.png"));
    exportThroughMenu([&](QFileDialog *dialog) {
        dialog->selectNameFilter(QStringLiteral("png(*.png)"));
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    // A PNG file starts with the byte 0x89 followed by "PNG". The hex escape ends at the P, which
    // is no hex digit.
    EXPECT_TRUE(head(path, 8).startsWith("\x89PNG"));
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    // 150 mm x 100 mm at 150 dots per inch.
    EXPECT_NEAR(image.width(), 886, 1);
    // 100 / 25.4 * 150 is 590.6, and the width is 150 / 25.4 * 150 = 885.8. The tolerance of one
    // pixel allows for rounding either way.
    EXPECT_NEAR(image.height(), 591, 1);
    // 150 dots per inch come to 5905.5 dots per metre, which rounds to 5906.
    EXPECT_EQ(image.dotsPerMeterX(), qRound(150 / 25.4 * 1000));
    // The corner pixel shows the background around the plot, where the window colour set in SetUp
    // must have given way to dark grey.
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::darkGray));
    // The plot has its own palette back.
    EXPECT_EQ(plot.palette(), before);
    EXPECT_EQ(plot.palette().color(QPalette::Window), QColor(200, 220, 240));
}

TEST_F(ImageExport, PdfFilterWritesAPdf)
{
    const QString path = dir.filePath(QStringLiteral("plot.pdf"));
    exportThroughMenu([&](QFileDialog *dialog) {
        dialog->selectNameFilter(QStringLiteral("pdf(*.pdf)"));
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    EXPECT_TRUE(head(path, 5).startsWith("%PDF")) << head(path, 16).constData();
}

// "ps" is offered, but the plot library writes nothing for it: a box says
// that the format could not be written, and no file appears.
TEST_F(ImageExport, AFormatThatProducesNothingIsReported)
{
    QSignalSpy done(plot.plotAdapter(), &MelixQwtPlotAdapter::exportDone);
    const QString path = dir.filePath(QStringLiteral("plot.ps"));
    QString title;
    QString text;
    // Armed before the export starts, since the message box appears while exportThroughMenu is
    // still waiting in the release event. The two helpers pick their dialogs by type and so do not
    // take each other's.
    testpeer::ModalDialogHelper box(
        [&](QWidget *w) {
            title = w->windowTitle();
            text = static_cast<QMessageBox *>(w)->text();
            static_cast<QMessageBox *>(w)->accept();
        },
        testpeer::ModalDialogHelper::ofType<QMessageBox>());
    exportThroughMenu([&](QFileDialog *dialog) {
        dialog->selectNameFilter(QStringLiteral("ps(*.ps)"));
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    ASSERT_TRUE(box.done());
    EXPECT_EQ(title, QStringLiteral("Cannot write file"));
    EXPECT_EQ(text, QStringLiteral("Cannot write file %1: the format \"ps\" could not be written").arg(path));
    // The end of the export is reported after a failure too, once.
    EXPECT_EQ(done.count(), 1);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// An image the disk does not take whole is reported, and an earlier file of
// the name keeps what it held.
TEST_F(ImageExport, AFailedWriteKeepsTheEarlierImage)
{
    const QString path = dir.filePath(QStringLiteral("plot.png"));
    {
        // The block closes the file, so its 13 bytes are on disk before the export begins.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier image");
    }
    // The file dialog asks before it replaces the file: yes.
    testpeer::ModalDialogHelper replace(testpeer::ModalDialogHelper::clickYes(),
                                        testpeer::ModalDialogHelper::boxWithYes());
    QString text;
    // The replace question and the failure message are both boxes; the Yes button tells them
    // apart. The text is kept for the check below.
    testpeer::ModalDialogHelper failure(testpeer::ModalDialogHelper::acceptKeeping(&text),
                                        testpeer::ModalDialogHelper::boxWithoutYes());
    {
        // 64 bytes are too few for the image, so writing has to break off part way. The limit is
        // tied to this block and covers just the export.
        testpeer::FileSizeLimit limit(64);
        exportThroughMenu([&](QFileDialog *dialog) {
            dialog->selectNameFilter(QStringLiteral("png(*.png)"));
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        });
    }
    EXPECT_TRUE(replace.done());
    ASSERT_TRUE(failure.done());
    // EFBIG is the system's error for a file grown beyond its limit, so the message must pass on
    // the real cause.
    EXPECT_EQ(text, QStringLiteral("Cannot write file %1: %2").arg(path, qt_error_string(EFBIG)));
    // Asks for up to 64 bytes and expects exactly the 13 written earlier, so neither a shortened
    // file nor one with image data added would pass.
    EXPECT_EQ(head(path, 64), QByteArray("earlier image"));
}

TEST_F(ImageExport, CancelledChooserRendersNothingButStillReportsDone)
{
    QSignalSpy triggered(plot.plotAdapter(), &MelixQwtPlotAdapter::exportTriggered);
    QSignalSpy done(plot.plotAdapter(), &MelixQwtPlotAdapter::exportDone);
    const QPalette before = plot.palette();
    exportThroughMenu([](QFileDialog *dialog) { dialog->reject(); });
    // Both signals come once even when the chooser is cancelled, so a listener can rely on each
    // start being followed by an end here too.
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(done.count(), 1);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(plot.palette(), before);
}

} // namespace

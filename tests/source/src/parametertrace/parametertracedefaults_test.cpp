// The compiled-in default trace configuration: the plot and grid look, and a
// pen for every curve label the catalogues produce, in every form.

#include <ParameterTrace/parametertracecatalogues.h>
#include <ParameterTrace/transientgenericparametertracedockwidgetguicomponent.h>

#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <MelixGui/guicomponent.h>

#include "melixtest/productdevice.h"

#include <QColor>
#include <QFile>
#include <QPen>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>

#include <memory>

namespace {

// A path into the compiled-in Qt resources; it can be opened only after registerResources() has
// run.
const QString defaultsFile = QStringLiteral(":/config/parameter_trace.ini");

// Laser-head models that together reach every row of the laser catalogue.
struct HeadModel
{
    // The head without laser number, which laserLabels() puts in front.
    const char *options;
    int userLevel;
};
// Together with otherLabels() these must produce each label the defaults file has a pen for, or
// the comparison of the groups fails. DPSS-SHG runs at level 0 because at level 3 its catalogue is
// empty.
const HeadModel headModels[] = {
    {"DL-TA-SHG-shgtc-eom-motor-wavemeter-fiber-FA-opt_fiber-opt_probe", 3},
    {"DL-TA-FHG", 3},
    {"DL-SHG", 3},
    {"DL-TA-OPO", 3},
    {"DL-Vantrope", 3},
    {"WYN", 3},
    {"DFB", 3},
    {"TA-opt_probe-opt_fiber", 3},
    {"DPSS-SHG", 0},
    {"DL-CBC", 3},
};

class TraceDefaults : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        melixtest::ProductDevice::SetUp();
        // Must precede the QSettings below: for a file that is not there QSettings reports no
        // error and simply has no values.
        TransientGenericParameterTraceDockWidgetGuiComponent::registerResources();
        virtualObjects = std::make_unique<KYRProVirtualNexalObjectsComponent>(pool.get(), nullptr);
        ASSERT_TRUE(virtualObjects->execute(melix::jobSetup));
        defaults = std::make_unique<QSettings>(defaultsFile, QSettings::IniFormat);
        // Forgets the messages of the setup, so that errors found later stem from the catalogues.
        log.clear();
    }
    void TearDown() override
    {
        defaults.reset();
        virtualObjects.reset();
        melixtest::ProductDevice::TearDown();
    }

    // Each label is a group of the INI file with the key CurvePen. An unknown label gives an
    // invalid variant, which the callers detect by its type.
    QVariant curvePen(const QString &label) const { return defaults->value(label + QStringLiteral("/CurvePen")); }

    // Every label of the laser catalogue for the head model, alone (no
    // prefix) and on all four heads (L1 to L4).
    QStringList laserLabels(const HeadModel &head, bool fourHeads) const
    {
        // For four heads "DFB" grows to "1:DFB 2:DFB 3:DFB 4:DFB"; alone it is just "1:DFB".
        QString model = QStringLiteral("1:%1").arg(QLatin1String(head.options));
        if (fourHeads) {
            for (int n = 2; n <= 4; ++n)
                model += QStringLiteral(" %1:%2").arg(n).arg(QLatin1String(head.options));
        }
        QStringList result;
        for (const LaserModel &laser : SystemModel(model, {}, head.userLevel).lasers()) {
            // The flag also switches the prefix on, so the same row is returned as "DL Locked" or
            // as "L1 DL Locked" to "L4 DL Locked".
            for (const TraceParameterEntry &entry : laserTraceCatalogue(laser, fourHeads, pool.get()))
                result << entry.label;
        }
        return result;
    }

    // Labels that carry no laser prefix: the controller rows and the longest orvalin list that the
    // catalogue tests know.
    QStringList otherLabels() const
    {
        QStringList result;
        for (const TraceParameterEntry &entry : controllerTraceCatalogue(pool.get()))
            result << entry.label;
        const LaserModel orvalin =
            SystemModel(QStringLiteral("1:DL-TA-FHG-wavemeter-shgtc-CBC"), {{0, true}}, 3).lasers().value(1);
        for (const TraceParameterEntry &entry : orvalinTraceCatalogue(orvalin, pool.get()))
            result << entry.label;
        return result;
    }

    // Turns "L3 TC Temperature (°C)" into "TC Temperature (°C)" and leaves labels without prefix
    // alone. The copy is needed because remove() changes the string in place.
    static QString unprefixed(const QString &label)
    {
        static const QRegularExpression prefix(QStringLiteral("^L[1-4] "));
        return QString(label).remove(prefix);
    }

    std::unique_ptr<KYRProVirtualNexalObjectsComponent> virtualObjects;
    std::unique_ptr<QSettings> defaults;
};

TEST_F(TraceDefaults, PlotAndGridLook)
{
    // Checked on its own, since the status below would be NoError for a missing file too.
    ASSERT_TRUE(QFile::exists(defaultsFile));
    EXPECT_EQ(defaults->status(), QSettings::NoError);
    EXPECT_EQ(defaults->value(QStringLiteral("Plot/Appearance/BackgroundColor")).value<QColor>(), QColor(47, 47, 47));

    const QVariant major = defaults->value(QStringLiteral("Grid/MajorPen"));
    // The type is tested before value<QPen>(), which would otherwise quietly return a default pen.
    ASSERT_EQ(major.userType(), QMetaType::QPen);
    EXPECT_EQ(major.value<QPen>(), QPen(QBrush(QColor(134, 134, 134)), 0.5, Qt::SolidLine));
    const QVariant minor = defaults->value(QStringLiteral("Grid/MinorPen"));
    ASSERT_EQ(minor.userType(), QMetaType::QPen);
    EXPECT_EQ(minor.value<QPen>().style(), Qt::DotLine);
    EXPECT_EQ(minor.value<QPen>().widthF(), 0.5);
    EXPECT_EQ(minor.value<QPen>().color(), QColor(85, 85, 85));
}

TEST_F(TraceDefaults, EveryCatalogueLabelHasOnePenInEveryForm)
{
    // A set, because many heads share labels and the file has one group for each.
    QSet<QString> produced;
    QStringList all = otherLabels();
    for (const HeadModel &head : headModels) {
        all += laserLabels(head, false);
        all += laserLabels(head, true);
    }
    // An error would mean a dropped row, whose label would then go unchecked.
    EXPECT_TRUE(log.atLeast(melix::LogMessage::Error).isEmpty())
        << log.atLeast(melix::LogMessage::Error).join('\n').toStdString();

    for (const QString &label : qAsConst(all)) {
        produced.insert(label);
        const QVariant pen = curvePen(label);
        ASSERT_EQ(pen.userType(), QMetaType::QPen) << "no pen for " << label.toStdString();
        // "L2 DL Locked" must look like "DL Locked"; for a bare label the comparison is with
        // itself.
        EXPECT_EQ(pen.value<QPen>(), curvePen(unprefixed(label)).value<QPen>())
            << "one pen for every form of " << label.toStdString();
    }
    // The file holds pens for those labels and nothing else.
    QSet<QString> groups;
    for (const QString &group : defaults->childGroups()) {
        if (group != QStringLiteral("Plot") && group != QStringLiteral("Grid"))
            groups.insert(group);
    }
    // Works in both directions: a label without group fails, and so does a pen left behind for a
    // label no longer produced.
    EXPECT_EQ(groups, produced);
}

TEST_F(TraceDefaults, TellingRowsHaveTheirOwnPens)
{
    struct Telling
    {
        const char *label;
        QColor colour;
    };
    const Telling rows[] = {
        {"DL Locked", QColor(0, 255, 0)},
        {"SHG Locked", QColor(128, 255, 128)},
        {"FHG Locked", QColor(192, 255, 192)},
        {"Air Pressure (mbar)", QColor(0, 255, 255)},
        {"Fine 1 (V)", QColor(50, 50, 50)},
        {"Fine 2 (V)", QColor(80, 80, 80)},
        {"Fast 3 (V)", QColor(110, 110, 110)},
        {"Fast 4 (V)", QColor(140, 140, 140)},
        {"TC Set Temperature (°C)", QColor(170, 0, 0)},
        {"TC Temperature (°C)", QColor(255, 0, 0)},
        {"CC Current (mA)", QColor(0, 85, 255)},
        {"SHG Power (mW)", QColor(0, 0, 255)},
    };
    for (const Telling &row : rows) {
        // Decoded as UTF-8 because of the degree sign; the group would not be found otherwise.
        const QVariant pen = curvePen(QString::fromUtf8(row.label));
        ASSERT_EQ(pen.userType(), QMetaType::QPen) << row.label;
        EXPECT_EQ(pen.value<QPen>().color(), row.colour) << row.label;
        EXPECT_EQ(pen.value<QPen>().style(), Qt::SolidLine) << row.label;
    }
    EXPECT_EQ(curvePen(QStringLiteral("Air Pressure (mbar)")).value<QPen>().widthF(), 1.0);
    // Spot check that a prefixed form has the colour of the bare label in the table.
    EXPECT_EQ(curvePen(QString::fromUtf8("L3 TC Temperature (°C)")).value<QPen>().color(), QColor(255, 0, 0));

    // The other rows get colours of their own, none of them the background.
    const QColor background(47, 47, 47);
    for (const QString &group : defaults->childGroups()) {
        if (group == QStringLiteral("Plot") || group == QStringLiteral("Grid"))
            continue;
        // Compares with the background alone, so rows may share a colour. The value repeats the
        // one in PlotAndGridLook and has to change along with it.
        EXPECT_NE(curvePen(group).value<QPen>().color(), background) << group.toStdString();
    }
}

} // namespace

// The builder without the program's main window: the model it interprets
// reaches the pool's readers through its system-model source, and what it
// asks of the window around the area goes through DeviceControlHost.

#include <DeviceControl/devicecontrolhost.h>
#include <DeviceControl/kyrprodevicecontrolbuildercomponent.h>
#include <DeviceControlBuilder/systemmodelsource.h>
#include <MelixMain/resourcepool.h>

#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A main window that records what the builder asks of its host.
class RecordingHost : public QMainWindow, public DeviceControlHost
{
public:
    void hideEmissionIndicators() override { ++hidden; }
    // Keeps a copy of the model for each call, so a test can tell both how often and with what the
    // builder called.
    void adaptEmissionIndicators(const SystemModel &model) override { adapted.append(model); }
    WindowList laserWindowGroup(int) const override { return WindowList(); }
    void compactHorizontalSize() override { ++compacted; }

    int hidden = 0;
    int compacted = 0;
    QList<SystemModel> adapted;
};

class BuilderHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host is in place before the builder exists. Registering the builder's source under
        // its resource id is what lets SystemModelSource::instance() find it through the pool.
        pool.setMainWindow(&host);
        builder = std::make_unique<KYRProDeviceControlBuilderComponent>(&pool, nullptr);
        pool.addResource(builder->systemModelSource(), SystemModelSource::resourceId);
    }

    // The builder was given the pool's address, so it is destroyed while the pool and the host
    // still exist.
    void TearDown() override { builder.reset(); }

    melix::ResourcePool pool;
    RecordingHost host;
    std::unique_ptr<KYRProDeviceControlBuilderComponent> builder;
};

TEST_F(BuilderHost, EveryInterpretationBecomesThePoolsCurrentModel)
{
    SystemModelSource *source = SystemModelSource::instance(&pool);
    ASSERT_EQ(source, builder->systemModelSource());
    // The source can be read before the first build and then gives a model without lasers.
    EXPECT_TRUE(source->currentSystemModel().lasers().isEmpty());
    QSignalSpy changed(source, &SystemModelSource::currentSystemModelChanged);

    // No area is passed, yet the text is still interpreted. Entry 0 describes the controller, so
    // only 1 and 3 appear as lasers, and PDH1-PDH2 gives two units.
    builder->build(nullptr, QStringLiteral("0:PDH1-PDH2 1:DL-TA 3:DPSS"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(SystemModelSource::currentSystemModel(&pool).lasers().keys(), (QList<uint>{1, 3}));
    EXPECT_EQ(SystemModelSource::currentSystemModel(&pool).controller().pdhUnits().size(), 2);
    // Comparing addresses shows that builder and source share one model, so readers cannot be left
    // with an outdated copy.
    EXPECT_EQ(&builder->currentSystemModel(), &source->currentSystemModel());

    // The same text again is a new interpretation and is announced again.
    builder->build(nullptr, QStringLiteral("0:PDH1-PDH2 1:DL-TA 3:DPSS"));
    EXPECT_EQ(changed.count(), 2);

    // An empty text is an interpretation too: it is announced and clears the lasers.
    builder->build(nullptr, QString());
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(source->currentSystemModel().lasers().isEmpty());
}

TEST_F(BuilderHost, TheConnectInstructionsHideTheHostsIndicators)
{
    QWidget area;
    // With an area and an empty text the builder shows the connect instructions. The indicators
    // are hidden once and not adapted to any model.
    builder->build(&area, QString());
    EXPECT_EQ(host.hidden, 1);
    EXPECT_TRUE(host.adapted.isEmpty());
    QStringList lines;
    for (QLabel *label : area.findChildren<QLabel *>())
        lines << label->text();
    EXPECT_TRUE(lines.contains(QStringLiteral("Connect to the laser controller (KYRpro)"))) << lines.join(
        QLatin1Char('|')).toStdString();
}

TEST(BuilderWithoutHost, AMainWindowThatIsNoHostIsLeftAlone)
{
    melix::ResourcePool pool;
    QMainWindow plain;
    pool.setMainWindow(&plain);
    // Taken before the build, since a changed size would mean the builder had touched a window
    // that does not implement DeviceControlHost.
    const QSize before = plain.size();
    KYRProDeviceControlBuilderComponent builder(&pool, nullptr);
    QWidget area;
    builder.build(&area, QString());
    EXPECT_EQ(plain.size(), before);
    // The area is still filled, so a missing host costs only the requests to the window.
    EXPECT_FALSE(area.findChildren<QLabel *>().isEmpty());
}

} // namespace

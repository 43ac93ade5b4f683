// The PDH window: content only for a model with a PDH board, bound to the
// device, titled with the controller's name while connected.

#include "pdhfixture.h"

#include <MelixNexal/actualnexalparameter.h>
#include <Pdh/pdhgroupbox.h>
#include <Pdh/pdhtabbuilder.h>
#include <Pdh/pdhwindow.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// Adds a main window, settings in a temporary directory and the window component to the PDH
// fixture. Its content appears only after updateSystemModel().
class PdhWindowTest : public pdhtest::PdhTest
{
protected:
    void SetUp() override
    {
        PdhTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        settings = std::make_unique<QSettings>(folder.filePath(QStringLiteral("main.ini")), QSettings::IniFormat);
        // Set before the component is constructed, because the component takes its parent from the
        // pool.
        pool->setMainWindow(&mainWindow);
        pool->setMainSettings(settings.get());
        window = std::make_unique<PdhWindow>(pool.get());
    }

    void TearDown() override
    {
        // The component is a child of the main window and uses the pool, so it is destroyed before
        // either of them.
        window.reset();
        PdhTest::TearDown();
    }

    // Reads a string parameter once, so that its cached value is the controller's.
    void readOnce(const QString &path)
    {
        auto *parameter = find<melix::NexalStringParameter>(path);
        ASSERT_NE(parameter, nullptr);
        // Listening starts before the query, so the answer can't be missed.
        QSignalSpy arrived(parameter, qOverload<QString>(&melix::NexalStringParameter::valueChanged));
        ASSERT_TRUE(parameter->query());
        ASSERT_TRUE(waitFor([&] { return !arrived.isEmpty(); }));
    }

    QTemporaryDir folder;
    std::unique_ptr<QSettings> settings;
    QWidget mainWindow;
    std::unique_ptr<PdhWindow> window;
};

TEST_F(PdhWindowTest, ContentOnlyForAModelWithAPdhBoard)
{
    EXPECT_EQ(window->componentType(), 38);
    EXPECT_EQ(window->shownKeyName(), QStringLiteral("PDHWindowShown"));
    EXPECT_EQ(window->parent(), &mainWindow);

    window->updateSystemModel(model("0:PDH1-PDH2 1:DL"), QStringLiteral("SN/1"));
    auto *content = qobject_cast<PdhTabBuilder *>(window->widget());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->findChildren<PdhGroupBox *>().size(), 2);
    // As in the trace window, the slash of the identifier becomes an underscore in the group name.
    EXPECT_EQ(window->settingsGroup(), QStringLiteral("SN_1"));
    EXPECT_EQ(content->windowTitle(), QStringLiteral("PDH"));

    // A model without a PDH board removes the existing content, and a later one with a board
    // builds it again.
    window->updateSystemModel(model("0:PFD1 1:DL"), QStringLiteral("SN/1"));
    EXPECT_EQ(window->widget(), nullptr);
    window->updateSystemModel(model("0:PDH2 1:DL"), QStringLiteral("SN/1"));
    ASSERT_NE(window->widget(), nullptr);
    EXPECT_EQ(window->widget()->findChildren<PdhGroupBox *>().size(), 1);
}

TEST_F(PdhWindowTest, TitledWithTheLabelOrElseTheSerialNumberWhileConnected)
{
    // The inner quotes belong to the value, as the controller serves strings in quoted form.
    peer->setValue("system-label", "\"Lab\"");
    peer->setValue("serial-number", "\"SN-0007\"");
    connectToPeer();
    // Both values have to be cached before the update, because the title is made from them while
    // the content is built. "PDH" and "Lab" are joined without a space.
    readOnce(QStringLiteral("system-label"));
    readOnce(QStringLiteral("serial-number"));
    window->updateSystemModel(model("0:PDH1 1:DL"), QStringLiteral("SN-0007"));
    ASSERT_NE(window->widget(), nullptr);
    EXPECT_EQ(window->widget()->windowTitle(), QStringLiteral("PDHLab"));

    // An empty label counts as none, so the next build falls back to the serial number and gives
    // "PDHSN-0007".
    peer->setValue("system-label", "\"\"");
    readOnce(QStringLiteral("system-label"));
    window->updateSystemModel(model("0:PDH1 1:DL"), QStringLiteral("SN-0007"));
    ASSERT_NE(window->widget(), nullptr);
    EXPECT_EQ(window->widget()->windowTitle(), QStringLiteral("PDHSN-0007"));
}

TEST_F(PdhWindowTest, OnlyClosingIsForwarded)
{
    window->updateSystemModel(model("0:PDH1 1:DL"), QStringLiteral("SN"));
    auto *content = qobject_cast<PdhTabBuilder *>(window->widget());
    ASSERT_NE(content, nullptr);
    QSignalSpy closed(window.get(), &PdhWindow::closed);
    QSignalSpy shown(window.get(), &PdhWindow::shown);
    // Emitted by hand, so the result doesn't depend on a real window being shown or closed. Only
    // the second signal may come through the component.
    emit content->shown();
    emit content->closed();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(shown.size(), 0);
}

} // namespace

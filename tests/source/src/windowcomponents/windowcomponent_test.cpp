// The window components: jobs, per-device keys in the main settings, the
// delayed show, the laser colour and the title rules.

#include <WindowComponents/lasercolorgovernor.h>
#include <WindowComponents/lasercontrollerspecificwidget.h>
#include <WindowComponents/laserheadspecificwidget.h>
#include <WindowComponents/sanitizedsettingsgroup.h>

#include "melixtest/productdevice.h"
#include "testpeer/deadline.h"

#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {

// A laser window with a label as its widget; counts the widgets it created.
class TestLaserWindow : public LaserHeadSpecificWidget
{
public:
    // The key "LaserControlShown" is what shownKey() returns while no group is set, and
    // geometryKey() is the same text with "Geometry" added.
    TestLaserWindow(melix::ResourcePool *pool, int laser)
        : LaserHeadSpecificWidget(pool, laser, 27, QStringLiteral("Laser Control"),
                                  QStringLiteral("LaserControlShown"), QString(), nullptr)
    {
    }
    // Creates the label only while there is no widget and otherwise returns the existing one, so a
    // repeated call does not raise the count. After the widget has been deleted, the next call
    // would create and count a new one.
    QWidget *createWidget() override
    {
        if (!widget()) {
            ++created;
            setWidget(new QLabel(QStringLiteral("content")));
        }
        return widget();
    }
    void updateSystemModel(const SystemModel &, const QString &) override {}
    int created = 0;
};

// A controller window with a label as its widget. Unlike the laser window, it stores no laser
// colour with its state.
class TestControllerWindow : public LaserControllerSpecificWidget
{
public:
    explicit TestControllerWindow(melix::ResourcePool *pool)
        : LaserControllerSpecificWidget(pool, 1, 33, QStringLiteral("IO"),
                                        QStringLiteral("IOWindowShown"), QString(), nullptr)
    {
    }
    QWidget *createWidget() override
    {
        if (!widget())
            setWidget(new QLabel(QStringLiteral("io")));
        return widget();
    }
    void updateSystemModel(const SystemModel &, const QString &) override {}
};

// Notes a close event of the widget it watches.
class CloseWatcher : public QObject
{
public:
    // The flag behind the pointer has to outlive the watcher, because the filter writes through it
    // whenever a close event arrives.
    CloseWatcher(QObject *parent, bool *closed)
        : QObject(parent)
        , m_closed(closed)
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            *m_closed = true;
        // Returning false passes the event on to the widget, so watching does not stop the
        // closing.
        return false;
    }

private:
    bool *m_closed;
};

// A widget that announces its closing, as the product's window contents do.
class AnnouncingWidget : public QLabel
{
    Q_OBJECT
public:
    AnnouncingWidget()
        : QLabel(QStringLiteral("content"))
    {
    }
signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Emitted before QLabel handles the event, so listeners run while the widget is not yet
        // hidden.
        emit closed();
        QLabel::closeEvent(event);
    }
};

// A controller window that forwards its content's closed signal, as the
// service, I/O, PDH and PFD windows do.
class ForwardingControllerWindow : public LaserControllerSpecificWidget
{
public:
    explicit ForwardingControllerWindow(melix::ResourcePool *pool)
        : LaserControllerSpecificWidget(pool, 1, 34, QStringLiteral("Parameters"),
                                        QStringLiteral("ParameterWindowShown"), QString(), nullptr)
    {
    }
    QWidget *createWidget() override
    {
        if (!widget()) {
            auto *content = new AnnouncingWidget;
            // Qt drops this signal-to-signal connection by itself only in the QObject destructor.
            // A base class that closes the widget in its own destructor runs earlier and would
            // still find the connection in place unless it cuts it first.
            connect(content, &AnnouncingWidget::closed, this, &LaserControllerSpecificWidget::closed);
            setWidget(content);
        }
        return widget();
    }
    void updateSystemModel(const SystemModel &, const QString &) override {}
};

// Every test gets its own temporary directory and so starts with an INI file without keys. The
// windows reach the store, the main window and the governor through the pool, which holds plain
// pointers; the fixture owns the objects.
class WindowComponentTest : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid());
        melixtest::ProductDevice::SetUp();
        openSettings();
        mainWindow = std::make_unique<QWidget>();
        mainWindow->setGeometry(100, 120, 300, 200);
        pool->setMainWindow(mainWindow.get());
        governor = std::make_unique<LaserColorGovernor>(pool.get(), nullptr);
        pool->addResource(governor.get(), LaserColorGovernor::resourceId);
    }

    void TearDown() override
    {
        governor.reset();
        mainWindow.reset();
        melixtest::ProductDevice::TearDown();
        // The store goes last, after the base's TearDown, because the pool was given a plain
        // pointer to it.
        settings.reset();
    }

    void openSettings()
    {
        // The assignment destroys a store opened earlier, so the pool needs the new pointer at
        // once. With no pool yet, the store is opened but not handed over.
        settings = std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
        if (pool)
            pool->setMainSettings(settings.get());
    }

    QString iniPath() const { return settingsDir.filePath(QStringLiteral("main.ini")); }

    // The keys on disk, read by a store of its own.
    QStringList storedKeys()
    {
        settings->sync();
        QSettings plain(iniPath(), QSettings::IniFormat);
        // allKeys() returns full paths such as "Head/LaserControlShown", so the tests compare keys
        // with their group included.
        return plain.allKeys();
    }

    QTemporaryDir settingsDir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<LaserColorGovernor> governor;
};

TEST_F(WindowComponentTest, SetupJobCreatesNothingProcessDoesNothingCloseDeletes)
{
    TestLaserWindow window(pool.get(), 2);
    // The setup job reports false and leaves the window without a widget; it is the direct call of
    // _setup() further down that creates one.
    EXPECT_FALSE(window.execute(melix::jobSetup));
    EXPECT_EQ(window.created, 0);
    EXPECT_EQ(window.widget(), nullptr);
    EXPECT_TRUE(window.execute(melix::jobProcess));
    EXPECT_EQ(window.created, 0);
    EXPECT_FALSE(window.executeJob("Setup"));

    window._setup();
    ASSERT_NE(window.widget(), nullptr);
    // A QPointer turns null when its object is destroyed. It tells a deleted widget from one that
    // the window merely let go of.
    QPointer<QWidget> content = window.widget();
    EXPECT_TRUE(window.execute(melix::jobClose));
    EXPECT_TRUE(content.isNull());
    EXPECT_EQ(window.widget(), nullptr);
}

TEST_F(WindowComponentTest, ChecksNeedPoolMainWindowAndMainSettings)
{
    TestLaserWindow window(pool.get(), 1);
    EXPECT_TRUE(window.canSetup(false));
    EXPECT_TRUE(window.canClose(false));
    pool->setMainSettings(nullptr);
    EXPECT_FALSE(window.canSetup(false));
    // The settings are put back before the main window is taken away, so each refusal has a single
    // cause: canSetup() fails for the missing settings, canClose() for the missing main window.
    pool->setMainSettings(settings.get());
    pool->setMainWindow(nullptr);
    EXPECT_FALSE(window.canClose(false));
    // Even with a null pool the process check passes, which fits a process job that has nothing to
    // do.
    TestLaserWindow orphan(nullptr, 1);
    EXPECT_FALSE(orphan.canSetup(false));
    EXPECT_TRUE(orphan.canProcess(false));
}

TEST_F(WindowComponentTest, KeysBeforeAndAfterAGroupIsSet)
{
    TestLaserWindow window(pool.get(), 1);
    // The group reads "default" before one is set, yet the keys carry no group prefix at this
    // point.
    EXPECT_EQ(window.settingsGroup(), QStringLiteral("default"));
    EXPECT_EQ(window.shownKey(), QStringLiteral("LaserControlShown"));
    EXPECT_EQ(window.geometryKey(), QStringLiteral("LaserControlShownGeometry"));
    // The group is sanitised on its way into the keys: the blank in "DL pro" becomes an
    // underscore, which gives the prefix "DL_pro/".
    window.setSettingsGroup(QStringLiteral("DL pro"));
    EXPECT_EQ(window.shownKey(), QStringLiteral("DL_pro/LaserControlShown"));
    EXPECT_EQ(window.geometryKey(), QStringLiteral("DL_pro/LaserControlShownGeometry"));
}

TEST_F(WindowComponentTest, WithoutGeometryTheWindowOpensTwentyPixelsOffTheMainWindow)
{
    TestLaserWindow window(pool.get(), 1);
    window.setSettingsGroup(QStringLiteral("Head"));
    window._setup();
    ASSERT_NE(window.widget(), nullptr);
    // Nothing is stored for this group, so the position comes from the main window at (100, 120):
    // 100 + 20 and 120 + 20.
    EXPECT_EQ(window.widget()->pos(), QPoint(120, 140));
    EXPECT_FALSE(window.isPreviouslyShown());
    window._close();
}

TEST_F(WindowComponentTest, CloseWritesShownAndGeometryOnlyWithAGroup)
{
    {
        TestLaserWindow window(pool.get(), 1);
        // With an empty group, closing still deletes the widget but writes no key at all.
        window.setSettingsGroup(QString());
        window._setup();
        QPointer<QWidget> content = window.widget();
        window._close();
        EXPECT_TRUE(content.isNull());
    }
    EXPECT_TRUE(storedKeys().isEmpty());

    TestLaserWindow window(pool.get(), 1);
    window.setSettingsGroup(QStringLiteral("Head"));
    window._setup();
    // Shown and moved before closing, so that the stored flag is true and the stored geometry
    // differs from the default position (120, 140).
    window.widget()->show();
    window.widget()->move(40, 50);
    window._close();
    const QStringList keys = storedKeys();
    EXPECT_TRUE(keys.contains(QStringLiteral("Head/LaserControlShown")));
    EXPECT_TRUE(keys.contains(QStringLiteral("Head/LaserControlShownGeometry")));
    // Closing a laser window with a group stores a colour too, although this test never chose one.
    EXPECT_TRUE(keys.contains(QStringLiteral("Head/LaserColor")));
    QSettings plain(iniPath(), QSettings::IniFormat);
    EXPECT_TRUE(plain.value(QStringLiteral("Head/LaserControlShown")).toBool());

    // The next window of the same group restores the geometry and the flag.
    TestLaserWindow next(pool.get(), 1);
    next.setSettingsGroup(QStringLiteral("Head"));
    next._setup();
    EXPECT_TRUE(next.isPreviouslyShown());
    // A window frame can shift a restored position by some pixels, so the check only rules out the
    // default position and does not ask for (40, 50).
    EXPECT_NE(next.widget()->pos(), QPoint(120, 140));
    next._close();
}

TEST_F(WindowComponentTest, SaveWindowStateKeepsTheWidget)
{
    TestControllerWindow window(pool.get());
    window.saveWindowState(); // no widget: nothing
    EXPECT_TRUE(storedKeys().isEmpty());
    window.setSettingsGroup(QStringLiteral("S123"));
    window._setup();
    window.saveWindowState();
    // In contrast to _close(), saving leaves the widget alive, so the window can go on being used.
    EXPECT_NE(window.widget(), nullptr);
    EXPECT_TRUE(storedKeys().contains(QStringLiteral("S123/IOWindowShown")));
    EXPECT_FALSE(storedKeys().contains(QStringLiteral("S123/LaserColor")));
    window._close();
}

TEST_F(WindowComponentTest, SanitisingReplacesSlashBlankAndParentheses)
{
    struct Case {
        const char *in;
        const char *out;
    };
    // Each replaced character gives one underscore and neighbours are not merged: in "A/B (x) y"
    // the blank and the parenthesis after B become two. Upper case, hyphens and dots stay, and an
    // empty name stays empty.
    const Case cases[] = {
        {"A/B (x) y", "A_B__x__y"},
        {"DLC pro", "DLC_pro"},
        {"Mixed Case/(1)", "Mixed_Case__1_"},
        {"plain-name.2", "plain-name.2"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sanitizedSettingsGroup(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST_F(WindowComponentTest, ASerialWithASlashStaysOneGroup)
{
    TestControllerWindow window(pool.get());
    // QSettings reads a slash in a key as a group separator. Unsanitised, "X/1" would become a
    // group X with a subgroup 1.
    window.setSettingsGroup(QStringLiteral("X/1"));
    window._setup();
    window._close();
    settings->sync();
    QSettings plain(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(plain.childGroups(), QStringList{QStringLiteral("X_1")});
    // Inside the group there must be no further level, and the flag must be a direct key of it.
    plain.beginGroup(QStringLiteral("X_1"));
    EXPECT_TRUE(plain.childGroups().isEmpty());
    EXPECT_TRUE(plain.childKeys().contains(QStringLiteral("IOWindowShown")));
}

TEST_F(WindowComponentTest, LaserColourRoundTripsThroughTheGovernor)
{
    const QColor chosen(10, 20, 30);
    const QColor defaultColor = governor->laserColor(2);
    {
        TestLaserWindow window(pool.get(), 2);
        window.setSettingsGroup(QStringLiteral("Head B"));
        window._setup();
        // Has to come before _close(), which stores the colour the governor holds at that moment.
        governor->setLaserColor(2, chosen);
        window._close();
    }
    // Back to the default, so that the chosen colour can only return through the store. Without
    // this step a load that did nothing would pass as well.
    governor->setLaserColor(2, defaultColor);

    TestLaserWindow window(pool.get(), 2);
    window.setSettingsGroup(QStringLiteral("Head B"));
    window._setup();
    // The spy starts after _setup(), so the one signal it counts belongs to loadLaserColor().
    QSignalSpy changed(governor.get(), &LaserColorGovernor::laserColorChanged);
    window.loadLaserColor();
    EXPECT_EQ(governor->laserColor(2), chosen);
    EXPECT_EQ(changed.count(), 1);

    // Without a stored colour the governor keeps its colour.
    TestLaserWindow other(pool.get(), 3);
    other.setSettingsGroup(QStringLiteral("Never Stored"));
    other._setup();
    const QColor before = governor->laserColor(3);
    other.loadLaserColor();
    EXPECT_EQ(governor->laserColor(3), before);
    other._close();
    window._close();
}

TEST_F(WindowComponentTest, AColourStoredAsTextIsConverted)
{
    // Written as a string and not as a QColor. "#123456" splits into the hexadecimal pairs 12, 34
    // and 56, that is red 18, green 52 and blue 86.
    settings->setValue(QStringLiteral("Head/LaserColor"), QStringLiteral("#123456"));
    TestLaserWindow window(pool.get(), 4);
    window.setSettingsGroup(QStringLiteral("Head"));
    window._setup();
    window.loadLaserColor();
    EXPECT_EQ(governor->laserColor(4), QColor(0x12, 0x34, 0x56));
    window._close();
}

TEST_F(WindowComponentTest, TitleRules)
{
    struct ControllerCase {
        const char *identifier;
        const char *title;
    };
    // With an empty identifier the dash is dropped but the blank after the title stays, so the
    // expected text is "IO " and not "IO".
    const ControllerCase controllerCases[] = {
        {"", "IO "},
        {"Lab 3", "IO - Lab 3"},
    };
    TestControllerWindow controller(pool.get());
    // The title is read from the widget, so the widget has to exist before the identifier changes.
    controller._setup();
    for (const ControllerCase &c : controllerCases) {
        controller.onLaserControllerIdentifierChange(QString::fromLatin1(c.identifier));
        EXPECT_EQ(controller.widget()->windowTitle(), QString::fromLatin1(c.title)) << c.identifier;
    }
    controller._close();

    struct LaserCase {
        int laser;
        const char *identifier;
        const char *title;
        const char *expected;
    };
    // An empty identifier is replaced by the laser number, so laser 2 gives "Laser 2". A name that
    // is present takes the place of the number altogether, as "Blue head" does for laser 3.
    const LaserCase laserCases[] = {
        {2, "", "Lock Wizard", "Laser 2 - Lock Wizard"},
        {3, "Blue head", "Bode Plots", "Blue head - Bode Plots"},
    };
    for (const LaserCase &c : laserCases) {
        EXPECT_EQ(LaserHeadSpecificWidget::windowTitle(c.laser, QString::fromLatin1(c.identifier),
                                                       QString::fromLatin1(c.title)),
                  QString::fromLatin1(c.expected));
    }

    TestLaserWindow window(pool.get(), 2);
    window._setup();
    window.onLaserHeadIdentifierChange(2, QString());
    EXPECT_EQ(window.widget()->windowTitle(), QStringLiteral("Laser 2 - Laser Control"));
    // This window belongs to laser 2, so a new name for laser 3 must leave its title alone.
    window.onLaserHeadIdentifierChange(3, QStringLiteral("Other"));
    EXPECT_EQ(window.widget()->windowTitle(), QStringLiteral("Laser 2 - Laser Control"));
    window.onLaserHeadIdentifierChange(2, QStringLiteral("Mine"));
    EXPECT_EQ(window.widget()->windowTitle(), QStringLiteral("Mine - Laser Control"));
    window._close();
}

TEST_F(WindowComponentTest, PreviouslyShownWindowIsShownOnlyWhileConnected)
{
    // Put into the store before _setup(), after which the window counts as previously shown.
    settings->setValue(QStringLiteral("S1/IOWindowShown"), true);
    TestControllerWindow window(pool.get());
    window.setSettingsGroup(QStringLiteral("S1"));
    window._setup();
    ASSERT_TRUE(window.isPreviouslyShown());
    // The flag alone is not enough: the first call finds no connection and leaves the window
    // hidden, while the same call after connectToPeer() shows it.
    window.showIfPreviouslyShown();
    EXPECT_FALSE(window.widget()->isVisible());
    connectToPeer();
    window.showIfPreviouslyShown();
    EXPECT_TRUE(window.widget()->isVisible());
    window._close();
}

TEST_F(WindowComponentTest, ShowAtSetupShowsAPreviouslyShownWindowLater)
{
    settings->setValue(QStringLiteral("S1/IOWindowShown"), true);
    TestControllerWindow window(pool.get());
    // The window is still hidden when _setup() returns and appears only later, while waitFor() is
    // waiting. No peer is connected here, so this way of showing, unlike showIfPreviouslyShown(),
    // does not depend on a connection.
    window.setShowAtSetup();
    window.setSettingsGroup(QStringLiteral("S1"));
    window._setup();
    ASSERT_NE(window.widget(), nullptr);
    EXPECT_FALSE(window.widget()->isVisible());
    EXPECT_TRUE(waitFor([&] { return window.widget()->isVisible(); }, testpeer::kDeadlineMs));
    window._close();
}

TEST_F(WindowComponentTest, DestroyingTheComponentClosesAndDeletesItsWidget)
{
    auto window = std::make_unique<TestControllerWindow>(pool.get());
    window->_setup();
    QPointer<QWidget> content = window->widget();
    content->show();
    bool closedWhileAlive = false;
    // The watcher is a child of the widget and is deleted with it, while the flag belongs to the
    // test and stays readable. Deleting a widget does not by itself send a close event, so a set
    // flag proves that the component closed it first.
    content->installEventFilter(new CloseWatcher(content, &closedWhileAlive));
    window.reset();
    EXPECT_TRUE(closedWhileAlive);
    EXPECT_TRUE(content.isNull());
}

TEST_F(WindowComponentTest, ADestroyedComponentHearsNothingOfItsClosingWidget)
{
    auto window = std::make_unique<ForwardingControllerWindow>(pool.get());
    window->_setup();
    QPointer<QWidget> content = window->widget();
    content->show();
    int forwarded = 0;
    // The lambda has no receiver of its own, so the connection lasts until the sender's QObject
    // part is destroyed. A signal sent earlier in the destruction would still be counted.
    QObject::connect(window.get(), &LaserControllerSpecificWidget::closed, [&] { ++forwarded; });

    // Closed while the component is whole: the window forwards it.
    content->close();
    EXPECT_EQ(forwarded, 1);

    // Closed by the destructor of the component's base: the derived
    // component is gone already, so nothing may reach it.
    content->show();
    // The first close() left the content alive, so the destructor has a shown widget to close and
    // delete. The count staying at 1 means that this second closing was not forwarded.
    window.reset();
    EXPECT_EQ(forwarded, 1);
    EXPECT_TRUE(content.isNull());
}

} // namespace

#include "windowcomponent_test.moc"

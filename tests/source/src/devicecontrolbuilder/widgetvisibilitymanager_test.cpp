// Showing the widgets registered for a parameter's present value and hiding
// the rest.

#include <DeviceControlBuilder/virtualvalueparameter.h>
#include <DeviceControlBuilder/widgetvisibilitymanager.h>

#include <QEvent>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the show and hide events of the watched widgets, by object name.
class VisibilityLog : public QObject
{
public:
    void watch(QWidget *widget) { widget->installEventFilter(this); }
    // Show and hide events are delivered during the call that causes them, so the entries follow
    // the order of those calls. The base class result is passed on, so the widget still handles
    // the event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            entries << QStringLiteral("show ") + watched->objectName();
        else if (event->type() == QEvent::Hide)
            entries << QStringLiteral("hide ") + watched->objectName();
        return QObject::eventFilter(watched, event);
    }
    QStringList entries;
};

class WidgetVisibilityManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(200, 100);
        a = named("A");
        b = named("B");
        c = named("C");
        // Shown after the children exist, because showing a parent also shows the children it has
        // by then. A child added later stays hidden until it is shown itself, and the tests rely
        // on starting from "ABC".
        host.show();
    }

    QWidget *named(const char *name)
    {
        auto *widget = new QWidget(&host);
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }

    // Which of A, B and C are shown, e.g. "AC".
    QString shown() const
    {
        QString names;
        for (const QWidget *widget : {a, b, c}) {
            // isHidden() tells whether the widget itself was hidden, so the answer does not depend
            // on the host being visible on screen.
            if (!widget->isHidden())
                names += widget->objectName();
        }
        return names;
    }

    QWidget host;
    QWidget *a = nullptr;
    QWidget *b = nullptr;
    QWidget *c = nullptr;
};

TEST_F(WidgetVisibilityManagerTest, ShowsTheSetOfThePresentValueAndHidesTheOthers)
{
    VirtualValueParameter mode(nullptr, QStringLiteral("mode"), QVariant(-1));
    WidgetVisibilityManager manager(&mode, nullptr);
    // An empty set is a valid entry: the value 0 shows nothing and hides every managed widget.
    manager.registerWidgets(QVariant(0), {});
    manager.registerWidgets(QVariant(1), {a});
    manager.registerWidgets(QVariant(3), {a, b});
    // Registering changes nothing by itself.
    EXPECT_EQ(shown(), QStringLiteral("ABC"));

    // C is in no set, so it is not managed and stays in each result. The unregistered 2 hides A
    // and B just as 0 does. Each row differs from the value before it, starting from -1, because
    // an equal value would not be reported.
    const struct
    {
        int value;
        const char *shown;
    } table[] = {
        {0, "C"}, {1, "AC"}, {3, "ABC"}, {2, "C"}, {1, "AC"},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.value);
        ASSERT_TRUE(mode.setValue(row.value));
        EXPECT_EQ(shown(), QString::fromLatin1(row.shown));
    }
}

TEST_F(WidgetVisibilityManagerTest, ValuesCompareAsQVariantsDo)
{
    WidgetVisibilityManager manager(nullptr, nullptr);
    manager.registerWidgets(QVariant(2), {a});
    manager.registerWidgets(QVariant(QStringLiteral("on")), {b});

    // The double 2.0 and the long 2 both find the entry of the int 2, unlike writes to the
    // parameter, which demand the exact type.
    manager.observedValueChanged(QVariant(2.0));
    EXPECT_EQ(shown(), QStringLiteral("AC"));
    manager.observedValueChanged(QVariant(qlonglong(2)));
    EXPECT_EQ(shown(), QStringLiteral("AC"));
    manager.observedValueChanged(QVariant(QStringLiteral("on")));
    EXPECT_EQ(shown(), QStringLiteral("BC"));
    // An invalid value matches no entry, so A and B are hidden while the unmanaged C stays.
    manager.observedValueChanged(QVariant());
    EXPECT_EQ(shown(), QStringLiteral("C"));
}

TEST_F(WidgetVisibilityManagerTest, RegisteringAValueAgainReplacesItsSet)
{
    WidgetVisibilityManager manager(nullptr, nullptr);
    manager.registerWidgets(QVariant(1), {a, b});
    manager.registerWidgets(QVariant(2), {c});
    // The second call for 1 replaces {a, b} with {b} instead of adding to it.
    manager.registerWidgets(QVariant(1), {b});

    manager.observedValueChanged(QVariant(1));
    // A left the set of 1 but is still managed: it is hidden.
    EXPECT_EQ(shown(), QStringLiteral("B"));
    manager.observedValueChanged(QVariant(2));
    EXPECT_EQ(shown(), QStringLiteral("C"));
}

TEST_F(WidgetVisibilityManagerTest, ShowsBeforeItHides)
{
    WidgetVisibilityManager manager(nullptr, nullptr);
    manager.registerWidgets(QVariant(1), {a});
    manager.registerWidgets(QVariant(2), {b});
    // Brings A to hidden and B to shown, so the next value has one widget to show and one to hide.
    // The log is attached afterwards and holds only that change.
    manager.observedValueChanged(QVariant(2));
    ASSERT_EQ(shown(), QStringLiteral("BC"));

    VisibilityLog log;
    log.watch(a);
    log.watch(b);
    manager.observedValueChanged(QVariant(1));
    EXPECT_EQ(log.entries, QStringList({QStringLiteral("show A"), QStringLiteral("hide B")}));
}

TEST_F(WidgetVisibilityManagerTest, WithoutEntriesAValueChangesNothing)
{
    VirtualValueParameter mode(nullptr, QStringLiteral("mode"), QVariant(0));
    WidgetVisibilityManager manager(&mode, nullptr);
    // Hidden by hand, so the result would reveal a manager that showed or hid widgets without
    // having entries.
    b->hide();
    ASSERT_TRUE(mode.setValue(5));
    EXPECT_EQ(shown(), QStringLiteral("AC"));
}

TEST_F(WidgetVisibilityManagerTest, WithoutParameterTheWidgetsKeepTheirVisibility)
{
    VirtualValueParameter mode(nullptr, QStringLiteral("mode"), QVariant(0));
    // The manager has two owners, the host and this pointer. The pointer goes first and takes the
    // manager out of the host's children, so it is deleted once.
    auto manager = std::make_unique<WidgetVisibilityManager>(nullptr, &host);
    manager->registerWidgets(QVariant(0), {a});
    ASSERT_TRUE(mode.setValue(1));
    ASSERT_TRUE(mode.setValue(0));
    EXPECT_EQ(shown(), QStringLiteral("ABC"));
    EXPECT_EQ(manager->parent(), &host);
}

// The present value is not read: the first change comes with the next value.
TEST_F(WidgetVisibilityManagerTest, WaitsForTheParametersNextValue)
{
    VirtualValueParameter mode(nullptr, QStringLiteral("mode"), QVariant(1));
    WidgetVisibilityManager manager(&mode, nullptr);
    manager.registerWidgets(QVariant(1), {a});
    EXPECT_EQ(shown(), QStringLiteral("ABC"));
    ASSERT_TRUE(mode.query());
    EXPECT_EQ(shown(), QStringLiteral("ABC"));
    // B becomes managed here but stays visible until the next report. The query then reports the
    // unchanged 1, which shows A and hides B.
    manager.registerWidgets(QVariant(2), {b});
    ASSERT_TRUE(mode.query());
    EXPECT_EQ(shown(), QStringLiteral("AC"));
}

TEST_F(WidgetVisibilityManagerTest, ADeletedWidgetIsForgotten)
{
    WidgetVisibilityManager manager(nullptr, nullptr);
    manager.registerWidgets(QVariant(1), {a, b});
    manager.registerWidgets(QVariant(2), {b, c});
    // B is in both sets, so each of the two values below goes over an entry with the deleted
    // widget.
    delete b;
    // The fixture's pointer is set to a living widget so that it does not dangle. The new one is
    // not registered.
    b = named("B2");
    manager.observedValueChanged(QVariant(1));
    manager.observedValueChanged(QVariant(2));
    EXPECT_TRUE(a->isHidden());
    EXPECT_FALSE(c->isHidden());
}

} // namespace

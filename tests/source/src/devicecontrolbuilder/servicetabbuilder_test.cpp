// The service tab: its log buttons, the automatic tree adaption choice and
// the Orvalin expert view, bound to the device as the service window binds it.

#include "controllertabdevice.h"

#include <DeviceControlBuilder/servicetabbuilder.h>
#include <DeviceControlBuilder/virtualvalueparameter.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixeditorbutton.h>

#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Tests that only look at the form create the tab directly and leave it unbound. Tests that need
// values from the device connect first and then call openTab.
class ServiceTab : public tabstest::ControllerTabDevice
{
protected:
    void TearDown() override
    {
        // The tab's widgets are bound to objects of the pool, so the tab has to go before the base
        // class takes the device down.
        tab.reset();
        tabstest::ControllerTabDevice::TearDown();
    }

    // Built and bound as the service window does.
    void openTab()
    {
        tab = std::make_unique<ServiceTabBuilder>(nullptr);
        // Binding connects the widgets to the parameters named in their properties, and it comes
        // before the tab is shown.
        melix::integrateMelixObjects(tab.get(), pool.get());
        tab->show();
    }

    // The box is looked up by object name on each call. A tab must have been created before.
    MelixComboBox *adaption() const { return tab->findChild<MelixComboBox *>(QStringLiteral("melix_combobox")); }

    std::unique_ptr<ServiceTabBuilder> tab;
};

TEST_F(ServiceTab, AdaptionChoiceOffersTheFiveLevelsInOrder)
{
    tab = std::make_unique<ServiceTabBuilder>(nullptr);
    MelixComboBox *box = adaption();
    ASSERT_NE(box, nullptr);
    const QStringList texts{"no adaption", "up to INTERNAL userlevel", "up to SERVICE userlevel",
                            "up to MAINTENANCE userlevel", "only in USER userlevel"};
    ASSERT_EQ(box->count(), texts.size());
    for (int i = 0; i < box->count(); ++i) {
        EXPECT_EQ(box->itemText(i), texts.at(i));
        // The item data is the user level and runs one behind the index: index 0 holds -1 for no
        // adaption, index 2 holds 1 for the service level, index 4 holds 3 for the user level.
        EXPECT_EQ(box->itemData(i), QVariant(i - 1));
    }
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(box->property("ParameterName").toString(),
              QStringLiteral("VirtualInt.AutoAdaptParamTree"));
    // With both flags off the box exchanges the item data with its parameter. If it sent the index
    // instead, "no adaption" would arrive as level 0 rather than -1.
    EXPECT_FALSE(box->sendIndexNotUserData());
    EXPECT_FALSE(box->receiveIndexNotUserData());
}

TEST_F(ServiceTab, FormHoldsTheLogButtonsTheTreeAndTheOrvalinBoxesInOrder)
{
    tab = std::make_unique<ServiceTabBuilder>(nullptr);
    auto *layout = qobject_cast<QVBoxLayout *>(tab->layout());
    ASSERT_NE(layout, nullptr);
    QStringList titles;
    for (int i = 0; i < layout->count(); ++i) {
        // Layout items that are not widgets give a null pointer here, which the cast passes on, so
        // only group boxes are collected.
        if (auto *box = qobject_cast<QGroupBox *>(layout->itemAt(i)->widget()))
            titles << box->title();
    }
    EXPECT_EQ(titles, QStringList({"Log View", "Parameter Tree", "Orvalin"}));

    struct Button {
        const char *objectName, *text, *command, *title;
    };
    // The object names do not follow the order of the buttons: the one without a number belongs to
    // the debug log. Lookups must use these names as they are.
    const Button buttons[] = {
        {"melix_editor_button_2", "Get Service Log", "service-log", "Service Log"},
        {"melix_editor_button_3", "Get Error Log", "error-log", "Error Log"},
        {"melix_editor_button", "Get Debug Log", "debug-log", "Debug Log"},
    };
    for (const Button &b : buttons) {
        auto *button = tab->findChild<MelixEditorButton *>(QString::fromLatin1(b.objectName));
        ASSERT_NE(button, nullptr) << b.objectName;
        EXPECT_EQ(button->text(), QString::fromLatin1(b.text));
        EXPECT_EQ(button->readCommand(), QString::fromLatin1(b.command));
        EXPECT_EQ(button->editorTitle(), QString::fromLatin1(b.title));
        // The buttons only fetch a log and can save it to a file. With no write, start or stop
        // command and no import, nothing goes back to the device.
        EXPECT_TRUE(button->canExportFile());
        EXPECT_FALSE(button->canImportFile());
        EXPECT_TRUE(button->writeCommand().isEmpty());
        EXPECT_TRUE(button->startCommand().isEmpty());
        EXPECT_TRUE(button->stopCommand().isEmpty());
        EXPECT_TRUE(button->fileNameFilter().isEmpty());
    }
    auto *expert = tab->findChild<MelixCheckBox *>(QStringLiteral("melix_checkbox"));
    ASSERT_NE(expert, nullptr);
    EXPECT_EQ(expert->text(), QStringLiteral("Expert View in Automatic Mode"));
    auto *label = tab->findChild<QLabel *>(QStringLiteral("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Automatic Adaption to Device Tree"));
}

TEST_F(ServiceTab, BoundChoiceShowsTheSystemsAdaptionLevel)
{
    connectToPeer();
    openTab();
    // The program starts with adaption up to the service level.
    EXPECT_TRUE(waitFor([&] { return adaption()->currentData() == QVariant(1); }));
    EXPECT_EQ(system->autoTreeUserlevel(), 1);
}

TEST_F(ServiceTab, NoAdaptionSwitchesTheSystemsAdaptionOffWithoutTraffic)
{
    connectToPeer();
    openTab();
    // The choice is made only after the initial value has come in. Otherwise a late update could
    // overwrite it.
    ASSERT_TRUE(waitFor([&] { return adaption()->currentData() == QVariant(1); }));
    // Settling first makes sure that the traffic caused by connecting and binding is already part
    // of the text saved as "before".
    ASSERT_TRUE(commandLineSettled());
    const std::string before = peer->received(testpeer::Line::Command);

    adaption()->setCurrentIndex(0);
    ASSERT_TRUE(waitFor([&] { return system->autoTreeUserlevel() == -1; }));
    ASSERT_TRUE(commandLineSettled());
    // The peer's record only grows, so cutting off the earlier length leaves what was sent since
    // the choice.
    std::string after = peer->received(testpeer::Line::Command).substr(before.size());
    // Only the settling reads went out.
    const std::string probe = "(param-ref 'serial-number)\n";
    // Each pass removes one settling read and searches again from the start. Anything left over is
    // traffic caused by the choice itself.
    for (std::size_t at = after.find(probe); at != std::string::npos; at = after.find(probe))
        after.erase(at, probe.size());
    EXPECT_EQ(after, std::string());

    // Index 4 carries data 3. This shows that adaption can be switched on again after it was off.
    adaption()->setCurrentIndex(4);
    EXPECT_TRUE(waitFor([&] { return system->autoTreeUserlevel() == 3; }));
}

TEST_F(ServiceTab, ExpertViewWritesTheVirtualSwitch)
{
    connectToPeer();
    openTab();
    auto *expert = tab->findChild<MelixCheckBox *>(QStringLiteral("melix_checkbox"));
    auto *debugView = find<VirtualValueParameter>(QStringLiteral("VirtualBool.OrvalinDebugView"));
    ASSERT_NE(debugView, nullptr);
    // A click on a disabled box does nothing, so the test waits until the binding has enabled it.
    ASSERT_TRUE(waitFor([&] { return expert->isEnabled(); }));
    expert->click();
    // The switch is a virtual parameter in the program, and its cached value is what other code
    // reads.
    EXPECT_TRUE(waitFor([&] { return debugView->synchronousGetCachedBoolParam(); }));
}

// Unlike the parameter tab, this one reports through the signals of the base class. It needs
// neither a device nor a binding for that.
TEST_F(ServiceTab, ReportsShowAndCloseThroughTheBaseSignals)
{
    tab = std::make_unique<ServiceTabBuilder>(nullptr);
    QSignalSpy shown(tab.get(), &TabBuilderBase::shown);
    QSignalSpy closed(tab.get(), &TabBuilderBase::closed);
    tab->show();
    ASSERT_TRUE(waitFor([&] { return shown.count() == 1; }));
    tab->close();
    EXPECT_EQ(closed.count(), 1);
}

} // namespace

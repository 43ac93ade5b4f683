#ifndef LOCKWIZARD_TESTS_LOCKWIZARDFIXTURE_H
#define LOCKWIZARD_TESTS_LOCKWIZARDFIXTURE_H

// The lock wizard's pages, session and dialog against the scripted controller
// serving the program's compiled-in description: the product's virtual
// objects set up, the pool's main settings in a temporary folder, a session
// for a laser of a system-model string, a recorder that answers every message
// box, the requests the controller received, and page operations waited for.

#include "melixtest/boxanswerer.h"
#include "melixtest/commandrequests.h"
#include "melixtest/eventloop.h"
#include "melixtest/productdevice.h"

#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <LockWizard/lockwizardpage.h>
#include <LockWizard/lockwizardsessiondata.h>
#include <MelixGui/guicomponent.h>

#include "testpeer/modaldialoghelper.h"
#include "testpeer/scriptedcontroller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lockwizardtest {

using melixtest::BoxAnswerer;
using melixtest::waitFor;

// The answer a page gave to one operation: whether it came, how often, and
// its flag.
struct Answer
{
    int count = 0;
    bool successful = false;
    bool came() const { return count > 0; }
};

class LockWizardTest : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ProductDevice::SetUp();
        if (HasFatalFailure())
            return;
        settings = std::make_unique<QSettings>(folder.filePath(QStringLiteral("main.ini")), QSettings::IniFormat);
        pool->setMainSettings(settings.get());
        virtualObjects = std::make_unique<KYRProVirtualNexalObjectsComponent>(pool.get(), nullptr);
        ASSERT_TRUE(virtualObjects->execute(melix::jobSetup));
        if (connectAtSetUp())
            connectToPeer();
    }

    void TearDown() override
    {
        // Boxes and deletions the last steps queued run before the session goes.
        EXPECT_TRUE(melixtest::queuedEventsDelivered());
        session.reset();
        virtualObjects.reset();
        ProductDevice::TearDown();
        settings.reset();
    }

    // Fixtures that connect later (or never) return false.
    virtual bool connectAtSetUp() const { return true; }

    static SystemModel systemModel(const QString &text) { return SystemModel(text, {}, 3); }

    // A fresh session for the laser of the system-model string, on system 0.
    LockWizardSessionData *useSession(const QString &model, int laser)
    {
        session = std::make_unique<LockWizardSessionData>();
        session->setSystemModel(systemModel(model));
        session->setSystem(system.get());
        session->setLaser(laser);
        return session.get();
    }

    // Sets the controller's value and pushes it on the monitoring line.
    void push(const std::string &path, const std::string &literal)
    {
        peer->setValue(path, literal);
        peer->push(path);
    }

    // The requests the controller received on its command line from the
    // `from`-th on, shortened: "laser1:config:export" for an execution,
    // "set laser1:dl:lock:lock-enabled #f" for a write. Reads and
    // subscriptions are left out.
    std::vector<std::string> requests(std::size_t from = 0) const
    {
        std::vector<std::string> all;
        const std::string text = peer->received(testpeer::Line::Command);
        for (const melixtest::CommandRequest &request : melixtest::commandRequests(text))
            all.push_back(request.shortened());
        if (from >= all.size())
            return {};
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
    }
    // Only the writes among requests(from).
    std::vector<std::string> writes(std::size_t from = 0) const
    {
        std::vector<std::string> result;
        for (const std::string &request : requests(from))
            if (request.rfind("set ", 0) == 0)
                result.push_back(request);
        return result;
    }
    std::size_t mark() const { return requests().size(); }

    // Runs the operation (startPage, finishPage or cancelPage) and waits for
    // the signal of its kind; afterwards makes a round trip to the
    // controller, so a second answer would be counted too.
    Answer run(LockWizardPage *page, void (LockWizardPage::*operation)(), void (LockWizardPage::*signal)(bool),
               int timeoutMs = testpeer::kDeadlineMs)
    {
        QSignalSpy spy(page, signal);
        (page->*operation)();
        Answer answer;
        if (!waitFor([&] { return !spy.isEmpty(); }, timeoutMs) || !commandLineSettled())
            return answer;
        answer.count = spy.count();
        answer.successful = spy.first().at(0).toBool();
        return answer;
    }
    Answer start(LockWizardPage *page, int timeoutMs = testpeer::kDeadlineMs)
    {
        return run(page, &LockWizardPage::startPage, &LockWizardPage::pageStarted, timeoutMs);
    }
    Answer finish(LockWizardPage *page, int timeoutMs = testpeer::kDeadlineMs)
    {
        return run(page, &LockWizardPage::finishPage, &LockWizardPage::pageFinished, timeoutMs);
    }
    Answer cancel(LockWizardPage *page, int timeoutMs = testpeer::kDeadlineMs)
    {
        return run(page, &LockWizardPage::cancelPage, &LockWizardPage::pageCanceled, timeoutMs);
    }

    // Builds the page's frame (as the wizard does once) and shows it.
    template <typename Page>
    static std::unique_ptr<Page> setUpPage(std::unique_ptr<Page> page)
    {
        page->setupPage();
        page->show();
        return page;
    }

    QTemporaryDir folder;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<KYRProVirtualNexalObjectsComponent> virtualObjects;
    std::unique_ptr<LockWizardSessionData> session;
};

} // namespace lockwizardtest

#endif // LOCKWIZARD_TESTS_LOCKWIZARDFIXTURE_H

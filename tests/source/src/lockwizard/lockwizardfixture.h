#ifndef LOCKWIZARD_TESTS_LOCKWIZARDFIXTURE_H
#define LOCKWIZARD_TESTS_LOCKWIZARDFIXTURE_H

// The lock wizard's pages, session and dialog against the scripted controller
// serving the program's compiled-in description: the product's virtual
// objects set up, the pool's main settings in a temporary folder, a session
// for a laser of a system-model string, a recorder that answers every message
// box, the requests the controller received, and page operations waited for.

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

inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Lets posted events and zero timers run for a while, for checks that
// something does NOT happen.
inline void settle(int rounds = 30)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
}

// Answers every modal message box from a zero-delay timer while it lives,
// with the button given for its title (else Ok, else the escape button), and
// records each one.
class BoxAnswerer
{
public:
    struct Box
    {
        QString title;
        QString text;
        QString informativeText;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        bool hasParent;
    };

    BoxAnswerer()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    BoxAnswerer(const BoxAnswerer &) = delete;
    BoxAnswerer &operator=(const BoxAnswerer &) = delete;

    // The button to press for boxes of a title.
    std::map<QString, QMessageBox::StandardButton> answers;
    // Called for each box before it is answered (checks of the state then).
    std::function<void(const Box &)> onBox;
    std::vector<Box> boxes;

    QStringList titles() const
    {
        QStringList result;
        for (const Box &box : boxes)
            result.append(box.title);
        return result;
    }
    int count(const QString &title) const { return titles().count(title); }
    bool waitForBox(const QString &title, int timeoutMs = 10000) const
    {
        return waitFor([&] { return count(title) > 0; }, timeoutMs);
    }
    // Widgets other than message boxes (such as the export dialog) are
    // rejected when set.
    bool rejectOtherDialogs = true;
    QStringList otherDialogs;

private:
    void poll()
    {
        QWidget *widget = QApplication::activeModalWidget();
        if (!widget || !widget->isVisible())
            return;
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box) {
            if (rejectOtherDialogs) {
                if (auto *dialog = qobject_cast<QDialog *>(widget)) {
                    otherDialogs.append(QString::fromLatin1(dialog->metaObject()->className()));
                    dialog->reject();
                }
            }
            return;
        }
        const Box seen{box->windowTitle(), box->text(), box->informativeText(), box->icon(),
                       box->standardButtons(), box->parentWidget() != nullptr};
        boxes.push_back(seen);
        if (onBox)
            onBox(seen);
        const auto answer = answers.find(seen.title);
        QAbstractButton *button = nullptr;
        if (answer != answers.end())
            button = box->button(answer->second);
        if (!button)
            button = box->button(QMessageBox::Ok);
        if (!button)
            button = box->escapeButton();
        if (button)
            button->click();
        else
            box->reject();
    }

    QTimer m_timer;
};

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
        settle();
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
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            start = end + 1;
            const auto pathOf = [&](std::size_t at) {
                const std::size_t stop = line.find_first_of(" )", at);
                return line.substr(at, stop == std::string::npos ? std::string::npos : stop - at);
            };
            if (line.rfind("(exec '", 0) == 0) {
                all.push_back(pathOf(7));
            } else if (line.rfind("(param-set! '", 0) == 0) {
                const std::string path = pathOf(13);
                const std::size_t valueAt = 13 + path.size() + 1;
                std::string value = valueAt < line.size() ? line.substr(valueAt) : std::string();
                if (!value.empty() && value.back() == ')')
                    value.pop_back();
                all.push_back("set " + path + " " + value);
            }
        }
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
    // the signal of its kind; afterwards lets the event loop run on, so a
    // second answer would be counted too.
    static Answer run(LockWizardPage *page, void (LockWizardPage::*operation)(),
                      void (LockWizardPage::*signal)(bool), int timeoutMs = 10000)
    {
        QSignalSpy spy(page, signal);
        (page->*operation)();
        Answer answer;
        if (!waitFor([&] { return !spy.isEmpty(); }, timeoutMs))
            return answer;
        settle();
        answer.count = spy.count();
        answer.successful = spy.first().at(0).toBool();
        return answer;
    }
    static Answer start(LockWizardPage *page, int timeoutMs = 10000)
    {
        return run(page, &LockWizardPage::startPage, &LockWizardPage::pageStarted, timeoutMs);
    }
    static Answer finish(LockWizardPage *page, int timeoutMs = 10000)
    {
        return run(page, &LockWizardPage::finishPage, &LockWizardPage::pageFinished, timeoutMs);
    }
    static Answer cancel(LockWizardPage *page, int timeoutMs = 10000)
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

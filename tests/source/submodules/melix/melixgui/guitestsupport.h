#ifndef MELIXGUI_TESTS_GUITESTSUPPORT_H
#define MELIXGUI_TESTS_GUITESTSUPPORT_H

// Shared fixtures of the framework's component tests: the test program's
// application object, a log capture, a journal of what components did, and
// components and factories that write to it.

#include <MelixGui/defaultguicomponent.h>
#include <MelixGui/defaultguicomponentfactory.h>
#include <MelixGui/guicomponentfactory.h>
#include <MelixMain/logmessage.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/logmessagehandler.h>
#include <MelixMain/melixapplication.h>

#include "melixtest/logcapture.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <vector>

// Readable failure output for Qt's strings.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace melixguitest {

// The program's application object; counts the out-of-memory calls and then
// does what the framework does.
class TestApplication : public melix::MelixApplication
{
    Q_OBJECT
public:
    TestApplication(int &argc, char **argv);
    void handleOutOfMemory(const std::bad_alloc &error) override;

    static int outOfMemoryCalls;
};

using RecordingHandler = melixtest::RecordingHandler;

// A global dispatcher with a recording handler for the lifetime of the object;
// Fatal Error records do not end the run.
using LogCapture = melixtest::LogCapture;

// What happened, in order.
using Journal = QStringList;

// A component that notes every check, job step and its own deletion as
// "<name>:<what>" in a journal. Checks pass unless told otherwise; a failing
// check publishes an Error record "check failed" when asked to report.
class RecordingComponent : public melix::DefaultGuiComponent
{
    Q_OBJECT
public:
    RecordingComponent(const QString &name, Journal *journal, melix::ResourcePool *pool,
                       QObject *parent)
        : melix::DefaultGuiComponent(pool, parent)
        , name(name)
        , journal(journal)
    {
    }
    ~RecordingComponent() override { note(QStringLiteral("deleted")); }

    bool canSetup(bool report) override { return check(QStringLiteral("canSetup"), report); }
    bool canProcess(bool report) override { return check(QStringLiteral("canProcess"), report); }
    bool canClose(bool report) override { return check(QStringLiteral("canClose"), report); }
    void _setup() override
    {
        note(QStringLiteral("setup"));
        if (onSetup)
            onSetup();
    }
    void _process() override { note(QStringLiteral("process")); }
    void _close() override { note(QStringLiteral("close")); }

    using melix::GuiComponent::pool;

    QString name;
    Journal *journal;
    QStringList failingChecks;
    std::function<void()> onSetup;

private:
    bool check(const QString &what, bool report)
    {
        if (!failingChecks.contains(what))
            return true;
        note(what + QStringLiteral(" refused"));
        if (report)
            melix::LogMessage(melix::LogMessage::Error)
                .setText(QStringLiteral("check failed"))
                .setDetails(name + QLatin1Char(':') + what)
                .publish();
        return false;
    }
    void note(const QString &what)
    {
        if (journal)
            journal->append(name + QLatin1Char(':') + what);
    }
};

// A factory with a given list of known ids that creates a RecordingComponent
// "c<id>" for every id in creatable and notes each createComponent call.
class RecordingFactory : public melix::GuiComponentFactory
{
    Q_OBJECT
public:
    RecordingFactory(QList<int> known, QList<int> creatable, Journal *journal,
                     melix::ResourcePool *pool, QObject *parent)
        : melix::GuiComponentFactory(pool, parent)
        , known(std::move(known))
        , creatable(std::move(creatable))
        , journal(journal)
    {
    }
    ~RecordingFactory() override
    {
        if (journal)
            journal->append(QStringLiteral("factory:deleted"));
    }

    QList<int> knownComponentIds() const override { return known; }
    melix::GuiComponent *createComponent(int id) override
    {
        ++createCalls;
        if (!creatable.contains(id))
            return nullptr;
        return new RecordingComponent(QStringLiteral("c%1").arg(id), journal, pool, this);
    }

    QList<int> known;
    QList<int> creatable;
    Journal *journal;
    int createCalls = 0;
};

} // namespace melixguitest

#endif // MELIXGUI_TESTS_GUITESTSUPPORT_H

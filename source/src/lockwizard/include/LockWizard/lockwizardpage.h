#ifndef LOCKWIZARD_LOCKWIZARDPAGE_H
#define LOCKWIZARD_LOCKWIZARDPAGE_H

#include "LockWizard/lockwizardsessiondata.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalobject.h>

#include <QList>
#include <QString>
#include <QWidget>

class NexalObjectInteraction;
class QHBoxLayout;
class QVBoxLayout;

// One page of the lock wizard and its protocol with the wizard:
// - startPage: the page prepares itself and answers pageStarted(true) when it
//   may be shown, pageStarted(false) when not;
// - finishPage ("Next >"): the page checks and writes its settings and
//   answers pageFinished(true) to move on, pageFinished(false) to stay;
// - cancelPage (Cancel, window closed): the page stops what it runs and
//   answers pageCanceled(true) when the wizard may close.
// Each call is answered by exactly one signal of its kind, inside the call
// or later from a device answer. The default bodies answer true at once.
//
// A page may declare a bool property "isFinalPage" (with or without a notify
// signal); a page without it is not final.
class LockWizardPage : public QWidget
{
    Q_OBJECT
public:
    LockWizardPage(const QString &title, LockWizardSessionData *session, QWidget *parent = nullptr);
    ~LockWizardPage() override;

    QString title() const { return m_title; }
    LockWizardSessionData *session() const { return m_session; }

    // Builds the page's frame around setupContent: layout, header, line.
    // Called once by the wizard before the first start.
    void setupPage();

public slots:
    virtual void startPage();
    virtual void finishPage();
    virtual void cancelPage();

signals:
    void pageStarted(bool successful = true);
    void pageFinished(bool successful = true);
    void pageCanceled(bool successful = true);

protected:
    // Adds the page's own widgets to its layout.
    virtual void setupContent(QVBoxLayout *layout) = 0;

    // Binds the page's parameter widgets (relative names beginning with ":")
    // to the session's laser. Pages call it at the end of setupContent.
    void integrateLaserWidgets();

private:
    QString m_title;
    LockWizardSessionData *m_session;
};

// Layout options of createLabeledRow; each width is applied only when its
// flag is set.
struct LabeledRowOptions
{
    int labelMinimumWidth = 0;
    int widgetMinimumWidth = 0;
    int widgetMaximumWidth = 0;
    bool applyLabelMinimumWidth = false;
    bool applyWidgetMinimumWidth = false;
    bool applyWidgetMaximumWidth = false;
    bool addStretch = false;
};

// A new row: a label with the text, then the widget (and a stretch when
// asked). The caller adds it to its layout.
QHBoxLayout *createLabeledRow(const QString &text, QWidget *widget,
                              const LabeledRowOptions &options = LabeledRowOptions());

namespace lockwizard_detail {
// Shows the "Oops" box for the missing object and throws
// std::runtime_error("Object not found").
[[noreturn]] void reportMissingObject(const QString &path, const char *className);
QObject *lookUp(LockWizardSessionData *session, const QString &path, const QMetaObject *type);
} // namespace lockwizard_detail

// The device object of class T at the absolute path under the session's
// system (case-insensitive). A missing object is shown in a critical "Oops"
// box and std::runtime_error is thrown: never returns null. Callers catch the
// exception and answer their operation with false.
template <typename T>
T *findObject(LockWizardSessionData *session, const QString &path)
{
    QObject *found = lockwizard_detail::lookUp(session, path, &T::staticMetaObject);
    if (!found)
        lockwizard_detail::reportMissingObject(path, T::staticMetaObject.className());
    return static_cast<T *>(found);
}

// findObject of "laser<N>:<name>" for the session's laser.
template <typename T>
T *findLaserObject(LockWizardSessionData *session, const QString &name)
{
    return findObject<T>(session, QStringLiteral("laser%1:").arg(session ? session->laser() : -1) + name);
}

// Appends a write of the value to the laser-relative parameter: a bool to a
// boolean, an int to an integer, a double to a real parameter. The lookup's
// exception passes through.
void appendParameterSet(QList<NexalObjectInteraction *> &interactions, LockWizardSessionData *session,
                        const QString &name, bool value);
void appendParameterSet(QList<NexalObjectInteraction *> &interactions, LockWizardSessionData *session,
                        const QString &name, int value);
void appendParameterSet(QList<NexalObjectInteraction *> &interactions, LockWizardSessionData *session,
                        const QString &name, double value);
// A text would otherwise be taken as a bool.
void appendParameterSet(QList<NexalObjectInteraction *> &interactions, LockWizardSessionData *session,
                        const QString &name, const char *value) = delete;

#endif // LOCKWIZARD_LOCKWIZARDPAGE_H

/*
 * Gives the wizard's pages their common frame and the helpers they share for reaching laser
 * parameters. setupPage draws the title and a rule, then passes its layout to the subclass through
 * setupContent; a page whose content is bound to the laser calls integrateLaserWidgets once its
 * widgets exist. Starting, finishing and cancelling are answered by signals instead of return
 * values, so a subclass can refuse or answer later. The appendParameterSet overloads look a
 * parameter up through the session and add one write step for it to the caller's list.
 */
#include "LockWizard/lockwizardpage.h"

#include <Interactions/parametersetinteraction.h>

#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include <stdexcept>

LockWizardPage::LockWizardPage(const QString &title, LockWizardSessionData *session, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_session(session)
{
}

LockWizardPage::~LockWizardPage() = default;

void LockWizardPage::setupPage()
{
    melix::setStyleSheetRole(this, QStringLiteral("TransparentWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 0, 3, 0);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    auto *header = new QLabel(
        QStringLiteral("<html><head/><body><p><span style=\"font-size:12pt; font-weight:600;\">%1</span></p></body></html>")
            .arg(m_title),
        this);
    layout->addWidget(header);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    layout->addSpacing(10);

    // The subclass fills the space below the rule; the stretch that follows takes up spare height,
    // so the content stays at the top.
    setupContent(layout);
    layout->addStretch(1);
}

void LockWizardPage::startPage()
{
    emit pageStarted(true);
}

void LockWizardPage::finishPage()
{
    emit pageFinished(true);
}

void LockWizardPage::cancelPage()
{
    emit pageCanceled(true);
}

void LockWizardPage::integrateLaserWidgets()
{
    // The names must carry the laser's prefix before integration binds the widgets by them.
    // Without a session the prefix is empty and the names go in as they are.
    prefixConnectionSpecificationNames(this, m_session ? m_session->laserModel().prefix() : QString());
    melix::integrateMelixObjects(this, melix::ResourcePool::instance());
}

QHBoxLayout *createLabeledRow(const QString &text, QWidget *widget, const LabeledRowOptions &options)
{
    // Row and label have no parent yet; they get one when the caller adds the row to a layout that
    // belongs to a widget. A null widget gives a row with the label alone.
    auto *row = new QHBoxLayout();
    auto *label = new QLabel(text);
    if (options.applyLabelMinimumWidth)
        label->setMinimumWidth(options.labelMinimumWidth);
    row->addWidget(label);
    if (widget) {
        if (options.applyWidgetMinimumWidth)
            widget->setMinimumWidth(options.widgetMinimumWidth);
        if (options.applyWidgetMaximumWidth)
            widget->setMaximumWidth(options.widgetMaximumWidth);
        row->addWidget(widget);
    }
    if (options.addStretch)
        row->addStretch(1);
    return row;
}

namespace lockwizard_detail {

void reportMissingObject(const QString &path, const char *className)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Oops"),
                    QStringLiteral("Could not find object '%1' (of type '%2'). Sorry, this should not have happened!")
                        .arg(path, QString::fromLatin1(className)),
                    QMessageBox::Ok);
    // Blocks until the user closes the box. The function then leaves by the exception, so callers
    // have to catch std::runtime_error to carry on.
    box.exec();
    throw std::runtime_error("Object not found");
}

QObject *lookUp(LockWizardSessionData *session, const QString &path, const QMetaObject *type)
{
    // A missing session, a null system and a system of another type all end as a null root, and so
    // as a null result.
    auto *root = session ? qobject_cast<melix::NexalObject *>(session->system()) : nullptr;
    return root ? root->findNexalObject(path, type) : nullptr;
}

} // namespace lockwizard_detail

namespace {

template <typename T>
void appendSet(QList<NexalObjectInteraction *> &interactions, LockWizardSessionData *session, const QString &name,
               const QVariant &value)
{
    // If the lookup throws, nothing has been appended, and the caller still holds the steps added
    // before.
    interactions.append(new ParameterSetInteraction(findLaserObject<T>(session, name), value));
}

} // namespace

void appendParameterSet(QList<NexalObjectInteraction *> &interactions, LockWizardSessionData *session,
                        const QString &name, bool value)
{
    // The C++ type of the value picks the parameter class: false looks for a bool parameter, 2 for
    // an int and 2.0 for a real one.
    appendSet<melix::NexalBoolParameter>(interactions, session, name, value);
}

void appendParameterSet(QList<NexalObjectInteraction *> &interactions, LockWizardSessionData *session,
                        const QString &name, int value)
{
    appendSet<melix::NexalIntParameter>(interactions, session, name, value);
}

void appendParameterSet(QList<NexalObjectInteraction *> &interactions, LockWizardSessionData *session,
                        const QString &name, double value)
{
    appendSet<melix::NexalRealParameter>(interactions, session, name, value);
}

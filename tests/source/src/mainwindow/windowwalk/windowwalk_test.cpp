// Every window of the catalogue as a user reads it: for the demonstration
// model, a four-head model with Zorf, PDH and PFD boards and a DPSS head, at
// the internal user level and the default font, every tool window, every tab
// of its tab widgets, the laser configuration and every page of the lock
// wizard (at the wizard's size and at the smallest size it allows) are
// looked at. No label, button, check box or group-box title shows
// a text wider (or, wrapped, taller) than the room it has, and no two visible
// sibling widgets overlap.

#include "../catalogueprogram.h"

#include <LockWizard/lockwizard.h>

#include "melixtest/eventloop.h"
#include "melixtest/roundtrip.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace {

using cataloguetest::waitFor;

// "Laser 1 - Laser Control (LaserWindowCustodian)".
QString windowName(const QWidget *window)
{
    return QStringLiteral("%1 (%2)").arg(window->windowTitle(),
                                        QString::fromLatin1(window->metaObject()->className()));
}

// The way from the window down to the widget: class and object name of each
// widget on it.
QString widgetPath(const QWidget *widget)
{
    QStringList steps;
    for (const QWidget *step = widget; step && !step->isWindow(); step = step->parentWidget()) {
        QString name = QString::fromLatin1(step->metaObject()->className());
        if (!step->objectName().isEmpty())
            name += QLatin1Char('#') + step->objectName();
        steps.prepend(name);
    }
    return steps.join(QLatin1Char('/'));
}

// The text as drawn where '&' marks a mnemonic: single marks dropped, "&&"
// shown as one.
QString withoutMnemonics(const QString &text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                shown += QLatin1Char('&');
            ++i;
            if (i < text.size() && text.at(i) != QLatin1Char('&'))
                shown += text.at(i);
            continue;
        }
        shown += text.at(i);
    }
    return shown;
}

// The widest line of a text.
int textWidth(const QFontMetrics &metrics, const QString &text)
{
    int width = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool isRichText(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
           || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The part of the widget (in its own coordinates) that its parents leave
// visible. Content inside a scroll area is scrolled, not cut: the walk up
// ends at a scroll area's viewport.
QRect unclippedRect(const QWidget *widget)
{
    QRect visible = widget->rect();
    QPoint offset(0, 0);
    for (const QWidget *step = widget; !step->isWindow(); step = step->parentWidget()) {
        const QWidget *parent = step->parentWidget();
        if (!parent)
            break;
        const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
        if (area && area->viewport() == parent)
            break;
        offset += step->pos();
        visible &= parent->rect().translated(-offset);
    }
    return visible;
}

class LayoutInspector
{
public:
    // Looks at every visible widget below root (root included) of the
    // window.
    void inspect(QWidget *root, QWidget *window)
    {
        QList<QWidget *> widgets{root};
        widgets += root->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            if (!widget->isVisible() || (widget != root && widget->window() != window))
                continue;
            if (auto *label = qobject_cast<QLabel *>(widget))
                checkLabel(label, window);
            else if (auto *button = qobject_cast<QAbstractButton *>(widget))
                checkButton(button, window);
            if (auto *box = qobject_cast<QGroupBox *>(widget))
                checkGroupBoxTitle(box, window);
            checkChildren(widget, window);
        }
    }

    const QStringList &findings() const { return m_findings; }
    int widgetsLookedAt() const { return m_seen.size(); }

private:
    void add(QWidget *window, const QString &finding)
    {
        const QString line = windowName(window) + QStringLiteral(": ") + finding;
        if (!m_reported.contains(line)) {
            m_reported.insert(line);
            m_findings << line;
        }
    }

    // what: the text in quotes and what it is, if not the widget's text.
    void tooNarrow(QWidget *window, QWidget *widget, const QString &what, int needed, int available,
                   const char *dimension = "wide")
    {
        add(window, QStringLiteral("%1 %2 needs %3 px %4, has %5 px")
                        .arg(widgetPath(widget), what)
                        .arg(needed)
                        .arg(QLatin1String(dimension))
                        .arg(available));
    }

    // A label's text within its contents rectangle less margin and indent,
    // as far as its parents leave it visible. Word-wrapped and rich texts
    // are measured by the label itself; plain text by the font's advance.
    void checkLabel(QLabel *label, QWidget *window)
    {
        m_seen.insert(label);
        if (label->text().isEmpty())
            return;
        const QFontMetrics metrics = label->fontMetrics();
        const int margin = label->margin();
        QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        int indent = label->indent();
        if (indent < 0)
            indent = label->frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
        const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        else if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
        room &= unclippedRect(label);
        const QString text = label->buddy() ? withoutMnemonics(label->text()) : label->text();

        if (label->wordWrap()) {
            // Wrapped: the label's own height for its width, and no single
            // word wider than the line.
            QTextDocument document;
            document.setDefaultFont(label->font());
            if (isRichText(label))
                document.setHtml(text);
            else
                document.setPlainText(text);
            int widestWord = 0;
            for (const QString &word : document.toPlainText().split(QRegularExpression(QStringLiteral("\\s+")),
                                                                     Qt::SkipEmptyParts))
                widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
            if (widestWord > room.width())
                tooNarrow(window, label, quoted(text) + QStringLiteral(" (its widest word)"), widestWord,
                          room.width());
            const int height = label->heightForWidth(label->width());
            const int visibleHeight = unclippedRect(label).height();
            if (height > std::min(label->height(), visibleHeight))
                tooNarrow(window, label, quoted(text), height, std::min(label->height(), visibleHeight), "high");
            return;
        }
        int needed = 0;
        int neededHeight = 0;
        if (isRichText(label)) {
            // The label's hint is its text's extent plus what surrounds it.
            const QSize hint = label->sizeHint();
            needed = hint.width() - (label->width() - label->contentsRect().width()) - 2 * margin - indent;
            neededHeight = hint.height() - (label->height() - label->contentsRect().height()) - 2 * margin;
        } else {
            needed = textWidth(metrics, text);
            neededHeight = metrics.boundingRect(QRect(0, 0, needed, 0), Qt::TextExpandTabs, text).height();
        }
        if (needed > room.width())
            tooNarrow(window, label, quoted(text), needed, room.width());
        else if (neededHeight > room.height())
            tooNarrow(window, label, quoted(text), neededHeight, room.height(), "high");
    }

    // A button's text and icon with the room the style gives them: check
    // boxes, radio and tool buttons measure it in their size hint; a push
    // button's hint may hold a minimum width of the style, so its room is
    // asked of the style for the text and icon alone.
    void checkButton(QAbstractButton *button, QWidget *window)
    {
        m_seen.insert(button);
        if (button->text().isEmpty())
            return;
        auto *tool = qobject_cast<QToolButton *>(button);
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        const QString text = withoutMnemonics(button->text());
        int needed = 0;
        if (auto *push = qobject_cast<QPushButton *>(button)) {
            QStyleOptionButton option;
            option.initFrom(push);
            option.features = QStyleOptionButton::None;
            if (push->isFlat())
                option.features |= QStyleOptionButton::Flat;
            if (push->menu())
                option.features |= QStyleOptionButton::HasMenu;
            if (push->autoDefault() || push->isDefault())
                option.features |= QStyleOptionButton::AutoDefaultButton;
            option.icon = push->icon();
            option.iconSize = push->iconSize();
            const QFontMetrics metrics = push->fontMetrics();
            int width = textWidth(metrics, text);
            int height = metrics.height();
            if (!push->icon().isNull()) {
                width += push->iconSize().width() + 4;
                height = std::max(height, push->iconSize().height());
            }
            if (push->menu())
                width += push->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, push);
            needed = push->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(width, height), push)
                         .width();
        } else {
            needed = button->sizeHint().width();
        }
        const int available = std::min(button->width(), unclippedRect(button).width());
        if (needed > available)
            tooNarrow(window, button, quoted(text), needed, available);
    }

    // The visible widgets drawn over a box: its children, and instead of a
    // plain container (a QWidget holding a layout, which draws nothing of
    // its own) the widgets in it.
    static QList<QWidget *> widgetsOver(QWidget *box)
    {
        QList<QWidget *> over;
        for (QObject *object : box->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (!child || child->isWindow() || !child->isVisible() || child->geometry().isEmpty())
                continue;
            const QMetaObject *type = child->metaObject();
            const bool container = child->layout()
                                   && (type == &QWidget::staticMetaObject
                                       || type->superClass() == &QWidget::staticMetaObject);
            if (container)
                over += widgetsOver(child);
            else
                over << child;
        }
        return over;
    }

    // A group box's title (with its check box) up to the box's right edge
    // or the first child widget in the title's band, whichever comes first.
    void checkGroupBoxTitle(QGroupBox *box, QWidget *window)
    {
        m_seen.insert(box);
        if (box->title().isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = Qt::Alignment(box->alignment());
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box->isCheckable()) {
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
            option.state |= box->isChecked() ? QStyle::State_On : QStyle::State_Off;
        }
        option.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
        QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        if (box->isCheckable())
            title |= box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box);
        int limit = unclippedRect(box).right() + 1;
        limit = std::min(limit, box->width());
        QString cover;
        for (QWidget *child : widgetsOver(box)) {
            const QRect area(child->mapTo(box, QPoint(0, 0)), child->size());
            if (area.bottom() < title.top() || area.top() > title.bottom() || area.right() < title.left())
                continue;
            if (area.left() < limit) {
                limit = std::max(area.left(), title.left());
                cover = QStringLiteral(" up to %1").arg(widgetPath(child));
            }
        }
        const int needed = title.width();
        const int available = limit - title.left();
        if (needed > available)
            tooNarrow(window, box, quoted(box->title()) + QStringLiteral(" (title") + cover + QLatin1Char(')'),
                      needed, available);
    }

    // No two visible children of a widget overlap. Not looked at: the pages
    // of a stack (one shows at a time) and the parts of a scroll area
    // (viewport, scroll bars and corner lie over one another by design).
    void checkChildren(QWidget *parent, QWidget *window)
    {
        if (qobject_cast<QStackedWidget *>(parent) || qobject_cast<QStackedLayout *>(parent->layout())
            || qobject_cast<QAbstractScrollArea *>(parent))
            return;
        QList<QWidget *> children;
        for (QObject *object : parent->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && child->isVisible() && !child->geometry().isEmpty())
                children << child;
        }
        for (int a = 0; a < children.size(); ++a) {
            for (int b = a + 1; b < children.size(); ++b) {
                const QRect common = children[a]->geometry() & children[b]->geometry();
                if (common.isEmpty())
                    continue;
                add(window, QStringLiteral("in %1: %2 and %3 overlap by %4x%5 px at %6,%7")
                                .arg(parent->isWindow() ? QStringLiteral("the window") : widgetPath(parent),
                                     describe(children[a]), describe(children[b]))
                                .arg(common.width())
                                .arg(common.height())
                                .arg(common.x())
                                .arg(common.y()));
            }
        }
    }

    // Class, object name and text of a widget.
    static QString describe(QWidget *widget)
    {
        QString name = QString::fromLatin1(widget->metaObject()->className());
        if (!widget->objectName().isEmpty())
            name += QLatin1Char('#') + widget->objectName();
        QString text;
        if (auto *label = qobject_cast<QLabel *>(widget))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            text = button->text();
        else if (auto *box = qobject_cast<QGroupBox *>(widget))
            text = box->title();
        return text.isEmpty() ? name : name + QLatin1Char(' ') + quoted(text);
    }

    QStringList m_findings;
    QSet<QString> m_reported;
    QSet<QWidget *> m_seen;
};

// How long after a layout request a window may still change its size: the
// diagnosis report shrinks to its content 100 ms after it, the main window
// fits its width 10 ms after its header changed.
constexpr int kLateResizeMs = 100;

// The values that what was shown or switched read have arrived, the layouts
// asked for have been carried out, and so have the resizes that windows make
// a moment after them.
void settle(const melix::NexalSystem &system)
{
    ASSERT_TRUE(melixtest::roundTrip(system));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_TRUE(melixtest::timerIntervalPassed(kLateResizeMs));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Looks at root as shown, then at every other tab of each outermost tab
// widget below it, and so on into the tabs' pages; puts the tabs back.
void walk(LayoutInspector &inspector, const melix::NexalSystem &system, QWidget *root, QWidget *window)
{
    ASSERT_NO_FATAL_FAILURE(settle(system));
    inspector.inspect(root, window);
    for (QTabWidget *tabs : root->findChildren<QTabWidget *>()) {
        if (!tabs->isVisible())
            continue;
        bool outermost = true;
        for (QWidget *up = tabs->parentWidget(); up && up != root; up = up->parentWidget())
            outermost = outermost && !qobject_cast<QTabWidget *>(up);
        if (!outermost)
            continue;
        const int shown = tabs->currentIndex();
        for (int index = 0; index < tabs->count(); ++index) {
            if (index == shown || !tabs->isTabVisible(index))
                continue;
            tabs->setCurrentIndex(index);
            ASSERT_NO_FATAL_FAILURE(walk(inspector, system, tabs->widget(index), window));
        }
        tabs->setCurrentIndex(shown);
    }
}

// Shows each page of a stack in turn and looks at it; with smallest, in a
// window brought to the smallest size it allows with that page.
void walkStack(LayoutInspector &inspector, const melix::NexalSystem &system, QStackedWidget *stack,
               QWidget *window, int first = 0, bool smallest = false)
{
    const int shown = stack->currentIndex();
    for (int index = first; index < stack->count(); ++index) {
        stack->setCurrentIndex(index);
        if (smallest) {
            ASSERT_NO_FATAL_FAILURE(settle(system));
            window->resize(window->minimumSize());
        }
        ASSERT_NO_FATAL_FAILURE(walk(inspector, system, stack->widget(index), window));
    }
    stack->setCurrentIndex(shown);
}

class WindowWalkTest : public cataloguetest::CatalogueProgramTest
{
protected:
    // The controller with the model, the laser step of the lock wizard
    // answered for every head.
    void startWith(const std::string &model, std::map<std::string, std::string> values = {})
    {
        startController(model, values);
        for (int laser = 1; laser <= 4; ++laser) {
            const std::string prefix = "laser" + std::to_string(laser) + ":config:";
            peer->setCommandOutputBytes(prefix + "export", "[laser]\nexported=1\n");
            peer->setCommandResult(prefix + "apply", "#t");
        }
        ASSERT_NO_FATAL_FAILURE(startAtTheInternalLevel(QString::fromStdString(model)));
    }

    // The lock wizard from its introduction through the laser step, then
    // every page and every display of it.
    void walkLockWizard(LockWizard *wizard)
    {
        ASSERT_NO_FATAL_FAILURE(walk(inspector, *system(), wizard, wizard));
        wizard->next()->click();
        // A head whose wizard closes after the introduction (no lockable
        // laser) has no further pages.
        ASSERT_TRUE(waitFor([&] {
            return !wizard->isVisible()
                   || (wizard->wizardPages().size() > 2 && wizard->pagesStack()->currentIndex() == 2
                       && wizard->next()->isEnabled());
        })) << "the lock wizard's laser step did not end";
        if (!wizard->isVisible())
            return;
        ASSERT_NO_FATAL_FAILURE(walkStack(inspector, *system(), wizard->pagesStack(), wizard, 2));
        ASSERT_NO_FATAL_FAILURE(walkStack(inspector, *system(), wizard->displayArea(), wizard));
        // Again, each page and each display in a wizard as small as it can be.
        ASSERT_NO_FATAL_FAILURE(walkStack(inspector, *system(), wizard->pagesStack(), wizard, 2, true));
        ASSERT_NO_FATAL_FAILURE(walkStack(inspector, *system(), wizard->displayArea(), wizard, 0, true));
        ++wizardsWalked;
    }

    // Opens the dialog and looks at every window that it shows modally
    // meanwhile (message boxes are accepted after the look, other dialogs
    // closed without their questions). Each one is handled from a call of
    // its own, so that the watch goes on in the event loops it opens.
    void walkDialog(const std::function<void()> &open)
    {
        QList<QPointer<QWidget>> handled;
        bool failed = false;
        QObject context;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, &context, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || handled.contains(modal))
                return;
            handled << modal;
            QTimer::singleShot(0, modal, [&, modal] {
                if (auto *wizard = qobject_cast<LockWizard *>(modal)) {
                    walkLockWizard(wizard);
                    failed = failed || ::testing::Test::HasFatalFailure();
                } else {
                    walk(inspector, *system(), modal, modal);
                }
                if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                    messageBoxes << box->windowTitle() + QStringLiteral(": ") + box->text();
                    box->accept();
                } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                    if (dialog->isVisible())
                        dialog->done(QDialog::Rejected);
                }
            });
        });
        watch.start();
        open();
        watch.stop();
        EXPECT_FALSE(failed);
        EXPECT_FALSE(handled.isEmpty());
    }

    void walkEveryWindow(const std::string &model, const std::map<std::string, std::string> &values = {})
    {
        ASSERT_NO_FATAL_FAILURE(startWith(model, values));
        QList<QPointer<QWidget>> windows;
        ASSERT_NO_FATAL_FAILURE(showToolWindows(&windows));
        windows.prepend(window.data());
        // The values the windows asked for have arrived and are shown.
        ASSERT_TRUE(melixtest::roundTrip(*system()));
        for (const QPointer<QWidget> &shown : windows) {
            ASSERT_FALSE(shown.isNull());
            ASSERT_NO_FATAL_FAILURE(walk(inspector, *system(), shown, shown));
        }
        const QList<std::function<void()>> dialogs = catalogueDialogs();
        for (const std::function<void()> &open : dialogs)
            ASSERT_NO_FATAL_FAILURE(walkDialog(open));

        std::cout << "looked at " << inspector.widgetsLookedAt() << " texts of " << windows.size()
                  << " windows and " << dialogs.size() << " dialogs (" << wizardsWalked
                  << " lock wizards through their pages) at the font "
                  << QApplication::font().toString().toStdString() << std::endl;
        for (const QString &text : messageBoxes)
            std::cout << "message box: " << text.toStdString() << std::endl;
        EXPECT_GT(windows.size(), 5);
        EXPECT_TRUE(inspector.findings().isEmpty())
            << inspector.findings().size() << " findings:\n"
            << inspector.findings().join(QLatin1Char('\n')).toStdString();
    }

    LayoutInspector inspector;
    QStringList messageBoxes;
    int wizardsWalked = 0;
};

// One suite per model: each runs as a process of its own (and within its
// own time limit) under CTest.
class DemonstrationModelWalk : public WindowWalkTest
{
};
class FourHeadModelWalk : public WindowWalkTest
{
};
class DpssHeadWalk : public WindowWalkTest
{
};

TEST_F(DemonstrationModelWalk, NoTextClippedAndNoWidgetsOverlapping)
{
    walkEveryWindow("1:DL-TA-SHG-servo 2:DL",
                    {{"system-type", "\"KYRpro\""},
                     {"system-label", "\"demo\""},
                     {"laser1:label", "\"Head 1\""},
                     {"laser1:product-name", "\"Demo DL-TA-SHG\""},
                     {"laser2:label", "\"Head 2\""},
                     {"laser2:product-name", "\"Demo DL\""}});
    EXPECT_EQ(wizardsWalked, 2);
}

TEST_F(FourHeadModelWalk, NoTextClippedAndNoWidgetsOverlapping)
{
    walkEveryWindow(cataloguetest::FourHeads);
    EXPECT_EQ(wizardsWalked, 4);
}

TEST_F(DpssHeadWalk, NoTextClippedAndNoWidgetsOverlapping)
{
    walkEveryWindow("1:DPSS");
}

} // namespace

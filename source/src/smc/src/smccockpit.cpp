/*
 * Builds a column of control groups beside an SMC view and brings them to one common width. The
 * last group holds a check box for each of the view's three diagrams, connected to the slot that
 * shows or hides it. The diagram titles are read once, while that group is built, so the view
 * needs its diagrams by then for the labels to be complete.
 */
#include "Smc/smccockpit.h"

#include "Smc/smccontrolgroups.h"
#include "Smc/smcwidget.h"

#include <MelixMain/stylesheet.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

SmcCockpit::SmcCockpit(SmcWidget *parent)
    : Cockpit(parent)
    , m_smcWidget(parent)
{
    // Comes after m_smcWidget is set, which createOptionsGroup() reads.
    setupLayout();
}

SmcCockpit::~SmcCockpit() = default;

QWidget *SmcCockpit::createContentWidget()
{
    auto *content = new QWidget(this);
    melix::setStyleSheetRole(content, melix::StyleSheetRole::TransparentWidget);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    content->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);

    const QList<QWidget *> groups = {createSmcControlGroup(content), createSmcConfigGroup(content),
                                     createPositionControlGroup(content),
                                     createScanControlGroup(content), createPidControlGroup(content),
                                     createOptionsGroup(content)};
    // The groups of the column share one width: the widest that any of them
    // is allowed or needs.
    int width = 0;
    for (QWidget *group : groups) {
        // QWIDGETSIZE_MAX is Qt's value for "no maximum set". It counts as 0 here, or it would win
        // over every real width. A group limited to 280 and one without a limit that needs 300
        // give 300 for all.
        const int allowed = group->maximumWidth() < QWIDGETSIZE_MAX ? group->maximumWidth() : 0;
        width = std::max({width, allowed, group->minimumSizeHint().width()});
    }
    // A second pass is needed because the common width is known only after every group has been
    // measured.
    for (QWidget *group : groups) {
        group->setMaximumWidth(width);
        layout->addWidget(group);
    }
    layout->addItem(createVerticalSpacer());
    return content;
}

QWidget *SmcCockpit::createOptionsGroup(QWidget *parent)
{
    auto *group = new QGroupBox(tr("Options"), parent);
    group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *grid = new QGridLayout(group);

    // The view may be null. The rows are then still built, but without diagram names and without
    // connections.
    SmcWidget *view = m_smcWidget.data();
    const struct
    {
        Diagram *diagram;
        void (SmcWidget::*toggle)(bool);
    } rows[] = {
        {view ? view->diagram1() : nullptr, &SmcWidget::toggleDiagram1Visibility},
        {view ? view->diagram2() : nullptr, &SmcWidget::toggleDiagram2Visibility},
        {view ? view->diagram3() : nullptr, &SmcWidget::toggleDiagram3Visibility},
    };
    int row = 0;
    for (const auto &entry : rows) {
        const QString title = entry.diagram ? entry.diagram->plotTitle() : QString();
        grid->addWidget(new QLabel(tr("Show ") + title, group), row, 0);
        auto *box = new QCheckBox(group);
        box->setCheckable(true);
        box->setChecked(true);
        // clicked() is not emitted by setChecked(), so ticking the box during setup does not call
        // the view.
        if (view)
            connect(box, &QCheckBox::clicked, view, entry.toggle);
        grid->addWidget(box, row, 1);
        ++row;
    }
    return group;
}

/*
 * Builds a titled window with one centred note; it has no parent, so the caller must take
 * ownership of it.
 */
#include "WindowComponents/emptywindowframe.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

QWidget *createEmptyWindowFrame(const QString &title)
{
    auto *frame = new QWidget;
    frame->setWindowTitle(title);
    auto *layout = new QVBoxLayout(frame);
    auto *note = new QLabel(QStringLiteral("This window has no content in this version."), frame);
    note->setTextFormat(Qt::PlainText);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
    return frame;
}

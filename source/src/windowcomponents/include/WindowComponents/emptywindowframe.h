#ifndef WINDOWCOMPONENTS_EMPTYWINDOWFRAME_H
#define WINDOWCOMPONENTS_EMPTYWINDOWFRAME_H

#include <QString>

class QWidget;

// The window of a tool whose content this version does not have yet: a plain
// parentless frame with the window's title and a line that says so.
QWidget *createEmptyWindowFrame(const QString &title);

#endif // WINDOWCOMPONENTS_EMPTYWINDOWFRAME_H

#ifndef SIGNALDISPLAY_PLAINMESSAGEBOX_H
#define SIGNALDISPLAY_PLAINMESSAGEBOX_H

#include <QMessageBox>
#include <QString>

namespace SignalDisplay {

// Runs a message box with the single button OK whose text is shown as plain
// text: file names and controller texts in it are never read as markup.
inline int execPlainMessageBox(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                               const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace SignalDisplay

#endif // SIGNALDISPLAY_PLAINMESSAGEBOX_H

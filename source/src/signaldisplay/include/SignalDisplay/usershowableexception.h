#ifndef SIGNALDISPLAY_USERSHOWABLEEXCEPTION_H
#define SIGNALDISPLAY_USERSHOWABLEEXCEPTION_H

#include <QByteArray>
#include <QString>

#include <exception>

// An error meant for the user: its title and text are shown unchanged in a
// message box by the code that catches it. Thrown by value, caught by
// reference to this base.
class UserShowableException : public std::exception
{
public:
    UserShowableException(const QString &title, const QString &text);

    const QString &title() const { return m_title; }
    const QString &text() const { return m_text; }

    // The text, UTF-8 encoded.
    const char *what() const noexcept override;

private:
    QString m_title;
    QString m_text;
    QByteArray m_what;
};

#endif // SIGNALDISPLAY_USERSHOWABLEEXCEPTION_H

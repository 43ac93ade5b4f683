/*
 * Keeps the text also as UTF-8 bytes, so that what() can return a pointer that lives as long as
 * the exception.
 */
#include "SignalDisplay/usershowableexception.h"

UserShowableException::UserShowableException(const QString &title, const QString &text)
    : m_title(title)
    , m_text(text)
    , m_what(text.toUtf8())
{
}

const char *UserShowableException::what() const noexcept
{
    return m_what.constData();
}

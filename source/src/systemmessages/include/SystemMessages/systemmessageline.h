#ifndef SYSTEMMESSAGES_SYSTEMMESSAGELINE_H
#define SYSTEMMESSAGES_SYSTEMMESSAGELINE_H

#include <QDateTime>
#include <QString>

// The columns of one system-message line of the controller (0-based
// positions):
//   0-23  ISO 8601 date-time with 'T' at 10     24  blank
//   25    state, one character                  26  blank
//   27    priority digit 0..3                   28  blank
//   29    '('   30-36 message id   37 ')'       38  blank
//   39-   message text (to the end of the line; a CR ending it is dropped)
struct SystemMessageLine
{
    // Invalid when the stamp is no ISO 8601 date-time.
    QDateTime dateTime;
    QString state;
    // 0 info, 1 warning, 2 error, 3 alert; any other character reads as 0.
    int priority = 0;
    // 0 when the column holds no decimal number.
    int id = 0;
    QString text;
};

// Reads the columns of a line into fields; false, and fields unchanged, when
// the line is shorter than 39 characters or a fixed character ('T', the
// blanks, the parentheses) is not in its place.
bool parseSystemMessageLine(const QString &line, SystemMessageLine *fields);

#endif // SYSTEMMESSAGES_SYSTEMMESSAGELINE_H

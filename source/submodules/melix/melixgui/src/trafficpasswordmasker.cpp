#include "MelixGui/trafficpasswordmasker.h"

#include <QRegularExpression>

namespace melix {

namespace {

const QString kPasswordMask = QStringLiteral("\"****\"");

// How much of an unfinished line is kept to recognise a telegram whose name
// is split across pieces: more than any prompt and command path.
const int kMaximumLineKept = 4096;

// The start of a telegram that carries a password: the execution of
// "change-ul" or of a "change-password..." command (at any depth of the tree)
// and the monitoring line's user-level change. The match ends after the
// command's name.
const QRegularExpression &passwordTelegram()
{
    static const QRegularExpression pattern(QStringLiteral(
        "\\(exec '(?:[^\\s()'\"]*:)?(?:change-ul|change-password[^\\s()'\"]*)(?=[\\s)]|$)"
        "|\\(change-ul(?=\\s)"));
    return pattern;
}

} // namespace

QString TrafficPasswordMasker::mask(const QString &piece)
{
    QString shown;
    shown.reserve(piece.size());
    int i = 0;
    while (i < piece.size()) {
        if (m_masking) {
            const QChar c = piece.at(i++);
            if (c == QLatin1Char('\n')) {
                shown.append(c);
                m_masking = m_inLiteral = m_escaped = false;
            } else if (m_inLiteral) {
                if (m_escaped)
                    m_escaped = false;
                else if (c == QLatin1Char('\\'))
                    m_escaped = true;
                else if (c == QLatin1Char('"'))
                    m_inLiteral = false;
            } else if (c == QLatin1Char('"')) {
                shown.append(kPasswordMask);
                m_inLiteral = true;
            } else {
                shown.append(c);
            }
            continue;
        }

        // The rest of the current text line within this piece, read with
        // the line's start from earlier pieces.
        const int feed = piece.indexOf(QLatin1Char('\n'), i);
        const bool lineEnds = feed >= 0;
        const int end = lineEnds ? feed + 1 : piece.size();
        const QString line = m_line + piece.midRef(i, end - i);
        // Most text carries no password: no pattern search for it.
        const QRegularExpressionMatch match = line.contains(QLatin1String("change-"))
                                                  ? passwordTelegram().match(line)
                                                  : QRegularExpressionMatch();
        // A name that reaches the end of an unfinished line may still go on
        // ("change-ul" of "change-ulx"): the next piece decides.
        if (match.hasMatch() && (lineEnds || match.capturedEnd() < line.size())) {
            const int nameEnd = qMax(match.capturedEnd() - m_line.size(), 0);
            shown.append(piece.midRef(i, nameEnd));
            i += nameEnd;
            m_line.clear();
            m_masking = true;
            continue;
        }
        shown.append(piece.midRef(i, end - i));
        i = end;
        m_line = lineEnds ? QString() : line.right(kMaximumLineKept);
    }
    return shown;
}

void TrafficPasswordMasker::reset()
{
    m_line.clear();
    m_masking = m_inLiteral = m_escaped = false;
}

} // namespace melix

#ifndef MELIXGUI_TRAFFICPASSWORDMASKER_H
#define MELIXGUI_TRAFFICPASSWORDMASKER_H

#include <QString>

namespace melix {

// Hides the passwords in one direction of one line's traffic as it arrives in
// pieces. In the execution of "change-ul" or of a "change-password..."
// command (at any depth of the tree, "(exec '...") and in the monitoring
// line's "(change-ul " telegram, every string literal after the command's
// name is replaced by "****" up to the end of that text line; a literal
// without its closing quote is hidden up to the line end. Other text passes
// unchanged.
//
// The pieces need not follow the telegrams: a telegram whose name or
// password is split across two pieces is hidden as if it had come whole, so
// the pieces' results, put together, equal the result of the whole text.
class TrafficPasswordMasker
{
public:
    // The piece as it may be shown; the masker remembers where the piece
    // left off for the next one.
    QString mask(const QString &piece);
    // Forgets the current line, as at the start of the traffic.
    void reset();

private:
    // The current text line so far (its end, at most a few kilobytes), while
    // no password telegram has been recognised in it.
    QString m_line;
    // The current line is a password telegram: its literals are hidden.
    bool m_masking = false;
    // Inside a hidden literal, whose "****" has been given already.
    bool m_inLiteral = false;
    // The hidden literal's last character was a backslash.
    bool m_escaped = false;
};

} // namespace melix

#endif // MELIXGUI_TRAFFICPASSWORDMASKER_H

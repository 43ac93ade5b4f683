/*
 * Shows log records as coloured text in a read-only view and saves the view's content on request.
 * Each record passed to handle is formatted, clipped and appended at the end of the document, with
 * colour and band looked up by level in two maps that init fills. The level chooser sets the
 * minimum level of a filter that init adds. Saving reads the view and not the records, so the file
 * holds just what is still in the view, in its clipped form.
 */
#include "MelixGui/logdisplaywidgetlogmessagehandler.h"

#include <MelixMain/defaultlogmessageformatter.h>
#include <MelixMain/loglevelfilter.h>
#include <MelixMain/logmessage.h>
#include <MelixMain/wholefilewriter.h>

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace melix {

namespace {

const int kMaximumLines = 1000;
// A line is shown up to this many characters. The view lays out and, once
// full, copies all it holds with every new line: lines of megabytes (a
// controller's garbled reply quoted in an error) stalled the window for
// seconds at each record.
const int kMaximumLineLength = 1000;

QString clippedLine(QString line)
{
    if (line.size() <= kMaximumLineLength)
        return line;
    int keep = kMaximumLineLength;
    // A character above U+FFFF takes two QChars. If the last one kept is the first half of such a
    // pair it goes too, leaving 999 instead of a broken character.
    if (line.at(keep - 1).isHighSurrogate())
        --keep;
    line.truncate(keep);
    // The ellipsis comes on top of the limit, so a clipped line has up to 1001 characters.
    line += QChar(0x2026);
    return line;
}

} // namespace

LogDisplayWidgetLogMessageHandler::LogDisplayWidgetLogMessageHandler(QWidget *parent)
    : QWidget(parent, Qt::WindowFlags())
    , LogMessageHandler()
    , LogMessageFormatterInterface(new DefaultLogMessageFormatter())
{
    init();
}

LogDisplayWidgetLogMessageHandler::~LogDisplayWidgetLogMessageHandler() = default;

void LogDisplayWidgetLogMessageHandler::init()
{
    auto *saveButton = new QPushButton(tr("Save Log"), this);
    connect(saveButton, &QPushButton::clicked, this, &LogDisplayWidgetLogMessageHandler::_saveLog);

    auto *levelLabel = new QLabel(tr("Loglevel: "), this);

    levelChooser = new QComboBox(this);
    levelChooser->addItem(QStringLiteral("Error"), LogMessage::Error);
    levelChooser->addItem(QStringLiteral("Warning"), LogMessage::Warning);
    levelChooser->addItem(QStringLiteral("Info"), LogMessage::Info);
    // Index 2 is Info, the level the filter starts with. The change signal is connected further
    // down, so this call does not reach the slot before levelFilter is set.
    levelChooser->setCurrentIndex(2);

    levelFilter = new LogLevelFilter(LogMessage::Info);
    addFilter(levelFilter);

    connect(levelChooser, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LogDisplayWidgetLogMessageHandler::_loglevelChooserIndexChanged);

    textEdit = new QTextEdit(this);
    textEdit->setReadOnly(true);
    // Beyond this count the document drops its oldest blocks from the top. The limit also turns
    // off its undo history.
    textEdit->document()->setMaximumBlockCount(kMaximumLines);
    textEdit->setMinimumHeight(10);

    auto *row = new QHBoxLayout();
    row->addWidget(levelLabel);
    row->addWidget(levelChooser);
    row->addStretch();
    row->addWidget(saveButton);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 3, 3, 3);
    outer->setSpacing(3);
    outer->addLayout(row);
    outer->addWidget(textEdit);

    levelColors.insert(LogMessage::Debug, QColor(Qt::darkMagenta));
    levelColors.insert(LogMessage::Info, QColor(Qt::black));
    levelColors.insert(LogMessage::Warning, QColor(Qt::darkRed));
    levelColors.insert(LogMessage::Error, QColor(Qt::red));
    levelColors.insert(LogMessage::FatalError, QColor(Qt::red));
    // Pure red reads at 4.0:1 on the view's white: errors lie on a band of
    // near-black, which gives it 4.7:1.
    const QColor errorBand(0x11, 0x11, 0x11);
    levelBackgrounds.insert(LogMessage::Error, errorBand);
    levelBackgrounds.insert(LogMessage::FatalError, errorBand);
}

void LogDisplayWidgetLogMessageHandler::addDebugLevel(bool select)
{
    levelChooser->addItem(QStringLiteral("Debug"), LogMessage::Debug);
    // Selecting the new last entry emits currentIndexChanged, and the slot then sets the filter to
    // Debug. Without select the filter stays as it is.
    if (select)
        levelChooser->setCurrentIndex(levelChooser->count() - 1);
}

void LogDisplayWidgetLogMessageHandler::_loglevelChooserIndexChanged(int index)
{
    // The combo box reports -1 when no entry is current; there is no level to read then.
    if (index < 0)
        return;
    levelFilter->setMinLevel(levelChooser->itemData(index).toInt());
}

void LogDisplayWidgetLogMessageHandler::handle(LogMessage &record)
{
    const QColor color = levelColors.value(record.level(), QColor(Qt::cyan));
    textEdit->setTextColor(color);

    QTextCharFormat format = textEdit->currentCharFormat();
    format.setForeground(color);
    // Every line sets its own band, or none: a new line would copy the one
    // before it.
    QTextBlockFormat line;
    // A level without an entry gives an invalid QColor, and the block then gets no background.
    const QColor band = levelBackgrounds.value(record.level());
    if (band.isValid())
        line.setBackground(band);
    // Writing goes through a separate cursor, so the text lands at the end wherever the user has
    // clicked in the view.
    QTextCursor cursor(textEdit->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block. The first record uses it, as a new block would
    // leave an empty line at the top.
    if (textEdit->document()->isEmpty())
        cursor.setBlockFormat(line);
    else
        cursor.insertBlock(line);
    cursor.insertText(clippedLine(formatter()->format(record)), format);
}

void LogDisplayWidgetLogMessageHandler::_saveLog()
{
    const QString fileName =
        QFileDialog::getSaveFileName(this, tr("Save Log"), QString(),
                                     tr("HTML Files (*.html);; Text Files (*.txt)"));
    if (fileName.isEmpty())
        return;

    // An earlier log of that name is replaced only by a complete one.
    WholeFileWriter file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QMessageBox::warning(this, tr("Save Log"),
                             tr("Failed to create %1:\n\n%2").arg(fileName, file.errorString()));
        return;
    }

    // The format follows the returned name and not the filter picked in the dialog: log.HTML is
    // written as HTML, log.txt and a plain log as text.
    const QString content = fileName.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive)
                                ? textEdit->toHtml()
                                : textEdit->toPlainText();
    file.device()->write(content.toUtf8());
    if (!file.commit()) {
        QMessageBox::warning(this, tr("Save Log"),
                             tr("Failed to write to %1:\n\n%2").arg(fileName, file.errorString()));
    }
}

} // namespace melix

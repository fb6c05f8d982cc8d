#pragma once

#include "LoadState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace lc {

// Value readers of the tagged-line format. A value line looks like
//     <Tag>      = "value" </Tag>
// and the value is the text between the first `= "` and the last `" <` of the line.
// getXMLStringValue gives the text with its character references decoded (decodeValueText).
QString getXMLStringValue(QStringView line, const QString &defaultValue);

// The files are Windows-1252. A one-line value keeps every other character as an XML numeric
// character reference: encodeValueText writes "&#380;" for 'ż' (one reference per code point,
// decimal), and "&#38;" for an '&' that would otherwise be read as the start of a reference, so
// that a typed "&#65;" comes back as typed. Any other '&' is written as it is, so files written
// before read as they always did unless a value holds a well-formed reference. decodeValueText
// turns every well-formed "&#digits;" and "&#xhex;" of a character from U+0020 up back into
// that character, in one pass from the left; anything else stays as it is.
QString encodeValueText(QStringView text);
QString decodeValueText(QStringView text);
int getXMLIntegerValue(QStringView line, int defaultValue, int minimum, int maximum);
bool getXMLBooleanValue(QStringView line, bool defaultValue);
QString getXMLTagName(QStringView line);

// Index of the first line equal to text (case ignored), else of the first line that
// contains text (case kept), else -1.
int findLineWithTag(const QStringList &lines, QStringView text);

// Index of the first line equal to text, letter case ignored, at or after from; -1 if none.
int findWholeLine(const QStringList &lines, QStringView text, int from = 0);

// Decodes file bytes: a UTF-8 or UTF-16 byte-order mark decides the encoding, otherwise
// Windows-1252; the text ends at the first NUL character.
QString decodeFileText(QByteArrayView bytes);

// Splits text at CR LF, lone CR and lone LF; a final line end adds no empty line.
QStringList splitLines(QStringView text);

// The lines of a file's bytes (decodeFileText then splitLines).
QStringList linesFromBytes(QByteArrayView bytes);

// Removes every line up to and including the opening root line "<rootTag>"; the closing line
// and what follows stay. RESULT_ERRORINDEX, with lines untouched, when either root line is
// missing or the closing one comes first.
TInternalLoadSaveState stripBeforeRoot(QStringList &lines, const QString &rootTag);

// The lines of a whole file's bytes after its root line, as the loader gives them without its
// retries: RESULT_ERROREMPTY for fewer than 3 lines, RESULT_ERRORINDEX without root lines.
TXMLLoadResult linesAfterRoot(QByteArrayView bytes, const QString &rootTag);

// Loads a tagged-line file and strips everything up to its opening root line, retrying once
// after retryWaitMs when the file is missing, unreadable or too short.
TXMLLoadResult loadXMLFile(const QString &fileName, const QString &rootTag, int retryWaitMs);

// The retry wait: blocks for the given time with the busy cursor shown and no user input
// handled, through the wait seam (base/Seams.h). The program's wait keeps the window painting;
// tests replace it so that the loaders' retries cost nothing.
void waitWithHourglass(int milliseconds, const QString &waitingForFile = {});
// What the window says while a retry wait waits for a file.
QString waitingForFileText(const QString &file, int milliseconds);

} // namespace lc

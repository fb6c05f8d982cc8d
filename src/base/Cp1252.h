#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace lc::cp1252 {

// Windows-1252 is the code page of every file this program has ever written. Qt's own
// codecs depend on ICU and the system, so the table is ours and exact: the five bytes the
// code page leaves undefined (81 8D 8F 90 9D) map to the C1 controls of the same value,
// as Windows does, so that any byte sequence survives a decode/encode round trip.
QString decode(QByteArrayView bytes);

// Characters outside the code page become the code page's substitute '?', one per code point.
QByteArray encode(QStringView text);

// True if every character of text can be written without substitution.
bool canEncode(QStringView text);

// The byte for one code point, or -1 when the code page has none.
int byteFor(char32_t codePoint);

// The code point of one byte.
char16_t charFor(unsigned char byte);

} // namespace lc::cp1252

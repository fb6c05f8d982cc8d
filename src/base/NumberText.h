#pragma once

#include <QStringView>

namespace lc {

// Parses a decimal (or "$"/"0x" hexadecimal) 32-bit integer the way the stored files write them.
bool parseInteger(QStringView text, int *value);

} // namespace lc

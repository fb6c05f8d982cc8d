// Any bytes to the column reader: a state and a column, never a crash; a column read and
// written reads back the same.
#include "storage/CategoryDocument.h"
#include "storage/CategoryWriter.h"
#include "storage/TaggedLine.h"
#include "storage/ColumnFile.h"
#include "base/Cp1252.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace lc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TColumn column = parseColumnFileBytes(bytes);
    const QByteArray written = serializeColumn(column);
    TColumn again = parseColumnFileBytes(written);
    if (again.columnInternalLoadSaveState != RESULT_LOADSAVEOKAY)
        std::abort();
    for (TCategory &c : column.columnCategories)
        c.categoryName = decodeValueText(cp1252::decode(cp1252::encode(singleLineValue(c.categoryName))));
    column.columnInternalLoadSaveState = RESULT_LOADSAVEOKAY;
    if (!(again == column) || serializeColumn(again) != written)
        std::abort();
    return 0;
}

// Any bytes to the settings reader: a state and settings within their ranges, never a crash;
// settings read and written read back the same.
#include "storage/CategoryDocument.h"
#include "storage/CategoryWriter.h"
#include "storage/TaggedLine.h"
#include "base/Cp1252.h"
#include "storage/UserFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace lc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TUser user = parseUserFileBytes(bytes);
    if (user.userHotkey > 69 || user.userFontSizePageTabs > 26 || user.userColumn1.columnLastSelectedCategory < 1
        || user.userColumn1.columnLastSelectedCategory > 20 || user.userColumn1.columnLastSelectedPage < 1
        || user.userColumn1.columnLastSelectedPage > 50 || user.userZoomWindowHorizontal < 1000
        || user.userZoomWindowHorizontal > 100000 || user.userFormPositionLeft < -2000)
        std::abort();
    const QByteArray written = serializeUser(user);
    const TUser again = parseUserFileBytes(written);
    user.userFontMain = decodeValueText(cp1252::decode(cp1252::encode(singleLineValue(user.userFontMain))));
    user.userInternalLoadSaveState = RESULT_LOADSAVEOKAY;
    if (!(again == user) || serializeUser(again) != written)
        std::abort();
    return 0;
}

#include "NumberText.h"

#include <QtGlobal>

#include <limits>

namespace lc {

bool parseInteger(QStringView text, int *value)
{
    // Leading blanks, an optional sign, then decimal digits or "$"/"0x"/"x" and hex digits.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    }
    if (i >= n)
        return false;
    qint64 result = 0;
    // Hexadecimal may fill all 32 bits ($FFFFFFFF is -1), decimal must fit the signed range.
    const qint64 limit = base == 16 ? qint64(std::numeric_limits<quint32>::max())
                                    : qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        result = result * base + digit;
        if (result > limit)
            return false;
    }
    if (base == 16)
        result = qint64(qint32(quint32(result)));
    *value = int(negative ? -result : result);
    return true;
}

} // namespace lc

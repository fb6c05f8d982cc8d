#include "workspace/SearchRules.h"

namespace lc {
namespace {

char16_t upperAsciiOnly(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? char16_t(u - (u'a' - u'A')) : u;
}

} // namespace

qsizetype indexOfRuleA(QStringView haystack, QStringView needle, qsizetype from)
{
    if (needle.isEmpty() || from < 0)
        return -1;
    const qsizetype last = haystack.size() - needle.size();
    for (qsizetype i = from; i <= last; ++i) {
        qsizetype j = 0;
        while (j < needle.size() && upperAsciiOnly(haystack[i + j]) == upperAsciiOnly(needle[j]))
            ++j;
        if (j == needle.size())
            return i;
    }
    return -1;
}

bool containsRuleA(QStringView haystack, QStringView needle)
{
    return indexOfRuleA(haystack, needle) >= 0;
}

} // namespace lc

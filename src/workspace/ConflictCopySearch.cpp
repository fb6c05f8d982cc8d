#include "workspace/ConflictCopySearch.h"

#include "storage/CategoryReader.h"
#include "storage/FileOps.h"
#include "workspace/SearchPreCheck.h"

namespace lc {

QList<ConflictCopyPageHit> conflictCopyPagesHolding(QByteArrayView bytes, QStringView text)
{
    QList<ConflictCopyPageHit> hits;
    if (text.isEmpty() || !checkCategoryBytesForSearchWord(bytes, text.toString()))
        return hits;
    const CategoryParseResult parsed = parseCategoryFileBytes(bytes);
    for (qsizetype i = 0; i < parsed.document.pages.size(); ++i) {
        CategoryDocument one;
        one.pages = {parsed.document.pages[i]};
        if (categoryDocumentHoldsSearchWord(one, text))
            hits.append({int(i + 1), parsed.document.pages[i].caption});
    }
    return hits;
}

QList<ConflictCopySearchHit> searchConflictCopies(const QString &folder, QStringView text)
{
    QList<ConflictCopySearchHit> hits;
    for (const ConflictCopy &copy : findConflictCopies(folder)) {
        if (copy.categoryPosition == 0)
            continue; // the column's and the settings' copies hold no notes
        const std::optional<QByteArray> bytes = fileops::readAll(folder + copy.fileName);
        if (!bytes)
            continue;
        QList<ConflictCopyPageHit> pages = conflictCopyPagesHolding(*bytes, text);
        if (!pages.isEmpty())
            hits.append({copy, std::move(pages)});
    }
    return hits;
}

QString conflictCopySearchMessage(const QString &folder, QStringView text, const QList<ConflictCopySearchHit> &hits,
                                  const std::function<QString(int position)> &categoryName)
{
    QString message = u"\"" + text.toString() + u"\" is also found in "
                      + (hits.size() == 1 ? QStringLiteral("a conflict copy") : QStringLiteral("conflict copies"))
                      + u" of a category, which the program does not open:";
    for (const ConflictCopySearchHit &hit : hits) {
        const QString name = categoryName ? categoryName(hit.copy.categoryPosition).trimmed() : QString();
        message += u"\r\n\r\n" + folder + hit.copy.fileName + u"\r\n";
        message += name.isEmpty()
                       ? QStringLiteral("a copy of the category at position %1").arg(hit.copy.categoryPosition)
                       : QStringLiteral("a copy of the category \"%1\" (position %2)")
                             .arg(name)
                             .arg(hit.copy.categoryPosition);
        QStringList pages;
        for (const ConflictCopyPageHit &page : hit.pages)
            pages << QStringLiteral("page %1 \"%2\"").arg(page.page).arg(page.caption);
        message += u", on " + pages.join(QStringLiteral(", "));
    }
    message += QStringLiteral("\r\n\r\nOpen the file in a text editor, or copy what you need into a category.");
    return message;
}

} // namespace lc

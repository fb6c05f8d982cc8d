#pragma once

#include "storage/ConflictCopies.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace lc {

// The search into the conflict copies of categories: a copy is never opened as a category, so
// the search tells where in it the text stands.

// A page of a conflict copy that holds the search text: its position among the pages (1-based,
// the tab order of the file) and its name.
struct ConflictCopyPageHit {
    int page = 0;
    QString caption;
    friend bool operator==(const ConflictCopyPageHit &, const ConflictCopyPageHit &) = default;
};

// The pages of the category in bytes (a conflict copy's content, read as a category file) that
// hold text under the rules of the search on screen. The file pre-check of the search decides
// first, so a copy without the text costs no more than a category without it. Anything that does
// not read as a category gives no page.
QList<ConflictCopyPageHit> conflictCopyPagesHolding(QByteArrayView bytes, QStringView text);

struct ConflictCopySearchHit {
    ConflictCopy copy;
    QList<ConflictCopyPageHit> pages;
};

// The category conflict copies in folder (with a trailing '/') that hold text, in name order.
QList<ConflictCopySearchHit> searchConflictCopies(const QString &folder, QStringView text);

// What the search tells the user about its hits in conflict copies: for each copy its full path,
// the category it is a copy of (categoryName gives the column's name of a position) and the pages.
QString conflictCopySearchMessage(const QString &folder, QStringView text, const QList<ConflictCopySearchHit> &hits,
                                  const std::function<QString(int position)> &categoryName);

} // namespace lc

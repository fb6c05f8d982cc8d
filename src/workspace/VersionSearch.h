#pragma once

#include "workspace/ConflictCopySearch.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace lc {

// "Where did my text go?": which of many kept versions of categories hold a text, under the rules
// of the search on screen, each page checked with the search's page check (SearchPreCheck.h)
// straight on its fields' RTF, so that no field is built into a document unless that check cannot
// tell. Versions whose text index rules the text out (VersionTextIndex.h) are best never read.

// A version that holds the text: its index in the list searched, and its pages that hold it
// (1-based, the file's tab order). A hit only in the category's name has no page.
struct VersionTextHit {
    int index = 0;
    QList<ConflictCopyPageHit> pages;
    friend bool operator==(const VersionTextHit &, const VersionTextHit &) = default;
};

// The pages of a category file's bytes that hold text; none for text that is empty or bytes that
// do not read as a category.
QList<ConflictCopyPageHit> versionPagesHolding(QByteArray bytes, const QString &text);

// Searches versions 0..count-1 for text, each read by read(i) (called on worker threads at the
// same time: it must be safe for that), and answers the hits in index order: the caller lists
// the versions newest first, so the answer is too. A version read() cannot give is left out.
// stop, when set to true by another thread, ends the search early with the hits so far.
//
// progress, when given, hears how far the answer is known while the search runs, so that a
// window can list the hits as they come: decided is how many versions from index 0 on are
// searched, hits the new hits among them (in index order, each told once). It is called on the
// worker threads, one call at a time, at most every few milliseconds, and once more at the end
// with decided == count (unless stopped).
using VersionSearchProgress = std::function<void(int decided, QList<VersionTextHit> hits)>;
QList<VersionTextHit> searchVersions(int count, const std::function<std::optional<QByteArray>(int)> &read,
                                     const QString &text, const std::atomic_bool *stop = nullptr,
                                     const VersionSearchProgress &progress = {});

} // namespace lc

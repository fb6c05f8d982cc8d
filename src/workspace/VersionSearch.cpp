#include "workspace/VersionSearch.h"

#include "richtext/RtfTextScan.h"
#include "storage/CategoryReader.h"
#include "workspace/SearchPreCheck.h"

#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>

namespace lc {

QList<ConflictCopyPageHit> versionPagesHolding(QByteArray bytes, const QString &text)
{
    QList<ConflictCopyPageHit> hits;
    if (text.isEmpty())
        return hits;
    // One parse serves the check of every page: the parser shares the buffer's memory.
    const CategoryParseResult parsed = parseCategoryFileBuffer(std::move(bytes));
    if (parsed.state != RESULT_LOADSAVEOKAY && parsed.document.pages.isEmpty())
        return hits;
    const CategoryDocument document = parsed.document.markedEmpty ? defaultCategoryDocument() : parsed.document;
    richtext::RtfTextScanner scanner(text);
    for (qsizetype i = 0; i < document.pages.size(); ++i)
        if (categoryPageMayHold(document.pages[i], text, scanner))
            hits.append({int(i + 1), document.pages[i].caption});
    return hits;
}

QList<VersionTextHit> searchVersions(int count, const std::function<std::optional<QByteArray>(int)> &read,
                                     const QString &text, const std::atomic_bool *stop)
{
    if (text.isEmpty() || count <= 0)
        return {};
    std::vector<std::optional<QList<ConflictCopyPageHit>>> perVersion(static_cast<size_t>(count));
    std::atomic_int next{0};
    auto work = [&] {
        for (int i = next++; i < count; i = next++) {
            if (stop && stop->load())
                return;
            try {
                std::optional<QByteArray> bytes = read(i);
                if (!bytes)
                    continue;
                QList<ConflictCopyPageHit> pages = versionPagesHolding(std::move(*bytes), text);
                if (!pages.isEmpty())
                    perVersion[size_t(i)] = std::move(pages);
            } catch (...) {
                // A version that cannot be read is no hit.
            }
        }
    };
    const int workers = std::clamp(QThread::idealThreadCount(), 1, std::min(count, 8));
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w)
        threads.emplace_back(work);
    work();
    for (std::thread &t : threads)
        t.join();

    QList<VersionTextHit> hits;
    for (int i = 0; i < count; ++i)
        if (perVersion[size_t(i)])
            hits.append({i, std::move(*perVersion[size_t(i)])});
    return hits;
}

} // namespace lc

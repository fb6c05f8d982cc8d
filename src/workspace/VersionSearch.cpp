#include "workspace/VersionSearch.h"

#include "richtext/RtfTextScan.h"
#include "storage/CategoryReader.h"
#include "workspace/SearchPreCheck.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace lc {

namespace {
// How often a running search tells how far it is: often enough for a list that fills as one
// watches, seldom enough that telling costs nothing.
constexpr qint64 kProgressEveryMs = 40;
} // namespace

QList<ConflictCopyPageHit> versionPagesHolding(QByteArray bytes, const QString &text)
{
    QList<ConflictCopyPageHit> hits;
    if (text.isEmpty())
        return hits;
    // The versions a text index rules out never come here, so most that do hold the text: the
    // pages are searched straight away, without the main search's whole-file check first, which
    // would parse and scan them twice. One parse serves every page: the parser shares the
    // buffer's memory.
    const CategoryParseResult parsed = parseCategoryFileBuffer(std::move(bytes));
    if (parsed.state != RESULT_LOADSAVEOKAY && parsed.document.pages.isEmpty())
        return hits;
    const CategoryDocument document = shownDocument(parsed.document);
    richtext::RtfTextScanner scanner(text);
    for (qsizetype i = 0; i < document.pages.size(); ++i)
        if (categoryPageMayHold(document.pages[i], text, scanner))
            hits.append({int(i + 1), document.pages[i].caption});
    return hits;
}

QList<VersionTextHit> searchVersions(int count, const std::function<std::optional<QByteArray>(int)> &read,
                                     const QString &text, const std::atomic_bool *stop,
                                     const VersionSearchProgress &progress)
{
    if (text.isEmpty() || count <= 0) {
        if (progress && count >= 0 && !(stop && stop->load()))
            progress(count, {});
        return {};
    }
    std::vector<std::optional<QList<ConflictCopyPageHit>>> perVersion(static_cast<size_t>(count));
    std::vector<char> done(static_cast<size_t>(count), 0);
    std::atomic_int next{0};
    // Versions 0..decided-1 are searched; the progress callback was last told of 0..told-1.
    std::mutex progressMutex;
    int decided = 0;
    int told = 0;
    QElapsedTimer sinceTold;
    sinceTold.start();
    const auto tell = [&](bool last) {
        // The caller holds progressMutex.
        while (decided < count && done[size_t(decided)])
            ++decided;
        if (decided == told || (!last && decided < count && sinceTold.elapsed() < kProgressEveryMs))
            return;
        QList<VersionTextHit> hits;
        for (int i = told; i < decided; ++i)
            if (perVersion[size_t(i)])
                hits.append({i, *perVersion[size_t(i)]});
        told = decided;
        sinceTold.restart();
        progress(decided, std::move(hits));
    };
    auto work = [&] {
        for (int i = next++; i < count; i = next++) {
            if (stop && stop->load())
                return;
            try {
                std::optional<QByteArray> bytes = read(i);
                if (bytes) {
                    QList<ConflictCopyPageHit> pages = versionPagesHolding(std::move(*bytes), text);
                    if (!pages.isEmpty())
                        perVersion[size_t(i)] = std::move(pages);
                }
            } catch (...) {
                // A version that cannot be read is no hit.
            }
            if (progress) {
                const std::lock_guard lock(progressMutex);
                done[size_t(i)] = 1;
                if (!(stop && stop->load()))
                    tell(false);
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
    if (progress && !(stop && stop->load())) {
        const std::lock_guard lock(progressMutex);
        if (told < count)
            tell(true);
    }

    QList<VersionTextHit> hits;
    for (int i = 0; i < count; ++i)
        if (perVersion[size_t(i)])
            hits.append({i, std::move(*perVersion[size_t(i)])});
    return hits;
}

} // namespace lc

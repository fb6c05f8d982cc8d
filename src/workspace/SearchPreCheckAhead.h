#pragma once

#include "storage/FileOps.h"

#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace lc {

// Runs the file pre-check (SearchPreCheck.h) of the categories a search walk will reach on
// worker threads, while the walk still tests the category on screen. The walk then takes the
// answers in its own order; an answer counts only while its file is unchanged (same size and
// last-write time as when the worker looked), otherwise the file is checked again on the spot. So the
// answer is always the one checkCategoryForSearchWord gives for the file as it is now.
class SearchPreCheckAhead
{
public:
    SearchPreCheckAhead();
    ~SearchPreCheckAhead();

    SearchPreCheckAhead(const SearchPreCheckAhead &) = delete;
    SearchPreCheckAhead &operator=(const SearchPreCheckAhead &) = delete;

    // Starts checking the files at paths (in the order the walk reaches them) for text; drops
    // what an earlier start was doing.
    void start(const QString &text, const QStringList &paths);
    // Drops the checks still waiting for a worker; running ones end and are ignored.
    void cancel();
    // Waits for the running checks (before the files or the file seam may change under them).
    void waitForDone();

    // Whether the file at path may hold text: the worker's answer when it checked this file for
    // this text and the file has not changed since, otherwise a check right now. The column's
    // name for the category is the caller's to test.
    bool mayHold(const QString &path, const QString &text);

private:
    struct Job {
        QString path;
        QString text;
        std::optional<fileops::FileStamp> stamp; // written by the worker before it reads the file
        std::promise<bool> promise;
        std::shared_future<bool> answer;
    };

    QThreadPool m_pool;
    std::shared_ptr<std::atomic_bool> m_cancelled;
    std::vector<std::shared_ptr<Job>> m_jobs;
};

} // namespace lc

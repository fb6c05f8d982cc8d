#include "workspace/SearchPreCheckAhead.h"

#include "storage/FileOps.h"
#include "workspace/SearchPreCheck.h"

#include <algorithm>

namespace lc {

SearchPreCheckAhead::SearchPreCheckAhead()
    : m_cancelled(std::make_shared<std::atomic_bool>(false))
{
    // A worker per core: the walk's own steps are few next to the file checks, and while the
    // walk waits for an answer its thread is idle.
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

SearchPreCheckAhead::~SearchPreCheckAhead()
{
    cancel();
    m_pool.waitForDone();
}

void SearchPreCheckAhead::start(const QString &text, const QStringList &paths)
{
    cancel();
    m_cancelled = std::make_shared<std::atomic_bool>(false);
    for (const QString &path : paths) {
        auto job = std::make_shared<Job>();
        job->path = path;
        job->text = text;
        job->answer = job->promise.get_future().share();
        m_jobs.push_back(job);
        m_pool.start([job, cancelled = m_cancelled] {
            if (cancelled->load()) {
                job->promise.set_value(true);
                return;
            }
            job->stamp = fileops::stamp(job->path);
            job->promise.set_value(checkCategoryForSearchWord(job->path, job->text));
        });
    }
}

void SearchPreCheckAhead::cancel()
{
    m_cancelled->store(true);
    m_jobs.clear();
}

void SearchPreCheckAhead::waitForDone()
{
    m_pool.waitForDone();
}

bool SearchPreCheckAhead::mayHold(const QString &path, const QString &text)
{
    const auto found = std::find_if(m_jobs.begin(), m_jobs.end(),
                                    [&](const auto &job) { return job->path == path && job->text == text; });
    if (found != m_jobs.end()) {
        const std::shared_ptr<Job> job = *found;
        m_jobs.erase(found);
        const bool answer = job->answer.get();
        if (job->stamp && job->stamp == fileops::stamp(path))
            return answer;
    }
    return checkCategoryForSearchWord(path, text);
}

} // namespace lc

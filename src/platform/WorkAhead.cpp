#include "platform/WorkAhead.h"

#include <QThread>

namespace lc::platform {

WorkAhead::WorkAhead() = default;

WorkAhead::WorkAhead(std::function<void()> work)
    : m_thread(QThread::create(std::move(work)))
{
    m_thread->start();
}

WorkAhead::~WorkAhead()
{
    wait();
}

void WorkAhead::wait()
{
    if (m_thread)
        m_thread->wait();
}

} // namespace lc::platform

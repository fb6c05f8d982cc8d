#pragma once

#include <functional>
#include <memory>

class QThread;

namespace lc::platform {

// A piece of the start run on a thread of its own while the main thread goes on; wait() (or the
// end of the object) waits for it to end. Made once the application object exists.
class WorkAhead
{
public:
    WorkAhead(); // nothing to do here
    explicit WorkAhead(std::function<void()> work);
    ~WorkAhead();
    WorkAhead(const WorkAhead &) = delete;
    WorkAhead &operator=(const WorkAhead &) = delete;

    void wait();

private:
    std::unique_ptr<QThread> m_thread;
};

} // namespace lc::platform

#include "platform/SessionBus.h"

#include <QDBusConnection>
#include <QThread>

namespace lc::platform {

SessionBusAhead::SessionBusAhead()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    m_thread.reset(QThread::create([] { (void)QDBusConnection::sessionBus(); }));
    m_thread->start();
#endif
}

SessionBusAhead::~SessionBusAhead()
{
    wait();
}

void SessionBusAhead::wait()
{
    if (m_thread)
        m_thread->wait();
}

} // namespace lc::platform

#include "platform/SessionBus.h"

#include <QDBusConnection>

namespace lc::platform {

WorkAhead connectSessionBusAhead()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return WorkAhead([] { (void)QDBusConnection::sessionBus(); });
#endif
    return WorkAhead();
}

} // namespace lc::platform

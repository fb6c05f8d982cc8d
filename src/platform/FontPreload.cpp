#include "platform/FontPreload.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QThread>

#ifdef LC_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace lc::platform {

FontPreload::FontPreload()
{
#ifdef LC_HAVE_FONTCONFIG
    // FcInit loads the configuration and the font caches once per process; Qt's own call then
    // finds them loaded. fontconfig guards its initialisation for concurrent callers.
    m_thread = std::thread([] { FcInit(); });
#endif
}

FontPreload::~FontPreload()
{
    wait();
}

void FontPreload::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

FontWarmUp::FontWarmUp(const QStringList &families)
{
    m_thread.reset(QThread::create([families] {
        (void)QFontDatabase::families();
        for (const QString &family : families)
            (void)QFontMetricsF(QFont(family)).height();
    }));
    m_thread->start();
}

FontWarmUp::~FontWarmUp()
{
    wait();
}

void FontWarmUp::wait()
{
    if (m_thread)
        m_thread->wait();
}

} // namespace lc::platform

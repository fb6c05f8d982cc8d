#include "platform/FontPreload.h"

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

} // namespace lc::platform

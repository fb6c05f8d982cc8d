#include "ClipboardExchange.h"

#include "AppContext.h"

namespace lc::shell {

ClipboardExchange::ClipboardExchange(AppContext &context, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
{}

} // namespace lc::shell

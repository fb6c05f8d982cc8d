#include "FreeformController.h"

#include "AppContext.h"

namespace lc::shell {

FreeformController::FreeformController(AppContext &context, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
{}

} // namespace lc::shell

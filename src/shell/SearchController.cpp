#include "SearchController.h"

#include "AppContext.h"

namespace lc::shell {

SearchController::SearchController(AppContext &context, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
{}

} // namespace lc::shell

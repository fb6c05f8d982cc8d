#pragma once

#include <QObject>

namespace lc::shell {

struct AppContext;

// Freeform mode: placing, moving and sizing the elements of a page freely, the F5 item of the
// page area menu, and leaving the mode before any command that changes what the window shows
// (it adds itself to the main controller's leaveSpecialModes). Not built yet.
class FreeformController final : public QObject
{
    Q_OBJECT

public:
    explicit FreeformController(AppContext &context, QObject *parent = nullptr);

private:
    AppContext &m_ctx;
};

} // namespace lc::shell

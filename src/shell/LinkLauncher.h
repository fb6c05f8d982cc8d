#pragma once

#include <QObject>

namespace lc::shell {

struct AppContext;

// Opening what a link in a text field points at: today a click on a link hands its target to
// the desktop. It will own the link rules as well: which targets count as links, how a file
// path or web address typed in a field becomes one, and the questions before opening them.
class LinkLauncher final : public QObject
{
    Q_OBJECT

public:
    explicit LinkLauncher(AppContext &context, QObject *parent = nullptr);

    void openLink(const QString &link);
};

} // namespace lc::shell

#pragma once

#include <QObject>

namespace lc::shell {

struct AppContext;

// Exchanging notes with other programs: copying a whole page or a category to the clipboard
// and pasting one back as new pages, and the clipboard items of the menus that go beyond a
// single field's cut, copy and paste. Not built yet.
class ClipboardExchange final : public QObject
{
    Q_OBJECT

public:
    explicit ClipboardExchange(AppContext &context, QObject *parent = nullptr);

private:
    AppContext &m_ctx;
};

} // namespace lc::shell

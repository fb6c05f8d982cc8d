#pragma once

#include <QObject>

namespace lc::shell {

struct AppContext;

// Searching the notes: the search box of the window with its start and quit icons, running a
// search over the categories, showing the hits one after the other (switching category and
// page through the category session) and leaving the search. Not built yet; it is owned and
// wired by the main controller so that the search lands here and nowhere else.
class SearchController final : public QObject
{
    Q_OBJECT

public:
    explicit SearchController(AppContext &context, QObject *parent = nullptr);

private:
    AppContext &m_ctx;
};

} // namespace lc::shell

#pragma once

#include <QAccessible>

struct QMetaObject;

namespace lc::workspace {

// Screen readers see only the controls a user sees: the widgets of the given class list as their
// children only the child widgets that are not hidden (a control that waits for its mode, the
// other picture of a pair), and take the given role. The class's own name and description stay.
// Safe to call once per class for every object made.
void exposeOnlyShownChildren(const QMetaObject &type, QAccessible::Role role);

} // namespace lc::workspace

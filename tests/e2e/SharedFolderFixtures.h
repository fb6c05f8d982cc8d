#pragma once

#include "pagemodel/LayoutValues.h"

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <functional>

// The files the tests of several copies on one folder start from, and what they read back.
namespace lc::e2e {

// A category file of one ONE_FIELD page: caption, a title made from it, and text in the field
// without a paragraph end, so that text typed at its end follows it directly.
QByteArray categoryWithText(const QString &caption, const QString &text);
// A settings file at the screen's corner, at 100 % zoom, on category 1 page 1, that lets a
// second copy start (else it would only raise the first).
QByteArray userFileForCopies();
// A column naming categories 1 and 2 "Shared" and "Other".
QByteArray sharedColumnFile();
// The plain text of the first field of the first page in a category file's bytes.
QString firstFieldText(const QByteArray &categoryBytes);
// Polls condition until it holds or timeoutMs ran out.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000, int pollMs = 50);
// The window's layout on a screen of that size, and the middle of its notebook.
const pagemodel::LayoutValues &screenLayout(int width, int height);
QPoint notebookCentre(int width, int height);

} // namespace lc::e2e

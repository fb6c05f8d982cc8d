#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <functional>

namespace lc::links {

// A double click on an address, mail address or path written in a note opens it. The word
// is cut out of its line by simple separator rules and sorted by fixed prefixes; what is
// opened is always a URL handed to the desktop services, never a command line.

enum class LinkKind { Web, NetworkPath, LocalPath, Mail, Other };

// Feedback colours of a launched token in a text field.
inline const QColor kLaunchColor{0, 128, 0};
inline const QColor kMissingColor{255, 0, 0};
inline const QColor kMailColor{0, 0, 255};

// Whether a display line looks like the start of something new (and so does not continue
// the address of the line before it).
bool startsSomethingNew(QStringView line);

// The caret's display line joined with its wrapped continuation (at most two more lines,
// appended without separator). Without word wrap only the caret line.
QString getDoubleclickLine(const QStringList &displayLines, int caretLine, bool wordWrap);

// The token at a 1-based column of a line: tabs always separate; in a path line two blanks
// in a row, otherwise one blank. Paths therefore keep single blanks.
QString getTokenFromLine(QStringView line, int column);

// Whether a line counts as a path line (its single blanks belong to the path).
bool isPathLine(QStringView line);

// The kind of a token; the tests run in the order of LinkKind and the first match decides.
// Local paths are drive paths ("C:\…"), absolute POSIX paths, "~/" paths and file: URLs.
LinkKind linkKind(QStringView token);

// The text a mail address is opened as: unchanged when it begins with "mailto:" in any
// letter case, otherwise "Mailto:" + the address (trimmed).
QString mailTarget(QStringView token);

// The file system path a local path token names ("~/" expanded, a file: URL resolved); empty
// when the token names no local file.
QString localPath(QStringView token, const QString &homeDir);

// Where a network path token ("\\server\share\…") can be checked on this system: the UNC
// path on Windows, the desktop's smb mount below runtimeDir elsewhere.
QString networkCheckPath(QStringView token, const QString &runtimeDir);

// Exactly the URL to hand to the desktop services for a token, or an invalid URL when there
// is nothing to open. Web words open as http(s), ftp or news only; a network path opens as an
// smb:// location (a UNC file on Windows); mail as mailto: without attachment parameters.
QUrl urlForToken(QStringView token, const QString &homeDir);

// The home folder ("~/" paths) and the user's runtime folder (where the desktop mounts network
// shares) of this session, for the functions above.
QString homeDirectory();
QString runtimeDirectory();

// Whether a path token names an existing file or folder, asked through exists (tests
// control it). Other kinds count as existing.
using ExistsCheck = std::function<bool(const QString &path)>;
bool linkTargetExists(QStringView token, const ExistsCheck &exists, const QString &homeDir, const QString &runtimeDir);

// The Error message for a path that names nothing; empty for other kinds.
QString missingTargetMessage(LinkKind kind, const QString &token);

// Where the token's first occurrence (letter case ignored) starts in a field's plain text,
// searching from ten characters before the double-clicked line; -1 when it is not there.
qsizetype launchTextStart(QStringView fieldText, qsizetype lineStart, QStringView token);

} // namespace lc::links

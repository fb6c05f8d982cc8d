#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// Every file operation of the program goes through here, so that tests can make any of them
// fail: CI runs as root, where real permission errors cannot be produced.
namespace lc::fileops {

enum class Op { Create, Write, Read, Rename, Remove, SetAttributes };

// A rule answers true for an operation on a path that must fail. Unset, nothing fails.
using FaultRule = std::function<bool(Op op, const QString &path)>;
void setFaultRule(FaultRule rule);

// Installs a rule for its lifetime and restores the previous one afterwards.
class ScopedFault final
{
public:
    explicit ScopedFault(FaultRule rule);
    ~ScopedFault();
    Q_DISABLE_COPY_MOVE(ScopedFault)

private:
    FaultRule m_previous;
};

// Faults can also be given to the running program, for end-to-end tests, through the
// environment variable LEAFCUPBOARD_FAULTS: a comma-separated list of operation names
// (create, write, read, rename, remove, attributes), each optionally followed by ":" and a
// text the path must contain, e.g. "create" or "rename:-Category.lcw,remove".
FaultRule faultRuleFromSpec(const QString &spec);
void installFaultsFromEnvironment();

bool exists(const QString &path);
// Creates a new empty file; fails if it exists already.
bool createEmpty(const QString &path);
std::optional<QByteArray> readAll(const QString &path);
// Creates or truncates path and writes data; with sync the data is on disk when it returns.
bool writeFile(const QString &path, QByteArrayView data, bool sync = false);
// Renames; fails if the target exists.
bool rename(const QString &from, const QString &to);
// Renames over an existing target in one atomic step.
bool replace(const QString &from, const QString &to);
bool remove(const QString &path);
// The read-only attribute is the owner's write permission bit (of a link's target).
bool setReadOnly(const QString &path, bool readOnly);
bool isReadOnly(const QString &path);
std::optional<QDateTime> lastModified(const QString &path);

} // namespace lc::fileops

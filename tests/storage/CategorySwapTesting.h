#pragma once

// What the tests of moving categories share: the exact texts of the move's messages, a fault
// rule that fails chosen renames of a swap, and category files to move.
#include "base/Messages.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTest>
#include <QString>
#include <QStringList>

#include <memory>

namespace lc::testing {

inline const QString kMail = messages::kSupportEmail.toString();

// The exact message texts, spelled out here so that a changed text in the program shows.
inline QString message(const QString &code)
{
    const QString medium = " Please check the medium where you save the files and check your Leafcupboard database "
                           "for integry.";
    if (code.startsWith("F") && code.size() == 2)
        return "FATAL ERROR! Could not move Category!\r\nPlease contact " + kMail + " " + code.mid(1);
    if (code == "F")
        return "FATAL ERROR! Could not move Category!\r\nPlease contact " + kMail;
    if (code == "C1same")
        return "ERROR: While moving the categories a checksum1 error has occured! Both checksums of the moved files "
               "are the same!"
               + medium;
    if (code == "C1switched")
        return "ERROR: While moving the categories a checksum1 error has occured! Both checksums of the moved files "
               "are switched!"
               + medium;
    if (code == "C1wrong")
        return "ERROR: While moving the categories a checksum1 error has occured! checksum1 of the moved files is "
               "not correct!"
               + medium;
    if (code == "C2same")
        return "ERROR: While moving the categories a checksum2 error has occured! Both checksums of the moved files "
               "are the same!"
               + medium;
    if (code == "C2wrong")
        return "ERROR: While moving the categories a checksum2 error has occured! checksum2 of the moved files is "
               "not correct!"
               + medium;
    if (code == "again")
        return "If this bug occurs again, please report this bug to the Leafcupboard team:\r\n" + kMail;
    if (code == "unsolved")
        return "FATAL ERROR: While moving the categories a checksum error has occured that could not be solved! "
               "Please check the medium where you save the files and check your Leafcupboard database for integry."
               "Please report this bug and all the circumstances to the Leafcupboard team:\r\n"
               + kMail;
    if (code == "exception")
        return "FATAL EXCEPTION in Checksum Check. ";
    if (code.startsWith("protected:"))
        return "Cannot access " + dataFolder() + categoryFileName(code.mid(10).toInt())
               + " because it is write protected. If you work in a network, another user may write in this "
                 "Category at this time. Wait a while and try again. If you do not work in a network, remove the "
                 "write protection manually.";
    return "unknown code " + code;
}

inline QStringList messagesFor(const QStringList &codes)
{
    QStringList out;
    for (const QString &c : codes)
        out << message(c);
    return out;
}

// Fails the renames with these 1-based numbers, counted over the whole swap.
inline fileops::FaultRule failRenames(QSet<int> numbers)
{
    struct State {
        int count = 0;
        bool secondPath = false;
    };
    auto state = std::make_shared<State>();
    return [state, numbers](fileops::Op op, const QString &) {
        if (op != fileops::Op::Rename)
            return false;
        // A rename asks once for its source and, when that passes, once for its target.
        if (state->secondPath) {
            state->secondPath = false;
            return false;
        }
        ++state->count;
        if (numbers.contains(state->count))
            return true;
        state->secondPath = true;
        return false;
    };
}

// A category file's bytes that tell its first position; not ASCII, so that no conversion hides.
inline QByteArray content(int position)
{
    return "<?xml category " + QByteArray::number(position) + " ?>\r\nText \xe4\xf6\xfc \x80\r\n";
}

inline QString path(int position)
{
    return dataFolder() + categoryFileName(position);
}

inline void writeCategories(int from, int to)
{
    for (int p = from; p <= to; ++p) {
        QFile f(path(p));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content(p));
    }
}

// File name -> bytes of everything in the data folder.
inline QMap<QString, QByteArray> folder()
{
    QMap<QString, QByteArray> out;
    const QDir dir(dataFolder());
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out.insert(name, f.readAll());
    }
    return out;
}

} // namespace lc::testing

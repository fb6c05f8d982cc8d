#pragma once

#include "CategoryDocument.h"
#include "FileOps.h"

#include <QString>

#include <optional>
#include <thread>

namespace lc {

// Reads and parses one category file on a thread of its own, so that the start can build the
// window meanwhile. The loader takes the result only while the file is still the version that
// was read (same size and last-write time) and it was read and parsed without any trouble;
// otherwise it reads the file the ordinary way, with its retries and messages. So what it gets
// is always what reading the file at that moment would give.
class CategoryReadAhead
{
public:
    CategoryReadAhead() = default;
    ~CategoryReadAhead();
    CategoryReadAhead(const CategoryReadAhead &) = delete;
    CategoryReadAhead &operator=(const CategoryReadAhead &) = delete;

    // Starts reading path. Does nothing while a file fault rule is installed (tests make file
    // operations fail through it, and those runs take the ordinary way), or when a read ahead has
    // been started already.
    void start(const QString &path);

    // The parsed file when it was read ahead for path, without trouble, and is unchanged since;
    // otherwise nothing. Waits for the reading to end. Gives the result once.
    // With bytes and stamp, also the bytes as read and the file's stamp then.
    std::optional<CategoryDocument> take(const QString &path, QByteArray *bytes = nullptr,
                                         fileops::FileStamp *stamp = nullptr);

    // Waits for the reading to end.
    void wait();

private:
    struct Read {
        fileops::FileStamp stamp; // the file's before and after it was read
        CategoryDocument document;
        QByteArray bytes; // as read
    };
    QString m_path; // set when started
    std::thread m_thread;
    std::optional<Read> m_read; // written by the thread, looked at after joining it
};

} // namespace lc

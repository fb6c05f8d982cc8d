#include "CategoryReadAhead.h"

#include "CategoryFile.h"

#include "base/Seams.h"

namespace lc {

CategoryReadAhead::~CategoryReadAhead()
{
    wait();
}

void CategoryReadAhead::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CategoryReadAhead::start(const QString &path)
{
    if (seams().fileFault || !m_path.isEmpty())
        return;
    m_path = path;
    // The thread does not look at the seams: they may be replaced while it runs.
    m_thread = std::thread([this] {
        const std::optional<fileops::FileStamp> before = fileops::stamp(m_path);
        if (!before)
            return;
        std::optional<QByteArray> bytes = fileops::readAllIgnoringFaultRule(m_path);
        // A file written while it was read may be half old, half new.
        if (!bytes || fileops::stamp(m_path) != before)
            return;
        // The parser writes into a buffer of its own; the bytes as read are kept beside it.
        const QByteArray asRead = *bytes;
        if (std::optional<CategoryDocument> document = parseCategoryFileAtOnce(std::move(*bytes)))
            m_read = Read{*before, std::move(*document), asRead};
    });
}

std::optional<CategoryDocument> CategoryReadAhead::take(const QString &path, QByteArray *bytes,
                                                        fileops::FileStamp *stamp)
{
    wait();
    std::optional<Read> read = std::exchange(m_read, std::nullopt);
    if (!read || path != m_path || seams().fileFault || fileops::stamp(path) != read->stamp)
        return std::nullopt;
    if (bytes)
        *bytes = std::move(read->bytes);
    if (stamp)
        *stamp = read->stamp;
    return std::move(read->document);
}

} // namespace lc

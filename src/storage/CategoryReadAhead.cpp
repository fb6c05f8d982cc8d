#include "CategoryReadAhead.h"

#include "CategoryFile.h"

#include "base/Seams.h"

namespace lc {

CategoryReadAhead::~CategoryReadAhead()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CategoryReadAhead::start(const QString &path)
{
    if (seams().fileFault || m_thread.joinable() || !m_path.isEmpty())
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
        m_document = parseCategoryFileAtOnce(std::move(*bytes));
        if (m_document)
            m_stamp = before;
    });
}

std::optional<CategoryDocument> CategoryReadAhead::take(const QString &path)
{
    if (m_thread.joinable())
        m_thread.join();
    std::optional<CategoryDocument> document = std::exchange(m_document, std::nullopt);
    const std::optional<fileops::FileStamp> stamp = std::exchange(m_stamp, std::nullopt);
    if (!document || path != m_path || seams().fileFault || !stamp || fileops::stamp(path) != stamp)
        return std::nullopt;
    return document;
}

} // namespace lc

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <atomic>
#include <cstdint>
#include <vector>

// A kept version's summary of its texts, so that a search over thousands of versions passes over
// the ones that cannot hold its text without decompressing and reading them.
//
// The summary is a Bloom filter of the version's character trigrams: every run of three UTF-16
// units inside one text a page is searched in (its name, its title, a field's description, one
// paragraph of a text field as the window reads it), each unit folded as the text field's find
// compares a text's characters (TextMatch.h). Whatever either search rule finds (rule A of
// SearchRules.h or the text field's find) lies inside one such text, and its folded trigrams are
// then all in the filter; so a text with a trigram the filter lacks is in no page of that version. The filter can only
// err towards "may hold": a search text shorter than three units or with characters beyond the Basic Multilingual Plane
// is never ruled out.
namespace lc {

// The summary of a category file's bytes; empty when there is none to be had (bytes that do not
// read as a category, or stop set meanwhile: the caller keeps the version without one).
QByteArray versionTextIndex(const QByteArray &categoryBytes, const std::atomic_bool *stop = nullptr);

// One search text, prepared once for any number of summaries; safe to share between threads.
class VersionIndexQuery
{
public:
    explicit VersionIndexQuery(QStringView text);

    // False only when a version with this summary cannot hold the text. An empty or unreadable
    // summary (a version kept without one, or by another program's build) says true.
    bool mayHold(QByteArrayView index) const;

private:
    std::vector<std::uint64_t> m_trigrams; // hashed; empty: nothing can be ruled out
};

} // namespace lc

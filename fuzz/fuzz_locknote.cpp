// Any bytes to the lock note reader: a note or none, never a crash; a note read and written
// reads back the same and writes the same bytes again, and its sentence is one line.
#include "storage/LockNote.h"
#include "storage/LockNoteFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace lc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<LockNote> note = readLockNote(bytes);
    if (!note)
        return 0;
    const QByteArray written = writeLockNote(*note);
    const std::optional<LockNote> again = readLockNote(written);
    if (!again || !(*again == *note) || writeLockNote(*again) != written)
        std::abort();
    for (const char c : written)
        if (c != '\r' && c != '\n' && (c < 0x20 || c > 0x7e))
            std::abort();
    if (note->since.isValid()) {
        const QString sentence = locknote::lockedBySentence(*note, QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
        if (sentence.contains(u'\n') || sentence.contains(u'\r'))
            std::abort();
    }
    return 0;
}

#pragma once
// What the code readers' tool entries, tab hosts and tabs share on the
// framework: the current detector of the active job, the job's change mark,
// the page set-up when a detector is shown, and translated combo items.

#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <DetectorPage.h>
#include <InstanceSupport.h>
#include <CJob.h>
#include <CSensor.h>
#include <CTarrow.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QString>

namespace XWUi {

inline CDalvin* fw() { return CDalvin::getInstance(); }

// The current detector of the sensor's active job, or null.
using PluginKit::currentDetector;

template <typename T>
T* current()
{
    return qobject_cast<T*>(currentDetector());
}

inline void markJobChanged()
{
    if (CJob* job = fw()->activeJob())
        job->updateDate();
}

using PluginKit::openDetectorPage;

inline QString tr(const char* context, const char* key) { return QCoreApplication::translate(context, key); }

// Sets the texts of the first `count` items (adding missing ones) without signals.
inline void setItemTexts(QComboBox* box, const char* context, const char* const* keys, int count)
{
    const QSignalBlocker block(box);
    for (int i = 0; i < count; ++i) {
        if (i < box->count())
            box->setItemText(i, tr(context, keys[i]));
        else
            box->addItem(tr(context, keys[i]));
    }
}

// The readers' string buffers hold Latin-1, as their reads, blocks and maps do:
// a text typed here must compare equal to the same text read from a code, and
// keep its letters through a saved job, whatever the platform's encoding.
// Copies text into a buffer of capacity + 1 bytes; an empty text clears the
// whole buffer. Returns the byte count.
inline int storeLatin1(const QString& text, char* buffer, int capacity)
{
    const QByteArray bytes = CTarrow::toLatin1(text).left(capacity);
    std::fill(buffer, buffer + capacity + 1, '\0');
    std::copy(bytes.constBegin(), bytes.constEnd(), buffer);
    return bytes.size();
}

// A reader's zero-terminated Latin-1 buffer as text.
inline QString fromLatin1(const char* buffer) { return CTarrow::fromLatin1(QByteArray(buffer)); }

} // namespace XWUi

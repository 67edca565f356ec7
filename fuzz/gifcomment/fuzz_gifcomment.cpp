// The GIF comment reader (what the save dialog shows of an existing GIF file) on any file: a
// comment found is at most one sub-block long and stood behind a comment label in the head
// of the file.
#include "imaging/mGIFSave.h"
#include "platform/runtime/RuntimeError.h"

#include "fuzz/FuzzFile.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzfile::write(QStringLiteral("old.gif"), data, size);
    QString comment;
    try {
        comment = mGIFSave::ReadGIFComment(path);
    } catch (const vb::RuntimeError&) {
        std::abort(); // a readable file raises nothing
    }
    if (comment.isEmpty()) return 0;
    if (comment.size() > 255) std::abort();
    bool label = false;
    for (size_t i = 0; i + 1 < size && i < 784 && !label; ++i) label = data[i] == 0x21 && data[i + 1] == 0xFE;
    if (!label) std::abort();
    return 0;
}

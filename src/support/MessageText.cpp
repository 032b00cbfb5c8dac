#include "support/MessageText.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace cvp::support {
namespace {

void WriteToStandardError(const std::string& text) {
    std::string line;
    line.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            line += ' ';
        } else {
            line += text[i];
        }
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::mutex sinkMutex;
MessageSink& CurrentSink() {
    static MessageSink sink = WriteToStandardError;
    return sink;
}

}  // namespace

void ShowMessageText(const std::string& text) {
    MessageSink sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = CurrentSink();
    }
    sink(text);
}

MessageSink SetMessageSink(MessageSink sink) {
    std::lock_guard lock(sinkMutex);
    MessageSink previous = std::move(CurrentSink());
    CurrentSink() = sink ? std::move(sink) : MessageSink(WriteToStandardError);
    return previous;
}

}  // namespace cvp::support

#include "terminal_front_end.h"

#include <cstring>

#include "access_log.h"
#include "line_text.h"
#include "terminal.h"

namespace {

constexpr char kAccessLogHeading[] = "以下のファイルやフォルダにアクセスできませんでした。";

void WriteOut(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void WriteError(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(const GrepOptions& options, std::string locationText,
                                   std::string strings, std::string types, bool convert)
    : options_(options),
      fields_{std::move(locationText), std::move(types), std::move(strings)},
      convert_(convert),
      showStatus_(StandardErrorIsTerminal()) {}

int TerminalFrontEnd::ExitStatus() const {
  if (refused_ || accessFailed_)
    return 2;
  return foundAny_ ? 0 : 1;
}

// main refuses a field that does not fit before the job starts.
bool TerminalFrontEnd::ReadField(SearchField field, char* buffer, int capacity) {
  const std::string& text = fields_[static_cast<int>(field)];
  buffer[0] = '\0';
  if (text.size() >= static_cast<size_t>(capacity))
    return false;
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return true;
}

void TerminalFrontEnd::Warn(const char* text) {
  refused_ = true;
  PrintMessage(text);
}

void TerminalFrontEnd::Error(const char* text) {
  refused_ = true;
  PrintMessage(text);
}

void TerminalFrontEnd::Inform(const char* text) { PrintMessage(text); }

SearchOptions TerminalFrontEnd::ReadOptions() { return options_.mode; }

void TerminalFrontEnd::ReloadHistories() { FlushPendingHits(); }

void TerminalFrontEnd::ClearStatus() { EraseStatus(); }

void TerminalFrontEnd::ShowAccessLog() {
  accessFailed_ = true;
  PrintMessage(kAccessLogHeading);
  const char* entry = AccessLogText;
  while (*entry != '\0') {
    const char* end = std::strstr(entry, "\r\n");
    const std::string path(entry, end != nullptr ? end - entry : std::strlen(entry));
    WriteError(ForTerminal(path) + "\n");
    entry = end != nullptr ? end + 2 : entry + path.size();
  }
}

void TerminalFrontEnd::AddHit(const Hit& hit) {
  foundAny_ = true;
  if (options_.format == HitFormat::Hits) {
    EraseStatus();
    WriteOut(ForTerminal(hit.displayName) + '\t' + std::to_string(hit.lineNumber) + '\t' +
             ForTerminal(hit.fullPath) + '\t' + std::to_string(hit.previewOffset) + '\n');
    return;
  }
  pendingPath_ = hit.fullPath;
  pendingHits_.push_back({hit.lineNumber, hit.previewOffset});
}

void TerminalFrontEnd::ShowSearchStatus(const char* path) {
  FlushPendingHits();
  if (!showStatus_)
    return;
  const std::string shown = ForTerminal(path);
  const size_t length = shown.size();
  std::string line = "\r" + shown;
  if (length < statusLength_)
    line += std::string(statusLength_ - length, ' ') + "\r" + shown;
  statusLength_ = length;
  WriteError(line);
  std::fflush(stderr);
}

void TerminalFrontEnd::FlushPendingHits() {
  if (pendingHits_.empty())
    return;
  EraseStatus();
  const bool binary = (options_.mode & MODE_BINARY) != 0;
  HitLineReader reader(pendingPath_.c_str());
  const std::string path = ForTerminal(pendingPath_);
  for (const PendingHit& hit : pendingHits_) {
    std::string text;
    reader.ReadLine(hit.lineNumber, hit.previewOffset, binary, &text);
    WriteOut(path + ':' + std::to_string(hit.lineNumber) + ':' + ForTerminal(text) + '\n');
  }
  pendingHits_.clear();
}

void TerminalFrontEnd::PrintMessage(const char* text) {
  EraseStatus();
  WriteError("kestrine-grep: " + ForTerminal(text) + "\n");
}

std::string TerminalFrontEnd::ForTerminal(const std::string& shiftJis) const {
  return convert_ ? ShiftJisToTerminal(shiftJis) : shiftJis;
}

void TerminalFrontEnd::EraseStatus() {
  if (statusLength_ == 0)
    return;
  WriteError("\r" + std::string(statusLength_, ' ') + "\r");
  statusLength_ = 0;
}

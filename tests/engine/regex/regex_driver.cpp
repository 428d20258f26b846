// Runs regular expressions for the differential test (regex_reference.py):
// each line of the input (the file named, else standard input) is one
// case,
//   OPTIONS ENCODING BUDGET PATTERN TEXT
// with the pattern and the text in hexadecimal ("-" for empty), ENCODING
// 0 Shift-JIS, 1 UTF-8, 2 UTF-16LE, 3 UTF-16BE, 4 EUC-JP, 5 ISO-2022-JP,
// and BUDGET the cache's
// bytes (0 for the default). Each gives one line of output:
//   ok LITERAL LINES      the literal in hexadecimal ("-" for none) and
//                         the numbers of the matching lines, "," between
//                         them ("-" for none)
//   error KIND POSITION   the pattern does not compile

#include <cstdio>
#include <string>
#include <vector>

#include "regex/regex.h"

namespace {

bool FromHex(const std::string& hex, std::string* bytes) {
  bytes->clear();
  if (hex == "-")
    return true;
  if (hex.size() % 2 != 0)
    return false;
  for (size_t i = 0; i < hex.size(); i += 2)
    bytes->push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return true;
}

std::string ToHex(const std::string& bytes) {
  if (bytes.empty())
    return "-";
  std::string hex;
  char digits[3];
  for (const char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(byte));
    hex += digits;
  }
  return hex;
}

bool AddLine(void* context, const RegexLine& line) {
  static_cast<std::vector<int64_t>*>(context)->push_back(line.number);
  return true;
}

std::string RunCase(int options, int encoding, size_t budget, const std::string& pattern,
                    const std::string& text) {
  RegexError error;
  Regex* regex = CompileRegex(pattern.c_str(), options, &error);
  if (regex == nullptr)
    return "error " + std::to_string(static_cast<int>(error.kind)) + " " +
           std::to_string(error.position);
  char literal[256];
  GetRegexLiteral(*regex, literal, sizeof literal);
  RegexCache* cache = NewRegexCache(*regex, budget == 0 ? kRegexCacheBudget : budget);
  std::vector<int64_t> lines;
  FindRegexLines(cache, static_cast<FileEncoding>(encoding),
                 reinterpret_cast<const unsigned char*>(text.data()), text.size(), AddLine, &lines);
  FreeRegexCache(cache);
  FreeRegex(regex);
  std::string numbers;
  for (const int64_t number : lines)
    numbers += (numbers.empty() ? "" : ",") + std::to_string(number);
  return "ok " + ToHex(literal) + " " + (numbers.empty() ? "-" : numbers);
}

}  // namespace

int main(int argc, char** argv) {
  std::FILE* in = argc > 1 ? std::fopen(argv[1], "rb") : stdin;
  if (in == nullptr)
    return 2;
  char buffer[1 << 16];
  std::string line;
  while (std::fgets(buffer, sizeof buffer, in) != nullptr) {
    line += buffer;
    if (line.empty() || line.back() != '\n')
      continue;
    int options, encoding;
    unsigned long long budget;
    char patternHex[1 << 12], textHex[1 << 15];
    std::string pattern, text;
    if (std::sscanf(line.c_str(), "%d %d %llu %4095s %32767s", &options, &encoding, &budget,
                    patternHex, textHex) != 5 ||
        !FromHex(patternHex, &pattern) || !FromHex(textHex, &text) || encoding < 0 ||
        encoding > static_cast<int>(FileEncoding::Iso2022Jp))
      return 2;
    std::printf("%s\n", RunCase(options, encoding, budget, pattern, text).c_str());
    line.clear();
  }
  return 0;
}

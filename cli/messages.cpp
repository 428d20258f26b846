/*
 * Looks up the program's texts in tables of English and Japanese pairs, with one flag set at start
 * choosing the side. Say finds its row by the value of a Message, converts the Japanese if asked
 * and then fills in the arguments. InChosenLanguage works the other way round: it gets a Japanese
 * text of the window and searches a second table for the English of it. The flag has to be chosen
 * before the first text is asked for, and InitTerminal has to run before a text is converted.
 * Japanese that comes back unconverted is Shift-JIS, which the caller converts before writing it.
 */
#include "messages.h"

#include <cstring>
#include <vector>

#include "input/location_text.h"
#include "run/search_job.h"
#include "terminal.h"

namespace {

// Read by both lookups without a lock; main sets it before the search runs. While it is false,
// texts come out in English.
bool Japanese = false;

// Row 0 of kTexts, which main prints on standard output for --help. It must stay plain ASCII,
// since Say does not convert English texts for the terminal. A doubled backslash here prints as
// one, so \\n in the source shows as \n. The words on -r run on below -R because the two options
// share one description. The defaults named here are only text: a change of a default in the
// option parser has to be repeated here and in the Japanese help.
const char kEnglishUsage[] =
    "Usage: kestrine-grep [OPTIONS] STRINGS [LOCATION...]\n"
    "       kestrine-grep [OPTIONS] -e PATTERN... [LOCATION...]\n"
    "\n"
    "Prints the lines of text files that contain the search strings: Shift-JIS\n"
    "files, and UTF-8, UTF-16, EUC-JP and ISO-2022-JP files, each searched in\n"
    "its own encoding.\n"
    "STRINGS is split like the search field of the window: blanks separate\n"
    "strings, quotes group, and \\n \\t \\r \\b \\\\ \\\" \\' and \\<blank> are escapes;\n"
    "a line needs all of them. Each PATTERN is one string as it stands; a line\n"
    "needs any of them. Each LOCATION is one file or folder, or - for standard\n"
    "input; none means standard input when it is no terminal, else the current\n"
    "folder.\n"
    "\n"
    "Matching:\n"
    "  -e, --regexp=PATTERN    search for PATTERN, taken as it stands; repeatable\n"
    "  -F, --fixed-strings     the strings are plain text (the default)\n"
    "  -P, --regex             each string is a regular expression\n"
    "  -i, --ignore-case       upper and lower case match (the default)\n"
    "  -s, --match-case        upper and lower case differ\n"
    "      --match-width       full-width and half-width forms differ\n"
    "      --or                a line needs any of the strings (default with -e)\n"
    "      --and               a line needs all of the strings (default for STRINGS)\n"
    "  -w, --word-regexp       a string counts only as a whole word: between\n"
    "                          characters that are no letters, digits or _\n"
    "  -v, --invert-match      select the lines that do not match\n"
    "      --binary            compare raw bytes: no decoding, no folding\n"
    "\n"
    "Files:\n"
    "  -g, --types=TEXT        file types, such as \"*.H *.C *.CPP\" (default \"*\")\n"
    "  -r, --recursive         search the subfolders too (the default); with no\n"
    "  -R, --dereference-recursive\n"
    "                          LOCATION, search the current folder\n"
    "      --no-subfolders     search only the files directly in each folder\n"
    "  -a, --text              print the lines of a binary file (one with a NUL\n"
    "                          in its first 64 KiB) as those of any other\n"
    "      --file-encoding=auto|sjis|utf8|utf16le|utf16be|eucjp|jis\n"
    "                          auto (default): read a file with a byte-order mark\n"
    "                          as UTF-8 or UTF-16, one that is well-formed UTF-8 as\n"
    "                          UTF-8, one that is 7-bit with ISO-2022-JP escapes as\n"
    "                          ISO-2022-JP, one that is well-formed EUC-JP text as\n"
    "                          EUC-JP and any other as Shift-JIS; any other word:\n"
    "                          read every file in that encoding\n"
    "\n"
    "Output:\n"
    "      --format=grep|hits  PATH:LINE:TEXT (default), or each hit's fields:\n"
    "                          name, line, path and preview offset, TAB-separated\n"
    "  -n, --line-number       print each line's number (the default)\n"
    "      --show-encoding     name each hit's file encoding: after LINE, and as\n"
    "                          a fifth field with --format=hits\n"
    "      --column            print the byte column of the line's first match\n"
    "  -H, --with-filename     print each line's path (the default)\n"
    "      --no-filename       leave the paths out\n"
    "  -o, --only-matching     print each match of a line, not the whole line\n"
    "  -A, --after-context=NUM   print NUM lines after each matching line\n"
    "  -B, --before-context=NUM  print NUM lines before each matching line\n"
    "  -C, --context=NUM       print NUM lines before and after each\n"
    "  -m, --max-count=NUM     stop reading a file after NUM matching lines\n"
    "  -c, --count             print PATH:COUNT for each file with matching lines,\n"
    "                          COUNT being how many of its lines matched\n"
    "  -l, --files-with-matches\n"
    "                          print the path of each file with a matching line\n"
    "  -L, --files-without-match\n"
    "                          print the path of each file without one\n"
    "  -q, --quiet, --silent   print nothing, and stop at the first match\n"
    "  -Z, --null              write a NUL after each path\n"
    "      --color[=WHEN], --colour[=WHEN]\n"
    "                          mark the matches, paths, line numbers and\n"
    "                          separators: auto (default: on a terminal, unless\n"
    "                          NO_COLOR is set), always or never\n"
    "  -E, --encoding=auto|sjis\n"
    "                          auto (default): convert STRINGS, --types, LOCATION,\n"
    "                          TEXT, paths and messages between the terminal's\n"
    "                          character set and Shift-JIS; sjis: take and print\n"
    "                          Shift-JIS as it is\n"
    "  -j, --threads=N         scan files on N threads (default: one per core);\n"
    "                          the output is the same for every N\n"
    "  -h, --help              show this help\n"
    "  -V, --version           show the version\n"
    "\n"
    "Names and paths are printed with their control bytes as \\xHH.\n"
    "\n"
    "Exit status: 0 when a line matched, 1 when none did, 2 when the input was\n"
    "refused, a path could not be accessed, the output could not be written or\n"
    "a line could not be printed as it was searched.\n";

// The same help in the same order of options, so that the two can be compared line by line;
// nothing in the code checks that they agree, and an option added to one has to be added to the
// other by hand. Unlike the English it goes through ShiftJisToTerminal when Say is told to
// convert, and a character the terminal's set lacks would show there as '?'.
const char kJapaneseUsage[] =
    "使い方: kestrine-grep [オプション] STRINGS [LOCATION...]\n"
    "        kestrine-grep [オプション] -e PATTERN... [LOCATION...]\n"
    "\n"
    "検索文字を含む行をテキストファイルから探して出力します。Shift-JIS のファイルも、\n"
    "UTF-8、UTF-16、EUC-JP、ISO-2022-JP のファイルも、それぞれの文字コードのまま\n"
    "探します。\n"
    "STRINGS はウィンドウの検索文字の欄と同じく分けます。空白で区切り、引用符で\n"
    "まとめ、\\n \\t \\r \\b \\\\ \\\" \\' と \\<空白> はエスケープです。行はそのすべてを\n"
    "含むと一致します。PATTERN はそれぞれ、そのままの一つの検索文字です。行はその\n"
    "どれかを含むと一致します。LOCATION はファイルかフォルダを一つずつ、- は標準\n"
    "入力です。LOCATION がなければ、端末でない標準入力を、端末ならば現在のフォルダを\n"
    "探します。\n"
    "\n"
    "一致のしかた:\n"
    "  -e, --regexp=PATTERN    PATTERN をそのまま探します（くり返せます）\n"
    "  -F, --fixed-strings     検索文字は文字列です（既定）\n"
    "  -P, --regex             検索文字はそれぞれ正規表現です\n"
    "  -i, --ignore-case       大文字と小文字を区別しません（既定）\n"
    "  -s, --match-case        大文字と小文字を区別します\n"
    "      --match-width       全角と半角を区別します\n"
    "      --or                どれかの検索文字を含む行（-e のときの既定）\n"
    "      --and               すべての検索文字を含む行（STRINGS のときの既定）\n"
    "  -w, --word-regexp       単語として現れた検索文字だけを数えます（前後が\n"
    "                          文字、数字、_ でないところ）\n"
    "  -v, --invert-match      一致しない行を選びます\n"
    "      --binary            バイト列のまま比べます（文字コードも同一視もなし）\n"
    "\n"
    "ファイル:\n"
    "  -g, --types=TEXT        検索対象のファイル（例: \"*.H *.C *.CPP\"、既定は \"*\"）\n"
    "  -r, --recursive         サブフォルダも探します（既定）。LOCATION がなければ\n"
    "  -R, --dereference-recursive\n"
    "                          現在のフォルダを探します\n"
    "      --no-subfolders     各フォルダの直下のファイルだけを探します\n"
    "  -a, --text              バイナリファイル（先頭 64 KiB に NUL があるもの）の行も\n"
    "                          ほかのファイルと同じく出力します\n"
    "      --file-encoding=auto|sjis|utf8|utf16le|utf16be|eucjp|jis\n"
    "                          auto（既定）: バイト順マークのあるファイルを UTF-8 か\n"
    "                          UTF-16、正しい UTF-8 のファイルを UTF-8、ISO-2022-JP の\n"
    "                          エスケープのある 7 ビットのファイルを ISO-2022-JP、正しい\n"
    "                          EUC-JP のファイルを EUC-JP、そのほかを Shift-JIS として\n"
    "                          読みます。そのほかの語: すべてをその文字コードとして\n"
    "                          読みます\n"
    "\n"
    "出力:\n"
    "      --format=grep|hits  パス:行番号:行の内容（既定）、または見つかった行の項目\n"
    "                          （名前、行番号、パス、プレビューの位置、タブ区切り）\n"
    "  -n, --line-number       行番号を出力します（既定）\n"
    "      --show-encoding     見つかった行のファイルの文字コードを、行番号の後に\n"
    "                          （--format=hits では五つ目の項目として）出力します\n"
    "      --column            行で最初に一致した位置（バイト単位の桁）を出力します\n"
    "  -H, --with-filename     パスを出力します（既定）\n"
    "      --no-filename       パスを出力しません\n"
    "  -o, --only-matching     行全体ではなく、一致した部分ごとに出力します\n"
    "  -A, --after-context=NUM   一致した行の後の NUM 行も出力します\n"
    "  -B, --before-context=NUM  一致した行の前の NUM 行も出力します\n"
    "  -C, --context=NUM       一致した行の前後 NUM 行も出力します\n"
    "  -m, --max-count=NUM     NUM 行一致したら、そのファイルを読むのをやめます\n"
    "  -c, --count             一致した行のあるファイルごとに パス:行数 を出力します\n"
    "  -l, --files-with-matches\n"
    "                          一致した行のあるファイルのパスを出力します\n"
    "  -L, --files-without-match\n"
    "                          一致した行のないファイルのパスを出力します\n"
    "  -q, --quiet, --silent   何も出力せず、最初に一致したところで終わります\n"
    "  -Z, --null              パスの後に NUL を書きます\n"
    "      --color[=WHEN], --colour[=WHEN]\n"
    "                          一致した部分、パス、行番号、区切りに色を付けます:\n"
    "                          auto（既定: 端末で、NO_COLOR がないとき）、always、\n"
    "                          never\n"
    "  -E, --encoding=auto|sjis\n"
    "                          auto（既定）: STRINGS、--types、LOCATION、行の内容、\n"
    "                          パス、メッセージを端末の文字コードと Shift-JIS の間で\n"
    "                          変換します。sjis: Shift-JIS のまま受け取り出力します\n"
    "  -j, --threads=N         N 個のスレッドで探します（既定: コアごとに一つ）。\n"
    "                          出力は N によらず同じです\n"
    "  -h, --help              この説明を表示します\n"
    "  -V, --version           バージョンを表示します\n"
    "\n"
    "名前とパスの制御文字は \\xHH と出力します。\n"
    "\n"
    "終了ステータス: 一致した行があれば 0、なければ 1、入力を受け付けなかったとき、\n"
    "アクセスできないパスがあったとき、出力を書き込めなかったとき、探したとおりに\n"
    "行を出力できなかったときは 2 です。\n";

// One text in both languages. The pointers refer to constants that last as long as the program, so
// nothing here is freed and a pointer from a row may be handed out freely. When both sides have
// placeholders they must use the same numbers, though the order in the sentence may differ.
struct Texts {
  // ASCII only, which reads the same in Shift-JIS and in UTF-8; that is why it is never converted.
  const char* english;
  // In Shift-JIS. In kWindowTexts it is also the key that InChosenLanguage compares, so there it
  // must equal the window's text byte for byte.
  const char* japanese;
};

// In the order of Message.
const Texts kTexts[] = {
    {kEnglishUsage, kJapaneseUsage},
    {"Try 'kestrine-grep --help'.", "'kestrine-grep --help' で使い方を表示します。"},
    {"unknown option %1", "%1 は不明なオプションです。"},
    {"%1 needs a value", "%1 には値が必要です。"},
    {"%1 takes no value", "%1 は値をとりません。"},
    {"--format must be grep or hits", "--format には grep か hits を指定してください。"},
    {"--encoding must be auto or sjis", "--encoding には auto か sjis を指定してください。"},
    {"--file-encoding must be auto, sjis, utf8, utf16le, utf16be, eucjp or jis",
     "--file-encoding には auto、sjis、utf8、utf16le、utf16be、eucjp、jis のどれかを"
     "指定してください。"},
    {"--threads must be a number from 1 to %1",
     "--threads には 1 から %1 までの数を指定してください。"},
    {"%1 must be a number of 0 or more", "%1 には 0 以上の数を指定してください。"},
    {"--color must be auto, always or never",
     "--color には auto、always、never のどれかを指定してください。"},
    {"no search strings given", "検索文字が指定されていません。"},
    {"%1 cannot be converted to Shift-JIS", "%1 を Shift-JIS に変換できません。"},
    {"%1 is longer than %2 bytes", "%1 が %2 バイトを超えています。"},
    {"a LOCATION cannot be converted to Shift-JIS: %1",
     "LOCATION を Shift-JIS に変換できません: %1"},
    {"cannot write to standard output", "標準出力に書き込めません"},
    {"%1: the file changed during the search; the text printed for line %2 is not the line "
     "that matched",
     "%1: 検索中にファイルが変わったため、%2 行目に出力した内容は一致した行ではありません。"},
    {"The following files and folders could not be accessed.",
     "以下のファイルやフォルダにアクセスできませんでした。"},
    {"%1 cannot be used with -P", "%1 は -P と一緒には使えません。"},
};

// The window's words and their English.
const Texts kWindowTexts[] = {
    {"The file-type field is empty.", "検索対象の欄が未記入です。"},
    {"The file-type field is too long.", "検索対象の欄が長すぎます。"},
    {"The file-type field has a quote that is not closed.",
     "検索対象の欄に不整合な引用符があります。"},
    {"The search strings are empty.", "検索文字の欄が未記入です。"},
    {"The search strings are too long.", "検索文字の欄が長すぎます。"},
    {"The search strings have a quote that is not closed or an undefined \\ escape.",
     "検索文字の欄に不整合な引用符や未定義の￥文字があります。"},
    {"There are more than 32 search strings.", "検索文字が多すぎです。"},
    {"There are too many files to search.", kTooManyPlaces},
    {"Not enough memory.", kNoMemory},
};

}  // namespace

// main calls this after InitTerminal and before it parses the options, because a refused option is
// already reported through Say. Texts fetched earlier keep the language they were fetched in.
void ChooseJapaneseMessages(bool japanese) { Japanese = japanese; }

bool SpeaksJapanese() { return Japanese; }

// Builds the text in one pass over the pattern, so text that came from an argument is not scanned
// again: an option named "%2" is shown as "%2". For example, TooLong with the arguments "-e" and
// "500" turns "%1 is longer than %2 bytes" into "-e is longer than 500 bytes". The caller passes
// arguments already in the character set of the result.
std::string Say(Message message, bool convert, std::initializer_list<std::string> arguments) {
  // The enum's value is the index, with no check of the range. A new Message needs its row at the
  // same position in kTexts; a row put elsewhere shifts every text after it, and the compiler does
  // not notice.
  const Texts& texts = kTexts[static_cast<int>(message)];
  std::string pattern = Japanese ? texts.japanese : texts.english;
  // Converted before the arguments go in, since they are in the terminal's character set already
  // and a second conversion would garble them.
  if (convert && Japanese)
    pattern = ShiftJisToTerminal(pattern);
  // Copied into a vector because an initializer_list cannot be indexed.
  const std::vector<std::string> given(arguments);
  std::string said;
  for (size_t at = 0; at < pattern.size(); ++at) {
    // A '%' at the very end gets '\0' here, fails the test for a digit and is copied as it stands.
    const char next = at + 1 < pattern.size() ? pattern[at + 1] : '\0';
    // One digit is read, so "%10" means argument 1 followed by a 0. A number beyond the arguments
    // given stays visible: with two arguments, "%3" gives index 2, which is not below 2, and is
    // copied. Going byte by byte is sound in Shift-JIS, whose second bytes start at 0x40, above
    // '%' and the digits.
    if (pattern[at] == '%' && next >= '1' && next <= '9' &&
        static_cast<size_t>(next - '1') < given.size()) {
      said += given[static_cast<size_t>(next - '1')];
      // Steps over the digit; the loop's own step passes the '%'.
      ++at;
    } else {
      said += pattern[at];
    }
  }
  return said;
}

// Returns either a constant from the table or the very pointer it was given, so the caller must
// not free the result and must keep its own text alive while using it. Nothing is converted here:
// TerminalFrontEnd::SearchEnds, for one, hands the result to PrintMessage, which converts it.
const char* InChosenLanguage(const char* japanese) {
  if (Japanese)
    return japanese;
  // Compares contents, not addresses, so an equal text from another place is found too. With
  // English chosen, kNoMemory gives "Not enough memory.".
  for (const Texts& texts : kWindowTexts)
    if (std::strcmp(texts.japanese, japanese) == 0)
      return texts.english;
  // A text without a row is shown in Japanese rather than lost. Rewording a warning of the window
  // without its row in kWindowTexts therefore ends here.
  return japanese;
}

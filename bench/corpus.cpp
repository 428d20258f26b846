/*
 * Builds repeatable sample text by drawing lines at random from a table of code and a table of
 * comments until the asked size is reached.
 */
#include "corpus.h"

#include <random>

namespace {

const char* const kCode[] = {
    "    for (int i = 0; i < count; ++i) {",
    "        total += values[i] * scale;",
    "    }",
    "    if (result == NULL) return -1;",
    "static int ReadConfig(const char *path, struct config *out)",
    "#include <stdio.h>",
    "    printf(\"%s: %d\\n\", name, value);",
    "    buffer[length] = '\\0';",
    "}",
    "",
};

const char* const kComments[] = {
    "// ファイルを開いて設定を読み込む",
    "/* 文字列の長さを計算します */",
    "// バッファが足りないときはエラーを返す",
    "// ｼﾘｱﾙﾎﾟｰﾄの初期化（半角カナ）",
    "/* 全角ＡＢＣと半角ABCを比較する */",
    "// データベースへ接続できませんでした。",
    "// ﾃﾞｰﾀを送信して応答を待つ",
    "/* 表示用の構造体をソートする */",
};

}  // namespace

std::string MakeShiftJisCorpus(size_t bytes, uint32_t seed) {
  std::mt19937 random(seed);
  std::string corpus;
  // The loop stops only after a whole line, so the text may run past bytes; the spare room covers
  // that last line.
  corpus.reserve(bytes + 128);
  while (corpus.size() < bytes) {
    const uint32_t pick = random() % 1000;
    // Of the picks 0 to 999, 1 and 2 give the 検索処理 line, 3 to 299 a comment and 300 upwards code.
    if (pick == 0)
      corpus += "    needle = FindNeedle(haystack);";
    else if (pick < 3)
      corpus += "// 検索処理の結果を表示する";
    else if (pick < 300)
      corpus += kComments[random() % (sizeof kComments / sizeof kComments[0])];
    else
      corpus += kCode[random() % (sizeof kCode / sizeof kCode[0])];
    corpus += "\r\n";
  }
  return corpus;
}

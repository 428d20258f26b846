#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A deterministic Shift-JIS text that looks like commented source code:
// ASCII code, kanji, hiragana, katakana and half-width katakana comments,
// CR LF line ends. The same seed always gives the same bytes. About one
// line in a thousand holds "needle" and one in five hundred "検索処理".
std::string MakeShiftJisCorpus(size_t bytes, uint32_t seed);

#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "line_matches.h"

// Shift-JIS text drawn with its matched strings on a highlight colour, as
// the results list's column "内容" and the preview pane mark them.

constexpr COLORREF kMarkBackground = RGB(255, 226, 80);
constexpr COLORREF kMarkText = RGB(0, 0, 0);

// The text's UTF-16 form, as the system draws it: each Shift-JIS
// character is one unit.
std::wstring WideText(const char* text, size_t size);

// Draws text on one line in rect, from its left and centred in its
// height, in the DC's font and textColor on what is there already; the
// marks on kMarkBackground. A text wider than rect ends with 「…」 where
// it is cut.
void DrawMarkedLine(HDC dc, const RECT& rect, const std::string& text,
                    const std::vector<TextSpan>& marks, COLORREF textColor);

// Draws one marked piece at (x, y), its top left, clipped to clip.
void DrawMarkAt(HDC dc, int x, int y, const RECT& clip, const std::wstring& text);

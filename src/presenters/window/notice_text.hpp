#pragma once
// A notice over the window's picture: where its band goes and what it says there, in the
// screen's font and in the columns the band has (the letters the font lacks made readable, and
// a notice too long for its band cut where it loses least).

#include "presenters/presentation.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace zevra {

// A UTF-8 text in the font's characters (printable ASCII): a letter with an accent as its
// plain letter ("Café" as "Cafe"), a few that are two letters (ß as "ss"), typographic quotes
// and dashes as ASCII's, and any other character, or a byte that is no UTF-8, as one "?".
std::string readableInFont(std::string_view utf8);

// A notice ("VERDICT: DETAIL") cut to that many columns: the verdict whole and first. A path
// in it stays whole while it fits, the detail's words before it giving way first ("cannot
// write"); a path that does not fit is shortened in the middle with "...", its start and its
// file's name kept ("/home/player/.../zevra-20261221-101500.png"). What follows the path (the
// reason: "Permission denied") is never cut; with no room for it beside the verdict, the
// verdict alone shows. A detail with no path is shortened from the left.
std::string noticeToFit(const std::string& notice, std::size_t columns);

// Where the notice goes over a picture shown at the target: a dark band across the picture's
// bottom (never over the bars beside it), its text in the screen's font enlarged to dots of
// dotSize pixels, as many columns as fit with a margin.
struct NoticeLayout {
    Rect band;
    int dotSize = 2;
    std::size_t columns = 1;
    friend bool operator==(const NoticeLayout&, const NoticeLayout&) = default;
};
NoticeLayout noticeLayout(const Rect& target);
// Where the notice's character in that column (from 0) stands: a cell of the font, enlarged.
Rect noticeCell(const NoticeLayout& layout, std::size_t column);

} // namespace zevra

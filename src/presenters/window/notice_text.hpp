#pragma once
// What a notice over the window's picture says, in the screen's font and in the columns the
// band has: the letters the font lacks made readable, and a notice too long for its band cut
// where it loses least.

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

} // namespace zevra

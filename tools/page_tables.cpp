// page_tables OUT.js: the page's copy of the game's own tables, as an ES module, made as the
// page is built: the screen's size and the board's holes, the parts of a run numbered in the
// order of the game's list, and the keypad's keys, so that the page writes none of them again.
#include "core/game.hpp"
#include "platform/screen.hpp"
#include "presenters/window/keypad.hpp"
#include "rules/board.hpp"

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

namespace {

// A JavaScript string of a label or a name (UTF-8, no control characters).
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// The numbers the page takes from the game, by the names it knows them by.
constexpr std::pair<std::string_view, int> pageNumbers[] = {
    {"WIDTH", zevra::screenWidth},  {"HEIGHT", zevra::screenHeight},
    {"TEXT_ROWS", zevra::textRows}, {"TEXT_COLUMNS", zevra::textColumns},
    {"HOLES", zevra::holeCount},
};

} // namespace

int main(int argc, char** argv) {
    using namespace zevra;
    if (argc != 2) {
        std::fputs("usage: page_tables OUT.js\n", stderr);
        return 2;
    }
    std::string text = "// Made as the page is built from the game's own tables "
                       "(tools/page_tables.cpp): not to be edited.\n"
                       "// The screen: its pixels and its text cells; the board's holes.\n";
    for (const auto& [name, value] : pageNumbers) {
        text += "export const " + std::string(name) + " = " + std::to_string(value) + ";\n";
    }
    text += "// The parts of a run, numbered in the order of the game's list.\n"
            "export const PHASES = {";
    for (std::size_t phase = 0; phase < phaseCount; ++phase) {
        text += std::string(phase == 0 ? " " : ", ") +
                std::string(phaseName(static_cast<Phase>(phase))) + ": " + std::to_string(phase);
    }
    text += " };\n"
            "// The keypad's keys: what each shows on the page, its name, and the key it types "
            "[character, 0], as the page's keyboard types it.\n"
            "export const KEYPAD = [\n";
    // Every key of the keypad is a character's (its scan code is the keyboard's, which the page
    // does not type).
    for (const KeypadKey& key : keypadKeys) {
        const std::string_view shown = key.pageSign.empty() ? key.label : key.pageSign;
        text += "  [" + quoted(shown) + ", " + quoted(key.name()) + ", [" +
                std::to_string(static_cast<int>(key.key.character)) + ", 0]],\n";
    }
    text += "];\n";
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "page_tables: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

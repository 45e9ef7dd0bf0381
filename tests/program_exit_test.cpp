// The line a message is told in: the prefix once, and nothing the terminal would obey.
#include "platform/program_exit.hpp"

#include <gtest/gtest.h>

namespace zevra {
namespace {

TEST(MessageLine, ShowsControlBytesAndBytesThatAreNotUtf8Escaped) {
    struct Case {
        std::string_view reason;
        std::string_view line;
    };
    const Case cases[] = {
        {"cannot write a.png: No space left on device",
         "zevra: cannot write a.png: No space left on device\n"},
        {"zevra: said once", "zevra: said once\n"},
        {"unknown option a\nzevra: forged", "zevra: unknown option a\\nzevra: forged\n"},
        {"\x1b[2J\x1b]0;title\x07", "zevra: \\x1b[2J\\x1b]0;title\\x07\n"},
        {"tab\tcr\rdel\x7f", "zevra: tab\\tcr\\rdel\\x7f\n"},
        {std::string_view("nul\0end", 7), "zevra: nul\\x00end\n"},
        {"C:\\Users\\me", "zevra: C:\\Users\\me\n"},
        {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xb2", "zevra: caf\xc3\xa9 "
                                                                  "\xe6\x97\xa5\xe6\x9c\xac "
                                                                  "\xf0\x9f\x8e\xb2\n"},
        {"latin-1 caf\xe9", "zevra: latin-1 caf\\xe9\n"},
        {"cut short \xe6\x97", "zevra: cut short \\xe6\\x97\n"},
        {"stray \x80", "zevra: stray \\x80\n"},
        {"overlong \xc0\xaf", "zevra: overlong \\xc0\\xaf\n"},
        {"surrogate \xed\xa0\x80", "zevra: surrogate \\xed\\xa0\\x80\n"},
        {"past the last \xf4\x90\x80\x80", "zevra: past the last \\xf4\\x90\\x80\\x80\n"},
        {"C1 CSI \xc2\x9b"
         "2J",
         "zevra: C1 CSI \\xc2\\x9b2J\n"},
        {"", "zevra: \n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messageLine(c.reason), c.line);
    }
}

} // namespace
} // namespace zevra

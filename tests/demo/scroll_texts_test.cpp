// The four texts' shape, the cursor's wrap-around and the glyph lookups.
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "demo/scroll_texts.h"

namespace {

// `name` also becomes the test's suffix, so it has to be unique and made of characters GoogleTest
// accepts in a name.
struct TextCase {
    const char* name;
    const char* text;
    std::size_t length;
    std::size_t trailingBlanks;
    std::string_view allowed;
};

constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The cases keep only a view of this string, so it needs static lifetime; a temporary in its place
// would leave `allowed` dangling.
const std::string withDigits = std::string(letters) + "0123456789 .!";

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase; failures then show the name instead of raw bytes.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class ScrollTextShape : public ::testing::TestWithParam<TextCase> {};

TEST_P(ScrollTextShape, HasItsLengthBlanksAndCharacters) {
    const TextCase& c = GetParam();
    const std::string_view text(c.text);
    ASSERT_EQ(text.size(), c.length);

    const std::size_t lastNonBlank = text.find_last_not_of(' ');
    // A text of blanks alone stops here, before npos is used as an index below.
    ASSERT_NE(lastNonBlank, std::string_view::npos);
    // For the top text the last non-blank is at 540: 580 - 1 - 540 = 39.
    EXPECT_EQ(text.size() - 1 - lastNonBlank, c.trailingBlanks);
    EXPECT_TRUE(text[lastNonBlank] == '.' || text[lastNonBlank] == '!') << text[lastNonBlank];

    EXPECT_NE(letters.find(text.front()), std::string_view::npos) << "starts with a letter";
    // The trailing run is cut off first, since its own blanks would count as a double blank.
    const std::string_view body = text.substr(0, lastNonBlank + 1);
    EXPECT_EQ(body.find("  "), std::string_view::npos) << "words are one blank apart";
    for (const char ch : text) {
        EXPECT_NE(c.allowed.find(ch), std::string_view::npos) << "'" << ch << "'";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ScrollTextShape,
    ::testing::Values(TextCase{"top", topText, 580, 39, withDigits},
                      TextCase{"second", secondText, 414, 39, withDigits},
                      TextCase{"big", bigText, 62, 20, "ABCDEFGHIJKLMNOPQRSTUVWXYZ ."},
                      TextCase{"vertical", verticalText, 160, 20, "ABCDEFGHIJKLMNOPQRSTUVWXYZ .!"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(NextChar, WalksTheWholeTextOnceAndStartsOver) {
    TextCursor cursor{topText, topText};
    for (std::size_t i = 0; i < topTextLength; ++i) {
        ASSERT_EQ(NextChar(cursor), topText[i]) << "call " << i;
        // The wrap happens in the call that returns the last character, not in the next one, so
        // the cursor never rests on the terminator.
        ASSERT_NE(*cursor.position, '\0');
    }
    EXPECT_EQ(cursor.position, topText);
    EXPECT_EQ(NextChar(cursor), topText[0]);
}

TEST(NextChar, RepeatsATextOfOneCharacter) {
    static const char single[] = "X";
    TextCursor cursor{single, single};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(NextChar(cursor), 'X');
        EXPECT_EQ(cursor.position, single);
    }
}

TEST(GlyphOffset, MapsEachCharacterToItsCell) {
    struct Case {
        char character;
        std::int32_t offset8;
        std::int32_t offset16;
    };
    // Offsets are cell number times glyph width: 'A' is cell 1, '.' cell 27 and '9' cell 39,
    // giving 39 * 8 = 312 and 39 * 16 = 624. Everything else falls back to cell 0, the blank's.
    // '@', '[', '/' and ':' sit just outside the letter and digit ranges; 0xC1 is 'A' with the
    // high bit set, and codes from 128 up are negative where char is signed.
    const Case cases[] = {
        {'A', 8, 16},
        {'Z', 208, 416},
        {'.', 216, 432},
        {'!', 224, 448},
        {'?', 232, 464},
        {'0', 240, 480},
        {'9', 312, 624},
        {' ', 0, 0},
        {'a', 0, 0},
        {',', 0, 0},
        {'@', 0, 0},
        {'[', 0, 0},
        {'/', 0, 0},
        {':', 0, 0},
        {static_cast<char>(128), 0, 0},
        {static_cast<char>(0xC1), 0, 0},
        {static_cast<char>(255), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlyphOffset8(c.character), c.offset8) << static_cast<int>(c.character);
        EXPECT_EQ(GlyphOffset16(c.character), c.offset16) << static_cast<int>(c.character);
    }
}

} // namespace

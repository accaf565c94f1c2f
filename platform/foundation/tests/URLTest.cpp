/*
 * Tests URL text: file URLs built from paths percent-escape only what a path may not hold, and
 * bytes are accepted as a URL only when they form one exactly.
 */
#include "platform/foundation/URL.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zelvana::platform {
namespace {

std::optional<std::string> fromText(const std::string& text) {
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    return URL::fromDataRepresentation(bytes);
}

TEST(URLTest, FileURLsEscapeWhatAPathMayNotHold) {
    // Space, brackets, percent and non-ASCII bytes are escaped as %XX in upper case, one escape
    // per byte.
    EXPECT_EQ(URL::fileURLString("/tmp/a b/[1]%/\xC3\xBC.txt"),
              "file:///tmp/a%20b/%5B1%5D%25/%C3%BC.txt");
    EXPECT_EQ(URL::fileURLString("/Users/me/it's(1);a=b,c+d@e:f~g!$*"),
              "file:///Users/me/it's(1);a=b,c+d@e:f~g!$*");
}

TEST(URLTest, BytesStandForAURLOnlyWhenTheyAreOne) {
    for (const std::string url :
         {"file:///tmp/a%20b.txt", "documents/a.txt", "http://[::1]:80/a?b=c#d", "a+b.c-d:x"}) {
        EXPECT_EQ(fromText(url), url);
    }
    // Rejected inputs: empty text, a raw space, tab or non-ASCII byte, a bare or malformed percent
    // escape, a scheme starting with a digit, a second #, brackets outside a host, and a quote.
    for (const std::string broken :
         {"", "file:///tmp/a b.txt", "file:///tmp/caf\xC3\xA9", "file:///tmp/\t", "file:///100%",
          "file:///%2G", "1st:/a", "file:///a#b#c", "file:///[a]", "file:///a\"b"}) {
        EXPECT_EQ(fromText(broken), std::nullopt) << broken;
    }
}

}  // namespace
}  // namespace zelvana::platform

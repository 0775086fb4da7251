/*
 * Checks the addresses and the script that the player builds from file paths, help words and site
 * texts, comparing their encoded text.
 */
#include <gtest/gtest.h>

#include "player/page/PageAddress.h"

namespace {

std::string Text(const QUrl& address) {
    return address.toEncoded().toStdString();
}

TEST(PageAddress, QuerySaysHowToShowTheFileAndPathsStayData) {
    const std::pair<const char*, std::string> cases[] = {
        {"/v/a.SWF", "?s=/v/a.SWF"},
        {"/v/a.mp3", "?w=/v/a.mp3"},
        {"/v/课 #?&file=%41.flv",
         "?f=/t%26/web/Flvplayer.swf?autoStart=true&showBar=true&file=/v/"
         "%E8%AF%BE%20%23%3F%26file%3D%2541.flv"},
    };
    for (const auto& [path, query] : cases)
        EXPECT_EQ(Text(GetLocalPageUrl("/t&/", path)), "file:///t&/web/play.htm" + query);
}

TEST(PageAddress, HelpWordIsNeverCode) {
    EXPECT_EQ(HelpScript("1").toStdString(), "Help(1)");
    EXPECT_EQ(HelpScript("f()").toStdString(), R"(Help("f\u0028\u0029"))");
    EXPECT_EQ(HelpScript("\"\\").toStdString(), R"(Help("\u0022\u005c"))");
}

TEST(PageAddress, SitePageStaysOnTheSite) {
    EXPECT_EQ(Text(SitePageUrl("http://makers.test/", "help.htm?a=1")), "http://makers.test/help.htm?a=1");
    EXPECT_EQ(Text(SitePageUrl("http://makers.test", "/help.htm")), "http://makers.test/help.htm");
    // Joined to a site without a closing slash, ".evil.test/" would lengthen the host name and
    // "@evil.test/" would turn makers.test into a user name.
    for (const char* text : {".evil.test/", "@evil.test/", "\\@evil.test", "/a:b"})
        EXPECT_EQ(Text(SitePageUrl("http://makers.test", text)), "") << text;
    EXPECT_EQ(Text(SitePageUrl("", "//evil.test/")), "");
}

}  // namespace

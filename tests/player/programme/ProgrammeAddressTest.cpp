/*
 * Checks the parsing of programme addresses and their completion from typed text, each against a
 * table of inputs and expected results.
 */
#include "player/programme/ProgrammeAddress.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

std::string Describe(const std::optional<ProgrammeAddress>& address) {
    if (!address) return "malformed";
    return QStringList{
        address->text,     address->host,    QString::number(address->port), QString::number(address->number),
        address->password, address->fileName}
        .join('|')
        .toStdString();
}

TEST(ProgrammeAddress, IsTakenApart) {
    // The parts are text, host, port, number, password and file name. The first # starts the
    // password, which may itself hold / and #, and a password leaves the file name empty. Port
    // 74536 is 65536 + 9000, so it would pass for 9000 if cut to 16 bits.
    const std::pair<const char*, const char*> cases[] = {
        {"tv:9000/7", "tv:9000/7|tv|9000|7||"},
        {"tv:9000/7/", "tv:9000/7/|tv|9000|7||"},
        {"tv:9000/news", "tv:9000/news|tv|9000|0||"},
        {"tv:9000/7#abc", "tv:9000/7|tv|9000|7|abc|"},
        {"tv:9000/7#a:1/b.c#", "tv:9000/7|tv|9000|7|a:1/b.c#|"},
        {"tv:9000/#abc", "tv:9000/|tv|9000|0|abc|"},
        {"tv:9000/maths/lesson.flv", "tv:9000/maths/lesson.flv|tv|9000|0||maths/lesson.flv"},
        {"tv:9000/lesson.flv#abc", "tv:9000/lesson.flv|tv|9000|0|abc|"},
        {"", "malformed"},
        {"tv/7", "malformed"},
        {":9000/7", "malformed"},
        {"tv:9000", "malformed"},
        {"tv:74536/7", "malformed"},
        {"server:9032/10.0.0.1/7", "malformed"},
    };
    for (const auto& [text, parts] : cases) EXPECT_EQ(Describe(ParseProgrammeAddress(text)), parts) << text;
}

TEST(ProgrammeAddress, IsCompletedFromWhatUsersType) {
    const std::pair<const char*, const char*> cases[] = {
        {"5", "server:9032/5"},
        {"5#a://b", "server:9032/5#a://b"},
        {"tv:9000/7", "tv:9000/7"},
        {"KZMP://tv:9000/7#abc", "tv:9000/7#abc"},
        {"http://tv/cast/watch.htm?p=7", "tv:9032/7"},
        {"http://tv:81/watch.htm?p=7#abc", "tv:81/7#abc"},
    };
    for (const auto& [typed, address] : cases)
        EXPECT_EQ(CompleteProgrammeAddress(typed, "server").toStdString(), address);
}

}  // namespace

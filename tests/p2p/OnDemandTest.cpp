/*
 * Checks how files are fetched, kept, resumed and published. The OnDemand tests run a source and
 * viewers over simulated poor links with files in memory; a viewer's host and files outlive its
 * sessions, so a later session can take up what an earlier one left. The LocalFiles tests put a
 * single stage on a real folder, to see which names it creates there, what it resumes from, and
 * that links and odd names never lead it out of that folder.
 */
#include <sys/stat.h>

#include "p2p/host/PosixFileStore.h"
#include "shared/CodePage.h"
#include "tests/p2p/Helpers.h"
#include "tests/support/Files.h"
#include "tests/support/swarm/World.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

/// A source with one file, on poor links.
struct OnDemand : testing::Test {
    static constexpr std::uint32_t kTotal = 3'000'000;

    // Files and host stay while Open() replaces the session, which is what makes a resume
    // possible. The session is declared last so that it goes before the files it uses.
    struct Viewer {
        CSimulatedHost& host;
        CMemoryFiles files;
        std::optional<CSimulatedSession> session;
    };

    OnDemand() {
        sourceFiles["/lessons/a.flv"] = Pattern(kTotal);
        // The callback must be in place before Login(), because the file is started from it. A
        // source passes the file's name through Start()'s integer argument.
        source.onLoggedIn = [this] {
            source->SendData("/lessons/", 0, QLM_FOLDER_NAMED);
            source->Start(reinterpret_cast<std::intptr_t>("a.flv"));
        };
        EXPECT_TRUE(source->Login(World::Settings(true)));
        world.simulation.RunFor(10s);
    }

    /// A new session of the viewer's, once it has started the file.
    CSimulatedSession& Open(Viewer& viewer, int folderKind) {
        CSimulatedSession& session = viewer.session.emplace(world.simulation, viewer.host, viewer.files);
        // Like the source, a viewer starts from the callback. The folder is set after Login() but
        // before the simulation runs, so it is known by the time the file starts.
        session.onLoggedIn = [&session] { session->Start(0); };
        EXPECT_TRUE(session->Login(World::Settings(false)));
        session->SendData("/downloads/", 0, folderKind);
        EXPECT_TRUE(world.simulation.RunUntil([&] { return session.Heard("Start File"); }, 30s));
        return session;
    }

    void ExpectToRead(CSimulatedSession& session, std::uint32_t start, std::uint32_t length) {
        EXPECT_EQ(session->SeekFile(static_cast<int>(start), QLM_SEEK_SET), start);
        Bytes read;
        // The simulation calls this again and again; each call takes what is there, until `length`
        // bytes have been gathered or ten simulated minutes are over.
        const auto readOn = [&] {
            return CByteWriter(read).Append(Consume(session, length - read.size())).Size() == length;
        };
        EXPECT_TRUE(world.simulation.RunUntil(readOn, 10min)) << "stuck at " << start + read.size();
        EXPECT_TRUE(read == Pattern(length, start)) << "from " << start;
    }

    World world{kPoorLinks};
    CSimulatedHost& sourceHost = world.internet.AddHost();
    CMemoryFiles sourceFiles;
    CSimulatedSession source{world.simulation, sourceHost, sourceFiles};
};

TEST_F(OnDemand, AFileArrivesByteForByteThroughSeeksAStallAndAResume) {
    for (const int folderKind : {QLM_FOLDER_NAMED, QLM_FOLDER_TEMPORARY}) {
        // The helper fetches the whole file first, so the viewer has a second place to get it from
        // until the helper is unplugged.
        Viewer helper{world.internet.AddHost(true)};
        ExpectToRead(Open(helper, QLM_FOLDER_NAMED), 0, kTotal);

        Viewer viewer{world.internet.AddHost(true)};
        CSimulatedSession& first = Open(viewer, folderKind);
        EXPECT_EQ(first->SeekFile(0, QLM_SEEK_TOTAL), kTotal);
        ExpectToRead(first, 2'000'123, 200'000);
        helper.host.unplugged = true;
        ExpectToRead(first, 2'200'123, 200'000);
        // Together with the reads above, this leaves 700'001 to 800'001 and 2'000'123 to 2'400'123
        // read, and the start of the file not yet.
        ExpectToRead(first, 700'001, 100'000);

        // The first byte is still missing, and what is there must survive all the same.
        first->Logout();
        CSimulatedSession& second = Open(viewer, folderKind);
        EXPECT_EQ(second->SeekFile(2'000'123, QLM_SEEK_SET), 2'000'123);
        // The simulation does not run between the seek and this read, so these bytes cannot have
        // come over the network.
        EXPECT_TRUE(Consume(second, 400'000) == Pattern(400'000, 2'000'123)) << "at once, from the file";
        ExpectToRead(second, 0, kTotal);
        // At the end of the file a temporary download returns -1 and a named one 0.
        EXPECT_EQ(second->ReadData(Bytes(1).data(), 1), folderKind == QLM_FOLDER_TEMPORARY ? -1 : 0);
        EXPECT_TRUE(second.Heard("End File"));

        second->Logout();
        CSimulatedSession& third = Open(viewer, folderKind);
        // Nothing is missing any more, so the end is announced right after the start, before a
        // single read.
        EXPECT_THAT(third.heard, ElementsAre("登陆...", "登陆成功", "Start File", "End File"));
        EXPECT_TRUE(folderKind != QLM_FOLDER_NAMED || viewer.files["/downloads/a.flv"] == Pattern(kTotal));
        third->Logout();
    }
}

TEST_F(OnDemand, FillingTheLastHoleCompletesTheFileForOthersToo) {
    Viewer first{world.internet.AddHost()};
    CSimulatedSession& completing = Open(first, QLM_FOLDER_NAMED);
    // The end is read before the beginning, so the last gap to close lies in front of data that is
    // already there.
    ExpectToRead(completing, 1'000'000, 2'000'000);
    ExpectToRead(completing, 0, 1'000'000);
    EXPECT_THAT(completing.Page(0), testing::HasSubstr("下载完成"));

    Viewer second{world.internet.AddHost()};
    CSimulatedSession& later = Open(second, QLM_FOLDER_NAMED);
    world.simulation.RunFor(5s);
    // From here on only the first viewer can supply the end of the file, which works only if it
    // has let others know that its copy is complete.
    sourceHost.unplugged = true;
    ExpectToRead(later, 2'900'000, 100'000);
}

TEST_F(OnDemand, AFullDiskStillPlaysButIsNotCalledComplete) {
    Viewer viewer{world.internet.AddHost()};
    viewer.files.full = true;
    CSimulatedSession& session = Open(viewer, QLM_FOLDER_NAMED);
    ExpectToRead(session, 0, kTotal);
    EXPECT_FALSE(session.Heard("End File"));
    // Once there is room again, a second pass over the file has to leave all of it on the disk.
    viewer.files.full = false;
    ExpectToRead(session, 0, kTotal);
    EXPECT_TRUE(viewer.files["/downloads/a.flv"] == Pattern(kTotal));
}

TEST(Publishing, AnotherFileIsNotServedToThoseWhoCameForTheFirst) {
    CStage stage({.source = true});
    stage.AcceptLogin();
    // Both files are 256 bytes long, so only their contents tell them apart.
    stage.files["/f/a"] = Pattern(0x100);
    stage.files["/f/b"] = Pattern(0x100, 1);
    stage.session->SendData("/f/", 0, QLM_FOLDER_NAMED);
    stage.server.Say(CPacketBuilder(PacketCommand::kPublishOrder).Text("a").Finish());
    CPuppet& customer = stage.AddCustomer();
    customer.Say(BuildHello({.id = {30, 1}, .channel = CStage::kChannel, .idText = "10.0.0.1:2348/100"}));

    // The name differs only in case and counts as the same file, so the customer stays and is
    // served. Starting "b" disconnects it.
    stage.session->Start(reinterpret_cast<std::intptr_t>("A"));  // The same file.
    customer.Say(BuildBlockRequest({{0, 0x100}, true, CStage::kChannel}));
    EXPECT_EQ(TakeData(customer), Pattern(0x100));
    stage.session->Start(reinterpret_cast<std::intptr_t>("b"));
    stage.RunFor(1s);
    EXPECT_FALSE(customer.IsConnected());
}

/// Real files, in a folder beside a secret.
struct LocalFiles : testing::Test {
    // Download() uses a rate of 80, which makes blocks of 128 * 80 = 10'240 bytes, so this is
    // exactly two.
    static constexpr std::uint32_t kTotal = 20'480;

    LocalFiles() {
        fs::create_directory(folder);
        WriteFile(secret, AsBytes("secret"));
    }
    // Runs after each test, while the folder still exists: a write that went through a link to the
    // secret would show here.
    ~LocalFiles() override { EXPECT_EQ(AsText(ReadFile(secret)), "secret"); }

    std::unique_ptr<CStage> Download(int folderKind, std::string_view name = "a.flv",
                                     std::uint32_t total = kTotal) {
        auto stage = std::make_unique<CStage>(StagePlan{.files = &files});
        stage->session->SendData(folder.c_str(), 0, folderKind);
        stage->Start(total, 80, name);
        return stage;
    }

    /// The first position that is asked for; that block is then delivered.
    static std::uint32_t FetchOneBlock(CStage& stage) {
        CPuppet& feeder = stage.AddFeeder(2, 2 * kTotal);
        feeder.Say(BuildStatus(100, std::nullopt));
        // If nothing is asked for, at() throws and the test fails here.
        const WantedBlock wanted = TakeRequests(feeder).at(0);
        SendBlock(feeder, wanted);
        return wanted.start;
    }

    static std::string NameOf(CStage& stage) {
        // A read of length 0 hands out the local name, in code page 936, instead of data.
        std::array<char, 1024> name{};
        stage.session->ReadData(name.data(), 0);
        return FromCodePage936(name.data());
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // The order of a directory's entries is unspecified, so callers compare them unordered.
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
        return names;
    }

    CTempDir root;
    fs::path folder = root / "folder/";
    fs::path secret = root / "secret";
    CPosixFileStore files;
};

TEST_F(LocalFiles, TheServersNameStaysInsideTheFolder) {
    // Opening either of these names would reach the secret's contents, so the session must put a 1
    // in front and make a file of its own.
    fs::create_symlink(secret, folder / "link");
    fs::create_hard_link(secret, folder / "twin");
    // The second byte of this character is a backslash.
    const std::pair<std::string, std::string> cases[] = {
        {"x\\y/a.flv", "a.flv"}, {"../secret", "secret"}, {"x/..", "1.."},    {"x/", "1"},
        {"link", "1link"},       {"twin", "1twin"},       {"~mine", "~mine"}, {"x\\\xD5\x5C.flv", "誠.flv"}};
    for (const auto& [given, local] : cases) {
        EXPECT_EQ(NameOf(*Download(QLM_FOLDER_NAMED, given)), local);
        // No feeder was added, so not a byte has arrived, yet the file already has its full size.
        EXPECT_EQ(fs::file_size(folder / local), kTotal);
    }
}

TEST_F(LocalFiles, OneSessionGetsTheSharedTemporaryFileAndOthersAPrivateOne) {
    auto first = Download(QLM_FOLDER_TEMPORARY, "x/a.flv");
    // The first session holds the shared file, so this one gets a private file with a random name.
    auto second = Download(QLM_FOLDER_TEMPORARY);
    EXPECT_EQ(NameOf(*first), "10.0.0.1:9032/x/a.flv");
    // Gives the second session time to write its progress file, so that both of its files are
    // there to be counted.
    second->RunFor(7s);
    first.reset();
    EXPECT_THAT(Names(), testing::Contains(testing::MatchesRegex("~kzvod[0-9a-f]+\\.tmp(\\.qlm)?")).Times(2));
    for (const std::string& name : Names())
        EXPECT_EQ(fs::status(folder / name).permissions(), fs::perms::owner_read | fs::perms::owner_write)
            << name;
    // Private files vanish with their session, while the shared ones stay for the next.
    second.reset();
    EXPECT_THAT(Names(), UnorderedElementsAre("kzpSVODFILE ", "kzvod.tmp", "kzvod.tmp.qlm"));
}

TEST_F(LocalFiles, ALinkInPlaceOfATemporaryFileIsNotFollowed) {
    // A link under any one of the three shared names is enough to make the session fall back to a
    // private file.
    for (const char* name : {"kzvod.tmp", "kzvod.tmp.qlm", "kzpSVODFILE "}) {
        fs::remove(folder / name);
        fs::create_symlink(secret, folder / name);
        const auto stage = Download(QLM_FOLDER_TEMPORARY);
        FetchOneBlock(*stage);
        // This must be checked while the stage is still alive, because the private files go when
        // it does.
        EXPECT_THAT(Names(), testing::Contains(testing::StartsWith("~kzvod"))) << name;
        fs::remove(folder / name);
    }
}

TEST_F(LocalFiles, OnlyTheSameWholeFileResumes) {
    // Each case reopens the download and gives the first position it should ask for. The same file
    // goes on at 10'240, the second block; another server path, another length, a shortened data
    // file or a shortened progress file each start again at 0.
    const std::pair<std::function<std::unique_ptr<CStage>()>, std::uint32_t> cases[] = {
        {[&] { return Download(QLM_FOLDER_NAMED); }, 10'240},
        {[&] { return Download(QLM_FOLDER_NAMED, "other/a.flv"); }, 0},
        {[&] { return Download(QLM_FOLDER_NAMED, "a.flv", kTotal + 1); }, 0},
        {[&] { return fs::resize_file(folder / "a.flv", 10'240), Download(QLM_FOLDER_NAMED); }, 0},
        {[&] {
             return fs::resize_file(folder / "a.flv.qlm", fs::file_size(folder / "a.flv.qlm") - 8),
                    Download(QLM_FOLDER_NAMED);
         },
         0},
    };
    for (const auto& [reopen, firstAsked] : cases) {
        // Without its progress file the download starts afresh, whatever the case before left
        // behind.
        fs::remove(folder / "a.flv.qlm");
        // The stage is a temporary, so it is closed at the end of this statement and its progress
        // is on disk before `reopen` runs.
        FetchOneBlock(*Download(QLM_FOLDER_NAMED));
        EXPECT_EQ(FetchOneBlock(*reopen()), firstAsked) << &reopen - &cases[0].first;
    }
}

TEST_F(LocalFiles, AProgressFileThatCannotBeSavedIsReported) {
    // A directory in this place cannot be replaced by the progress file, so saving must fail.
    fs::create_directory(folder / "a.flv.qlm");
    const auto stage = Download(QLM_FOLDER_NAMED);
    stage->RunFor(7s);
    const auto reports = stage->server.Take(PacketCommand::kErrorReport);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_THAT(std::string(AsText(reports[0])), testing::HasSubstr(folder / "a.flv.qlm"));
    // The failed attempt must not leave a stray file behind either.
    EXPECT_THAT(Names(), UnorderedElementsAre("a.flv", "a.flv.qlm"));
}

TEST_F(LocalFiles, APublishOrderReachesOnlyTheSourcesFolder) {
    fs::create_directory(folder / "sub");
    WriteFile(folder / "sub/~a", Pattern(300));
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), S_IRWXU), 0);
    {
        CStage stage({.source = true, .files = &files});
        stage.AcceptLogin();
        stage.session->SendData(folder.c_str(), 0, QLM_FOLDER_NAMED);
        const auto order = [&](const std::string& name) {
            stage.server.Say(CPacketBuilder(PacketCommand::kPublishOrder).Text(name).Finish());
            return stage.server.Take(PacketCommand::kProgressReport);
        };
        // Ways out of the folder, an absolute path, a pipe, a directory and an empty name: none of
        // them may bring a progress report.
        for (const std::string& name :
             std::vector<std::string>{"../secret", "sub\\..\\..\\secret", secret, "pipe", "sub", ""})
            EXPECT_THAT(order(name), IsEmpty()) << name;
        EXPECT_EQ(order("sub\\~a").size(), 1);
        EXPECT_EQ(NameOf(stage), "sub/~a");
    }
    // The name begins with a tilde, like the private temporary files that are deleted on closing.
    // The stage has gone out of scope by now, and the source's own file must still be there.
    EXPECT_TRUE(fs::exists(folder / "sub/~a"));
}

}  // namespace

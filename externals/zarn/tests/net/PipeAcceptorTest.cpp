// The serving and connecting ends of local pipe links, and where they live.
#include "zarn/net/PipeAcceptor.h"
#include "zarn/net/PipeClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "zarn/base/Exception.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/ScopedRuntimeFolder.h"

namespace {

namespace fs = std::filesystem;

class PipeAcceptorTest : public ::testing::Test {
protected:
    void pump()
    {
        for (int i = 0; i < 100; ++i) {
            context.restart();
            if (context.poll() == 0)
                break;
        }
    }

    zarn::test::ScopedRuntimeFolder runtime;
    const std::string root = runtime.path();
    zarn::test::ScopedMemoryLogger log;
    boost::asio::io_context context;
};

TEST_F(PipeAcceptorTest, PathIsInPrivateFolder)
{
    EXPECT_EQ(zarn::pipeSocketPath("7"), root + "/zarn/7.sock");
    struct stat info {};
    ASSERT_EQ(::stat((root + "/zarn").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A folder of ours left too open is tightened.
    ::chmod((root + "/zarn").c_str(), 0755);
    zarn::pipeSocketPath("7");
    ::stat((root + "/zarn").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(PipeAcceptorTest, RefusedNamesAndFolders)
{
    for (const char* name : {"", ".", "..", "a/b", "../x"})
        EXPECT_THROW(zarn::pipeSocketPath(name), zarn::Exception) << name;
    EXPECT_THROW(zarn::pipeSocketPath(std::string(200, 'n')), zarn::Exception);

    // A link in place of the folder could lead to someone else's.
    fs::remove(root + "/zarn");
    fs::create_directory(root + "/elsewhere");
    fs::create_directory_symlink(root + "/elsewhere", root + "/zarn");
    EXPECT_THROW(zarn::pipeSocketPath("1"), zarn::Exception);
    fs::remove(root + "/zarn");
    std::ofstream(root + "/zarn") << "x";
    EXPECT_THROW(zarn::pipeSocketPath("1"), zarn::Exception);
}

TEST_F(PipeAcceptorTest, AcceptBeforeAndAfterConnect)
{
    zarn::PipeAcceptor acceptor(context, "5");
    for (bool clientFirst : {true, false}) {
        SCOPED_TRACE(clientFirst);
        zarn::PipeClient client(context);
        zarn::PipeAcceptor::Socket served(context);
        std::vector<boost::system::error_code> results;
        if (clientFirst) {
            ASSERT_FALSE(client.connect("5"));
        }
        acceptor.accept(served, [&](const boost::system::error_code& e) { results.push_back(e); });
        if (!clientFirst) {
            ASSERT_FALSE(client.connect("5"));
        }
        pump();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_FALSE(results[0]);
        EXPECT_TRUE(served.is_open());
        EXPECT_FALSE(acceptor.isPending());
    }
}

TEST_F(PipeAcceptorTest, ReplacedAcceptCompletesAsAborted)
{
    zarn::PipeAcceptor acceptor(context, "6");
    zarn::PipeAcceptor::Socket first(context), second(context);
    std::vector<std::pair<int, boost::system::error_code>> results;
    acceptor.accept(first, [&](const boost::system::error_code& e) { results.emplace_back(1, e); });
    pump();
    acceptor.accept(second, [&](const boost::system::error_code& e) { results.emplace_back(2, e); });
    pump();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, 1);
    EXPECT_EQ(results[0].second, boost::asio::error::operation_aborted);

    zarn::PipeClient client(context);
    ASSERT_FALSE(client.connect("6"));
    pump();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].first, 2);
    EXPECT_FALSE(results[1].second);
}

TEST_F(PipeAcceptorTest, CloseAbortsWaitAndRemovesSocket)
{
    auto acceptor = std::make_unique<zarn::PipeAcceptor>(context, "8");
    const std::string path = acceptor->path();
    EXPECT_TRUE(fs::exists(path));
    zarn::PipeAcceptor::Socket served(context);
    std::vector<boost::system::error_code> results;
    acceptor->accept(served, [&](const boost::system::error_code& e) { results.push_back(e); });
    acceptor->close();
    EXPECT_EQ(acceptor->operationCount(), 1u);
    acceptor.reset();
    pump();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], boost::asio::error::operation_aborted);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(log.lines().empty());

    // Accepting on a closed acceptor reports the error.
    zarn::PipeAcceptor closed(context, "9");
    closed.close();
    closed.accept(served, [&](const boost::system::error_code& e) { results.push_back(e); });
    pump();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[1]);
}

TEST_F(PipeAcceptorTest, StaleSocketIsReplacedLiveOneIsNot)
{
    {
        // A server that vanished without cleaning up.
        boost::asio::local::stream_protocol::acceptor dead(context,
            boost::asio::local::stream_protocol::endpoint(zarn::pipeSocketPath("4")));
    }
    ASSERT_TRUE(fs::exists(zarn::pipeSocketPath("4")));
    zarn::PipeAcceptor live(context, "4");
    EXPECT_THROW(zarn::PipeAcceptor(context, "4"), boost::system::system_error);
}

TEST_F(PipeAcceptorTest, ClientRetriesThenGivesLastError)
{
    std::vector<std::chrono::milliseconds> pauses;
    zarn::PipeClient client(context, [&](std::chrono::milliseconds p) { pauses.push_back(p); });
    const std::error_code error = client.connect("absent");
    EXPECT_TRUE(error);
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(pauses.size(), 20u);
    for (auto p : pauses)
        EXPECT_EQ(p.count(), 10);
    EXPECT_FALSE(client.isOpen());

    pauses.clear();
    EXPECT_EQ(client.connect("a/b"), std::errc::permission_denied);
    EXPECT_TRUE(pauses.empty());
}

} // namespace

// A server that answers with more than was asked for, or that holds requests and then drops
// them: an open that makes its own request for the set-up's values refuses a body longer than
// the request can need at once, and the requests of one call share one stall limit.
//
// The binary's own rc file sets short time-outs: 10 s a request, and so 15 s for a call.
#include "tests/kelvadlib/http/ServedSamples.h"

#include "kelvadlib/DapBatch.h"

#include <functional>

namespace {

constexpr double kRequestLimit = 10; // HTTP.TIMEOUT below
constexpr double kCallLimit = 1.5 * kRequestLimit;

[[maybe_unused]] ::testing::Environment* const shortTimeouts = ::testing::AddGlobalTestEnvironment(
    new FreshHome("HTTP.TIMEOUT=10\nHTTP.CONNECTTIMEOUT=5\n"));

class ServerLimits : public ServedSamples {
protected:
    // Without the client's prefetching, the set-up asks for the coordinates itself.
    std::string url = server.url("regular_global.nc#noprefetch");

    // The open that the server's misbehaviour spoils fails well before a single request's
    // time-out (nothing went on reading), with a message that starts with lead and ends with
    // tail; the next one, served again, opens.
    void refusedAtOnce(const std::function<void()>& misbehave, const std::string& lead,
                       const std::string& tail) {
        misbehave();
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(k->Initialize(url), -1);
        EXPECT_LT(secondsSince(start), kRequestLimit * 0.8);
        const std::string message = k->ErrorMessage();
        EXPECT_EQ(message.rfind(lead, 0), 0u) << message;
        EXPECT_TRUE(message.ends_with(tail)) << message;
        EXPECT_EQ(message.find("did not answer"), std::string::npos) << message;
        server.answer();
        EXPECT_GT(k->Initialize(url), 0) << k->ErrorMessage();
    }
};

} // namespace

TEST_F(ServerLimits, ABodyLongerThanTheRequestCanNeedIsRefusedAtOnce) {
    ASSERT_NE(k, nullptr);
    // 2 GiB streamed as fast as they are taken: with their length declared, then without.
    for (const bool declared : {true, false}) {
        SCOPED_TRACE(declared ? "declared" : "undeclared");
        refusedAtOnce([&] { server.floodData(declared); },
                      "[FetchSetUpValues] The server's answer is longer than the ", ": " + url);
    }
}

TEST_F(ServerLimits, RequestsHeldAndDroppedShareTheCallsLimit) {
    ASSERT_NE(k, nullptr);
    // Each data request is held for most of a request's time-out and then closed: the
    // set-up's own request fails that way, and the reads that would follow through netCDF-C
    // could wait as long again each. The call ends within its one limit instead.
    server.dropData(8);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(k->Initialize(url), -1);
    EXPECT_LT(secondsSince(start), kCallLimit);
    expectNoAnswer(k->ErrorMessage(), "[Initialize] ", url);

    server.answer();
    EXPECT_EQ(k->Initialize(url), 1) << k->ErrorMessage();
}

TEST_F(ServerLimits, ADdsWithoutEndIsRefusedAtItsLengthOrItsTimeOut) {
    ASSERT_NE(k, nullptr);
    // Declarations as fast as they are taken: refused at the DDS's bound, in bytes, at once
    // (netCDF-C's client took such a DDS for the whole time-out, gigabytes of it).
    refusedAtOnce([&] { server.floodDds(); },
                  "The server's DDS is longer than the " + std::to_string(kDapMostDdsBytes) +
                      " bytes",
                  "Unable to open " + url);
    // One declaration a tenth of a second: the request's time-out ends it, and the server
    // did answer, without end.
    server.floodDds(true);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(k->Initialize(url), -1);
    EXPECT_LT(secondsSince(start), kCallLimit);
    const std::string message = k->ErrorMessage();
    EXPECT_EQ(message.rfind("The server's DDS did not end within 10 seconds", 0), 0u) << message;
    EXPECT_EQ(message.find("did not answer"), std::string::npos) << message;
}

TEST_F(ServerLimits, AValuesAnswerCutShortFailsWithAMessage) {
    ASSERT_NE(k, nullptr);
    // The set-up's own request for the coordinates gets half of its values: the transfer
    // ends short of the length declared, or the answer is whole by its length and its values
    // end early. netCDF-C, which the reads fell back to, read the same answer as zeros.
    for (const bool declared : {true, false}) {
        SCOPED_TRACE(declared ? "declared" : "short length");
        refusedAtOnce([&] { server.cutData(declared); },
                      "[FetchSetUpValues] The server's answer is damaged (", "): " + url);
    }
}

TEST_F(ServerLimits, ADasThatNeverComesIsSaid) {
    ASSERT_NE(k, nullptr);
    // netCDF-C opens the dataset without attributes once the DAS request runs out of time.
    server.stallDas();
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(k->Initialize(url), 1) << k->ErrorMessage();
    EXPECT_LT(secondsSince(start), kCallLimit + kRequestLimit);
    const std::string note = k->OpenNote();
    EXPECT_EQ(note.rfind("The server did not send the attributes of the dataset within ", 0), 0u)
        << note;
    EXPECT_TRUE(note.ends_with(": " + url)) << note;

    // Sent, they are there, and there is nothing to say.
    server.answer();
    ASSERT_EQ(k->Initialize(url), 2) << k->ErrorMessage();
    EXPECT_EQ(k->OpenNote(2), "");
    EXPECT_EQ(k->OpenNote(1), note);
}

// netCDF-C's DAP client drops the constraint it built for a read that timed out, and what it
// had compiled of a data answer cut short (from frames the leak check cannot always walk
// past the library); that memory is the library's to lose, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:dcecreate\nleak:dceclone\nleak:libnetcdf.so\n";
}

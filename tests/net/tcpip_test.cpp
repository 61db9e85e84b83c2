/*
 * Drives the TCP client calls of TCPIPBase against a loopback server whose script says three
 * things: whether it reads the request, which chunks it sends back, and whether it then closes,
 * resets or stalls. Each test connects, makes one client call under an OutputCapture, and checks
 * both the returned value and the exact text written to standard error. The NetTest fixture sets
 * the time-out from the test's remaining limit and restores the old one afterwards, so a test may
 * lower it partway through. Scripts that reset call server.wait() before the client acts.
 */
#include "net/tcpip.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

#include "net_fixture.h"
#include "support/capture.h"
#include "support/loopback_server.h"

using testing_support::LoopbackServer;
using testing_support::OutputCapture;
using Read = LoopbackServer::Read;
using End = LoopbackServer::End;

namespace {

// A byte pattern that shows lost, repeated or reordered pieces.
std::string pattern(std::size_t size) {
  std::string s(size, '\0');
  // Byte i is the letter (7i + i/251) mod 26 counted from 'a': i = 0 gives 'a', i = 1 gives 'h',
  // and i = 4 gives 'c' (28 mod 26 = 2). After each 251 bytes, the i / 251 term shifts every later
  // byte by one letter.
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return s;
}

TCPIPBase::Socket connect_to(const LoopbackServer& server) {
  // Connects to the server's port on the IPv4 loopback address; callers that need the connection
  // check the result against invalid_socket.
  return TCPIPBase::socket_connect("127.0.0.1", server.port());
}

// Connects and sends a blank line, so that a server that reads the request
// first resets the connection only once it is established.
TCPIPBase::Socket connect_and_greet(const LoopbackServer& server) {
  const TCPIPBase::Socket s = connect_to(server);
  // EXPECT rather than ASSERT, since an ASSERT cannot sit in a function that returns a value; a
  // failed connect shows as a failed expectation and the invalid socket is still returned.
  EXPECT_NE(s, TCPIPBase::invalid_socket);
  EXPECT_EQ(TCPIPBase::send(s, "\n\n"), 0);
  return s;
}

// Measured on the monotonic clock, so a change of the wall clock cannot skew the time-out checks.
double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

using TCPIP = NetTest;

TEST_F(TCPIP, InitNeedsNoLibraryAndWritesNothing) {
  OutputCapture cap;
  TCPIPBase started;
  EXPECT_EQ(started.init(), 0);
  EXPECT_EQ(TCPIPBase(false).init(), 0);
  // Joining both streams checks that neither object writes anything to either one.
  EXPECT_EQ(cap.out() + cap.err(), "");
}

TEST_F(TCPIP, LooksUpNumericNamesAndFailsQuietlyOnNone) {
  OutputCapture cap;
  EXPECT_EQ(TCPIPBase::host2ip("127.0.0.1"), "127.0.0.1");
  // An empty name gives an empty address and no error line.
  EXPECT_EQ(TCPIPBase::host2ip(""), "");
  EXPECT_EQ(cap.err(), "");
}

TEST_F(TCPIP, RefusedOrUnreadableAddressesFailWithOneLineAndNoSocketLeft) {
  const unsigned short port = LoopbackServer::closed_port();
  // Counted once before both failed connects and once after them, so a socket left open by either
  // one raises the count.
  const int before = open_descriptors();
  for (const std::string address : {"127.0.0.1", ""}) {
    OutputCapture cap;
    EXPECT_EQ(TCPIPBase::socket_connect(address, port), TCPIPBase::invalid_socket) << address;
    // rfind from position 0 matches only at the start; the next two lines check that the message
    // is exactly one line, ending in its only newline.
    EXPECT_EQ(cap.err().rfind("connect() returned error ", 0), 0u) << cap.err();
    EXPECT_EQ(cap.err().back(), '\n');
    EXPECT_EQ(cap.err().find('\n'), cap.err().size() - 1);
  }
  EXPECT_EQ(open_descriptors(), before);
  // The refused case once more, to check that the number in the message is ECONNREFUSED.
  OutputCapture cap;
  TCPIPBase::socket_connect("127.0.0.1", port);
  EXPECT_EQ(cap.err(), "connect() returned error " + std::to_string(ECONNREFUSED) + "\n");
}

TEST_F(TCPIP, SendAllDeliversLargeBuffersWholeAndNothingForLengthZero) {
  // 8 << 20 is 8 MiB.
  const std::string data = pattern(8 << 20);  // far more than one send takes at once
  LoopbackServer server({Read::all, {}, End::close});
  const TCPIPBase::Socket s = connect_to(server);
  ASSERT_NE(s, TCPIPBase::invalid_socket);
  // A null buffer of length zero must succeed.
  EXPECT_EQ(TCPIPBase::send_all(s, nullptr, 0), 0);
  EXPECT_EQ(TCPIPBase::send(s, data), 0);
  platform::close_socket(s);
  // EXPECT_TRUE on ==, so that a failure does not print megabytes; the check comes after
  // close_socket so the server has seen the end of the data.
  EXPECT_TRUE(server.request() == data);

  // A second server checks that sending an empty string delivers no bytes.
  LoopbackServer quiet({Read::all, {}, End::close});
  const TCPIPBase::Socket q = connect_to(quiet);
  EXPECT_EQ(TCPIPBase::send(q, ""), 0);
  platform::close_socket(q);
  EXPECT_EQ(quiet.request(), "");
}

TEST_F(TCPIP, SendToAResetPeerFailsWithoutKillingTheProcess) {
  LoopbackServer server({Read::request, {}, End::reset});
  const TCPIPBase::Socket s = connect_and_greet(server);
  server.wait();
  OutputCapture cap;
  // More than the socket buffers hold, so the send must meet the reset.
  EXPECT_NE(TCPIPBase::send(s, pattern(16 << 20)), 0);
  // Only the prefix of the message is fixed; the number after it is not checked.
  EXPECT_EQ(cap.err().rfind("send() error ", 0), 0u) << cap.err();
  platform::close_socket(s);
}

TEST_F(TCPIP, ReceiveStringGathersExactlyTheCountOrNothing) {
  struct Case {
    LoopbackServer::Script script;
    std::uint64_t length;
    std::string expected, error;
  };
  // The chunks 'hel', 'lo wor' and 'ld!!' make 13 bytes, so a count of 11 gives 'hello world' and
  // leaves '!!' unread. A count of 0 gives empty with no error line. The cases of 3 bytes for a
  // count of 10, and no bytes for a count of 1, both meet the close and give empty with one error
  // line.
  const Case cases[] = {
      {{Read::nothing, {"hel", "lo wor", "ld!!"}, End::close}, 11, "hello world", ""},
      {{Read::nothing, {"hello"}, End::close}, 0, "", ""},
      {{Read::nothing, {"abc"}, End::close}, 10, "", "receive() connection closed prematurely\n"},
      {{Read::nothing, {}, End::close}, 1, "", "receive() connection closed prematurely\n"},
  };
  // A fresh server for each case, so that no case reads what another one left.
  for (const Case& c : cases) {
    LoopbackServer server(c.script);
    const TCPIPBase::Socket s = connect_to(server);
    ASSERT_NE(s, TCPIPBase::invalid_socket);
    OutputCapture cap;
    EXPECT_EQ(TCPIPBase::receive_string(s, c.length), c.expected) << c.length;
    EXPECT_EQ(cap.err(), c.error) << c.length;
    platform::close_socket(s);
  }
}

TEST_F(TCPIP, ReceiveStringReportsResetsAndTimeOuts) {
  {
    LoopbackServer server({Read::request, {"abc"}, End::reset});
    const TCPIPBase::Socket s = connect_and_greet(server);
    server.wait();
    OutputCapture cap;
    // The 3 bytes that came before the reset are dropped, not returned.
    EXPECT_EQ(TCPIPBase::receive_string(s, 10), "");
    EXPECT_EQ(cap.err(), "receive() error " + std::to_string(ECONNRESET) + "\n");
    platform::close_socket(s);
  }
  // This server sends 3 bytes and then neither sends nor closes, so only the time-out can end the
  // receive of 10 bytes.
  LoopbackServer server({Read::nothing, {"abc"}, End::stall});
  const TCPIPBase::Socket s = connect_to(server);
  // Lowered only after connecting, so the connect keeps the test's full limit; TearDown restores
  // the saved time-out.
  TCPIPBase::timeout(0.2);
  OutputCapture cap;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(TCPIPBase::receive_string(s, 10), "");
  // The bound of 1.5 s leaves room above the 0.2 s time-out for a busy machine, and still fails a
  // receive that waits out the test's limit.
  EXPECT_LT(seconds_since(start), 1.5);
  EXPECT_EQ(cap.err(), "receive() error " + std::to_string(ETIMEDOUT) + "\n");
  platform::close_socket(s);
}

TEST_F(TCPIP, ReceiveAllGathersEveryChunkInOrderUntilTheClose) {
  const std::string data = pattern(100000);
  // Two chunks of 30000 and 70000 bytes, neither of them a multiple of the 4096-byte read size.
  LoopbackServer server({Read::nothing, {data.substr(0, 30000), data.substr(30000)}, End::close});
  const TCPIPBase::Socket s = connect_to(server);
  OutputCapture cap;
  EXPECT_TRUE(TCPIPBase::receive_all_string(s, 4096) == data);
  EXPECT_EQ(cap.err(), "");
  platform::close_socket(s);

  EXPECT_EQ(TCPIPBase::receive_all_string(TCPIPBase::invalid_socket, 4096), "");
}

TEST_F(TCPIP, ReceiveAllDropsEverythingOnAResetALimitOrATimeOut) {
  struct Case {
    LoopbackServer::Script script;
    std::size_t limit;
    std::string expected, error;
  };
  const std::string data = pattern(50000);
  // A reset after 50000 bytes gives empty and no error line. Exactly 100 bytes at a limit of 100
  // come back whole. 101 bytes exceed the limit by one, so all are dropped and the length message
  // is written. 'partial' followed by a stall ends at the 0.2 s time-out and drops its 7 bytes.
  const Case cases[] = {
      {{Read::request, {data}, End::reset}, TCPIPBase::max_reply_size, "", ""},
      {{Read::request, {data.substr(0, 100)}, End::close}, 100, data.substr(0, 100), ""},
      {{Read::request, {data.substr(0, 101)}, End::close},
       100,
       "",
       "receive() reply longer than 100 bytes\n"},
      {{Read::request, {"partial"}, End::stall}, 100, "", "receive() timed out after 0.2 s\n"},
  };
  for (const Case& c : cases) {
    // Only the server that stalls is about the time-out, once connected:
    // the others answer whenever the machine runs their thread, within the
    // test's limit.
    TCPIPBase::timeout(testing_support::seconds_left());
    LoopbackServer server(c.script);
    const TCPIPBase::Socket s = connect_and_greet(server);
    // The server must have reset before the client starts reading.
    if (c.script.end == End::reset) server.wait();
    // Lowered only after connect_and_greet, so the connect and the greeting keep the longer limit.
    if (c.script.end == End::stall) TCPIPBase::timeout(0.2);
    OutputCapture cap;
    // A read size of 16 is far below every reply; the expected error is streamed as the label of a
    // failure.
    EXPECT_TRUE(TCPIPBase::receive_all_string(s, 16, c.limit) == c.expected) << c.error;
    EXPECT_EQ(cap.err(), c.error);
    platform::close_socket(s);
  }
}
